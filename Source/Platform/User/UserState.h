#pragma once
// The window system's process-wide state. One mutex guards all of it; window procedures, hooks and
// anything else that can re-enter are always called with it released.

#include "Platform/User/DisplayHooks.h"
#include "Platform/User/WindowInternal.h"
#include "Platform/User/WinUser.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace User::Detail {

// Internal SetWindowPos flags carried in WM_WINDOWPOSCHANGED: the client area kept its size or place.
constexpr UINT SWP_NOCLIENTSIZE = 0x0800;
constexpr UINT SWP_NOCLIENTMOVE = 0x1000;
// A key message's lPrivate: the character TranslateMessage makes of it is in the low byte (0: none), not
// looked up from the virtual key.
constexpr DWORD kCarriesCharacter = 0x100;

struct WindowClass
{
    std::string name;
    ATOM atom = 0;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int classExtra = 0;
    int windowExtra = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HICON iconSmall = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    LPCSTR menuName = nullptr; // an id (IS_INTRESOURCE) or points into menuNameText
    std::string menuNameText;
    std::vector<BYTE> extra;
    bool predefined = false;
    bool global = false; // CS_GLOBALCLASS: seen from every module
    int windowCount = 0;
};

struct Property
{
    std::string key; // lower case; "#n" for atoms
    HANDLE data;
};

// One scroll bar's values (see ScrollBar.cpp).
struct ScrollBarState
{
    int min = 0;
    int max = 0;
    UINT page = 0;
    int pos = 0;
    int trackPos = 0;
    bool tracking = false; // the user drags the thumb
};

struct Window
{
    HWND handle = nullptr;
    std::shared_ptr<WindowClass> cls;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::string text;
    HWND parent = nullptr; // the desktop or message root for top-level windows
    HWND owner = nullptr;
    HWND lastActivePopup = nullptr;
    HWND focusTaken = nullptr;  // the focus (in its tree) that its last deactivation took away
    std::vector<HWND> children; // z-order, topmost first
    RECT window{};              // in the parent's client coordinates (screen for top-level windows)
    RECT client{};              // same coordinates
    HINSTANCE instance = nullptr;
    LONG_PTR id = 0;
    HMENU menu = nullptr;
    LONG_PTR userData = 0;
    std::vector<BYTE> extra;
    std::vector<Property> props;
    DWORD thread = 0;
    bool destroyCalled = false; // DestroyWindow entered: it refuses a second call from what it sends first
    bool destroying = false;    // WM_DESTROY under way or done
    bool finalizing = false;    // WM_NCDESTROY under way
    bool dead = false;
    COLORREF layeredKey = 0;
    BYTE layeredAlpha = 255;
    DWORD layeredFlags = 0;
    std::unique_ptr<Internal::PaintSlot> paintSlot;
    std::array<ScrollBarState, 3> scrollBars{}; // SB_HORZ, SB_VERT, SB_CTL
};
using WindowPtr = std::shared_ptr<Window>;

struct ThreadQueue;

struct SentMessage
{
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result = 0;
    bool done = false;
    std::shared_ptr<ThreadQueue> sender;
};

using KeyStateArray = std::array<BYTE, 256>;

struct InputEntry
{
    MSG msg;
    KeyStateArray keys; // the keyboard state once this message has been read
};

struct ThreadQueue
{
    DWORD thread = 0;
    bool alive = true;
    std::condition_variable wake;
    std::deque<MSG> posted;
    std::deque<InputEntry> input;
    std::deque<std::shared_ptr<SentMessage>> incoming;
    bool quit = false;
    int quitCode = 0;
    std::uint64_t changes = 0; // counts arrivals, for WaitMessage's "new message" rule
    std::uint64_t seen = 0;
    KeyStateArray keys{};
    LONG lastTime = 0;
    DWORD lastPos = 0;
    int servingSends = 0;
    std::uint64_t lastPresent = 0; // when the live display last ran for this thread
};
using QueuePtr = std::shared_ptr<ThreadQueue>;

struct Timer
{
    HWND hwnd;
    UINT_PTR id;
    DWORD thread;
    UINT elapse;
    std::uint64_t due;
    TIMERPROC proc;
    bool reported = false;
};

struct ClickRecord
{
    HWND hwnd = nullptr;
    UINT downMessage = 0;
    std::uint64_t time = 0;
    POINT pt{};
};

struct MouseTracking
{
    HWND hwnd = nullptr;
    DWORD flags = 0;
    DWORD hoverTime = 0;
    std::uint64_t hoverStart = 0;
    POINT hoverPoint{};
};

