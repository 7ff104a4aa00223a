// The VST3 editor adapter: opening, closing, the size and the frame's answers, against an in-process view
// that records what it receives, and the plug-in adapter's editor with the test modules.

#include "Common/Pellit/Audio/VST3Host/VST3EditorAdapter.h"
#include "Common/Pellit/Audio/VST3Host/VST3PluginAdapter.h"
#include "Support/CountingNotify.h"
#include "TestVST3Fixture.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <climits>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Pellit;
using namespace Steinberg;
using Audio::VST3Host::CVST3EditorAdapter;
using Audio::VST3Host::CVST3PluginAdapter;

// A made-up window handle. The fake view stores it as a plain pointer and the tests compare it by
// value, so no real window is needed.
HWND const SomeParent = reinterpret_cast<HWND>(0x5678);

// A view that answers as configured and records the host's calls.
class CFakeView final : public IPlugView
{
public:
    // Answers no interface at all, not even FUnknown, and clears the output as COM rules ask, so a
    // caller gets no further interface from this view.
    tresult queryInterface(const TUID, void** obj) override
    {
        *obj = nullptr;
        return kNoInterface;
    }
    // The count is bookkeeping: reaching zero deletes nothing, because the tests keep their views
    // on the stack or as a fixture member.
    uint32 addRef() override { return ++refs; }
    uint32 release() override { return --refs; }

    tresult isPlatformTypeSupported(FIDString type) override
    {
        // The null check comes first because building a std::string from a null pointer is
        // undefined.
        return type && std::string(type) == supported ? kResultOk : kResultFalse;
    }
    tresult attached(void* parent, FIDString type) override
    {
        // Counted before the configured result is returned, so a refused attach shows up too; the
        // "attach fails" case relies on this.
        ++attaches;
        attachedTo = parent;
        attachedType = type ? type : "";
        return attachResult;
    }
    tresult removed() override
    {
        ++removes;
        return kResultOk;
    }
    tresult onWheel(float) override { return kResultFalse; }
    tresult onKeyDown(char16, int16, int16) override { return kResultFalse; }
    tresult onKeyUp(char16, int16, int16) override { return kResultFalse; }
    tresult getSize(ViewRect* size) override
    {
        // Without a known size the caller's rectangle stays untouched and the answer is
        // kResultFalse.
        if (!sizeKnown)
            return kResultFalse;
        *size = rect;
        return kResultOk;
    }
    tresult onSize(ViewRect*) override
    {
        ++onSizes;
        return kResultOk;
    }
    tresult onFocus(TBool) override { return kResultOk; }
    tresult setFrame(IPlugFrame* newFrame) override
    {
        // Stored without taking a reference, so this pointer does not keep the adapter alive.
        frame = newFrame;
        return kResultOk;
    }
    tresult canResize() override { return kResultOk; }
    tresult checkSizeConstraint(ViewRect*) override { return kResultOk; }

    // Starts at the test's own reference, so a single one held by the adapter shows as 2.
    uint32 refs = 1;
    std::string supported = kPlatformTypeHWND;
    tresult attachResult = kResultOk;
    bool sizeKnown = true;
    ViewRect rect{0, 0, 400, 300};
    int attaches = 0;
    int removes = 0;
    int onSizes = 0;
    void* attachedTo = nullptr;
    std::string attachedType;
    IPlugFrame* frame = nullptr;
};

// An adapter over a fake view, with a count of its size notifications.
struct CAdapterUnderTest
{
    // Members are built in declaration order, so the view exists before the adapter receives its
    // address, and sizeChanges exists by the time this body registers it.
    CAdapterUnderTest() : adapter(new CVST3EditorAdapter(&view)) { adapter->GetSizeEvents().AddNotify(&sizeChanges); }
    ~CAdapterUnderTest()
    {
        // The listener is unregistered while the adapter still exists. The release then drops the
        // reference that came with new, and the view outlives it because members are destroyed
        // after this body.
        adapter->GetSizeEvents().RemoveNotify(&sizeChanges);
        adapter->release();
    }

