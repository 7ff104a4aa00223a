#pragma once
// The framed top-level window around a hosted plug-in's editor: the editor opens inside the client area,
// the client area follows the editor's size, and the editor idles every 50 ms while the window exists,
// every 16 ms while editors open in X windows (plug-ins built for X11 handle their input in their idle).
// The window keeps no position of its own; placing, showing and remembering it are its owner's. The
// editor belongs to the hosted plug-in: the window closes it, never deletes it. GUI thread only.

#include "Common/Pellit/Audio/DSP/AudioProcessor.h"
#include "Common/Pellit/Core/CharString.h"
#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/DataModel/Objects/ObjectInfo.h"
#include "Common/Pellit/GUI/FrameWindow.h"
#include "Common/Pellit/GUI/InputTargets.h"
#include "Platform/Win32/WinTypes.h"

namespace Pellit::Audio::PluginHost {

class CPluginEditorWindow : public GUI::CFrameWindow
{
public:
    static constexpr int32_t IdlePeriodMs = 50;
    static constexpr int32_t NativeIdlePeriodMs = 16;
    static constexpr const char* LoadingTitle = "Loading...";
    static constexpr const char* DefaultPluginName = "Plug-In";
    // The largest client extent asked of the window system: beyond any screen, which bounds the window
    // anyway, and small enough that adding the frame cannot overflow.
    static constexpr int32_t MaxClientExtent = 32767;

    // GUI thread: no editor and no native window; SetEditor makes the window.
    CPluginEditorWindow();
    CPluginEditorWindow(const CPluginEditorWindow&) = delete;
    CPluginEditorWindow& operator=(const CPluginEditorWindow&) = delete;
    // GUI thread: closes an attached editor and stops its timer before the window goes.
    ~CPluginEditorWindow() override;

    // GUI thread. Closes and forgets the attached editor with its native window, then attaches editor
    // (borrowed: it must stay alive while attached) and creates a framed window owned by parent, inside
    // which the editor opens. The name source's name ends the title ("Plug-In" without a name). False for
    // a null editor (no native window then), or when the window was not created or the editor refused
    // to open.
    bool SetEditor(Plugin::IPluginEditor* editor, const DataModel::IConstObjectInfo* nameSource, HWND parent);
    // GUI thread: the title becomes prefix followed by the plug-in's name; the stored prefix does nothing.
    void SetTitlePrefix(const char* prefix);
    // GUI thread: closes the attached editor, then destroys the native window.
    void Destroy() override;
    // GUI thread (the editor's size events): the client area takes the editor's size, each extent at most
    // MaxClientExtent.
    void ResizeToEditor();
    // GUI thread (the idle timer): the editor's idle processing.
    void IdleEditor();

    // GUI thread, from the native window's messages.
    GUI::IWidgetEventsTarget& GetEventsTarget() override { return events; }

    // GUI thread.
    Plugin::IPluginEditor* GetEditor() const noexcept { return editor; }
    const char* GetTitlePrefix() const noexcept { return titlePrefix.c_str(); }
    const char* GetPluginName() const noexcept { return pluginName.c_str(); }
    bool IsIdleTimerRunning() const noexcept { return events.IsIdleTimerRunning(); }
    // GUI thread: the running idle timer's period in ms, 0 when none runs.
    int32_t GetIdlePeriod() const noexcept { return events.GetIdlePeriod(); }

private:
    // Wraps the window's default target: size, move and enable go on to it, while creation opens the
    // editor and starts the idle timer, and destruction closes the editor and stops the timer.
    class CWindowEvents : public GUI::CWidgetEventsTarget
    {
    public:
        CWindowEvents(CPluginEditorWindow& window, GUI::IWidgetEventsTarget& wrapped) noexcept
            : CWidgetEventsTarget(wrapped),
              window(window)
        {}
        CWindowEvents(const CWindowEvents&) = delete;
        CWindowEvents& operator=(const CWindowEvents&) = delete;
        ~CWindowEvents() override;

        // GUI thread, at WM_CREATE: false refuses the window.
        bool OnCreate(const GUI::IWindowCreateEvent& event) override;
        // GUI thread, at WM_DESTROY.
        void OnDestroy(const GUI::IEvent& event) override;

        void StopIdleTimer();
        bool IsIdleTimerRunning() const noexcept { return idleCommand != nullptr; }
        int32_t GetIdlePeriod() const noexcept { return idleCommand ? idlePeriod : 0; }

    private:
        CPluginEditorWindow& window;
        Core::ICommand* idleCommand = nullptr;
        int32_t idlePeriod = 0;
    };

    void CloseEditor();
    void UpdateTitle();
    // GUI thread, while the native window is created: a child filling the client area, for editors that
    // open in a native window of the display (which lives at a child's client area); frame when none could
    // be made.
    HWND CreateNativeHost(HWND frame);
    void FitNativeHost();

    Plugin::IPluginEditor* editor = nullptr;
    Core::TCommand<CPluginEditorWindow> resizeCommand{this, &CPluginEditorWindow::ResizeToEditor};
    CWindowEvents events;
    Core::CCharString titlePrefix;
    Core::CCharString pluginName;
    HWND nativeHost = nullptr;
};

} // namespace Pellit::Audio::PluginHost
