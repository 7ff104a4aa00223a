/*
 * Checks a Win32-style window manager through its public calls: class lookup, creation,
 * destruction, per-window data, the window tree, geometry, visibility and the default procedure.
 * Tests make windows with the fixture's Top and Child helpers or with CreateWindowExA, act on
 * them, then compare return values with the messages the recorder class logged. A hook set with
 * Log().SetHook sees a message while it is being handled: returning true answers it with the
 * result it filled in, returning false lets normal handling go on. The log gathers messages across
 * windows and calls, so tests clear it just before the step they measure.
 */
#include "UserFixture.h"
#include "Platform/Kernel/Module.h"
#include "Platform/User/WinUser.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

using namespace UserTest;

namespace {

using Msgs = std::vector<UINT>;

// These empty fixtures add nothing to UserFixture. They give the groups of tests separate suite
// names, so one group can be picked with a test filter.
class UserWindowClasses : public UserFixture
{};
class UserWindowCreation : public UserFixture
{};
class UserWindowDestruction : public UserFixture
{};
class UserWindowLongs : public UserFixture
{};
class UserWindowTree : public UserFixture
{};
class UserWindowGeometry : public UserFixture
{};
class UserWindowState : public UserFixture
{};
class UserDefaultProcedure : public UserFixture
{};

// Leaves all messages to the default procedure, so windows of a class that uses it behave plainly
// and add nothing to the recorder's log.
LRESULT PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcA(h, m, w, l); }

