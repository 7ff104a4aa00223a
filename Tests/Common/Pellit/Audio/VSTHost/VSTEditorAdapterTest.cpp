// The VST 2 editor adapter: opening, closing, idling and the size, against an in-process effect that
// records the opcodes it receives, and through the host callback with the test modules.

#include "Common/Pellit/Audio/VSTHost/VSTEditorAdapter.h"

#include "Common/Pellit/Audio/PluginHost/NativeEditorParent.h"
#include "Common/Pellit/Audio/VSTHost/VSTPluginAdapter.h"
#include "Support/CountingNotify.h"
#include "TestPluginFixture.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace Pellit;
using Audio::VSTHost::CVSTEditorAdapter;
using Audio::VSTHost::CVSTPluginAdapter;

// The fakes only store and compare this handle, so its value is arbitrary. It must not be null,
// because Open refuses a null parent.
HWND const SomeParent = reinterpret_cast<HWND>(0x1234);

// An effect whose editor answers as configured and logs the editor opcodes it receives.
struct CFakeEditorEffect
{
    // Says when effEditGetRect hands out the rectangle: at any time, only between effEditOpen and
    // effEditClose, or not at all.
    enum class ERects
    {
        Always,
        OnlyOpen,
        Never
    };

    explicit CFakeEditorEffect(ERects rects = ERects::Always, bool takesHostWindows = true)
        : rects(rects),
          takesHostWindows(takesHostWindows)
    {
        effect.magic = kEffectMagic;
        effect.dispatcher = &Dispatch;
        effect.flags = effFlagsHasEditor;
        // The static Dispatch finds its instance through this pointer, so a fake must stay at the
        // address where it was built: a copy's effect would still log into the original.
        effect.object = this;
    }

    static VstIntPtr Dispatch(AEffect* e, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float)
    {
        auto& self = *static_cast<CFakeEditorEffect*>(e->object);
        // Logging comes before the switch, so opcodes that fall to the default, such as
        // effEditIdle and effIdle, are recorded too.
        self.calls.push_back(opcode);
        switch (opcode) {
        case effCanDo:
            return self.takesHostWindows && std::strcmp(static_cast<const char*>(ptr), "hostWindowHWND") == 0;
        case effEditGetRect:
            // The answer is 1 even when no rectangle is written, so a caller can tell the
            // difference only by whether its pointer was filled in.
            if (self.rects == ERects::Always || (self.rects == ERects::OnlyOpen && self.open))
                *static_cast<ERect**>(ptr) = &self.rect;
            return 1;
        case effEditOpen:
            self.open = true;
            self.parent = ptr;
            return 1;
        case effEditClose:
            self.open = false;
            return 0;
        default:
            return 0;
        }
    }

    int32_t Count(VstInt32 opcode) const
    {
        return static_cast<int32_t>(std::count(calls.begin(), calls.end(), opcode));
    }
    // The logged calls among the given opcodes.
    std::vector<VstInt32> Only(std::initializer_list<VstInt32> opcodes) const
    {
        std::vector<VstInt32> kept;
        for (VstInt32 c : calls)
            if (std::find(opcodes.begin(), opcodes.end(), c) != opcodes.end())
                kept.push_back(c);
        return kept;
    }

    AEffect effect{};
    ERects rects;
    bool takesHostWindows;
    bool open = false;
    void* parent = nullptr;
    // The origin is deliberately not zero: the width is 420 - 20 and the height 310 - 10, so
    // taking right and bottom as the size would give 420 x 310 and fail.
    ERect rect{10, 20, 310, 420}; // top, left, bottom, right: 400 x 300
    std::vector<VstInt32> calls;
};

struct CEditorUnderTest
{
    explicit CEditorUnderTest(CFakeEditorEffect::ERects rects = CFakeEditorEffect::ERects::Always,
                              bool takesHostWindows = true)
        : plugin(rects, takesHostWindows),
          editor(&plugin.effect)
    {
        editor.GetSizeEvents().AddNotify(&sizeChanges);
    }
    // Runs before the members are destroyed. The counter is declared last and so goes first; left
    // registered, it would be a dangling listener while the editor is torn down.
    ~CEditorUnderTest() { editor.GetSizeEvents().RemoveNotify(&sizeChanges); }

