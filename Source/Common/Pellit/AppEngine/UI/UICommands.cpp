/*
 * Compares the native parents of two widgets, and centres a window on chosen axes by centring it
 * on both and then restoring the other coordinate.
 */
#include "Common/Pellit/AppEngine/UI/UICommands.h"

#include "Common/Pellit/GUI/Win32/WindowUtilities.h"
#include "Platform/User/WinUser.h"

namespace Pellit::AppEngine {

bool AreSiblings(GUI::IWidget& one, GUI::IWidget& other)
{
    HWND first = one.GetHandle();
    HWND second = other.GetHandle();
    return first != nullptr && second != nullptr && ::GetParent(first) == ::GetParent(second);
}

bool CenterWindowCommand::Execute()
{
    if (window == nullptr)
        return true;
    Core::C2DPoint before;
    window->GetPosition(before);
    if (horizontal || vertical)
        GUI::Win32::CenterWindow(*window);
    Core::C2DPoint after;
    window->GetPosition(after);
    if (!horizontal) {
        after.x = before.x;
        window->SetPosition(after);
    }
    // With only horizontal set, a window at (10, 20) centred to (300, 200) ends at (300, 20).
    if (!vertical) {
        after.y = before.y;
        window->SetPosition(after);
    }
    return true;
}

} // namespace Pellit::AppEngine