TEST_F(UserWindowClasses, RegistrationIsByCaseInsensitiveNameAndAClassInUseStays)
{
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &PlainProc;
    // The fixture has already registered the recorder class, so this name collides with it.
    wc.lpszClassName = "recorder";
    EXPECT_EQ(RegisterClassExA(&wc), 0) << "the name exists already, whatever its case";
    wc.lpszClassName = "Other";
    // The name is new by now, so the size is the one thing left that can make this call fail. The
    // same structure registers once the size is put back.
    wc.cbSize = 48;
    EXPECT_EQ(RegisterClassExA(&wc), 0) << "a wrong cbSize fails";
    wc.cbSize = sizeof wc;
    ATOM atom = RegisterClassExA(&wc);
    ASSERT_NE(atom, 0);

    // The atom takes the place of the name here. Reading the class name back from the window shows
    // that both lead to the same class.
    HWND h = CreateWindowExA(0, MAKEINTATOM(atom), "x", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(IsWindow(h));
    char name[32];
    // The returned length leaves out the terminating null: "Other" gives 5.
    EXPECT_EQ(GetClassNameA(h, name, sizeof name), 5);
    EXPECT_STREQ(name, "Other");
    EXPECT_FALSE(UnregisterClassA("Other", nullptr)) << "a window still uses it";
    DestroyWindow(h);
    // With its last window gone the class can be removed, and the lookup ignores case here as it
    // does on registration. The creation that follows must then fail.
    EXPECT_TRUE(UnregisterClassA("OTHER", nullptr));
    EXPECT_EQ(CreateWindowExA(0, "Other", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
}

TEST_F(UserWindowClasses, PredefinedClassesExistByNameAndAtom)
{
    WNDCLASSEXA info{};
    for (const char* name : {"Button", "Edit", "Static", "ComboBox", "SysTabControl32", "tooltips_class32", "#32770"})
        EXPECT_TRUE(GetClassInfoExA(nullptr, name, &info)) << name;
    HWND parent = Top();
    // The button class also answers to the fixed atom 0x0080. The class name read back below
    // proves that the number and the name mean the same class.
    HWND button =
        CreateWindowExA(0, MAKEINTATOM(0x0080), "OK", WS_CHILD, 0, 0, 50, 20, parent, nullptr, nullptr, nullptr);
    ASSERT_TRUE(IsWindow(button));
    char name[16];
    GetClassNameA(button, name, sizeof name);
    EXPECT_STREQ(name, "Button");
    EXPECT_FALSE(UnregisterClassA("Button", nullptr));
}

// Two plug-in modules in one process, each with its own timer window class under the same name.
const HINSTANCE kModuleA = reinterpret_cast<HINSTANCE>(0x7A0000);
// The module handles are plain numbers chosen to differ; these tests load no module behind them.
const HINSTANCE kModuleB = reinterpret_cast<HINSTANCE>(0x7B0000);
// No test registers a class for this module, so it plays the outsider that may only see global and
// system classes.
const HINSTANCE kModuleC = reinterpret_cast<HINSTANCE>(0x7C0000);
constexpr const char* kTimerClass = "_TimerWindowClass_";

// The answer to WM_APP reveals which procedure a window got: 'A' or 'B' here, and 0 from a class
// that leaves the message to the default procedure.
LRESULT ModuleAProc(HWND h, UINT m, WPARAM w, LPARAM l) { return m == WM_APP ? 'A' : DefWindowProcA(h, m, w, l); }
LRESULT ModuleBProc(HWND h, UINT m, WPARAM w, LPARAM l) { return m == WM_APP ? 'B' : DefWindowProcA(h, m, w, l); }

// Registers a class on behalf of a module and returns its atom, or 0 when registration is refused.
// With the default style of 0 the class is local to that module; CS_GLOBALCLASS opens it to the
// others.
ATOM RegisterFor(HINSTANCE module, LPCSTR name, WNDPROC proc, UINT style = 0)
{
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.hInstance = module;
    wc.lpszClassName = name;
    return RegisterClassExA(&wc);
}

// Creates a hidden pop-up whose class is looked up from the given module's point of view. The
// result is null when that module cannot see the class, which the tests use as their visibility
// check. An atom from MAKEINTATOM works as the name too.
HWND CreateFor(HINSTANCE module, LPCSTR name)
{
    return CreateWindowExA(0, name, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, module, nullptr);
}

TEST_F(UserWindowClasses, LocalClassesBelongToTheModuleThatRegisteredThem)
{
    const ATOM a = RegisterFor(kModuleA, kTimerClass, &ModuleAProc);
    ASSERT_NE(a, 0);
    // The name differs only in case and the procedure is another one, yet neither makes it a new
    // class for the same module.
    EXPECT_EQ(RegisterFor(kModuleA, "_timerwindowclass_", &ModuleBProc), 0) << "once per module";
    EXPECT_EQ(RegisterFor(kModuleB, kTimerClass, &ModuleBProc), a) << "another module may, and one name is one atom";

    HWND inA = CreateFor(kModuleA, kTimerClass);
    // Both modules share the atom value, so the atom alone cannot pick the class. The module
    // passed along decides, and this window must get ModuleBProc.
    HWND inB = CreateFor(kModuleB, MAKEINTATOM(a));
    ASSERT_TRUE(IsWindow(inA));
    ASSERT_TRUE(IsWindow(inB));
    EXPECT_EQ(SendMessageA(inA, WM_APP, 0, 0), 'A');
    EXPECT_EQ(SendMessageA(inB, WM_APP, 0, 0), 'B');
    EXPECT_EQ(GetClassLongPtrA(inB, GCLP_HMODULE), reinterpret_cast<ULONG_PTR>(kModuleB));
    EXPECT_EQ(CreateFor(kModuleC, kTimerClass), nullptr) << "a third module sees neither";
    WNDCLASSEXA info{};
    ASSERT_TRUE(GetClassInfoExA(kModuleB, kTimerClass, &info));
    EXPECT_EQ(info.lpfnWndProc, &ModuleBProc);
    EXPECT_FALSE(GetClassInfoExA(kModuleC, kTimerClass, &info));

    EXPECT_FALSE(UnregisterClassA(kTimerClass, kModuleC)) << "only the registering module unregisters";
    DestroyWindow(inA);
    EXPECT_TRUE(UnregisterClassA(kTimerClass, kModuleA));
    // Module B still has a class of this name, but module A must not fall back to it once its own
    // is gone.
    EXPECT_EQ(CreateFor(kModuleA, kTimerClass), nullptr);
    EXPECT_EQ(SendMessageA(inB, WM_APP, 0, 0), 'B') << "the other module's class and window are untouched";
    EXPECT_FALSE(UnregisterClassA(kTimerClass, kModuleB)) << "its window still uses it";
    DestroyWindow(inB);
    EXPECT_TRUE(UnregisterClassA(kTimerClass, kModuleB));
}

TEST_F(UserWindowClasses, GlobalClassesServeEveryModuleAfterItsOwn)
{
    ASSERT_NE(RegisterFor(kModuleA, "Shared", &ModuleAProc, CS_GLOBALCLASS), 0);
    EXPECT_EQ(RegisterFor(kModuleB, "Shared", &ModuleBProc, CS_GLOBALCLASS), 0) << "one global class per name";
    // Module C registered nothing, so the lookup falls through to the global class and the window
    // runs module A's procedure.
    HWND fromC = CreateFor(kModuleC, "Shared");
    ASSERT_TRUE(IsWindow(fromC));
    EXPECT_EQ(SendMessageA(fromC, WM_APP, 0, 0), 'A');
    EXPECT_FALSE(UnregisterClassA("Shared", kModuleC));

    // A module's own class comes before the global one, and a system class comes last.
    ASSERT_NE(RegisterFor(kModuleB, "Shared", &ModuleBProc), 0);
    // Module B now sees two classes called "Shared", its own local one and module A's global one.
    // The answer 'B' shows that the local one is tried first.
    HWND fromB = CreateFor(kModuleB, "Shared");
    EXPECT_EQ(SendMessageA(fromB, WM_APP, 0, 0), 'B');
    // A local class may reuse the name of a system class. It hides the system class for module B
    // only, as the two windows created next show.
    ASSERT_NE(RegisterFor(kModuleB, "Button", &ModuleBProc), 0);
    EXPECT_EQ(SendMessageA(CreateFor(kModuleB, "Button"), WM_APP, 0, 0), 'B');
    EXPECT_EQ(SendMessageA(CreateFor(kModuleC, "Button"), WM_APP, 0, 0), 0) << "others get the system's";
}

TEST_F(UserWindowClasses, NoModuleMeansTheExecutable)
{
    // The fixture registered its class without a module.
    HMODULE exe = GetModuleHandleA(nullptr);
    ASSERT_NE(exe, nullptr);
    WNDCLASSEXA info{};
    ASSERT_TRUE(GetClassInfoExA(exe, kRecorderClass, &info));
    // The class was registered with a null module, but its info reports the executable's handle.
    // Null and the executable's handle therefore name the same owner.
    EXPECT_EQ(info.hInstance, exe);
    EXPECT_TRUE(IsWindow(CreateFor(exe, kRecorderClass)));
    // The recorder class is local to the executable, so another module cannot create windows from
    // it.
    EXPECT_EQ(CreateFor(kModuleA, kRecorderClass), nullptr);
}

TEST_F(UserWindowCreation, TopLevelWindowGetsTheDocumentedSequence)
{
    // Only the address matters: it has to arrive unchanged in lpCreateParams.
    int marker = 7;
    HWND h = CreateWindowExA(0, kRecorderClass, "Title", WS_OVERLAPPEDWINDOW, 10, 20, 300, 200, nullptr, nullptr,
                             nullptr, &marker);
    ASSERT_TRUE(IsWindow(h));
    // The list is compared whole and in order, so one extra or missing message fails the test.
    // WM_SHOWWINDOW is absent because the style lacks WS_VISIBLE.
    EXPECT_EQ(Log().Messages(h), (Msgs{WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE}));
    auto create = Log().Entries(WM_CREATE);
    ASSERT_EQ(create.size(), 1u);
    // The CREATESTRUCT only lives during the call: check what the recorder saw through a hook instead.
    Log().Clear();
    // The hook copies the structure while the pointer in lParam is still good. The copy is
    // shallow, so lpszName remains a pointer.
    CREATESTRUCTA seen{};
    Log().SetHook([&](HWND, UINT m, WPARAM, LPARAM l, LRESULT&) {
        if (m == WM_CREATE)
            seen = *reinterpret_cast<CREATESTRUCTA*>(l);
        return false;
    });
    HWND h2 = CreateWindowExA(WS_EX_TOOLWINDOW, kRecorderClass, "T2", WS_POPUP, 5, 6, 70, 80, nullptr, nullptr, nullptr,
                              &marker);
    ASSERT_TRUE(IsWindow(h2));
    EXPECT_EQ(seen.lpCreateParams, &marker);
    EXPECT_EQ(seen.x, 5);
    EXPECT_EQ(seen.y, 6);
    EXPECT_EQ(seen.cx, 70);
    EXPECT_EQ(seen.cy, 80);
    EXPECT_EQ(seen.dwExStyle, WS_EX_TOOLWINDOW);
    EXPECT_STREQ(seen.lpszName, "T2");
    EXPECT_EQ(Log().Messages(h2), (Msgs{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE}))
        << "a popup without a sizing frame gets no WM_GETMINMAXINFO";

    // WM_SIZE carries the client size, WM_MOVE the client origin.
    auto size = Log().Entries(WM_SIZE);
    // A bare pop-up has no frame, so its client area equals the window: 70 by 80 at (5, 6). The
    // width is in the low word and the height in the high word, which makes 80 * 65536 + 70 =
    // 5242950.
    EXPECT_EQ(size[0].lParam, MAKELPARAM(70, 80));
    auto move = Log().Entries(WM_MOVE);
    EXPECT_EQ(move[0].lParam, MAKELPARAM(5, 6));
    char text[8];
    GetWindowTextA(h2, text, sizeof text);
    EXPECT_STREQ(text, "T2");
}

TEST_F(UserWindowCreation, ChildNotifiesItsParentAndVisibleStyleShowsAfterCreation)
{
    HWND parent = Top(0, 0, 200, 200, WS_POPUP);
    // The parent's own creation messages must go, because the query below covers all windows and
    // would pick them up.
    Log().Clear();
    HWND child = Child(parent, 10, 10, 50, 50, 42);
    ASSERT_TRUE(IsWindow(child));
    // A null window asks for the messages of all windows in the order they came. That places the
    // parent's WM_PARENTNOTIFY among the messages of the child.
    auto all = Log().Messages(nullptr, {WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_PARENTNOTIFY, WM_SHOWWINDOW});
    EXPECT_EQ(all, (Msgs{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_PARENTNOTIFY, WM_SHOWWINDOW}));
    auto notify = Log().Entries(WM_PARENTNOTIFY);
    ASSERT_EQ(notify.size(), 1u);
    EXPECT_EQ(notify[0].hwnd, parent);
    // The low word names the event and the high word the child's id, so this is 42 * 65536 + 1 =
    // 2752513.
    EXPECT_EQ(notify[0].wParam, MAKEWPARAM(WM_CREATE, 42));
    EXPECT_EQ(reinterpret_cast<HWND>(notify[0].lParam), child);
    EXPECT_EQ(GetDlgCtrlID(child), 42);
    EXPECT_EQ(GetDlgItem(parent, 42), child);
    // WS_VISIBLE is the child's own flag and is set even under a hidden parent. IsWindowVisible
    // also looks at the ancestors, so the two answers differ here.
    EXPECT_TRUE(GetWindowLongA(child, GWL_STYLE) & static_cast<LONG>(WS_VISIBLE));
    EXPECT_FALSE(IsWindowVisible(child)) << "the parent is hidden";
}

TEST_F(UserWindowCreation, CreateAnswerMinusOneOrNcCreateFalseFailsCreation)
{
    // Returning true makes -1 the answer to WM_CREATE. By then the window has passed WM_NCCREATE,
    // so it is taken down with both WM_DESTROY and WM_NCDESTROY.
    Log().SetHook([](HWND, UINT m, WPARAM, LPARAM, LRESULT& r) {
        if (m == WM_CREATE) {
            r = -1;
            return true;
        }
        return false;
    });
    EXPECT_EQ(Top(), nullptr);
    EXPECT_EQ(Log().Messages(nullptr, {WM_CREATE, WM_DESTROY, WM_NCDESTROY}),
              (Msgs{WM_CREATE, WM_DESTROY, WM_NCDESTROY}));
    // The failed call returned null, so the log is the only source of the handle the window had
    // for a short while.
    HWND failed = Log().Entries(WM_CREATE)[0].hwnd;
    EXPECT_FALSE(IsWindow(failed));

    Log().Clear();
    // A refusal at WM_NCCREATE comes before WM_CREATE, so the window gets no WM_DESTROY, only the
    // closing WM_NCDESTROY.
    Log().SetHook([](HWND, UINT m, WPARAM, LPARAM, LRESULT& r) {
        if (m == WM_NCCREATE) {
            r = FALSE;
            return true;
        }
        return false;
    });
    EXPECT_EQ(Top(), nullptr);
    EXPECT_EQ(Log().Messages(), (Msgs{WM_NCCREATE, WM_NCDESTROY}));
    // Neither failed creation may leave a window behind, so the count covers both halves of the
    // test.
    EXPECT_EQ(User::Testing::WindowCount(), 0u);
}

TEST_F(UserWindowCreation, DefaultPositionsAndParentRules)
{
    // WS_OVERLAPPED is 0, so the caption found below was added by the creation itself and not
    // asked for.
    HWND over = CreateWindowExA(0, kRecorderClass, "", WS_OVERLAPPED, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0, nullptr,
                                nullptr, nullptr, nullptr);
    RECT r;
    GetWindowRect(over, &r);
    EXPECT_GT(r.right - r.left, 0) << "overlapped windows get a default size";
    EXPECT_TRUE(GetWindowLongA(over, GWL_STYLE) & static_cast<LONG>(WS_CAPTION)) << "and always a caption";
    // The default placement is meant for overlapped windows. For a child, CW_USEDEFAULT as the
    // width ends up as 0.
    HWND child = Child(over, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0);
    GetWindowRect(child, &r);
    EXPECT_EQ(r.right - r.left, 0);
    EXPECT_EQ(CreateWindowExA(0, kRecorderClass, "", WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr)
        << "a child needs a parent";
    // For a pop-up the parent argument means the owner. A child cannot own a window, so the search
    // climbs from child to over.
    HWND owned = CreateWindowExA(0, kRecorderClass, "", WS_POPUP, 0, 0, 10, 10, child, nullptr, nullptr, nullptr);
    EXPECT_EQ(GetWindow(owned, GW_OWNER), over) << "the owner is the top-level ancestor of the given parent";
    EXPECT_EQ(GetParent(owned), over) << "GetParent answers the owner of a popup";
    // Ownership is not parenthood: in the tree the pop-up hangs directly below the desktop,
    // although GetParent names its owner.
    EXPECT_EQ(GetAncestor(owned, GA_PARENT), GetDesktopWindow());
}

TEST_F(UserWindowDestruction, ChildrenAreIncludedAndNcDestroyRunsBottomUp)
{
    // The four windows cover both relations: child and grand are below top in the tree, while
    // owned is a separate top-level window that belongs to top.
    HWND top = Top();
    HWND child = Child(top, 0, 0, 50, 50);
    HWND grand = Child(child, 0, 0, 10, 10);
    HWND owned = CreateWindowExA(0, kRecorderClass, "", WS_POPUP, 0, 0, 10, 10, top, nullptr, nullptr, nullptr);
    Log().Clear();
    EXPECT_TRUE(DestroyWindow(top));
    auto entries = Log().Messages(nullptr, {WM_DESTROY, WM_NCDESTROY});
    std::vector<HWND> order;
    for (auto& e : Log().Entries(WM_DESTROY))
        order.push_back(e.hwnd);
    // The owned window goes first, then WM_DESTROY runs from the top window down to its
    // descendants.
    EXPECT_EQ(order, (std::vector<HWND>{owned, top, child, grand}));
    order.clear();
    for (auto& e : Log().Entries(WM_NCDESTROY))
        order.push_back(e.hwnd);
    // WM_NCDESTROY runs the other way, so a window gets its last message after its descendants
    // have gone.
    EXPECT_EQ(order, (std::vector<HWND>{owned, grand, child, top}));
    // The first pair belongs to the owned window, which is finished before top starts. Then come
    // three WM_DESTROY for top, child and grand, and three WM_NCDESTROY for grand, child and top.
    EXPECT_EQ(entries, (Msgs{WM_DESTROY, WM_NCDESTROY, WM_DESTROY, WM_DESTROY, WM_DESTROY, WM_NCDESTROY, WM_NCDESTROY,
                             WM_NCDESTROY}));
    for (HWND h : {top, child, grand, owned})
        EXPECT_FALSE(IsWindow(h));
    EXPECT_FALSE(DestroyWindow(top));
}

TEST_F(UserWindowDestruction, ChildrenStillExistDuringTheParentsDestroy)
{
    HWND top = Top();
    HWND child = Child(top, 0, 0, 50, 50);
    // The state has to be sampled inside the hook, since both handles are dead once DestroyWindow
    // returns.
    bool childAliveInParentDestroy = false, selfAliveInNcDestroy = false;
    Log().SetHook([&](HWND h, UINT m, WPARAM, LPARAM, LRESULT&) {
        if (m == WM_DESTROY && h == top)
            childAliveInParentDestroy = IsWindow(child) && GetParent(child) == top;
        // At its own WM_NCDESTROY the parent is still a valid window, but its child is already
        // gone.
        if (m == WM_NCDESTROY && h == top)
            selfAliveInNcDestroy = IsWindow(top) && !IsWindow(child);
        return false;
    });
    DestroyWindow(top);
    EXPECT_TRUE(childAliveInParentDestroy);
    EXPECT_TRUE(selfAliveInNcDestroy);
}

TEST_F(UserWindowDestruction, ReentrantDestroyCallsSendEachMessageOnce)
{
    HWND top = Top();
    HWND a = Child(top, 0, 0, 50, 50);
    HWND b = Child(top, 50, 0, 50, 50);
    // These start with the opposite of the expected results, so a hook branch that never runs
    // fails the test too. The handle value 1 below serves the same end.
    BOOL selfAgain = TRUE, parentFromChild = TRUE;
    HWND lateChild = reinterpret_cast<HWND>(1);
    Log().SetHook([&](HWND h, UINT m, WPARAM, LPARAM, LRESULT&) {
        if (m == WM_DESTROY && h == top) {
            selfAgain = DestroyWindow(top);     // already under way
            DestroyWindow(b);                   // a child goes early, fully
            lateChild = Child(top, 0, 0, 5, 5); // no new children of a dying window
        }
        // Here the call comes from further down the tree, while the outer destruction of top is
        // waiting for its children. It must be refused like the direct one.
        if (m == WM_DESTROY && h == a)
            parentFromChild = DestroyWindow(top);
        // The post is made while top still awaits its own WM_NCDESTROY, so the message must be
        // gone by the time the queue is read below.
        if (m == WM_NCDESTROY && h == a)
            PostMessageA(top, WM_APP, 0, 0);
        return false;
    });
    EXPECT_TRUE(DestroyWindow(top));
    EXPECT_FALSE(selfAgain);
    EXPECT_FALSE(parentFromChild);
    EXPECT_EQ(lateChild, nullptr);
    // Window b was destroyed early from inside the hook. The count of one shows that the outer
    // pass over the children does not visit it a second time.
    for (HWND h : {top, a, b}) {
        EXPECT_EQ(Log().Messages(h, {WM_DESTROY}).size(), 1u);
        EXPECT_EQ(Log().Messages(h, {WM_NCDESTROY}).size(), 1u);
        EXPECT_FALSE(IsWindow(h));
    }
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) << "messages posted to a dying window are dropped";
}

TEST_F(UserWindowDestruction, DestroyReenteredBeforeWmDestroyStillRunsOnce)
{
    // A control that destroys itself on losing the focus, or a parent that destroys a child it hears
    // about: the messages DestroyWindow sends before WM_DESTROY may call it again.
    for (UINT trigger : {WM_PARENTNOTIFY, WM_WINDOWPOSCHANGED, WM_KILLFOCUS}) {
        SCOPED_TRACE(trigger);
        HWND top = Top();
        HWND child = Child(top, 0, 0, 50, 50);
        // Without the focus on the child its destruction would send no WM_KILLFOCUS, and that
        // round of the loop would test nothing.
        SetFocus(child);
        Log().Clear();
        BOOL inner = TRUE;
        Log().SetHook([&](HWND, UINT m, WPARAM w, LPARAM, LRESULT&) {
            // WM_PARENTNOTIFY reports several kinds of event, with the kind in the low word of
            // wParam. Only the destruction notice should trigger the inner call.
            if (m == trigger && (m != WM_PARENTNOTIFY || LOWORD(w) == WM_DESTROY))
                inner = DestroyWindow(child);
            return false;
        });
        EXPECT_TRUE(DestroyWindow(child));
        // The hook holds references to locals of this loop round, so it is removed before they end
        // and before the parent is destroyed.
        Log().SetHook(nullptr);
        // inner starts as TRUE, so this also proves that the trigger message did arrive during the
        // destruction.
        EXPECT_FALSE(inner) << "already under way";
        EXPECT_FALSE(IsWindow(child));
        EXPECT_EQ(Log().Messages(top, {WM_PARENTNOTIFY}).size(), 1u);
        EXPECT_EQ(Log().Messages(child, {WM_DESTROY, WM_NCDESTROY}), (Msgs{WM_DESTROY, WM_NCDESTROY}));
        DestroyWindow(top);
    }
}

// One system command runs the whole chain: the default procedure turns SC_CLOSE into WM_CLOSE and
// answers WM_CLOSE by destroying the window.
TEST_F(UserWindowDestruction, CloseDestroysThroughTheDefaultProcedure)
{
    HWND top = Top();
    SendMessageA(top, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(IsWindow(top));
    EXPECT_EQ(Log().Messages(top, {WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}), (Msgs{WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}));
}

TEST_F(UserWindowDestruction, DestroyFromAnotherThreadFails)
{
    HWND top = Top();
    BOOL result = TRUE;
    // A window may only be destroyed by the thread that created it. The join makes result readable
    // without a race.
    std::thread t([&] { result = DestroyWindow(top); });
    t.join();
    EXPECT_FALSE(result);
    EXPECT_TRUE(IsWindow(top));
}

// A window procedure takes no context argument, so the hooks report through globals. The test
// clears the list before each part that checks it.
std::vector<std::string> g_chain;
// Each hook keeps the procedure it replaced in its own variable. With one variable per hook, a
// hook can serve one subclassed window at a time.
WNDPROC g_firstPrev = nullptr, g_secondPrev = nullptr;

// Notes WM_APP and hands every message on to the procedure it replaced. Calling through the saved
// pointer keeps the chain going down to the recorder.
LRESULT FirstHook(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_APP)
        g_chain.push_back("first");
    return CallWindowProcA(g_firstPrev, h, m, w, l);
}
// Works like FirstHook, but for WM_APP with wParam 1 it answers 99 itself, so the hooks and
// procedure below it never see that message.
LRESULT SecondHook(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_APP) {
        g_chain.push_back("second");
        if (w == 1)
            return 99;
    }
    return CallWindowProcA(g_secondPrev, h, m, w, l);
}

TEST_F(UserWindowLongs, SubclassingChainsAndUnwinds)
{
    HWND h = Top();
    g_chain.clear();
    // The call returns the procedure it replaces, and that value is what the hook must call later.
    // Losing it would cut the recorder off from the window.
    g_firstPrev = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FirstHook)));
    EXPECT_EQ(g_firstPrev, &Recorder::Proc);
    // The second hook replaces the first, so messages now run from SecondHook to FirstHook to
    // Recorder::Proc.
    g_secondPrev =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SecondHook)));
    EXPECT_EQ(g_secondPrev, &FirstHook);
    Log().Clear();
    SendMessageA(h, WM_APP, 0, 0);
    EXPECT_EQ(g_chain, (std::vector<std::string>{"second", "first"}));
    EXPECT_EQ(Log().Messages(h), (Msgs{WM_APP}));
    EXPECT_EQ(SendMessageA(h, WM_APP, 1, 0), 99) << "a hook may answer without passing on";

    // Undo in reverse order, as each subclasser restores what it replaced.
    SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_secondPrev));
    SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_firstPrev));
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(h, GWLP_WNDPROC)), &Recorder::Proc);
    g_chain.clear();
    // The message is built by hand and dispatched directly, so it needs no queue. The empty chain
    // shows that dispatch uses the restored procedure.
    MSG msg{h, WM_APP, 0, 0, 0, {}, 0};
    DispatchMessageA(&msg);
    EXPECT_TRUE(g_chain.empty());
}

