// libFuzzer target for loading a skin from memory: the input is the SKIN text, opened in a skin widget
// inside a top window of the headless window system, pumped, then torn down. No crash, leak or unbounded
// time, and a failed load leaves no window behind.
#include "Common/Pellit/AppEngine/UI/SkinWidget.h"
#include "Common/Pellit/GUI/WidgetAdapter.h"
#include "Platform/User/UserTesting.h"
#include "Platform/User/WinUser.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace Pellit;

namespace {

constexpr const char* kClass = "SkinUIFuzzTop";

LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    User::Testing::Reset();
    User::Testing::UseManualClock(true);
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &Proc;
    wc.lpszClassName = kClass;
    RegisterClassExA(&wc);
    HWND top =
        CreateWindowExA(0, kClass, "top", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    GUI::IWidget* host = GUI::Win32::GetObjectFromHandle(top);
    if (host == nullptr)
        __builtin_trap();
    {
        AppEngine::CGUISkinWidget widget;
        widget.SetShowReport(false);
        const bool opened = widget.OpenSkinBuffer(*host, text.c_str(), true);
        if (!opened && (widget.GetHandle() != nullptr || widget.IsLoaded()))
            __builtin_trap();
        User::Testing::AdvanceAndPump(100);
        widget.Destroy();
        if (widget.IsLoaded())
            __builtin_trap();
    }
    User::Testing::Reset();
    return 0;
}