    // Declared before the editor, which is given the address of its effect: the plug-in is built
    // first and outlives the editor.
    CFakeEditorEffect plugin;
    CVSTEditorAdapter editor;
    ZMTest::CCountingNotify sizeChanges;
};

TEST(VSTEditorAdapter, OpeningAgainClosesTheOpenEditorFirst)
{
    CEditorUnderTest t;
    ASSERT_TRUE(t.editor.Open(SomeParent));
    ASSERT_TRUE(t.editor.Open(SomeParent));
    // The second Open succeeds by way of an effEditClose, so the plug-in does not see two opens in
    // a row.
    EXPECT_EQ(t.plugin.Only({effEditOpen, effEditClose}),
              (std::vector<VstInt32>{effEditOpen, effEditClose, effEditOpen}));
    EXPECT_EQ(t.plugin.parent, SomeParent);
    EXPECT_TRUE(t.editor.IsOpen());
}

TEST(VSTEditorAdapter, TakesTheSizeFromTheMeasureThatTheEditorAnswers)
{
    struct Case
    {
        CFakeEditorEffect::ERects rects;
        Core::C2DSize expected;
        int32_t events;
    };
    // With Always both measures find 400 x 300, yet there is one event, as the second changes
    // nothing. With OnlyOpen the first measure finds nothing and the second brings the size. With
    // Never the size stays empty and nobody is notified.
    const Case cases[] = {
        {CFakeEditorEffect::ERects::Always, Core::C2DSize(400, 300), 1},
        {CFakeEditorEffect::ERects::OnlyOpen, Core::C2DSize(400, 300), 1},
        {CFakeEditorEffect::ERects::Never, Core::C2DSize(0, 0), 0},
    };
    for (const Case& c : cases) {
        CEditorUnderTest t(c.rects);
        // Opening succeeds in all three cases: an editor that gives no rectangle still opens.
        ASSERT_TRUE(t.editor.Open(SomeParent));
        EXPECT_EQ(t.editor.GetSize(), c.expected) << static_cast<int>(c.rects);
        EXPECT_EQ(t.sizeChanges.count.load(), c.events) << static_cast<int>(c.rects);
        // One measure before and one after effEditOpen.
        EXPECT_EQ(t.plugin.Only({effEditGetRect, effEditOpen}),
                  (std::vector<VstInt32>{effEditGetRect, effEditOpen, effEditGetRect}));
    }
}

TEST(VSTEditorAdapter, ClosingNotifiesTheEmptySizeOnceAndClosesOnlyAnOpenEditor)
{
    CEditorUnderTest t;
    // Closing an editor that was never opened sends no effEditClose, and the size was empty
    // already, so there is no change to notify.
    t.editor.Close();
    EXPECT_EQ(t.plugin.Count(effEditClose), 0);
    EXPECT_EQ(t.sizeChanges.count.load(), 0);

    ASSERT_TRUE(t.editor.Open(SomeParent));
    // Drops the event from opening, so that the count below is that of closing alone.
    t.sizeChanges.count = 0;
    t.editor.Close();
    EXPECT_EQ(t.editor.GetSize(), Core::C2DSize(0, 0));
    EXPECT_EQ(t.sizeChanges.count.load(), 1);
    EXPECT_FALSE(t.editor.IsOpen());
    t.editor.Close();
    EXPECT_EQ(t.sizeChanges.count.load(), 1);
    EXPECT_EQ(t.plugin.Count(effEditClose), 1);
}

TEST(VSTEditorAdapter, IdleSendsEditorIdleThenPluginIdleAndMeasuresUntilThePluginSizesItself)
{
    CEditorUnderTest t;
    t.editor.Idle();
    // Closed: both idle calls still go out.
    EXPECT_EQ(t.plugin.calls, (std::vector<VstInt32>{effEditIdle, effIdle, effEditGetRect}));

    ASSERT_TRUE(t.editor.Open(SomeParent));
    // Passing false to a fresh editor leaves measuring on. Passing true ends it for good: the
    // later false does not bring it back.
    t.editor.SetSelfResizing(false);
    EXPECT_TRUE(t.editor.IsMeasuring());
    t.editor.SetSelfResizing(true);
    // Removes what opening logged, so that only the next Idle is compared.
    t.plugin.calls.clear();
    t.editor.Idle();
    EXPECT_EQ(t.plugin.calls, (std::vector<VstInt32>{effEditIdle, effIdle}));
    t.editor.SetSelfResizing(false);
    EXPECT_FALSE(t.editor.IsMeasuring());
}

