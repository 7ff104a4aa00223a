#pragma once
// The X window a hosted plug-in's own editor is embedded in: while the live display presents, a real X
// window at the client rectangle of one of our windows. Plug-ins built for X11 take the parent of their
// editor for such a window; headless there is none, and their editors do not open.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>

namespace Pellit::Audio::PluginHost {

// Where the native windows come from: the live display, or a test's own X server.
struct SNativeParentSource
{
    std::uint32_t (*acquire)(HWND window);
    void (*release)(HWND window);
    // Whether the windows given still exist (the display still presents); null: as long as the source is set.
    bool (*exist)() = nullptr;
};

// GUI thread (the window's owner). The X window id at window's client rectangle, 0 when headless.
std::uint32_t AcquireNativeEditorParent(HWND window);
// GUI thread (the window's owner): ends window's X window, if it has one.
void ReleaseNativeEditorParent(HWND window);
// Any thread: whether editors open in native windows (the display presents, or a test gives them). Once
// false, the windows given before went with their server, and so did every window an editor made on its
// own connection to it.
bool NativeEditorParentsExist();
// Any thread: whether an editor given the X window `parent` (0 for none) lost it with the display. Such an
// editor is not called again: its X library would end the process on the lost connection.
bool NativeEditorParentLost(std::uint32_t parent);
// Tests, on the GUI thread while no editor is open: replaces the display (null restores it). The source
// must outlive its use.
void SetNativeParentSource(const SNativeParentSource* source);

} // namespace Pellit::Audio::PluginHost
