/*
 * Exercises the window controller directly, without a skin: commands queue under a key until the
 * window opens, then run in order and are deleted. Showing the window triggers the opening,
 * centres it on the flagged axes the first time and disables the owner while a modal window is
 * visible. The fixture queues the opening command first, so every queue count below includes it.
 * Journal commands write their runs and deletions to a shared list, which lets a test check order
 * and ownership together.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/Pellit/AppEngine/UI/WindowController.h"
#include "Common/Pellit/GUI/FrameWindow.h"
#include "Common/Pellit/GUI/GUIFixture.h"
#include "Common/Pellit/GUI/WidgetAdapter.h"
#include "Common/Pellit/GUI/Win32/WindowSystem.h"
#include "Platform/User/UserTesting.h"
#include "Platform/User/WinUser.h"

namespace {

using Pellit::AppEngine::CWindowController;
using Pellit::AppEngine::TOpenWindowCommand;
using Pellit::Core::C2DPoint;
using Pellit::Core::C2DSize;
using Pellit::GUI::CFrameWindow;
using Pellit::GUI::IWidget;

// Records its runs and its deletion in the test's journal.
class CJournalCommand : public Pellit::Core::ICommand
{
public:
    // The journal is held by reference and written to from the destructor, so it must outlive
    // every command.
    CJournalCommand(std::vector<std::string>& journal, std::string name) : journal(journal), name(std::move(name)) {}
    // A command that ran and was deleted leaves "x", "~x"; one deleted without running leaves only
    // "~x".
    ~CJournalCommand() override { journal.push_back("~" + name); }
    void Execute() override { journal.push_back(name); }

private:
    std::vector<std::string>& journal;
    std::string name;
};

// A 200 x 100 framed window at (10, 20), owned by the top window (100, 100, 400 x 300) once opened; the
// controller first queues the window's own opening, as the window element does.
class WindowController : public GUITest::GUIFixture
{
protected:
    void SetUp() override
    {
        GUIFixture::SetUp();
        owner = Top(100, 100, 400, 300);
        // The opening command takes a widget as its host, so the native handle is mapped back to
        // one.
        host = Pellit::GUI::Win32::GetObjectFromHandle(owner);
        ASSERT_NE(host, nullptr);
        window.SetSize(C2DSize(200, 100));
        window.SetPosition(C2DPoint(10, 20));
        window.SetVisible(false);
        // Keys are plain addresses. The cast selects the address of the IChildCreate base, which
        // can differ from that of the window object itself.
        controller.Add(static_cast<Pellit::GUI::IChildCreate*>(&window),
                       new TOpenWindowCommand<IWidget>(window, *host));
    }

    void TearDown() override
    {
        // The controller lets go of the window before the base fixture tears down the windowing
        // environment.
        controller.Disconnect();
        GUIFixture::TearDown();
    }

    // The raw pointer passes to the controller, which deletes the command after running it or when
    // it is removed or left over.
    Pellit::Core::ICommand* Journal(const char* name) { return new CJournalCommand(journal, name); }
    C2DPoint Position()
    {
        RECT r;
        GetWindowRect(window.GetHandle(), &r);
        return C2DPoint(r.left, r.top);
    }
    bool OwnerEnabled() { return IsWindowEnabled(owner) != FALSE; }

    HWND owner = nullptr;
    IWidget* host = nullptr;
    std::vector<std::string> journal;
    CFrameWindow window;
    // Declared after the journal and the window, so it is destroyed before them: commands still
    // queued then write their deletion to a live journal.
    CWindowController controller{&window};
};

TEST_F(WindowController, AHiddenWindowKeepsItsContentUntilShownThenCentresOnceAndRunsLaterCommandsAtOnce)
{
    // No position attribute on the horizontal axis.
    controller.GetCenterCommand().SetHorizontal(true);
    controller.Add(&journal, Journal("content"));
    EXPECT_FALSE(window.IsCreated());
    EXPECT_TRUE(journal.empty());
    // The window's own opening from SetUp plus the content command.
    EXPECT_EQ(controller.GetQueuedCount(), 2u);

    controller.SetVisible(true);
    ASSERT_TRUE(window.IsCreated());
    EXPECT_EQ(journal, (std::vector<std::string>{"content", "~content"}));
    EXPECT_EQ(controller.GetQueuedCount(), 0u);
    EXPECT_TRUE(controller.IsVisible());
    // Across, 100 + (400 - 200) / 2 = 200. The vertical axis is not flagged and keeps the 20 set
    // in SetUp.
    EXPECT_EQ(Position(), C2DPoint(200, 20));

    // With the window open and the queue empty, Add runs and deletes the command before it
    // returns.
    controller.Add(&journal, Journal("later"));
    EXPECT_EQ(journal, (std::vector<std::string>{"content", "~content", "later", "~later"}));

    // Moved by the user, hidden and shown again: it keeps its place.
    MoveWindow(window.GetHandle(), 30, 40, 200, 100, TRUE);
    controller.SetVisible(false);
    EXPECT_FALSE(controller.IsVisible());
    controller.SetVisible(true);
    EXPECT_EQ(Position(), C2DPoint(30, 40));
}

TEST_F(WindowController, ShowOpensAndShowsTheWindow)
{
    EXPECT_TRUE(controller.Show());
    ASSERT_TRUE(window.IsCreated());
    EXPECT_TRUE(window.IsVisible());
    // No axis flagged: the window stays where its attributes put it.
    EXPECT_EQ(Position(), C2DPoint(10, 20));
    EXPECT_TRUE(OwnerEnabled());
}

TEST_F(WindowController, AModalWindowDisablesItsOwnerOnlyWhileVisible)
{
    controller.SetModal(true);
    EXPECT_TRUE(controller.IsModal());
    // Making a hidden window modal leaves the owner alone; the flag takes effect when the window
    // is shown.
    EXPECT_TRUE(OwnerEnabled());
    controller.SetVisible(true);
    EXPECT_FALSE(OwnerEnabled());
    controller.SetVisible(false);
    EXPECT_TRUE(OwnerEnabled());
    controller.SetVisible(true);
    EXPECT_FALSE(OwnerEnabled());
    controller.SetModal(false);
    EXPECT_TRUE(OwnerEnabled());
    // Modal again while shown: disabled at once.
    controller.SetModal(true);
    EXPECT_FALSE(OwnerEnabled());
}

TEST_F(WindowController, RemovedAndNeverRunCommandsAreDeletedUnrun)
{
    controller.Add(&journal, Journal("first"));
    int key = 0;
    controller.Add(&key, Journal("second"));
    controller.Add(&key, Journal("third"));
    // Remove takes out one command per call, the oldest under that key: "second" goes and "third"
    // stays queued.
    controller.Remove(&key);
    EXPECT_EQ(journal, (std::vector<std::string>{"~second"}));
    // An address that was never used as a key, and is never dereferenced, removes nothing. Three
    // remain: the opening, "first" and "third".
    controller.Remove(&journal + 1);
    EXPECT_EQ(controller.GetQueuedCount(), 3u);
    {
        // With no window there is nothing to open, so the commands wait until the destructor
        // deletes them, in the order they were added.
        CWindowController other(nullptr);
        other.Add(&key, Journal("a"));
        other.Add(&key, Journal("b"));
        other.Add(&key, Journal("c"));
    }
    EXPECT_EQ(journal, (std::vector<std::string>{"~second", "~a", "~b", "~c"}));
}

TEST_F(WindowController, ADisconnectedControllerLeavesTheWindowAlone)
{
    controller.SetModal(true);
    controller.Disconnect();
    controller.SetVisible(true);
    // Show still reports success after Disconnect, although it opens nothing.
    EXPECT_TRUE(controller.Show());
    controller.Open();
    EXPECT_FALSE(window.IsCreated());
    EXPECT_FALSE(controller.IsVisible());
    // The modal flag and the queued opening survive Disconnect as plain state; what ends is their
    // effect on the window.
    EXPECT_TRUE(controller.IsModal());
    EXPECT_EQ(controller.GetQueuedCount(), 1u);
}

} // namespace