TEST(VSTEditorAdapter, SetSizeNotifiesOnlyChangesAndHoldsDimensionsWithinAScreen)
{
    CEditorUnderTest t;
    struct Case
    {
        int32_t width, height;
        Core::C2DSize expected;
        int32_t events;
    };
    // The steps run on one editor and events is the running total, so the order of the rows
    // matters. Repeating 800 x 600 leaves the total at 1. -5 x -1 is held to 0 x 0, a change from
    // 800 x 601, so the total becomes 3; a plain 0 x 0 after it is then no change. The editor is
    // never opened: SetSize works without that.
    const Case steps[] = {
        {800, 600, Core::C2DSize(800, 600), 1},
        {800, 600, Core::C2DSize(800, 600), 1},
        {800, 601, Core::C2DSize(800, 601), 2},
        {-5, -1, Core::C2DSize(0, 0), 3},
        {0, 0, Core::C2DSize(0, 0), 3},
        // No window larger than any screen.
        {INT32_MAX, 100000, Core::C2DSize(16384, 16384), 4},
    };
    for (const Case& s : steps) {
        t.editor.SetSize(s.width, s.height);
        EXPECT_EQ(t.editor.GetSize(), s.expected) << s.width << " x " << s.height;
        EXPECT_EQ(t.sizeChanges.count.load(), s.events) << s.width << " x " << s.height;
    }
}

// Linux plug-ins take effEditOpen's parent for an X11 window: our window must never reach them.
TEST(VSTEditorAdapter, NeverOpensForAPluginThatDoesNotTakeHostWindowsNorForANullParent)
{
    struct Case
    {
        bool takesHostWindows;
        HWND parent;
    };
    // Each case breaks just one condition, so either one alone must be enough to refuse.
    for (const Case& c : {Case{false, SomeParent}, Case{true, nullptr}}) {
        CEditorUnderTest t(CFakeEditorEffect::ERects::Always, c.takesHostWindows);
        EXPECT_FALSE(t.editor.Open(c.parent));
        EXPECT_EQ(t.plugin.Count(effEditOpen), 0);
        EXPECT_FALSE(t.editor.IsOpen());
        // A refused open leaves no size behind either, so listeners hear nothing.
        EXPECT_EQ(t.sizeChanges.count.load(), 0);
    }
}

// ---- with the test modules, through the host callback --------------------------------------------------

// Keeps a test module loaded past the adapter's life, so that its log stays readable.
class CHeldModule
{
public:
    // Loading a library that is already loaded gives the same image with a higher reference count,
    // so the adapter's plug-in and this object share one log. The handle is declared before the
    // log, so the module is loaded before its log is asked for.
    explicit CHeldModule(const char* name)
        : handle(dlopen(ZMTest::TestPluginPath(name).c_str(), RTLD_NOW | RTLD_LOCAL)),
          log(ZMTest::TestPluginLog(name))
    {
        // Only the editor call count starts afresh. Other fields can carry values over while the
        // module stays loaded, which is why closes is compared with a reading taken earlier.
        if (log)
            log->editorCallCount = 0;
    }
    ~CHeldModule()
    {
        if (handle)
            dlclose(handle);
    }
    // A copy would close the same handle a second time.
    CHeldModule(const CHeldModule&) = delete;
    CHeldModule& operator=(const CHeldModule&) = delete;

    // The log must not be null, which the tests assert first. The result is a copy, so it can
    // serve as a snapshot to compare with later calls.
    std::vector<int32_t> EditorCalls() const
    {
        return std::vector<int32_t>(log->editorCalls, log->editorCalls + log->editorCallCount);
    }

    void* handle;
    ZMTestVSTLog* log;
};

// Takes ownership of the raw pointer from the factory. A null result is passed on, so callers
// assert on it before use.
std::unique_ptr<CVSTPluginAdapter> OpenEditorPlugin(const char* name)
{
    return std::unique_ptr<CVSTPluginAdapter>(
        Audio::VSTHost::CreateVSTPluginAdapter(ZMTest::TestPluginPath(name).c_str(), 0));
}

