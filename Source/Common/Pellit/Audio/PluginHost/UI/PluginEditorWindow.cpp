/*
 * Ties the life of a borrowed plug-in editor to a native window. SetEditor attaches the editor and
 * creates the window; the creation event opens the editor inside it, fits the client area and
 * starts the idle timer, and the destroy event closes the editor and stops the timer. The editor
 * pointer is the shared state: the resize and idle callbacks do nothing while it is null. The
 * resize command must leave the editor's size events before the pointer is dropped.
 */
#include "Common/Pellit/Audio/PluginHost/UI/PluginEditorWindow.h"

#include <algorithm>
#include <string>

#include "Common/Pellit/Audio/PluginHost/NativeEditorParent.h"
#include "Common/Pellit/Graphics/2DGraphics.h"
#include "Platform/User/WinUser.h"

namespace Pellit::Audio::PluginHost {

namespace {

// An editor object offers its size beside the editor interface.
Graphics::IConst2DSize* SizeOf(Plugin::IPluginEditor* editor)
{
    // A cast across to a second interface of the same object. Null means the editor offers no
    // size, and the window then keeps its own.
    return editor ? dynamic_cast<Graphics::IConst2DSize*>(editor) : nullptr;
}

} // namespace

CPluginEditorWindow::CWindowEvents::~CWindowEvents() { StopIdleTimer(); }

bool CPluginEditorWindow::CWindowEvents::OnCreate(const GUI::IWindowCreateEvent& /*event*/)
{
    bool opened = false;
    if (Plugin::IPluginEditor* editor = window.editor) {
        // The native window gets its stored title only after creation: the editor opens under this one.
        window.SetTitle(LoadingTitle);
        GUI::IWidget* content = window.GetContent();
        HWND own = content ? content->GetHandle() : window.GetHandle();
        // A native window lives at a child's client area: one fills the window's.
        if (NativeEditorParentsExist())
            own = window.CreateNativeHost(own);
        opened = editor->Open(own);
        if (opened)
            window.ResizeToEditor();
    }
    // A timer left from an earlier creation goes first, so at most one idle command is registered.
    StopIdleTimer();
    // Only a window that stays gets a timer: a refused creation destroys the window at once.
    if (opened) {
        idleCommand = new Core::TCommand<CPluginEditorWindow>(&window, &CPluginEditorWindow::IdleEditor);
        idlePeriod = NativeEditorParentsExist() ? NativeIdlePeriodMs : IdlePeriodMs;
        window.GetTimerProvider().AddTimer(idlePeriod, idleCommand);
    }
    return opened;
}

void CPluginEditorWindow::CWindowEvents::OnDestroy(const GUI::IEvent& /*event*/)
{
    // Closed while the native window still exists. Destroy has already closed the editor when it
    // led here, so Close must bear a second call.
    if (window.editor)
        window.editor->Close();
    StopIdleTimer();
    // A child, it goes with the window.
    window.nativeHost = nullptr;
}

void CPluginEditorWindow::CWindowEvents::StopIdleTimer()
{
    if (!idleCommand)
        return;
    Core::ICommand* command = idleCommand;
    // Cleared before the removal, so a nested call finds nothing left to stop.
    idleCommand = nullptr;
    window.GetTimerProvider().RemoveTimer(command, true);
}

CPluginEditorWindow::CPluginEditorWindow() : events(*this, CFrameWindow::GetEventsTarget()) {}

CPluginEditorWindow::~CPluginEditorWindow()
{
    CloseEditor();
    events.StopIdleTimer();
}

void CPluginEditorWindow::CloseEditor()
{
    if (!editor)
        return;
    if (Graphics::IConst2DSize* size = SizeOf(editor))
        size->GetSizeEvents().RemoveNotify(&resizeCommand);
    Plugin::IPluginEditor* closing = editor;
    // Cleared before Close, so an idle or resize call arriving while the editor shuts down finds
    // no editor.
    editor = nullptr;
    closing->Close();
}

bool CPluginEditorWindow::SetEditor(Plugin::IPluginEditor* newEditor, const DataModel::IConstObjectInfo* nameSource,
                                    HWND parent)
{
    if (editor) {
        if (Graphics::IConst2DSize* size = SizeOf(editor))
            size->GetSizeEvents().RemoveNotify(&resizeCommand);
        editor->Close();
        // Comes before the pointer is cleared, since the destroy event closes the editor through
        // it.
        Destroy();
        editor = nullptr;
    }
    editor = newEditor;
    if (!editor)
        return false;
    // Registered before Create, because the editor opens during creation and may announce its size
    // then.
    if (Graphics::IConst2DSize* size = SizeOf(editor))
        size->GetSizeEvents().AddNotify(&resizeCommand);
    SetTitle(LoadingTitle);
    const bool created = Create(parent);
    const char* name = nameSource ? nameSource->GetName() : nullptr;
    pluginName = name && *name ? name : DefaultPluginName;
    UpdateTitle();
    return created && IsCreated();
}

void CPluginEditorWindow::SetTitlePrefix(const char* prefix)
{
    const char* text = prefix ? prefix : "";
    if (titlePrefix == text)
        return;
    titlePrefix = text;
    UpdateTitle();
}

void CPluginEditorWindow::UpdateTitle() { SetTitle((std::string(titlePrefix.c_str()) + pluginName.c_str()).c_str()); }

void CPluginEditorWindow::Destroy()
{
    if (editor)
        editor->Close();
    CFrameWindow::Destroy();
}

void CPluginEditorWindow::ResizeToEditor()
{
    GUI::IWidget* content = GetContent();
    Graphics::IConst2DSize* size = SizeOf(editor);
    if (!content || !IsCreated() || !size)
        return;
    const Core::C2DSize wanted = size->GetSize();
    // Negative extents become 0 and 40000 becomes 32767.
    content->SetSize(
        Core::C2DSize(std::clamp(wanted.width, 0, MaxClientExtent), std::clamp(wanted.height, 0, MaxClientExtent)));
    FitNativeHost();
}

HWND CPluginEditorWindow::CreateNativeHost(HWND frame)
{
    // The handle may outlive its window, so it is tested before it is destroyed.
    if (nativeHost && IsWindow(nativeHost))
        DestroyWindow(nativeHost);
    // Starts at one pixel; FitNativeHost then gives it the parent's client size.
    nativeHost = CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE, 0, 0, 1, 1, frame, nullptr, nullptr, nullptr);
    FitNativeHost();
    return nativeHost ? nativeHost : frame;
}

void CPluginEditorWindow::FitNativeHost()
{
    if (!nativeHost)
        return;
    RECT client{};
    GetClientRect(GetParent(nativeHost), &client);
    // An X window has at least one pixel.
    SetWindowPos(nativeHost, nullptr, 0, 0, std::max<LONG>(client.right, 1), std::max<LONG>(client.bottom, 1),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void CPluginEditorWindow::IdleEditor()
{
    if (editor)
        editor->Idle();
}

} // namespace Pellit::Audio::PluginHost
