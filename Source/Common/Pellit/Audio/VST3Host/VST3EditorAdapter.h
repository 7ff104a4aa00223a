#pragma once

#include "Common/Pellit/Audio/DSP/AudioProcessor.h"
#include "Common/Pellit/Audio/VST3Host/VST3HostObject.h"
#include "Common/Pellit/Core/2DGeometry.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/Graphics/2DGraphics.h"
#include "Platform/VST3/VST3Interface.h"
#include "Platform/Win32/WinTypes.h"

#include <atomic>
#include <cstdint>
#include <thread>

namespace Pellit::Audio::VST3Host {

class CVST3RunLoop;

// A VST3 editor view as the framework's plug-in editor, and the view's frame: the view's size requests
// become the editor's size, which the editor window follows. A view that takes the platform type "HWND"
// (this platform's windows) is attached to the parent window itself; one built for X11 to the X window
// at the parent's client rectangle ("X11EmbedWindowID"), which exists only while the display presents,
// and the frame then offers it the GUI thread's run loop. Reference counted (the plug-in
// adapter holds one reference); GUI thread (the thread that opened it last, which owns the parent
// window). A view may ask for a size from any thread (its own included): a request off the GUI thread
// waits for the GUI thread's next idle call, so the window is only ever resized on its own thread.
class CVST3EditorAdapter final : public VST3FUnknown,
                                 public Steinberg::IPlugFrame,
                                 public virtual Graphics::IConst2DSize,
                                 public virtual Plugin::IPluginEditor
{
public:
    // Host or GUI thread: takes a reference on the view and becomes its frame.
    explicit CVST3EditorAdapter(Steinberg::IPlugView* view);

    // Any thread.
    Steinberg::tresult queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 addRef() override { return AddReference(); }
    Steinberg::uint32 release() override { return ReleaseReference(); }

    // GUI thread. False without a view, for a null parent, when the view takes neither "HWND" nor (with
    // an X window for parent) "X11EmbedWindowID", or when attaching fails.
    bool Open(HWND parent) override;
    // GUI thread: removes an attached view (not one whose X window went with the display), then ends what
    // it left registered in the run loop and the parent's X window; the size becomes 0 x 0 in any case.
    void Close() override;
    // GUI thread (the editor window's timer): a size the view asked for on another thread. The view
    // itself runs on the window system's own messages; once its X window went with the display, its run
    // loop registrations end, so that it is not called again.
    void Idle() override;

    // GUI thread.
    Core::C2DSize GetSize() const override { return size; }
    // GUI thread: notified after the size changed.
    Core::IEventProvider& GetSizeEvents() override { return sizeEvents; }

    // Any thread (the view): kInvalidArgument for another view or a null rectangle. On the GUI thread
    // the size is stored at once; on another it waits for the next Idle (a later request replaces it).
    Steinberg::tresult resizeView(Steinberg::IPlugView* view, Steinberg::ViewRect* newSize) override;

    // Host or GUI thread, before the plug-in adapter terminates the plug-in and unloads its module: closes,
    // then releases the view. Open answers false from then on.
    void Shutdown();

    // GUI thread.
    bool IsOpen() const noexcept { return parent != nullptr; }
    Steinberg::IPlugView* GetView() const noexcept { return view; }
    // GUI thread: the X window the view was attached to, 0 when it got the parent itself or is closed.
    std::uint32_t GetNativeParent() const noexcept { return nativeParent; }
    // GUI thread: what the view registered in the run loop and has not ended.
    size_t GetRunLoopRegistrations() const noexcept;

    // Host or GUI thread: whether a view can be shown by this adapter, in some display.
    static bool TakesView(Steinberg::IPlugView* view);

private:
    ~CVST3EditorAdapter() override;

    static Core::C2DSize SizeOf(const Steinberg::ViewRect& rect);
    void StoreSize(const Core::C2DSize& wanted);
    bool OnGUIThread() const noexcept;

    // Set when a size waits for the GUI thread, with the width in bits 32 to 62 and the height below.
    static constexpr uint64_t SizeWaiting = uint64_t{1} << 63;

    std::atomic<uint64_t> waitingSize{0};
    std::atomic<std::thread::id> guiThread{};
    Steinberg::IPlugView* view;
    Core::CEventProvider sizeEvents;
    Core::C2DSize size{0, 0};
    HWND parent = nullptr;
    std::uint32_t nativeParent = 0;
    CVST3RunLoop* runLoop;
};

} // namespace Pellit::Audio::VST3Host
