/*
 * Stands between a plug-in's view and the editor window that shows it. Open picks the platform
 * type, attaches the view and reads its size; Close takes this down, and both Shutdown and the
 * destructor go through it. A size change ends in StoreSize, which notifies the listeners:
 * resizeView calls it directly on the GUI thread, while a request from another thread is parked in
 * waitingSize until Idle takes it. A non-null parent marks the adapter as open, so a second Close
 * detaches nothing.
 */
#include "Common/Pellit/Audio/VST3Host/VST3EditorAdapter.h"

#include "Common/Pellit/Audio/PluginHost/NativeEditorParent.h"
#include "Common/Pellit/Audio/VST3Host/VST3RunLoop.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace Pellit::Audio::VST3Host {

using namespace Steinberg;

CVST3EditorAdapter::CVST3EditorAdapter(IPlugView* view) : view(view), runLoop(new CVST3RunLoop)
{
    if (view) {
        view->addRef();
        view->setFrame(this);
    }
}

CVST3EditorAdapter::~CVST3EditorAdapter()
{
    Close();
    if (view)
        view->release();
    runLoop->release();
}

bool CVST3EditorAdapter::TakesView(IPlugView* view)
{
    return view && (view->isPlatformTypeSupported(kPlatformTypeHWND) == kResultOk ||
                    view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID) == kResultOk);
}

size_t CVST3EditorAdapter::GetRunLoopRegistrations() const noexcept { return runLoop->GetRegistrationCount(); }

tresult CVST3EditorAdapter::queryInterface(const TUID iid, void** obj)
{
    if (!obj)
        return kInvalidArgument;
    *obj = nullptr;
    if (IidEqual(iid, Linux::IRunLoop::iid))
        return runLoop->queryInterface(iid, obj);
    if (!IidEqual(iid, FUnknown::iid) && !IidEqual(iid, IPlugFrame::iid))
        return kNoInterface;
    *obj = static_cast<IPlugFrame*>(this);
    addRef();
    return kResultOk;
}

bool CVST3EditorAdapter::Open(HWND window)
{
    if (!view || !window)
        return false;
    FIDString type = kPlatformTypeHWND;
    void* given = window;
    if (view->isPlatformTypeSupported(kPlatformTypeHWND) != kResultOk) {
        if (view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID) != kResultOk)
            return false;
        nativeParent = PluginHost::AcquireNativeEditorParent(window);
        if (nativeParent == 0)
            return false;
        type = kPlatformTypeX11EmbedWindowID;
        // The X window's id itself travels in the pointer argument; it is not the address of a
        // variable holding it.
        given = reinterpret_cast<void*>(static_cast<uintptr_t>(nativeParent));
    }
    // Set before attached, because a view may call resizeView from inside it: this thread's
    // requests are then stored at once and those of other threads wait.
    guiThread.store(std::this_thread::get_id());
    parent = window;
    ViewRect rect{};
    if (view->getSize(&rect) == kResultOk)
        StoreSize(SizeOf(rect));
    const bool attached = view->attached(given, type) == kResultOk;
    // The size is read again because attaching may change it; StoreSize drops the second reading
    // when it is the same.
    rect = ViewRect{};
    if (view->getSize(&rect) == kResultOk)
        StoreSize(SizeOf(rect));
    return attached;
}

void CVST3EditorAdapter::Close()
{
    if (parent && view) {
        // A view on a lost display is left as it is: removing it would be its X library's last call.
        if (!PluginHost::NativeEditorParentLost(nativeParent))
            view->removed();
        // A view that forgot to end its registrations is not called again.
        runLoop->ReleaseAll();
        // The X window is looked up by its parent window, so this has to come before parent is
        // cleared.
        if (nativeParent != 0)
            PluginHost::ReleaseNativeEditorParent(parent);
        nativeParent = 0;
        parent = nullptr;
    }
    StoreSize(Core::C2DSize(0, 0));
}

tresult CVST3EditorAdapter::resizeView(IPlugView* from, ViewRect* newSize)
{
    if (!from || from != view || !newSize)
        return kInvalidArgument;
    const Core::C2DSize wanted = SizeOf(*newSize);
    // Both extents go into one atomic word, so Idle cannot pair the width of one request with the
    // height of another. The flag bit tells a waiting 0 x 0 from no request at all.
    if (!OnGUIThread()) {
        // The extents fit in 31 bits: SizeOf keeps them within INT32_MAX.
        waitingSize.store(SizeWaiting | (static_cast<uint64_t>(wanted.width) << 32) |
                          static_cast<uint32_t>(wanted.height));
        return kResultOk;
    }
    // A size asked for on the GUI thread is newer than one waiting.
    waitingSize.store(0);
    StoreSize(wanted);
    return kResultOk;
}

void CVST3EditorAdapter::Idle()
{
    // The exchange takes and clears the request in one step, so one arriving just afterwards is
    // kept for the next call.
    if (const uint64_t waiting = waitingSize.exchange(0); waiting & SizeWaiting)
        StoreSize(Core::C2DSize(static_cast<int32_t>((waiting >> 32) & 0x7FFFFFFF),
                                static_cast<int32_t>(waiting & 0x7FFFFFFF)));
    if (PluginHost::NativeEditorParentLost(nativeParent))
        runLoop->ReleaseAll();
}

bool CVST3EditorAdapter::OnGUIThread() const noexcept
{
    // Before the first opening nothing shows the size.
    const std::thread::id gui = guiThread.load();
    return gui == std::thread::id() || gui == std::this_thread::get_id();
}

void CVST3EditorAdapter::Shutdown()
{
    Close();
    if (view) {
        // The member is cleared before the release, so a call made during it finds no view and the
        // destructor does not release a second time.
        IPlugView* released = view;
        view = nullptr;
        released->release();
    }
}

Core::C2DSize CVST3EditorAdapter::SizeOf(const ViewRect& rect)
{
    // Any rectangle a view gives has a size: none for one upside down, the largest for one too wide.
    auto extent = [](int32 from, int32 to) {
        // Left 10 and right 810 give 800; right 5 would give -5 and becomes 0. The subtraction is
        // done in 64 bits because the difference of two int32 values can exceed 32 bits.
        return static_cast<int32_t>(std::clamp<int64_t>(int64_t{to} - from, 0, INT32_MAX));
    };
    return Core::C2DSize(extent(rect.left, rect.right), extent(rect.top, rect.bottom));
}

void CVST3EditorAdapter::StoreSize(const Core::C2DSize& wanted)
{
    // Stopping at an equal size also ends the loop in which a listener resizes the view and the
    // view asks for that same size again.
    if (wanted == size)
        return;
    size = wanted;
    sizeEvents.Notify();
}

} // namespace Pellit::Audio::VST3Host