TEST_F(UserWindowLongs, UserDataExtraBytesIdAndOwner)
{
    HWND h = Top();
    HWND other = Top();
    // The setter returns the previous value, 0 for a new window. The new value needs more than 32
    // bits, so a slot cut to 32 bits would fail the next check.
    EXPECT_EQ(SetWindowLongPtrA(h, GWLP_USERDATA, 0x1234567890LL), 0);
    EXPECT_EQ(GetWindowLongPtrA(h, GWLP_USERDATA), 0x1234567890LL);
    // 16 extra bytes: two pointer-sized slots; anything past them reads 0 and writes nothing.
    SetWindowLongPtrA(h, 8, -5);
    EXPECT_EQ(GetWindowLongPtrA(h, 8), -5);
    // A pointer-sized value at offset 9 would end at byte 17, past the 16 extra bytes, so it is
    // refused as a whole and not partly written.
    EXPECT_EQ(SetWindowLongPtrA(h, 9, 1), 0);
    EXPECT_EQ(GetWindowLongPtrA(h, 9), 0);
    // The slot at 8 holds -5, which is FFFFFFFFFFFFFFFB in 64 bits. Its upper half at offset 12 is
    // all ones, so the old 32-bit value reads as -1.
    EXPECT_EQ(SetWindowLongA(h, 12, 77), -1) << "the upper half of the slot at 8";
    EXPECT_EQ(GetWindowLongA(h, 12), 77);
    // Four bytes from offset 13 would end at 17, one past the limit.
    EXPECT_EQ(GetWindowLongA(h, 13), 0);

    // Despite its name, this index changes the owner of a top-level window, not its place in the
    // tree.
    EXPECT_EQ(SetWindowLongPtrA(h, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(other)), 0);
    EXPECT_EQ(GetWindow(h, GW_OWNER), other);
    EXPECT_EQ(GetWindowLongPtrA(h, GWLP_HWNDPARENT), reinterpret_cast<LONG_PTR>(other));
    // other already owns h, so making h its owner would close a loop. The refusal looks like an
    // old value of 0, so the next line checks that no owner was set.
    EXPECT_EQ(SetWindowLongPtrA(other, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(h)), 0) << "no owner cycles";
    EXPECT_EQ(GetWindow(other, GW_OWNER), nullptr);
    DestroyWindow(other);
    EXPECT_FALSE(IsWindow(h)) << "owned windows go with their owner";
}

