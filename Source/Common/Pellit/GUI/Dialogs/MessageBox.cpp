#include <algorithm>

#include "Common/Pellit/GUI/Dialogs/XDialogTemplate.h"
#include "Platform/Kernel/Module.h"

namespace Pellit::GUI {

bool IsModernWindowsVersion() { return (GetVersion() & 0xFF) >= 6; }

HWND CreateDialogIndirectParamWithContext(HINSTANCE instance, const std::vector<uint8_t>& dialogTemplate, HWND owner,
                                          INT_PTR (*dialogProc)(HWND, UINT, WPARAM, LPARAM), LPARAM parameter)
{
    if (dialogTemplate.size() < sizeof(DLGTEMPLATE))
        return nullptr;
    return ZMCreateDialogIndirectParamSizedA(instance, reinterpret_cast<const DLGTEMPLATE*>(dialogTemplate.data()),
                                             dialogTemplate.size(), owner, dialogProc, parameter);
}

int32_t ShowFrameworkMessageBox(HWND owner, const char* text, const char* caption, uint32_t style,
                                const CMessageBoxOptions* options)
{
    if (!owner) {
        HWND active = GetActiveWindow();
        owner = active ? GetLastActivePopup(active) : nullptr;
    }
    CMessageBoxOptions copy = options ? *options : CMessageBoxOptions{};
    copy.modernLook = IsModernWindowsVersion();
    CXDialogTemplate box(owner, text ? text : "", caption ? caption : "", style, copy);
    MessageBeep(style & 0xF0);
    return box.Run();
}

} // namespace Pellit::GUI

namespace Pellit::GUI::Win32 {

int32_t ShowMessageFromDescriptor(const CMessageDescriptor& descriptor)
{
    uint32_t icon = 0;
    switch (descriptor.kind) {
    case 1:
        icon = 0x40;
        break;
    case 2:
        icon = 0x10;
        break;
    case 3:
        icon = 0x30;
        break;
    default:
        break;
    }
    CMessageBoxOptions options;
    const int32_t count = std::clamp(descriptor.buttonCount, 0, CXDialogTemplate::MaxButtons);
    for (int32_t i = 0; i < count; ++i) {
        Core::CCharString label(descriptor.buttonLabels[i]);
        label.Replace("\n", " ");
        if (i > 0)
            options.customCaptions.Append("\n");
        options.customCaptions.Append(label);
    }
    if (options.customCaptions.GetLength() > CXDialogTemplate::MaxCaptionsLength)
        options.customCaptions.Truncate(CXDialogTemplate::MaxCaptionsLength);
    options.timeout = descriptor.timeout > 0 ? descriptor.timeout : 0;

    const int32_t id = ShowFrameworkMessageBox(descriptor.owner, descriptor.text ? descriptor.text : "",
                                               descriptor.caption ? descriptor.caption : "", icon, &options);
    if (id == 1 || id == 23)
        return 0;
    if (id >= 24 && id <= 26)
        return id - 23;
    return -1;
}

} // namespace Pellit::GUI::Win32
