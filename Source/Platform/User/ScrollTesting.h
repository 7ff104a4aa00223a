#pragma once
// Scroll-bar input as the user would give it. Production code never calls these.

#include "Platform/User/WinUser.h"

#include <vector>

namespace User::Testing {

// Sends WM_HSCROLL (SB_HORZ) or WM_VSCROLL (SB_VERT) with the request code, as a click on the bar would.
LRESULT SendScrollRequest(HWND hwnd, int bar, int code);
// Drags the thumb through the positions: one SB_THUMBTRACK each (the position in the high word and in
// nTrackPos while it is sent), then SB_THUMBPOSITION at the last one and SB_ENDSCROLL.
void DragScrollThumb(HWND hwnd, int bar, const std::vector<int>& positions);

} // namespace User::Testing