TEST(VSTEditorAdapter, ThePluginAdapterOwnsAnEditorOnlyForPluginsThatHaveOne)
{
    auto plain = OpenEditorPlugin("ZMTestGain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetEditor(), nullptr);
    // The size request is answered also without an editor.
    EXPECT_EQ(Audio::VSTHost::VSTHostCallback(plain->GetEffect(), audioMasterSizeWindow, 300, 200, nullptr, 0.0f), 1);

    auto withEditor = OpenEditorPlugin("ZMTestLateRectEditor");
    ASSERT_NE(withEditor, nullptr);
    ASSERT_NE(withEditor->GetEditor(), nullptr);
    // Both getters give the same object, one through the general editor interface and one as the
    // VST type.
    EXPECT_EQ(withEditor->GetEditor(), withEditor->GetVSTEditor());
    // The size interface is reached by a cast across from the editor interface, so the editor
    // object has to implement both.
    EXPECT_NE(dynamic_cast<Graphics::IConst2DSize*>(withEditor->GetEditor()), nullptr);
}

TEST(VSTEditorAdapter, APluginResizingItselfThroughTheHostCallbackSetsTheSizeAndEndsMeasuring)
{
    // Declared before the adapter and so destroyed after it: the module and its log outlast the
    // plug-in.
    CHeldModule module("ZMTestLateRectEditor");
    ASSERT_NE(module.log, nullptr);
    auto adapter = OpenEditorPlugin("ZMTestLateRectEditor");
    ASSERT_NE(adapter, nullptr);
    CVSTEditorAdapter& editor = *adapter->GetVSTEditor();
    ZMTest::CCountingNotify sizeChanges;
    editor.GetSizeEvents().AddNotify(&sizeChanges);
    ASSERT_TRUE(editor.Open(SomeParent));
    // The rectangle comes only once open: from the second measure.
    EXPECT_EQ(editor.GetSize(), Core::C2DSize(320, 200));
    EXPECT_EQ(module.log->lastEditorParent, SomeParent);

    auto resize = reinterpret_cast<ZMTestVSTResizeEditorProc>(dlsym(module.handle, "ZMTestVSTResizeEditor"));
    ASSERT_NE(resize, nullptr);
    sizeChanges.count = 0;
    // The request comes in on the thread that opened the editor, so the size is already applied
    // when the call returns.
    EXPECT_EQ(resize(800, 600), 1);
    EXPECT_EQ(editor.GetSize(), Core::C2DSize(800, 600));
    EXPECT_EQ(sizeChanges.count.load(), 1);
    EXPECT_FALSE(editor.IsMeasuring());
    module.log->editorCallCount = 0;
    editor.Idle();
    // No effEditGetRect follows the idle calls: once the plug-in has asked for a size itself,
    // measuring no longer competes with it.
    EXPECT_EQ(module.EditorCalls(), (std::vector<int32_t>{effEditIdle, effIdle}));
    // Needed before the scope ends: the counter is destroyed before the adapter, whose destruction
    // closes the open editor and so notifies the empty size.
    editor.GetSizeEvents().RemoveNotify(&sizeChanges);
}

// A plug-in asking for its size from a thread of its own (or the audio thread): the window follows on
// the GUI thread's next idle call, and only the last of several requests counts.
TEST(VSTEditorAdapter, ASizeAskedForOnAnotherThreadIsAppliedOnTheGUIThread)
{
    // Records the thread of each notification. The mutex is there because a notification from the
    // plug-in's thread, the very failure looked for, could overlap with one on this thread.
    struct CThreadsNotified : Core::INotify
    {
        void Notify() override
        {
            const std::lock_guard hold(mutex);
            threads.push_back(std::this_thread::get_id());
        }
        std::mutex mutex;
        std::vector<std::thread::id> threads;
    };
    CHeldModule module("ZMTestLateRectEditor");
    ASSERT_NE(module.log, nullptr);
    auto adapter = OpenEditorPlugin("ZMTestLateRectEditor");
    ASSERT_NE(adapter, nullptr);
    CVSTEditorAdapter& editor = *adapter->GetVSTEditor();
    ASSERT_TRUE(editor.Open(SomeParent));
    const Core::C2DSize opened = editor.GetSize();
    CThreadsNotified notified;
    editor.GetSizeEvents().AddNotify(&notified);
    auto resize = reinterpret_cast<ZMTestVSTResizeEditorProc>(dlsym(module.handle, "ZMTestVSTResizeEditor"));
    ASSERT_NE(resize, nullptr);
    std::thread plugin([&] {
        // Both requests are answered 1 at once, although neither has been applied yet.
        EXPECT_EQ(resize(640, 480), 1);
        EXPECT_EQ(resize(800, 600), 1);
    });
    // Joining first means both requests have been made before the checks, so an unchanged size
    // shows that they were deferred and not merely late.
    plugin.join();
    EXPECT_EQ(editor.GetSize(), opened);
    EXPECT_TRUE(notified.threads.empty());
    editor.Idle();
    EXPECT_EQ(editor.GetSize(), Core::C2DSize(800, 600));
    // A single entry, with this thread's id: 640 x 480 was replaced before anyone was told of it.
    EXPECT_EQ(notified.threads, std::vector<std::thread::id>{std::this_thread::get_id()});
    // The request was used up by the first Idle, so a second one applies and notifies nothing.
    editor.Idle();
    EXPECT_EQ(notified.threads.size(), 1u);
    editor.GetSizeEvents().RemoveNotify(&notified);
}

TEST(VSTEditorAdapter, AskingWhetherTheHostSizesWindowsEndsMeasuringOnlyWithAnEditor)
{
    auto adapter = OpenEditorPlugin("ZMTestLateRectEditor");
    ASSERT_NE(adapter, nullptr);
    // An array and not a literal, because the callback takes its pointer argument as a non-const
    // void*.
    char question[] = "sizeWindow";
    EXPECT_EQ(Audio::VSTHost::VSTHostCallback(adapter->GetEffect(), audioMasterCanDo, 0, 0, question, 0.0f), 1);
    EXPECT_FALSE(adapter->GetVSTEditor()->IsMeasuring());
    char other[] = "sendVstEvents";
    auto second = OpenEditorPlugin("ZMTestEditor");
    ASSERT_NE(second, nullptr);
    // This question is answered 1 as well, yet measuring goes on: what ends it is being asked
    // about sizeWindow, not a positive answer. A second adapter is used because the first has
    // already stopped measuring.
    EXPECT_EQ(Audio::VSTHost::VSTHostCallback(second->GetEffect(), audioMasterCanDo, 0, 0, other, 0.0f), 1);
    EXPECT_TRUE(second->GetVSTEditor()->IsMeasuring());
}

TEST(VSTEditorAdapter, DestroyingThePluginAdapterClosesTheOpenEditorBeforeThePlugin)
{
    CHeldModule module("ZMTestLateRectEditor");
    ASSERT_NE(module.log, nullptr);
    auto adapter = OpenEditorPlugin("ZMTestLateRectEditor");
    ASSERT_NE(adapter, nullptr);
    ASSERT_TRUE(adapter->GetEditor()->Open(SomeParent));
    const int32_t closesBefore = module.log->closes;
    // The log can be read after this only because the held module keeps the library loaded once
    // the adapter is gone.
    adapter.reset();
    const std::vector<int32_t> calls = module.EditorCalls();
    ASSERT_FALSE(calls.empty());
    // The close must be the last editor opcode, so no idle or measuring call reaches the editor
    // after it.
    EXPECT_EQ(calls.back(), effEditClose);
    EXPECT_EQ(module.log->closes, closesBefore + 1);
}

// X windows as a display would give them, recording what is asked.
struct CFakeNativeParents
{
    static std::uint32_t Acquire(HWND window)
    {
        acquired.push_back(window);
        // Any value but 0 would do, since GetNativeParent answers 0 when there is no X window.
        return 0x2A00007;
    }
    static void Release(HWND window) { released.push_back(window); }
    static bool Exist() { return exist; }
    // The source consists of plain function pointers without a context, so the records are static
    // and shared. The constructor clears them, and only one instance may exist at a time.
    static inline std::vector<HWND> acquired;
    static inline std::vector<HWND> released;
    static inline bool exist = true;
    static constexpr Audio::PluginHost::SNativeParentSource source{&Acquire, &Release, &Exist};

    CFakeNativeParents()
    {
        acquired.clear();
        released.clear();
        exist = true;
        Audio::PluginHost::SetNativeParentSource(&source);
    }
    // Takes the source out again, so that later tests run headless. The refusal at the start of
    // the X11 test depends on that.
    ~CFakeNativeParents() { Audio::PluginHost::SetNativeParentSource(nullptr); }
};

// The test module whose editor takes X windows, held and opened in an adapter.
class X11EditorTest : public ::testing::Test
{
protected:
    // A failed assertion here keeps the test body from running, so the tests use the module,
    // adapter and editor without checking them again.
    void SetUp() override
    {
        ASSERT_NE(module.log, nullptr);
        adapter = OpenEditorPlugin("ZMTestX11Editor");
        ASSERT_NE(adapter, nullptr);
        editor = adapter->GetEditor();
        ASSERT_NE(editor, nullptr);
    }

    // Declared first, so the adapter is destroyed while the module is still loaded.
    CHeldModule module{"ZMTestX11Editor"};
    std::unique_ptr<CVSTPluginAdapter> adapter;
    Audio::Plugin::IPluginEditor* editor = nullptr;
};

TEST_F(X11EditorTest, AnEditorThatTakesX11WindowsOpensInTheParentsXWindowOnly)
{
    // Headless there is no X window to give.
    EXPECT_FALSE(editor->Open(SomeParent));
    std::vector<int32_t> calls = module.EditorCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), effEditOpen), 0);
    EXPECT_EQ(module.log->lastEditorParent, nullptr);

    // Being local, this goes before the fixture's adapter does. The editor is therefore closed
    // within the test, while the source is still there to record the release.
    CFakeNativeParents parents;
    ASSERT_TRUE(editor->Open(SomeParent));
    // The plug-in receives the X window's number itself in the pointer argument, not the address
    // of one.
    EXPECT_EQ(module.log->lastEditorParent, reinterpret_cast<void*>(std::uintptr_t{0x2A00007}));
    EXPECT_EQ(adapter->GetVSTEditor()->GetNativeParent(), 0x2A00007u);
    EXPECT_EQ(CFakeNativeParents::acquired, std::vector<HWND>{SomeParent});
    EXPECT_TRUE(CFakeNativeParents::released.empty());
    // The X window goes after the plug-in closed its editor, once.
    editor->Close();
    editor->Close();
    calls = module.EditorCalls();
    EXPECT_EQ(calls.back(), effEditClose);
    EXPECT_EQ(CFakeNativeParents::released, std::vector<HWND>{SomeParent});
    EXPECT_EQ(adapter->GetVSTEditor()->GetNativeParent(), 0u);
}

