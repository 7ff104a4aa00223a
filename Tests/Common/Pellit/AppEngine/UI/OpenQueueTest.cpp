/*
 * Checks that the UI elements handler opens widgets later instead of at once: queuing adds a
 * command to the open list, and only running that command creates the widget or tells a popup its
 * parent. The parent comes from the context pushed on the handler beforehand. A recording list
 * takes the place of the real one, so that a test can look at the state before and after it
 * executes a command itself.
 */
#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <utility>
#include <vector>

#include "Common/Pellit/AppEngine/UI/PopupMenuWidget.h"
#include "Common/Pellit/AppEngine/UI/SkinUIElementsHandler.h"
#include "Common/Pellit/AppEngine/UI/SkinWidget.h"
#include "Common/Pellit/CoreUtilities/MemMessageLog.h"
#include "Common/Pellit/GUI/CustomWidget.h"
#include "Common/Pellit/GUI/FrameWindow.h"
#include "Common/Pellit/GUI/GUIFixture.h"
#include "Common/Pellit/GUI/LightWidgetDoubles.h"
#include "Common/Pellit/GUI/WidgetAdapter.h"
#include "Common/Pellit/GUI/Widgets/LightWidgetAdapter.h"
#include "Common/Pellit/Graphics/ResourcesManager.h"
#include "Common/Pellit/SkinEngine/SkinParser.h"
#include "Support/ManualThreadInvoker.h"
#include "Platform/User/MenuTesting.h"
#include "Support/ManualTimerProvider.h"

namespace {

using namespace Pellit;
using AppEngine::CSkinUIElementsHandler;

// Keeps what is queued in it, in order; owns the commands.
class CRecordingOpenList : public AppEngine::ISkinWidgetOpenList
{
public:
    // The raw pointer goes straight into a unique_ptr, so clearing the entries deletes the
    // commands, whether they ran or not.
    void Add(const void* key, Core::ICommand* command) override { entries.emplace_back(key, command); }
    // Does nothing, so an entry stays available to the test until the test clears the list.
    void Remove(const void*) override {}
    bool IsHandlerList() const override { return false; }

    std::vector<std::pair<const void*, std::unique_ptr<Core::ICommand>>> entries;
};

// A handler over a skin of its own in the top window (100, 100, 400 x 300), queuing into a recording
// open list; a second handler builds a collection item of the same skin.
class OpenQueue : public GUITest::GUIFixture
{
protected:
    void SetUp() override
    {
        GUIFixture::SetUp();
        owner = Top(100, 100, 400, 300);
        host = GUI::Win32::GetObjectFromHandle(owner);
        ASSERT_NE(host, nullptr);
        ASSERT_TRUE(adapter.CreateInWidget(*host));
        ASSERT_TRUE(window.Create(nullptr));
        // Both handlers queue into the same list, so an empty list shows that neither of them
        // added anything.
        handler.PushOpenList(&list);
        item.PushOpenList(&list);
    }