TEST_F(UserWindowLongs, StyleChangesAreAnnounced)
{
    HWND h = Top(0, 0, 100, 100, WS_POPUP);
    Log().Clear();
    STYLESTRUCT changing{};
    Log().SetHook([&](HWND, UINT m, WPARAM w, LPARAM l, LRESULT&) {
        // wParam tells which style word is changing. The structure behind lParam is copied, as it
        // is only good during the message.
        if (m == WM_STYLECHANGING && w == static_cast<WPARAM>(GWL_EXSTYLE))
            changing = *reinterpret_cast<STYLESTRUCT*>(l);
        return false;
    });
    EXPECT_EQ(SetWindowLongA(h, GWL_EXSTYLE, WS_EX_LAYERED), 0);
    EXPECT_EQ(changing.styleOld, 0u);
    EXPECT_EQ(changing.styleNew, WS_EX_LAYERED);
    EXPECT_EQ(Log().Messages(h), (Msgs{WM_STYLECHANGING, WM_STYLECHANGED}));
    // This succeeds only because WS_EX_LAYERED was set just before. Once the style is taken away
    // again, the same call fails.
    EXPECT_TRUE(SetLayeredWindowAttributes(h, 0, 127, LWA_ALPHA));
    BYTE alpha = 0;
    // Null is accepted for the values the caller does not want.
    GetLayeredWindowAttributes(h, nullptr, &alpha, nullptr);
    EXPECT_EQ(alpha, 127);
    SetWindowLongA(h, GWL_EXSTYLE, 0);
    EXPECT_FALSE(SetLayeredWindowAttributes(h, 0, 10, LWA_ALPHA)) << "only layered windows";
}

