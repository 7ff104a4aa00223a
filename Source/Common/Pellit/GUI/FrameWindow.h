#pragma once
// Two ready-made windows: an ordinary framed window and a window whose decorations come from option
// bits (set by its creator before Create). GUI thread only.

#include <cstdint>

#include "Common/Pellit/GUI/Window.h"

namespace Pellit::GUI {

class CFrameWindow : public CWindow
{
public:
    bool Create(HWND parent) override { return CreateWithFrameClass(parent, 0, 0); }
};

class CGenericWindow : public CWindow
{
public:
    enum EOption : uint32_t
    {
        OptionClose = 0x01,
        OptionMinimize = 0x02,
        OptionMaximize = 0x04,
        OptionBorderless = 0x08,
        OptionSystemMenu = 0x10,
        OptionTitleBar = 0x20,
        OptionFloating = 0x40,
        OptionResizable = 0x80,
    };

    bool Create(HWND parent) override { return CreateWithGenericClass(parent, options); }

    // The window style the options give, before WS_VISIBLE and WS_DISABLED.
    static uint32_t StyleOf(uint32_t options) noexcept;

    uint32_t options = 0;
};

} // namespace Pellit::GUI