    CFakeView view;
    CVST3EditorAdapter* adapter;
    ZMTest::CCountingNotify sizeChanges;
};

TEST(VST3EditorAdapter, BecomesTheViewsFrameAndHoldsAReferenceUntilShutdown)
{
    CAdapterUnderTest t;
    // The cast picks the IPlugFrame part of the adapter, whose address may differ from that of the
    // whole object.
    EXPECT_EQ(t.view.frame, static_cast<IPlugFrame*>(t.adapter));
    EXPECT_EQ(t.view.refs, 2u);
    t.adapter->Shutdown();
    // Shutdown gives the view back although the adapter itself is still referenced; from then on
    // it has no view and refuses to open.
    EXPECT_EQ(t.view.refs, 1u);
    EXPECT_EQ(t.adapter->GetView(), nullptr);
    EXPECT_FALSE(t.adapter->Open(SomeParent));
}

TEST(VST3EditorAdapter, OpeningAttachesWithHWNDAndTakesTheViewsSizeWithOneEvent)
{
    CAdapterUnderTest t;
    ASSERT_TRUE(t.adapter->Open(SomeParent));
    EXPECT_EQ(t.view.attachedTo, SomeParent);
    EXPECT_EQ(t.view.attachedType, "HWND");
    EXPECT_EQ(t.adapter->GetSize(), Core::C2DSize(400, 300));
    // The one event is the step from 0 by 0 to 400 by 300. Close goes back to 0 by 0, which makes
    // the second event below.
    EXPECT_EQ(t.sizeChanges.count.load(), 1);
    t.adapter->Close();
    EXPECT_EQ(t.view.removes, 1);
    EXPECT_EQ(t.sizeChanges.count.load(), 2);
    // A second open with the size unchanged fires nothing.
    ASSERT_TRUE(t.adapter->Open(SomeParent));
    // The open above went from 0 by 0 back to 400 by 300 and so fired. Clearing the count leaves
    // just the next open, made without a Close in between, to be measured.
    t.sizeChanges.count = 0;
    ASSERT_TRUE(t.adapter->Open(SomeParent));
    EXPECT_EQ(t.sizeChanges.count.load(), 0);
}

TEST(VST3EditorAdapter, OpenFailsForARefusedPlatformTypeAFailedAttachOrANullParent)
{
    struct Case
    {
        const char* name;
        const char* supported;
        tresult attachResult;
        HWND parent;
        // Tells refusals made before the view's attached is called (0) from a refusal by attached
        // itself (1).
        int attaches;
        // A failed attach still leaves the view's 400 by 300 as the size, while the two early
        // refusals leave it at 0 by 0.
        Core::C2DSize size;
    };
    const Case cases[] = {
        {"X11 only", kPlatformTypeX11EmbedWindowID, kResultOk, SomeParent, 0, Core::C2DSize(0, 0)},
        {"attach fails", kPlatformTypeHWND, kResultFalse, SomeParent, 1, Core::C2DSize(400, 300)},
        {"no parent", kPlatformTypeHWND, kResultOk, nullptr, 0, Core::C2DSize(0, 0)},
    };
    for (const Case& c : cases) {
        CAdapterUnderTest t;
        // Set after the adapter was built but before Open, which is early enough because the
        // adapter asks for the platform type and attaches during Open.
        t.view.supported = c.supported;
        t.view.attachResult = c.attachResult;
        EXPECT_FALSE(t.adapter->Open(c.parent)) << c.name;
        EXPECT_EQ(t.view.attaches, c.attaches) << c.name;
        EXPECT_EQ(t.adapter->GetSize(), c.size) << c.name;
    }
}

TEST(VST3EditorAdapter, AViewWithoutASizeKeepsThePreviousOne)
{
    CAdapterUnderTest t;
    t.view.sizeKnown = false;
    ASSERT_TRUE(t.adapter->Open(SomeParent));
    EXPECT_EQ(t.adapter->GetSize(), Core::C2DSize(0, 0));
    // The size stays at its initial 0 by 0, and no change means no event.
    EXPECT_EQ(t.sizeChanges.count.load(), 0);
}