TEST_F(UserWindowLongs, PropertiesByNameAndAtom)
{
    HWND h = Top();
    // Only the addresses are stored as properties; the two numbers are never read.
    int a = 1, b = 2;
    EXPECT_TRUE(SetPropA(h, "0x1234::_CWidgetBase::Ptr_", &a));
    EXPECT_TRUE(SetPropA(h, MAKEINTATOM(0xC123), &b));
    EXPECT_EQ(GetPropA(h, "0X1234::_cwidgetbase::ptr_"), &a) << "names compare without case";
    EXPECT_EQ(GetPropA(h, MAKEINTATOM(0xC123)), &b);
    EXPECT_EQ(GetPropA(h, "other"), nullptr);
    // One probe is shorter than the stored name and the next is longer by one character, so a
    // comparison that stops at either end would be caught.
    EXPECT_EQ(GetPropA(h, "0x1234::_CWidgetBase"), nullptr) << "a name's start is not the name";
    EXPECT_EQ(GetPropA(h, "0x1234::_CWidgetBase::Ptr_2"), nullptr);
    EXPECT_EQ(GetPropA(h, MAKEINTATOM(0xC12)), nullptr);
    // 0xC123 is 49443 in decimal, and a "#" followed by that number is the text form of the same
    // atom.
    EXPECT_EQ(GetPropA(h, "#49443"), &b) << "an atom's key is its number";
    EXPECT_EQ(RemovePropA(h, "0x1234::_CWidgetBase::Ptr_"), &a);
    EXPECT_EQ(GetPropA(h, "0x1234::_CWidgetBase::Ptr_"), nullptr);
    DestroyWindow(h);
    // Properties end with their window: the lookup on the dead handle finds nothing, and a new one
    // cannot be attached.
    EXPECT_EQ(GetPropA(h, MAKEINTATOM(0xC123)), nullptr);
    EXPECT_FALSE(SetPropA(h, "x", &a));
}

// Lists the direct children from the top of the Z order to the bottom, starting at GW_CHILD and
// following GW_HWNDNEXT. Grandchildren are left out, and a window without children gives an empty
// list.
std::vector<HWND> Children(HWND parent)
{
    std::vector<HWND> out;
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        out.push_back(c);
    return out;
}

