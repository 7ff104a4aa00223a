#pragma once
// Where the pixels of one colour lie in what a skin widget shows: the layout of boxes read back as a
// person sees it, and the tip controls a skin made.

#include <functional>
#include <string>
#include <vector>

#include "SkinUIFixture.h"

#include "Platform/Controls/WinControls.h"

namespace SkinUITest {

// The plain colours the element tests' skins paint with.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// The smallest rectangle holding every pixel of the colour; empty (right < left) when there is none.
struct CFound
{
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};

class CShownPixels
{
public:
    explicit CShownPixels(HWND window)
    {
        User::Testing::PumpUntilIdle();
        HBITMAP picture = Paint::Testing::ComposeWindow(window);
        if (picture == nullptr)
            return;
        BITMAP info{};
        GetObjectA(picture, sizeof info, &info);
        width = info.bmWidth;
        height = info.bmHeight;
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, picture);
        pixels.resize(static_cast<size_t>(width * height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels[static_cast<size_t>(y * width + x)] = GetPixel(dc, x, y);
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(picture);
    }

    COLORREF At(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }

    CFound Find(COLORREF colour) const
    {
        return FindIf([colour](COLORREF pixel) { return pixel == colour; });
    }

    // The same for the pixels the test accepts (anti-aliased text, for one).
    CFound FindIf(const std::function<bool(COLORREF)>& accept) const
    {
        CFound found{width, height, -1, -1};
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                if (!accept(At(x, y)))
                    continue;
                found.left = x < found.left ? x : found.left;
                found.top = y < found.top ? y : found.top;
                found.right = x > found.right ? x : found.right;
                found.bottom = y > found.bottom ? y : found.bottom;
            }
        return found;
    }

    int width = 0;
    int height = 0;

private:
    std::vector<COLORREF> pixels;
};

// The tip controls that exist, in the window system's order.
inline std::vector<HWND> TipWindows()
{
    std::vector<HWND> tips;
    EnumWindows(
        [](HWND window, LPARAM found) -> BOOL {
            char name[64] = {};
            GetClassNameA(window, name, sizeof name);
            if (std::string(name) == TOOLTIPS_CLASSA)
                reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&tips));
    return tips;
}

} // namespace SkinUITest
