#pragma once
// Test controls of menus: a script that answers each TrackPopupMenu as the user would, a record of the
// calls, and a view of a menu's items. Production code never calls these.

#include "Platform/User/WinMenu.h"

#include <functional>
#include <string>
#include <vector>

namespace User::Testing {

struct PopupMenuCall
{
    HMENU menu = nullptr;
    UINT flags = 0;
    POINT point{};
    HWND owner = nullptr;
};

// What the user picked: an item of the tracked menu or of one of its sub-menus, by position; a null menu
// dismisses the popup (Escape or a click outside).
struct MenuChoice
{
    HMENU menu = nullptr;
    UINT position = 0;
};

// Answers every following TrackPopupMenu on any thread; without a script every popup is dismissed.
void SetPopupMenuScript(std::function<MenuChoice(const PopupMenuCall&)> script);
std::vector<PopupMenuCall> PopupMenuCalls();
// Clears the script and the record of calls.
void ResetMenus();

struct MenuItemView
{
    UINT type = 0;
    UINT state = 0;
    UINT id = 0;
    HMENU subMenu = nullptr;
    ULONG_PTR data = 0;
    std::string text;
};
std::vector<MenuItemView> MenuItems(HMENU menu);
// Finds the first item with that text in the menu or its sub-menus, depth first.
bool FindMenuItem(HMENU menu, const std::string& text, MenuChoice& found);
// Live menus and accelerator tables, for leak checks.
std::size_t MenuCount();
std::size_t AcceleratorTableCount();

} // namespace User::Testing
