#pragma once
// Helpers for tests that pick from a shown menu with the pointer, as a user does.

#include <algorithm>
#include <string>
#include <vector>

#include "Platform/User/MenuTesting.h"
#include "Platform/User/WinUser.h"

namespace ZMTest {

// The positions from the menu down to the item whose text ends with the name, through its sub-menus.
inline bool PathTo(HMENU menu, const std::string& name, std::vector<UINT>& path)
{
    const auto items = User::Testing::MenuItems(menu);
    for (UINT i = 0; i < items.size(); ++i) {
        const std::string& text = items[i].text;
        path.push_back(i);
        if (items[i].subMenu == nullptr && text.size() >= name.size() &&
            text.compare(text.size() - name.size(), name.size(), name) == 0)
            return true;
        if (items[i].subMenu != nullptr && PathTo(items[i].subMenu, name, path))
            return true;
        path.pop_back();
    }
    return false;
}

// Where a user points at an item of a shown menu level: its rows share the level's height but for the
// separators' nine pixels, inside a three-pixel frame.
inline POINT ItemAt(HWND level, HMENU menu, UINT position)
{
    const auto items = User::Testing::MenuItems(menu);
    int separators = 0;
    for (const auto& item : items)
        separators += (item.type & MFT_SEPARATOR) ? 1 : 0;
    RECT r;
    GetWindowRect(level, &r);
    const int row =
        (r.bottom - r.top - 6 - 9 * separators) / std::max<int>(1, static_cast<int>(items.size()) - separators);
    int y = r.top + 3;
    for (UINT i = 0; i < position; ++i)
        y += (items[i].type & MFT_SEPARATOR) ? 9 : row;
    return POINT{(r.left + r.right) / 2, y + row / 2};
}

} // namespace ZMTest