TEST_F(UserWindowTree, ChildZOrderFollowsCreationAndSetWindowPos)
{
    HWND p = Top();
    HWND a = Child(p, 0, 0, 10, 10), b = Child(p, 0, 0, 10, 10), c = Child(p, 0, 0, 10, 10);
    EXPECT_EQ(Children(p), (std::vector<HWND>{a, b, c})) << "new children go to the bottom";
    SetWindowPos(c, HWND_TOP, 0, 0, 0, 0, 0x213);
    EXPECT_EQ(Children(p), (std::vector<HWND>{c, a, b}));
    // Directly above another: insert after the one above it.
    SetWindowPos(b, GetWindow(a, GW_HWNDPREV), 0, 0, 0, 0, 0x213);
    // The window above a was c, so b was inserted below c and ended directly above a.
    EXPECT_EQ(Children(p), (std::vector<HWND>{c, b, a}));
    SetWindowPos(c, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(Children(p), (std::vector<HWND>{b, a, c}));
    EXPECT_EQ(GetWindow(a, GW_HWNDFIRST), b);
    EXPECT_EQ(GetWindow(a, GW_HWNDLAST), c);
    // b leads the list now, so there is nothing above it and the answer is null.
    EXPECT_EQ(GetWindow(b, GW_HWNDPREV), nullptr);
    EXPECT_TRUE(IsChild(p, a));
    EXPECT_FALSE(IsChild(a, p));
}

TEST_F(UserWindowTree, TopMostBandAndOwnedWindowsStayAbove)
{
    HWND owner = Top();
    HWND owned =
        CreateWindowExA(0, kRecorderClass, "", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, owner, nullptr, nullptr, nullptr);
    HWND other = Top();
    auto tops = User::Testing::TopLevelWindows();
    // A new top-level window goes to the top, whereas a new child goes to the bottom among its
    // siblings.
    EXPECT_EQ(tops.front(), other);
    // Raising the owner takes its owned window along, and that one must stay above it. The order
    // becomes owned, owner, other.
    SetWindowPos(owner, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    tops = User::Testing::TopLevelWindows();
    ASSERT_GE(tops.size(), 3u);
    EXPECT_EQ(tops[0], owned);
    EXPECT_EQ(tops[1], owner);
    // HWND_TOPMOST also sets WS_EX_TOPMOST on the window. From then on HWND_TOP lifts a plain
    // window only to the top of the band below.
    SetWindowPos(other, HWND_TOPMOST, 0, 0, 0, 0, 0x213);
    EXPECT_TRUE(GetWindowLongA(other, GWL_EXSTYLE) & WS_EX_TOPMOST);
    SetWindowPos(owner, HWND_TOP, 0, 0, 0, 0, 0x213);
    tops = User::Testing::TopLevelWindows();
    EXPECT_EQ(tops[0], other) << "a plain window cannot rise above a topmost one";
}

TEST_F(UserWindowTree, SetParentMovesAndRefusesCycles)
{
    HWND p1 = Top(0, 0, 300, 300), p2 = Top(500, 0, 300, 300);
    HWND c = Child(p1, 10, 20, 30, 30);
    HWND g = Child(c, 1, 1, 5, 5);
    // The return value is the former parent, so null can signal a refusal as it does further down.
    EXPECT_EQ(SetParent(c, p2), p1);
    EXPECT_EQ(GetParent(c), p2);
    EXPECT_TRUE(Children(p1).empty());
    RECT r;
    GetWindowRect(c, &r);
    // The child keeps its offset of 10 and its new parent starts at 500, so its left edge is at
    // 510.
    EXPECT_EQ(r.left, 510) << "the position stays relative to the new parent";
    EXPECT_EQ(SetParent(p2, g), nullptr) << "a window cannot go under its own descendant";
    // g was never moved itself. It followed c under p2, so its root changed with it.
    EXPECT_EQ(GetAncestor(g, GA_ROOT), p2);
}

// Enumeration callback that gets its result vector through lParam. It stores the window first and
// then returns FALSE once two are held, so the window that ends the search is still part of the
// result.
BOOL CollectUntil(HWND h, LPARAM l)
{
    auto* out = reinterpret_cast<std::vector<HWND>*>(l);
    out->push_back(h);
    return out->size() < 2 ? TRUE : FALSE;
}

TEST_F(UserWindowTree, FindAndEnumerate)
{
    HWND top = Top(0, 0, 100, 100, WS_POPUP, "Main Window");
    HWND a = Child(top, 0, 0, 10, 10);
    HWND grand = Child(a, 0, 0, 5, 5);
    HWND b = Child(top, 0, 0, 10, 10);
    EXPECT_EQ(FindWindowA("recorder", "Main Window"), top);
    EXPECT_EQ(FindWindowA(nullptr, "main window"), nullptr) << "titles compare exactly";
    // The search starts behind a, so a itself is skipped although its title is the same. grand is
    // not considered, as only direct children are searched.
    EXPECT_EQ(FindWindowExA(top, a, nullptr, "child"), b);
    std::vector<HWND> seen;
    EnumChildWindows(top, &CollectUntil, reinterpret_cast<LPARAM>(&seen));
    // grand is reported before b, the next sibling of a. The callback stops at two windows, so b
    // is never reached.
    EXPECT_EQ(seen, (std::vector<HWND>{a, grand})) << "depth first, stopping when the callback says so";
    HWND message = CreateWindowExA(0, kRecorderClass, "hidden", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_TRUE(IsWindow(message));
    EXPECT_EQ(FindWindowA(nullptr, "hidden"), nullptr) << "message-only windows are not top-level windows";
    // Message-only windows are found only by naming HWND_MESSAGE as the parent to search in.
    EXPECT_EQ(FindWindowExA(HWND_MESSAGE, nullptr, nullptr, "hidden"), message);
    EXPECT_FALSE(IsWindowVisible(message));
}

// One row of the frame table. The four numbers in insets are positive distances outward from the
// client edges, not coordinates.
struct AdjustCase
{
    DWORD style;
    DWORD exStyle;
    BOOL menu;
    RECT insets; // how far the frame reaches past the client rectangle
};

TEST_F(UserWindowGeometry, AdjustWindowRectExUsesFixedFrameMetrics)
{
    // The top insets add up from parts. A normal caption adds 23 to the frame, so 8 + 23 = 31 and
    // 3 + 23 = 26. The menu adds 20 more, giving 51, and the smaller tool window caption adds 17,
    // giving 3 + 17 = 20.
    const AdjustCase cases[] = {
        {WS_OVERLAPPEDWINDOW, 0, FALSE, {8, 31, 8, 8}},
        {WS_OVERLAPPEDWINDOW, 0, TRUE, {8, 51, 8, 8}},
        {WS_POPUP | WS_BORDER, 0, FALSE, {1, 1, 1, 1}},
        {WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, FALSE, {3, 26, 3, 3}},
        {WS_POPUP | WS_CAPTION, WS_EX_TOOLWINDOW, FALSE, {3, 20, 3, 3}},
        {WS_CHILD, WS_EX_CLIENTEDGE, FALSE, {2, 2, 2, 2}},
        {WS_CHILD, 0, FALSE, {0, 0, 0, 0}},
        {0x2CF0000, 0, FALSE, {8, 31, 8, 8}},
    };
    for (const AdjustCase& c : cases) {
        // The client rectangle starts at the origin, so the frame pushes left and top below zero.
        // The first row becomes (-8, -31, 308, 208), hence the minus signs in the checks below.
        RECT r{0, 0, 300, 200};
        ASSERT_TRUE(AdjustWindowRectEx(&r, c.style, c.menu, c.exStyle));
        EXPECT_EQ(-r.left, c.insets.left) << std::hex << c.style;
        EXPECT_EQ(-r.top, c.insets.top) << std::hex << c.style;
        EXPECT_EQ(r.right - 300, c.insets.right) << std::hex << c.style;
        EXPECT_EQ(r.bottom - 200, c.insets.bottom) << std::hex << c.style;

        // A window of the adjusted size has exactly the wanted client area.
        if (c.style & WS_CHILD || c.menu)
            continue;
        // Child and menu rows are skipped above, as this call passes neither a parent nor a menu.
        // For the first row the window is 316 by 239, and taking off the frame leaves 300 by 200
        // again.
        HWND h = CreateWindowExA(c.exStyle, kRecorderClass, "", c.style, 0, 0, r.right - r.left, r.bottom - r.top,
                                 nullptr, nullptr, nullptr, nullptr);
        RECT client;
        GetClientRect(h, &client);
        EXPECT_EQ(client.right, 300);
        EXPECT_EQ(client.bottom, 200);
        DestroyWindow(h);
    }
}

TEST_F(UserWindowGeometry, AdjustWindowRectExSaturatesAtTheIntegerLimits)
{
    // With insets of 8, 31, 8 and 8, all four edges would pass the limits of a 32-bit integer. The
    // bottom, for example, would end 5 above INT32_MAX. They must stop at the limit and not wrap
    // round.
    RECT r{INT32_MIN, INT32_MIN + 5, INT32_MAX, INT32_MAX - 3};
    ASSERT_TRUE(AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, 0));
    EXPECT_EQ(r.left, INT32_MIN);
    EXPECT_EQ(r.top, INT32_MIN);
    EXPECT_EQ(r.right, INT32_MAX);
    EXPECT_EQ(r.bottom, INT32_MAX);
}

TEST_F(UserWindowGeometry, NestedCoordinatesConvert)
{
    HWND top = CreateWindowExA(0, kRecorderClass, "", WS_OVERLAPPEDWINDOW, 100, 200, 400, 300, nullptr, nullptr,
                               nullptr, nullptr);
    HWND child =
        CreateWindowExA(0, kRecorderClass, "", WS_CHILD | WS_BORDER, 10, 20, 100, 100, top, nullptr, nullptr, nullptr);
    HWND grand = Child(child, 5, 5, 10, 10);
    RECT r;
    GetWindowRect(child, &r);
    // A child's position counts from the parent's client area, so the parent's frame of 8 on the
    // left and 31 on top is added: (118, 251).
    EXPECT_EQ(r.left, 100 + 8 + 10);
    EXPECT_EQ(r.top, 200 + 31 + 20);
    GetClientRect(child, &r);
    // The child's border takes 1 from both sides: 100 - 2 = 98.
    EXPECT_EQ(r.right, 98);
    POINT p{0, 0};
    ClientToScreen(grand, &p);
    // The client origin of grand adds the child's border of 1 and its own offset of 5, giving
    // (124, 257) on the screen.
    EXPECT_EQ(p.x, 100 + 8 + 10 + 1 + 5);
    EXPECT_EQ(p.y, 200 + 31 + 20 + 1 + 5);
    ScreenToClient(top, &p);
    EXPECT_EQ(p.x, 10 + 1 + 5);
    POINT q{0, 0};
    // The return value packs the shift between the two client areas, x in the low word and y in
    // the high word: 10 + 1 + 5 = 16 and 20 + 1 + 5 = 26.
    EXPECT_EQ(MapWindowPoints(grand, top, &q, 1), MAKELONG(16, 26));
    EXPECT_EQ(q.x, 16);
    EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 1920);
    EXPECT_EQ(GetSystemMetrics(SM_XVIRTUALSCREEN), 0);
}

TEST_F(UserWindowGeometry, SetWindowPosAndMoveWindowSendMoveAndSizeOnlyForWhatChanged)
{
    HWND top = Top(0, 0, 300, 300);
    HWND c = Child(top, 10, 10, 50, 50);
    // The filter keeps only the messages that tell a move from a resize, so others sent along the
    // way do not disturb the comparison.
    const Msgs watched{WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE};
    Log().Clear();
    MoveWindow(c, 20, 30, 50, 50, TRUE);
    // The size stays 50 by 50, so neither WM_NCCALCSIZE nor WM_SIZE may appear.
    EXPECT_EQ(Log().Messages(c, watched), (Msgs{WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE}));
    EXPECT_EQ(Log().Entries(WM_MOVE).back().lParam, MAKELPARAM(20, 30));
    Log().Clear();
    SetWindowPos(c, nullptr, 0, 0, 70, 80, 0x216);
    // Now only the size changes. The client area is worked out again, WM_MOVE stays away, and the
    // left edge is still 20 from the call before.
    EXPECT_EQ(Log().Messages(c, watched), (Msgs{WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_SIZE}));
    EXPECT_EQ(Log().Entries(WM_SIZE).back().lParam, MAKELPARAM(70, 80));
    RECT r;
    GetWindowRect(c, &r);
    EXPECT_EQ(r.left, 20);
    EXPECT_EQ(r.right - r.left, 70);

    // The procedure may change the request while it is pending.
    Log().SetHook([](HWND, UINT m, WPARAM, LPARAM l, LRESULT&) {
        // lParam points at the pending request itself, so a change made here takes effect. Only
        // the width is overwritten, which is why the height still comes out as the 90 asked for.
        if (m == WM_WINDOWPOSCHANGING)
            reinterpret_cast<WINDOWPOS*>(l)->cx = 33;
        return false;
    });
    SetWindowPos(c, nullptr, 0, 0, 90, 90, SWP_NOMOVE | SWP_NOZORDER);
    GetWindowRect(c, &r);
    EXPECT_EQ(r.right - r.left, 33);
    EXPECT_EQ(r.bottom - r.top, 90);
}

TEST_F(UserWindowGeometry, AMenuTakesClientSpace)
{
    HWND h = Top(0, 0, 300, 200, WS_POPUP | WS_CAPTION);
    RECT before, after;
    GetClientRect(h, &before);
    Log().Clear();
    // This handle is a made-up number. The test looks only at its round trip through GetMenu and
    // at the space the menu bar takes.
    HMENU menu = reinterpret_cast<HMENU>(static_cast<LONG_PTR>(0x5000));
    EXPECT_TRUE(SetMenu(h, menu));
    EXPECT_EQ(GetMenu(h), menu);
    GetClientRect(h, &after);
    EXPECT_EQ(before.bottom - after.bottom, GetSystemMetrics(SM_CYMENU));
    // The outer window keeps its size, but its client area shrinks by the menu bar, and that alone
    // must bring exactly one WM_SIZE.
    auto sizes = Log().Entries(WM_SIZE);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(HIWORD(static_cast<DWORD>(sizes[0].lParam)), after.bottom);
    HWND child = Child(h, 0, 0, 10, 10);
    EXPECT_FALSE(SetMenu(child, menu)) << "child windows have ids, not menus";
}

TEST_F(UserWindowGeometry, OnlyCaptionedWindowsHaveTheMinimumTrackSize)
{
    // The thickness of a sizing frame on one side. A sizeable window without a caption can shrink
    // until only its two opposite frames are left, hence 2 * sizing in the table.
    const int sizing = GetSystemMetrics(SM_CXSIZEFRAME) + GetSystemMetrics(SM_CXPADDEDBORDER);
    const struct
    {
        const char* name;
        DWORD style;
        bool child;
        SIZE smallest;
    } cases[] = {
        {"overlapped", WS_OVERLAPPEDWINDOW, false, {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)}},
        {"captioned pop-up",
         WS_POPUP | WS_CAPTION | WS_THICKFRAME,
         false,
         {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)}},
        {"sizeable pop-up", WS_POPUP | WS_THICKFRAME, false, {2 * sizing, 2 * sizing}},
        {"sizeable child", WS_CHILD | WS_THICKFRAME, true, {2 * sizing, 2 * sizing}},
        {"pop-up", WS_POPUP | WS_BORDER, false, {0, 0}},
        {"child", WS_CHILD, true, {0, 0}},
    };
    // Serves the rows marked as child; the other rows are created without a parent.
    HWND parent = Top(0, 0, 400, 300);
    for (const auto& c : cases) {
        // Asking for 0 by 0 puts the lower limit to the test during creation already.
        HWND h = CreateWindowExA(0, kRecorderClass, "", c.style, 0, 0, 0, 0, c.child ? parent : nullptr, nullptr,
                                 nullptr, nullptr);
        ASSERT_TRUE(IsWindow(h)) << c.name;
        RECT r;
        GetWindowRect(h, &r);
        EXPECT_EQ(r.right - r.left, c.smallest.cx) << c.name << " created";
        EXPECT_EQ(r.bottom - r.top, c.smallest.cy) << c.name << " created";
        // The window is enlarged first so that the next call is a real shrink. Otherwise it would
        // already be at its smallest size and the second check would prove nothing.
        SetWindowPos(h, nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER);
        SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOZORDER);
        GetWindowRect(h, &r);
        EXPECT_EQ(r.right - r.left, c.smallest.cx) << c.name << " resized";
        EXPECT_EQ(r.bottom - r.top, c.smallest.cy) << c.name << " resized";
        DestroyWindow(h);
    }
}