// A plug-in's X library ends the process on its next call over a lost connection: an editor whose X window
// went with the display is neither idled nor closed, and its window is still given back.
TEST_F(X11EditorTest, AnEditorWhoseXWindowWentWithTheDisplayIsNotCalledAgain)
{
    CFakeNativeParents parents;
    ASSERT_TRUE(editor->Open(SomeParent));
    editor->Idle();
    // A snapshot taken while the display exists. The single effEditIdle shows that Idle does reach
    // this editor, so the silence afterwards comes from the lost display.
    const std::vector<int32_t> before = module.EditorCalls();
    EXPECT_EQ(std::count(before.begin(), before.end(), effEditIdle), 1);
    CFakeNativeParents::exist = false;
    editor->Idle();
    editor->Close();
    // The whole log must stay equal, which rules out effIdle and effEditGetRect as well as the
    // idle and close of the editor.
    EXPECT_EQ(module.EditorCalls(), before) << "no call after the display went";
    EXPECT_EQ(CFakeNativeParents::released, std::vector<HWND>{SomeParent});
    EXPECT_EQ(adapter->GetVSTEditor()->GetNativeParent(), 0u);
    // For the host this still counts as a full close: the size becomes empty although the plug-in
    // was told nothing.
    EXPECT_EQ(adapter->GetVSTEditor()->GetSize(), Core::C2DSize(0, 0));
}

// The fake says yes to hostWindowHWND, and that takes precedence: although a source is installed,
// no X window is acquired.
TEST(VSTEditorAdapter, APluginThatTakesOurWindowsGetsThemAlsoWhileXWindowsExist)
{
    CFakeNativeParents parents;
    CFakeEditorEffect fake;
    CVSTEditorAdapter editor(&fake.effect);
    ASSERT_TRUE(editor.Open(SomeParent));
    EXPECT_EQ(editor.GetNativeParent(), 0u);
    EXPECT_TRUE(CFakeNativeParents::acquired.empty());
}

} // namespace