TEST(VST3EditorAdapter, ResizeViewStoresTheSizeOfItsOwnViewOnly)
{
    CAdapterUnderTest t;
    ASSERT_TRUE(t.adapter->Open(SomeParent));
    // Drops the event from opening, so the expected counts below start from zero.
    t.sizeChanges.count = 0;
    CFakeView other;
    // Placed off the origin on purpose: the size must come from the differences, 810 - 10 = 800
    // and 620 - 20 = 600, not from the right and bottom edges.
    ViewRect bigger{10, 20, 810, 620};
    struct Case
    {
        const char* name;
        IPlugView* view;
        ViewRect* rect;
        tresult answer;
        Core::C2DSize size;
        int events;
    };
    ViewRect same{0, 0, 400, 300};
    // The differences are -10, which must end as 0 and not as a negative size.
    ViewRect upsideDown{0, 0, -10, -10};
    // INT32_MAX - INT32_MIN is 4294967295, too large for a 32-bit int, so the expected size is
    // held at INT32_MAX.
    ViewRect huge{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
    // The steps share one adapter and run in this order: each starts from the size the previous
    // one left, and the event counts add up. Refused or unchanged requests leave both as they
    // were.
    const Case steps[] = {
        {"another view", &other, &bigger, kInvalidArgument, Core::C2DSize(400, 300), 0},
        {"no rectangle", &t.view, nullptr, kInvalidArgument, Core::C2DSize(400, 300), 0},
        {"the same size", &t.view, &same, kResultOk, Core::C2DSize(400, 300), 0},
        {"a new size", &t.view, &bigger, kResultOk, Core::C2DSize(800, 600), 1},
        {"upside down", &t.view, &upsideDown, kResultOk, Core::C2DSize(0, 0), 2},
        {"beyond the integer range", &t.view, &huge, kResultOk, Core::C2DSize(INT32_MAX, INT32_MAX), 3},
    };
    for (const Case& s : steps) {
        EXPECT_EQ(t.adapter->resizeView(s.view, s.rect), s.answer) << s.name;
        EXPECT_EQ(t.adapter->GetSize(), s.size) << s.name;
        EXPECT_EQ(t.sizeChanges.count.load(), s.events) << s.name;
    }
    // The window that follows the size sizes itself; the view is not told.
    EXPECT_EQ(t.view.onSizes, 0);
}

// A view asking for a size from a thread of its own: the size and its event come on the GUI thread's
// next idle call, only the last of several requests counts, and a request on the GUI thread meanwhile
// replaces the waiting one.
TEST(VST3EditorAdapter, ASizeAskedForOnAnotherThreadIsAppliedOnTheGUIThread)
{
    struct CThreadsNotified : Core::INotify
    {
        void Notify() override
        {
            // The lock keeps the list intact should a notification arrive on the requesting
            // thread, the very failure this listener is there to reveal.
            const std::lock_guard hold(mutex);
            threads.push_back(std::this_thread::get_id());
        }
        std::mutex mutex;
        std::vector<std::thread::id> threads;
    };
    CAdapterUnderTest t;
    ASSERT_TRUE(t.adapter->Open(SomeParent));
    CThreadsNotified notified;
    // Added after Open, so the event from opening is not recorded.
    t.adapter->GetSizeEvents().AddNotify(&notified);
    ViewRect first{0, 0, 640, 480};
    ViewRect last{0, 0, 800, 600};
    std::thread view([&] {
        EXPECT_EQ(t.adapter->resizeView(&t.view, &first), kResultOk);
        EXPECT_EQ(t.adapter->resizeView(&t.view, &last), kResultOk);
    });
    // Joining first makes sure both requests have been made before anything is checked. They were
    // answered kResultOk at once, yet the size is still 400 by 300 and nobody has been notified.
    view.join();
    EXPECT_EQ(t.adapter->GetSize(), Core::C2DSize(400, 300));
    EXPECT_TRUE(notified.threads.empty());
    t.adapter->Idle();
    EXPECT_EQ(t.adapter->GetSize(), Core::C2DSize(800, 600));
    // One entry for two requests: 640 by 480 was replaced by 800 by 600 before Idle ran, and the
    // event came on the thread that called Idle.
    EXPECT_EQ(notified.threads, std::vector<std::thread::id>{std::this_thread::get_id()});
    // The request was used up by the first Idle, so this one must not notify again.
    t.adapter->Idle();
    EXPECT_EQ(notified.threads.size(), 1u);

    std::thread late([&] { EXPECT_EQ(t.adapter->resizeView(&t.view, &first), kResultOk); });
    late.join();
    ViewRect own{0, 0, 500, 400};
    // Made on the test's own thread, this applies directly and must also discard the waiting 640
    // by 480; otherwise the following Idle would bring the older size back.
    EXPECT_EQ(t.adapter->resizeView(&t.view, &own), kResultOk);
    t.adapter->Idle();
    EXPECT_EQ(t.adapter->GetSize(), Core::C2DSize(500, 400));
    // The listener is destroyed before the fixture, being declared later, so the adapter must let
    // go of it here.
    t.adapter->GetSizeEvents().RemoveNotify(&notified);
}

TEST(VST3EditorAdapter, ClosingANeverOpenedEditorOnlyResetsTheSize)
{
    CAdapterUnderTest t;
    t.adapter->Close();
    EXPECT_EQ(t.view.removes, 0);
    EXPECT_EQ(t.sizeChanges.count.load(), 0);
    ViewRect rect{0, 0, 50, 40};
    // A view may ask for a size before it is attached. This is the first event; Close going back
    // to 0 by 0 is the second, and removed is not called since attached never was.
    ASSERT_EQ(t.adapter->resizeView(&t.view, &rect), kResultOk);
    t.adapter->Close();
    EXPECT_EQ(t.view.removes, 0);
    EXPECT_EQ(t.adapter->GetSize(), Core::C2DSize(0, 0));
    EXPECT_EQ(t.sizeChanges.count.load(), 2);
}

TEST(VST3EditorAdapter, AnswersTheFrameFUnknownAndTheRunLoopOnly)
{
    CAdapterUnderTest t;
    struct Case
    {
        const TUID* iid;
        tresult answer;
    };
    for (const Case& c : {Case{&IPlugFrame::iid, kResultOk}, Case{&FUnknown::iid, kResultOk},
                          Case{&IPlugView::iid, kNoInterface}, Case{&Linux::IRunLoop::iid, kResultOk}}) {
        // Starts as a non-null value so that the null check below proves the refusal cleared it.
        void* obj = reinterpret_cast<void*>(0x1);
        EXPECT_EQ(t.adapter->queryInterface(*c.iid, &obj), c.answer);
        if (c.answer != kResultOk) {
            EXPECT_EQ(obj, nullptr);
        } else if (c.iid == &Linux::IRunLoop::iid) {
            // An object of its own, which answers itself and stays while the view holds it.
            auto* loop = static_cast<Linux::IRunLoop*>(obj);
            ASSERT_NE(loop, nullptr);
            void* again = nullptr;
            EXPECT_EQ(loop->queryInterface(Linux::IRunLoop::iid, &again), kResultOk);
            EXPECT_EQ(again, obj);
            // Gives back the two references taken by the two queries; the remaining 1 shows the
            // loop object is still held elsewhere.
            EXPECT_EQ(loop->release(), 2u);
            EXPECT_EQ(loop->release(), 1u);
        } else {
            EXPECT_EQ(obj, static_cast<IPlugFrame*>(t.adapter));
            // A successful query adds a reference for the caller. Returning it must leave 1, the
            // fixture's own, or the adapter would outlive the test.
            EXPECT_EQ(t.adapter->release(), 1u);
        }
    }
}

// ---- the plug-in adapter's editor, with the test modules ----------------------------------------------

using ZMTest::kVST3GainClass;

std::unique_ptr<CVST3PluginAdapter> OpenPlugin(const char* name)
{
    return std::unique_ptr<CVST3PluginAdapter>(
        Audio::VST3Host::CreateVST3PluginAdapter(ZMTest::TestVST3Bundle(name).c_str(), kVST3GainClass));
}

TEST(VST3EditorAdapter, ThePluginHasAnEditorForAViewThatTakesHWNDOrX11Windows)
{
    struct Case
    {
        const char* module;
        bool hasEditor;
        int viewsCreated;
    };
    for (const Case& c :
         {Case{"ZMTestVST3Gain", false, 0}, Case{"ZMTestVST3Editor", true, 1}, Case{"ZMTestVST3X11Editor", true, 1}}) {
        // Declared outside the plug-in's scope, so the module stays loaded and its log readable
        // after the plug-in is destroyed. It also clears the log for each case.
        ZMTest::CHeldVST3Module held(c.module);
        ASSERT_NE(held.log, nullptr) << c.module;
        {
            auto plugin = OpenPlugin(c.module);
            ASSERT_NE(plugin, nullptr) << c.module;
            EXPECT_EQ(plugin->GetEditor() != nullptr, c.hasEditor) << c.module;
            // Checked before Open: the view is already made by the time the plug-in reports an
            // editor.
            EXPECT_EQ(held.log->viewsCreated, c.viewsCreated) << c.module;
            // Headless an X11 view has no window to be attached to.
            if (Audio::Plugin::IPluginEditor* editor = plugin->GetEditor()) {
                // Comparing with a std::string compares the text; two char pointers would compare
                // addresses.
                EXPECT_EQ(editor->Open(SomeParent), c.module == std::string("ZMTestVST3Editor")) << c.module;
            }
            EXPECT_EQ(held.log->viewAttaches, c.module == std::string("ZMTestVST3Editor") ? 1 : 0) << c.module;
        }
        // Every view is released before the module goes, also the refused one.
        EXPECT_EQ(held.log->exitAfterRelease, 1) << c.module;
        EXPECT_EQ(held.log->liveObjects, 0) << c.module;
    }
}

TEST(VST3EditorAdapter, TheViewsOwnResizeRequestsReachTheEditorAndDestructionRemovesTheView)
{
    ZMTest::CHeldVST3Module held("ZMTestVST3Editor");
    ASSERT_NE(held.log, nullptr);
    // RTLD_NOLOAD succeeds just for a module that is already loaded, here by the holder above, so
    // the function found belongs to the same instance whose log is read.
    void* module = dlopen(ZMTest::TestVST3Binary("ZMTestVST3Editor").c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(module, nullptr);
    auto resize = reinterpret_cast<ZMTestVST3ResizeViewProc>(dlsym(module, "ZMTestVST3ResizeView"));
    // Drops the extra reference from this lookup; the holder keeps the module loaded, so the
    // function pointer stays valid.
    dlclose(module);
    ASSERT_NE(resize, nullptr);

    auto plugin = OpenPlugin("ZMTestVST3Editor");
    ASSERT_NE(plugin, nullptr);
    Audio::Plugin::IPluginEditor* editor = plugin->GetEditor();
    ASSERT_NE(editor, nullptr);
    // The size is a separate interface of the same object, reached by a cast across its bases.
    auto* size = dynamic_cast<Graphics::IConst2DSize*>(editor);
    ASSERT_NE(size, nullptr);
    // The frame is set before the editor is opened.
    EXPECT_EQ(held.log->lastFrame, static_cast<IPlugFrame*>(plugin->GetVST3Editor()));
    ASSERT_TRUE(editor->Open(SomeParent));
    EXPECT_EQ(held.log->lastViewParent, SomeParent);
    EXPECT_STREQ(held.log->lastPlatformType, "HWND");
    EXPECT_EQ(size->GetSize(), Core::C2DSize(400, 300));
    EXPECT_EQ(resize(640, 480), kResultOk);
    // The request came on the test's own thread, so the new size is there without an Idle call.
    EXPECT_EQ(size->GetSize(), Core::C2DSize(640, 480));

    // Destroyed without a Close, so the destruction itself has to remove the view, once. The
    // editor and size pointers dangle from here on, and what follows reads just the log.
    plugin.reset();
    EXPECT_EQ(held.log->viewRemoves, 1);
    EXPECT_EQ(held.log->exitAfterRelease, 1);
}

} // namespace
