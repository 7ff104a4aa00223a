#pragma once
// Test controls of the window system: a hand-driven clock, message pumping, input injection and a view of
// the window tree. Production code never calls these.

#include "Platform/User/UserInput.h"
#include "Platform/User/WinUser.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace User::Testing {

// Clock. With the manual clock, time (message times, timers, hover, double clicks) only moves when a test
// advances it; the real clock is the process's steady clock.
void UseManualClock(bool manual);
std::uint64_t Now();
// Advances the manual clock and wakes every waiting thread so that due timers fire.
void AdvanceClock(DWORD milliseconds);

// Serves sent messages and dispatches (with TranslateMessage) every available message of the calling
// thread until none is left. A WM_QUIT stops the pump and is put back. Answers the number dispatched.
std::size_t PumpUntilIdle(std::size_t maxMessages = 100000);
// AdvanceClock then PumpUntilIdle.
std::size_t AdvanceAndPump(DWORD milliseconds);

// Input, as the user would give it, through the window system's input entry (UserInput.h).
using Button = User::Input::Button;
void MouseMove(int x, int y);
void MouseDown(Button button);
void MouseUp(Button button);
void Click(Button button, int x, int y);
void MouseWheel(int delta);
void KeyDown(int virtualKey);
void KeyUp(int virtualKey);
void PressKey(int virtualKey); // down then up
void TypeChar(char ch);        // a WM_CHAR to the focus window

// Window tree.
std::vector<HWND> TopLevelWindows();
std::vector<HWND> ThreadWindows(DWORD threadId); // top-level and child windows of the thread
std::size_t WindowCount();
// One line per window, indented by depth: class, text, window rectangle, visibility.
std::string DumpWindowTree(HWND root = nullptr);
// The calling thread's id as the window system counts it (GetWindowThreadProcessId).
DWORD CurrentThreadId();

// Modal UI (popup menus, message boxes, file and folder dialogs) that no script answers is drawn and run
// by the layer even headless while this is on, as it is while presenting; off, it gets its default answer.
void UseRealModalUi(bool on);
// Called on the thread of a layer-drawn modal loop each time its queue is empty, with the loop's window
// (the menu, the box or the dialog): the test takes its next step (input, a picture) and answers true, or
// answers false when it has nothing to do, and the loop waits for input.
void SetModalStepHook(std::function<bool(HWND)> step);

// Destroys the calling thread's windows, unregisters every class that is not predefined, and resets
// focus, capture, keyboard and mouse state, the cursor, the screen size (the display's, 1920 x 1080 headless),
// the clock and the modal UI switch and step hook. For test fixtures.
void Reset();
void SetScreenSize(int width, int height);

} // namespace User::Testing
