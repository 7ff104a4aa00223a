#pragma once

#include "Common/Pellit/Audio/DSP/AudioProcessor.h"
#include "Common/Pellit/Core/2DGeometry.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/Graphics/2DGraphics.h"
#include "Platform/VST/VSTInterface.h"
#include "Platform/Win32/WinTypes.h"

#include <atomic>
#include <cstdint>
#include <thread>

namespace Pellit::Audio::VSTHost {

// A VST 2 plug-in's own editor as the framework's plug-in editor, with the editor's size. The size is
// asked of the plug-in (effEditGetRect) around opening and on every idle call, until the plug-in shows
// that it reports its size itself through the host callback. A plug-in that takes this platform's
// windows gets the parent window itself; any other gets the X window at the parent's client rectangle,
// which exists only while the display presents. Created and owned by the plug-in adapter.
// Used on the GUI thread (the thread that opened it last, which owns the parent window). The host
// callback may come from any thread: a size asked for on another thread waits for the GUI thread's next
// idle call, so the window is only ever resized on its own thread.
class CVSTEditorAdapter : public virtual Plugin::IPluginEditor, public virtual Graphics::IConst2DSize
{
public:
    // effCanDo question a plug-in answers with 1 when it takes the parent of effEditOpen for a window of
    // this platform's window system. Plug-ins built for Linux take it for an X11 window id and never
    // answer it.
    static constexpr const char* HostWindowCanDo = "hostWindowHWND";

    // Host or GUI thread (the plug-in adapter's construction).
    explicit CVSTEditorAdapter(AEffect* effect) noexcept : effect(effect) {}
    CVSTEditorAdapter(const CVSTEditorAdapter&) = delete;
    CVSTEditorAdapter& operator=(const CVSTEditorAdapter&) = delete;
    // The plug-in adapter's destruction (host or GUI thread), after the editor window let go of the
    // editor: closes an open editor.
    ~CVSTEditorAdapter() override;

    // GUI thread. Closes an open editor first; false, without opening, for a null parent, or for a
    // plug-in that does not take this platform's windows while parent has no X window (headless).
    bool Open(HWND parent) override;
    // GUI thread: effEditClose when open (not for an editor whose X window went with the display), then
    // the parent's X window goes; the size becomes 0 x 0 in any case.
    void Close() override;
    // GUI thread (the editor window's timer): a size the plug-in asked for on another thread, then the
    // plug-in's idle calls, then its size while measuring; only the size once its X window went with the
    // display.
    void Idle() override;

    // GUI thread.
    Core::C2DSize GetSize() const override { return size; }
    // GUI thread: notified after the size changed.
    Core::IEventProvider& GetSizeEvents() override { return sizeEvents; }

    // Host callback (audioMasterSizeWindow, audioMasterCanDo "sizeWindow"): true ends measuring for good.
    void SetSelfResizing(bool selfResizing) noexcept;
    // Host callback (audioMasterSizeWindow), any thread: on the GUI thread stores the size and notifies
    // once when it differs; on another thread keeps it for the next Idle (a later request replaces it).
    // Negative dimensions count as 0.
    void SetSize(int32_t width, int32_t height);

    // GUI thread.
    bool IsOpen() const noexcept { return parent != nullptr; }
    // GUI thread: the X window the open editor was given, 0 when it got the parent itself or is closed.
    std::uint32_t GetNativeParent() const noexcept { return nativeParent; }
    bool IsMeasuring() const noexcept { return measuring.load(std::memory_order_relaxed); }

private:
    void Measure();
    bool TakesHostWindows() const;
    bool OnGUIThread() const noexcept;
    void ApplySize(Core::C2DSize wanted);

    // Set when a size waits for the GUI thread, with the width in bits 32 to 62 and the height below.
    static constexpr uint64_t SizeWaiting = uint64_t{1} << 63;

    std::atomic<bool> measuring{true};
    std::atomic<uint64_t> waitingSize{0};
    std::atomic<std::thread::id> guiThread{};
    AEffect* effect;
    Core::CEventProvider sizeEvents;
    Core::C2DSize size{0, 0};
    HWND parent = nullptr;
    std::uint32_t nativeParent = 0;
};

} // namespace Pellit::Audio::VSTHost