TEST_F(UserWindowGeometry, ResizableWindowsAreHeldToTheTrackSize)
{
    // The hook is set before the window exists because creation asks for the limits too. It
    // replaces them with 200 by 100 and 500 by 400.
    Log().SetHook([](HWND, UINT m, WPARAM, LPARAM l, LRESULT& r) {
        if (m == WM_GETMINMAXINFO) {
            auto* mmi = reinterpret_cast<MINMAXINFO*>(l);
            mmi->ptMinTrackSize = POINT{200, 100};
            mmi->ptMaxTrackSize = POINT{500, 400};
            r = 0;
            return true;
        }
        return false;
    });
    // The requested 50 by 50 lies below the minimum and is raised to 200 by 100. The sizing frame
    // makes the window subject to the limits.
    HWND h = Top(0, 0, 50, 50, WS_POPUP | WS_THICKFRAME);
    RECT r;
    GetWindowRect(h, &r);
    EXPECT_EQ(r.right - r.left, 200);
    EXPECT_EQ(r.bottom - r.top, 100);
    SetWindowPos(h, nullptr, 0, 0, 900, 900, SWP_NOMOVE | SWP_NOZORDER);
    GetWindowRect(h, &r);
    EXPECT_EQ(r.right - r.left, 500);
    EXPECT_EQ(r.bottom - r.top, 400);
}