    HWND owner = nullptr;
    GUI::IWidget* host = nullptr;
    // The opened widgets outlive the window and the adapter that hold them.
    std::list<GUI::CCustomWidget> widgets;
    GUI::CLightWidgetAdapter adapter{new GUITest::CTestLight(), true};
    GUI::CFrameWindow window;
    ZMTest::ManualTimerProvider timers;
    ZMTest::ManualThreadInvoker invoker;
    CoreUtilities::CMemMessageLog log;
    // The parsers, skins and handlers are built from addresses of members declared above them.
    // Keep that order, since members are constructed from top to bottom and destroyed the other
    // way round.
    AppEngine::CSkinParser parser{&log};
    AppEngine::CGUISkinData skin{&timers, &invoker, &log};
    AppEngine::CGUISkinData itemSkin{&timers, &invoker, &log};
    GUI::CResourcesManager resources;
    CSkinUIElementsHandler handler{&log, &parser, &skin, &resources, nullptr};
    AppEngine::CSkinParser itemParser{&log};
    // The last argument is what makes this handler build a collection item: it names the skin that
    // the item belongs to, where the first handler has null.
    CSkinUIElementsHandler item{&log, &itemParser, &itemSkin, &resources, &skin};
    CRecordingOpenList list;
};

TEST_F(OpenQueue, AWidgetOpensInTheLightParentElseTheNativeParentElseTheWindow)
{
    struct Case
    {
        const char* name;
        bool light;
        bool widget;
        HWND parent;
    };
    const Case cases[] = {
        {"light parent first", true, true, adapter.GetHandle()},
        {"then the native parent", false, true, owner},
        {"then the window", false, false, window.GetHandle()},
    };
    for (const Case& c : cases) {
        CSkinUIElementsHandler::CParentContext context;
        // The window is set in every row and the better parents are taken away one by one, so each
        // row shows which of the remaining ones wins.
        context.window = &window;
        context.widget = c.widget ? host : nullptr;
        context.lightParent = c.light ? adapter.GetRootWidget() : nullptr;
        handler.PushParentContext(context);
        // A list keeps its elements in place as it grows, so the reference and the queued pointer
        // stay valid for later rows.
        GUI::CCustomWidget& widget = widgets.emplace_back(false);
        list.entries.clear();
        handler.QueueOpenWidget(&widget);
        ASSERT_EQ(list.entries.size(), 1u) << c.name;
        // The key is an untyped pointer, so it has to be compared with the address of the same
        // base class; another base of the same object may have a different address.
        EXPECT_EQ(list.entries[0].first, static_cast<GUI::IWidget*>(&widget)) << c.name;
        EXPECT_FALSE(widget.IsCreated()) << c.name;
        list.entries[0].second->Execute();
        ASSERT_TRUE(widget.IsCreated()) << c.name;
        EXPECT_EQ(GetParent(widget.GetHandle()), c.parent) << c.name;
        handler.CloseElement();
    }
}

TEST_F(OpenQueue, NothingIsQueuedWithoutAParentOrInsideACollectionItem)
{
    GUI::CCustomWidget widget(false);
    AppEngine::CPopupMenuWidget popup;
    // No context has been pushed yet, so there is no parent to open in and both calls have to
    // leave the list empty.
    handler.QueueOpenWidget(&widget);
    handler.QueueOpenWindow(&popup);
    EXPECT_TRUE(list.entries.empty());

    CSkinUIElementsHandler::CParentContext context;
    // This context does offer a parent, so what keeps the list empty now is that the handler
    // builds a collection item.
    context.widget = host;
    item.PushParentContext(context);
    item.QueueOpenWidget(&widget);
    item.QueueOpenWindow(&popup);
    EXPECT_TRUE(list.entries.empty());
}

TEST_F(OpenQueue, ALateChildLearnsItsParentWhenItsCommandRuns)
{
    CSkinUIElementsHandler::CParentContext context;
    context.window = &window;
    context.widget = host;
    handler.PushParentContext(context);
    AppEngine::CPopupMenuWidget popup;
    handler.QueueOpenWindow(&popup);
    ASSERT_EQ(list.entries.size(), 1u);
    // A popup is entered under its IChildCreate address, not under an IWidget address as in the
    // first test.
    EXPECT_EQ(list.entries[0].first, static_cast<GUI::IChildCreate*>(&popup));
    list.entries[0].second->Execute();
    popup.GetMenu().AddTextItem("Item", nullptr);
    // Forgets menus recorded earlier, so that the single call expected below is the one from this
    // popup.
    User::Testing::ResetMenus();
    popup.Popup();
    const auto calls = User::Testing::PopupMenuCalls();
    ASSERT_EQ(calls.size(), 1u);
    // The context names both a window and a native widget; the widget's handle wins, in the same
    // order as for opened widgets.
    EXPECT_EQ(calls[0].owner, owner);
    User::Testing::ResetMenus();
    handler.CloseElement();
}

} // namespace
