#include "Common/Pellit/Audio/VSTHost/VSTEditorAdapter.h"

#include "Common/Pellit/Audio/PluginHost/NativeEditorParent.h"

#include <algorithm>
#include <cstring>

namespace Pellit::Audio::VSTHost {

namespace {

VstIntPtr Dispatch(AEffect* effect, VstInt32 opcode, VstIntPtr value = 0, void* ptr = nullptr)
{
    return effect && effect->dispatcher ? effect->dispatcher(effect, opcode, 0, value, ptr, 0.0f) : 0;
}

} // namespace

CVSTEditorAdapter::~CVSTEditorAdapter() { Close(); }

bool CVSTEditorAdapter::TakesHostWindows() const
{
    // The question is a writable buffer: plug-ins are not promised a constant text.
    char question[32] = {};
    std::strncpy(question, HostWindowCanDo, sizeof question - 1);
    return Dispatch(effect, effCanDo, 0, question) == 1;
}

bool CVSTEditorAdapter::Open(HWND window)
{
    Close();
    if (!window)
        return false;
    void* given = window;
    if (!TakesHostWindows()) {
        nativeParent = PluginHost::AcquireNativeEditorParent(window);
        if (nativeParent == 0)
            return false;
        given = reinterpret_cast<void*>(static_cast<uintptr_t>(nativeParent));
    }
    guiThread.store(std::this_thread::get_id());
    Measure();
    parent = window;
    Dispatch(effect, effEditOpen, 0, given);
    // Plug-ins often know their size only once open.
    Measure();
    return true;
}

void CVSTEditorAdapter::Close()
{
    if (parent) {
        // An editor on a lost display is left as it is: closing it would be its X library's last call.
        if (!PluginHost::NativeEditorParentLost(nativeParent))
            Dispatch(effect, effEditClose);
        // Only after the plug-in took its own windows out of it.
        if (nativeParent != 0)
            PluginHost::ReleaseNativeEditorParent(parent);
        nativeParent = 0;
        parent = nullptr;
    }
    SetSize(0, 0);
}

void CVSTEditorAdapter::Idle()
{
    if (const uint64_t waiting = waitingSize.exchange(0); waiting & SizeWaiting)
        ApplySize(Core::C2DSize(static_cast<int32_t>((waiting >> 32) & 0x7FFFFFFF),
                                static_cast<int32_t>(waiting & 0xFFFFFFFF)));
    if (PluginHost::NativeEditorParentLost(nativeParent))
        return;
    Dispatch(effect, effEditIdle);
    Dispatch(effect, effIdle);
    if (IsMeasuring())
        Measure();
}

void CVSTEditorAdapter::SetSelfResizing(bool selfResizing) noexcept
{
    if (selfResizing)
        measuring.store(false, std::memory_order_relaxed);
}

bool CVSTEditorAdapter::OnGUIThread() const noexcept
{
    // Before the first opening nothing shows the size.
    const std::thread::id gui = guiThread.load();
    return gui == std::thread::id() || gui == std::this_thread::get_id();
}

void CVSTEditorAdapter::SetSize(int32_t width, int32_t height)
{
    // No screen is larger; a window of the size a plug-in may ask for would not fit in memory.
    constexpr int32_t MaxExtent = 16384;
    const Core::C2DSize wanted(std::clamp(width, 0, MaxExtent), std::clamp(height, 0, MaxExtent));
    if (!OnGUIThread()) {
        waitingSize.store(SizeWaiting | (static_cast<uint64_t>(wanted.width) << 32) |
                          static_cast<uint32_t>(wanted.height));
        return;
    }
    // A size set on the GUI thread is newer than one waiting.
    waitingSize.store(0);
    ApplySize(wanted);
}

void CVSTEditorAdapter::ApplySize(Core::C2DSize wanted)
{
    if (wanted == size)
        return;
    size = wanted;
    sizeEvents.Notify();
}

void CVSTEditorAdapter::Measure()
{
    ERect* rect = nullptr;
    Dispatch(effect, effEditGetRect, 0, &rect);
    if (rect)
        SetSize(rect->right - rect->left, rect->bottom - rect->top);
}

} // namespace Pellit::Audio::VSTHost
