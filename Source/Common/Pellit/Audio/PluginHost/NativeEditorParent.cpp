/*
 * Sends requests for a plug-in editor's parent window to the source in testSource when one is set,
 * and to the display otherwise. The choice is made anew on each call, so a window has to be
 * released while the provider that gave it is still selected.
 */
#include "Common/Pellit/Audio/PluginHost/NativeEditorParent.h"

#include "Platform/User/Display.h"

#include <atomic>

namespace Pellit::Audio::PluginHost {

namespace {

std::atomic<const SNativeParentSource*> testSource{nullptr};

} // namespace

std::uint32_t AcquireNativeEditorParent(HWND window)
{
    if (!window)
        return 0;
    // Loaded once, so the null test and the call use the same pointer.
    if (const SNativeParentSource* source = testSource.load())
        return source->acquire(window);
    return User::Display::AcquireNativeWindow(window);
}

void ReleaseNativeEditorParent(HWND window)
{
    if (!window)
        return;
    if (const SNativeParentSource* source = testSource.load())
        source->release(window);
    else
        User::Display::ReleaseNativeWindow(window);
}

bool NativeEditorParentsExist()
{
    if (const SNativeParentSource* source = testSource.load())
        return !source->exist || source->exist();
    return User::Display::ServerConnected();
}

bool NativeEditorParentLost(std::uint32_t parent) { return parent != 0 && !NativeEditorParentsExist(); }

void SetNativeParentSource(const SNativeParentSource* source) { testSource.store(source); }

} // namespace Pellit::Audio::PluginHost