TEST_F(UserWindowState, VisibilityFollowsAncestors)
{
    HWND top = Top(0, 0, 100, 100, WS_POPUP);
    HWND c = Child(top, 0, 0, 10, 10);
    EXPECT_FALSE(IsWindowVisible(c));
    Log().Clear();
    // ShowWindow returns whether the window was visible before, not whether the call worked: FALSE
    // the first time, TRUE the second.
    EXPECT_FALSE(ShowWindow(top, SW_SHOWNORMAL));
    EXPECT_EQ(Log().Messages(top, {WM_SHOWWINDOW}).size(), 1u);
    EXPECT_TRUE(IsWindowVisible(c));
    EXPECT_TRUE(ShowWindow(top, SW_SHOWNORMAL));
    EXPECT_EQ(Log().Messages(top, {WM_SHOWWINDOW}).size(), 1u) << "no change, no message";
    ShowWindow(c, SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(c));
    EXPECT_TRUE(IsWindowVisible(top));
}

TEST_F(UserWindowState, EnableSendsWmEnableOnChangeOnly)
{
    HWND h = Top();
    Log().Clear();
    // EnableWindow returns whether the window was disabled before the call. The three calls
    // therefore answer FALSE, TRUE and TRUE.
    EXPECT_FALSE(EnableWindow(h, FALSE));
    EXPECT_FALSE(IsWindowEnabled(h));
    EXPECT_TRUE(EnableWindow(h, FALSE));
    EXPECT_TRUE(EnableWindow(h, TRUE));
    auto enables = Log().Entries(WM_ENABLE);
    // There were three calls but only two changes: the second call found the window disabled
    // already and sent nothing.
    ASSERT_EQ(enables.size(), 2u);
    EXPECT_EQ(enables[0].wParam, static_cast<WPARAM>(FALSE));
    EXPECT_EQ(enables[1].wParam, static_cast<WPARAM>(TRUE));
}

TEST_F(UserWindowState, TextsGoThroughMessagesAndAreCut)
{
    HWND h = Top();
    Log().Clear();
    EXPECT_TRUE(SetWindowTextA(h, "Hello world"));
    EXPECT_EQ(GetWindowTextLengthA(h), 11);
    // The buffer starts full of 'x', so a missing terminating null would show up in the string
    // comparison.
    char buffer[6] = {'x', 'x', 'x', 'x', 'x', 'x'};
    // Six bytes hold five characters and the terminating null, so "Hello world" is cut to "Hello"
    // and 5 is returned.
    EXPECT_EQ(GetWindowTextA(h, buffer, sizeof buffer), 5);
    EXPECT_STREQ(buffer, "Hello");
    // The three text functions are thin wrappers: one message each, in call order. A window
    // procedure can therefore supply or change the text.
    EXPECT_EQ(Log().Messages(h), (Msgs{WM_SETTEXT, WM_GETTEXTLENGTH, WM_GETTEXT}));
    EXPECT_EQ(GetWindowTextA(h, buffer, 0), 0);
    // A null text counts as an empty one and clears the title.
    SetWindowTextA(h, nullptr);
    EXPECT_EQ(GetWindowTextLengthA(h), 0);
}

TEST_F(UserDefaultProcedure, HitTestCursorWheelAndDefaults)
{
    HWND top = CreateWindowExA(0, kRecorderClass, "", WS_OVERLAPPEDWINDOW, 100, 100, 400, 300, nullptr, nullptr,
                               nullptr, nullptr);
    // WM_NCHITTEST takes screen coordinates. The window covers 100 to 500 across and 100 to 400
    // down.
    auto hit = [&](int x, int y) { return SendMessageA(top, WM_NCHITTEST, 0, MAKELPARAM(x, y)); };
    EXPECT_EQ(hit(300, 200), HTCLIENT);
    // The caption lies between the top frame, which ends at 108, and the client area, which starts
    // at 131.
    EXPECT_EQ(hit(300, 115), HTCAPTION);
    EXPECT_EQ(hit(50, 50), HTNOWHERE);
    // The left frame covers x from 100 to 107, so 102 falls into it.
    EXPECT_EQ(hit(102, 200), HTLEFT);
    // The point lies in the right frame, from 492, and in the bottom frame, from 392, so the
    // corner wins over either edge.
    EXPECT_EQ(hit(498, 398), HTBOTTOMRIGHT);
    EXPECT_EQ(SendMessageA(top, WM_GETDLGCODE, 0, 0), 0);
    EXPECT_EQ(SendMessageA(top, WM_APP + 1, 0, 0), 0);

    HWND child = Child(top, 0, 0, 50, 50);
    Log().Clear();
    // The wheel distance of 120, one notch, sits in the high word. The child does not handle the
    // message, so its default procedure passes it up.
    SendMessageA(child, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    EXPECT_EQ(Log().Messages(top, {WM_MOUSEWHEEL}).size(), 1u) << "the wheel goes on to the parent";
    // wParam names the window under the cursor, and the low word of lParam carries the hit-test
    // code. One message is logged for the child and one for the parent it is passed to.
    SendMessageA(child, WM_SETCURSOR, reinterpret_cast<WPARAM>(child), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(Log().Messages(nullptr, {WM_SETCURSOR}), (Msgs{WM_SETCURSOR, WM_SETCURSOR}))
        << "the parent is asked first";
}

} // namespace