struct State
{
    std::mutex mutex;
    std::unordered_map<HWND, WindowPtr> windows;
    // The windows of recent lookups, one slot per handle's place: each change of `windows` under a handle
    // forgets that handle first (ForgetFound), so a slot never outlives its window. Handles are given out in
    // sequence, so an editor's few hundred windows each keep a slot of their own.
    struct FoundWindow
    {
        HWND handle = nullptr;
        Window* window = nullptr;
    };
    std::array<FoundWindow, 1024> found{};
    std::vector<std::shared_ptr<WindowClass>> classes;
    ATOM nextAtom = 0xC000;
    ULONG_PTR nextHandle = 0x10020;
    HWND desktop = nullptr;
    HWND messageRoot = nullptr;
    std::unordered_map<DWORD, QueuePtr> queues;
    std::vector<Timer> timers;
    UINT_PTR nextThreadTimerId = 0x7F00;
    int screenWidth = 1920;
    int screenHeight = 1080;
    // The screen the display reports (the headless one without a display), which a test reset restores.
    int displayWidth = 1920;
    int displayHeight = 1080;

    // Input.
    HWND focus = nullptr;
    HWND active = nullptr;
    HWND capture = nullptr;
    HCURSOR cursor = nullptr;
    POINT cursorPos{};
    KeyStateArray asyncKeys{};
    ClickRecord lastClick;
    MouseTracking tracking;
    HWND mouseWindow = nullptr;
    bool pointerOutside = false; // the pointer left the process's windows

    Internal::PaintHooks hooks;
    Internal::DisplayHooks display;
};

State& SharedState();

// Clock in milliseconds.
std::uint64_t NowMs();
bool ManualClock();
void SetManualClock(bool manual);
void AdvanceManualClock(std::uint64_t ms);

DWORD CurrentThread();

// Locked helpers (the caller holds SharedState().mutex).
Window* Find(HWND hwnd); // live or being destroyed; null once dead
// Before `windows` drops or replaces the entry of a handle.
void ForgetFound(State& s, HWND hwnd);
WindowPtr FindShared(HWND hwnd);
bool IsTopLevel(const Window& w);              // parent is the desktop or the message root
POINT ClientOriginOnScreen(const Window& w);   // screen position of the client area's top-left
RECT ToScreen(const Window& w, const RECT& r); // r in w's parent's client coordinates
bool EffectivelyVisible(const Window& w);
HWND RootOf(HWND hwnd);         // the top-level ancestor
QueuePtr QueueOf(DWORD thread); // null when the thread has no queue
QueuePtr OwnQueue();            // creates the calling thread's queue
void Wake(ThreadQueue& q);
void PurgeWindowLocked(Window& w); // timers, queued messages and input state of a dying window

HINSTANCE ClassInstance(HINSTANCE instance); // a null module is the executable's; call without the lock
std::shared_ptr<WindowClass> FindClassLocked(LPCSTR name, HINSTANCE instance); // instance from ClassInstance
void ReorderLocked(Window& w, HWND insertAfter);                               // z-order among siblings
void RaiseOwnedLocked(Window& owner); // owned windows directly above their owner
bool IsDescendantLocked(HWND ancestor, HWND hwnd);
void CheckHoverLocked(ThreadQueue& q); // posts a due WM_MOUSEHOVER
bool NextHoverDueLocked(DWORD thread, std::uint64_t& due);
WPARAM MouseKeyFlagsLocked();

// Unlocked helpers.
void NotifyChange(HWND hwnd, Internal::WindowChange change);
LRESULT SendInternal(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL SetWindowPosInternal(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
void PostInput(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool coalesceMove, DWORD lPrivate = 0);
// The GUI thread, from DefWindowProcA: a press on a window's own scroll bar (screen coordinates). The
// track pages towards the press; the thumb is dragged (SB_THUMBTRACK) until the button is released
// (SB_THUMBPOSITION); SB_ENDSCROLL ends either.
void TrackScrollBar(HWND hwnd, int bar, POINT press);
void ApplyMinMax(HWND hwnd, int& cx, int& cy); // WM_GETMINMAXINFO and the track-size clamp
bool SendsMinMax(DWORD style);
HWND ActivateWindow(HWND hwnd, WORD how); // SetActiveWindow with WA_ACTIVE or WA_CLICKACTIVE
void FrameInsets(DWORD style, DWORD exStyle, bool menu, RECT& insets); // how far the client lies inside

} // namespace User::Detail
