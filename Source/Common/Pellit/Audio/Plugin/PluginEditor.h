#pragma once

#include "Common/Pellit/Audio/DSP/AudioProcessor.h"
#include "Common/Pellit/Core/2DGeometry.h"
#include "Common/Pellit/Core/CharString.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/Graphics/2DGraphics.h"
#include "Platform/Win32/WinTypes.h"

namespace Pellit::Audio::Plugin {

class IPluginGUI;

// The window face of an editor object: what a host needs to embed it. GUI thread only.
class IPluginGUIWindow
{
public:
    // Creates the editor window as a child of parent; true when a window exists.
    virtual bool Open(HWND parent) = 0;
    virtual void Close() = 0;
    virtual void Show(bool show) = 0;
    // Writes the editor's current size into size and returns it.
    virtual Core::C2DSize& GetSize(Core::C2DSize& size) = 0;
    // Notified after the editor's size changed.
    virtual Core::IEventProvider& GetSizeEvents() = 0;
    // Moves and sizes the editor window inside its parent, in the parent's client coordinates. An editor
    // that sizes itself may ignore it.
    virtual void SetBounds(int32_t /*left*/, int32_t /*top*/, int32_t /*right*/, int32_t /*bottom*/) {}
    // The title a host shows for the editor (Windows-1252); empty when the editor has none.
    virtual void GetTitle(Core::CCharString& title) const { title = ""; }
    virtual ~IPluginGUIWindow() = default;
};

// The editor face an editor object offers beside IPluginGUI; null when it has none.
IPluginGUIWindow* GetPluginGUIWindow(IPluginGUI* editor) noexcept;

// Shows an editor object as a plug-in editor. The editor is borrowed and must outlive the wrapper.
class CPluginEditor : public virtual IPluginEditor, public virtual Graphics::IConst2DSize
{
public:
    explicit CPluginEditor(IPluginGUIWindow& editor) noexcept : editor(editor) {}
    CPluginEditor(const CPluginEditor&) = delete;
    CPluginEditor& operator=(const CPluginEditor&) = delete;

    // Opens, then shows the window; the open's result.
    bool Open(HWND parent) override;
    void Close() override { editor.Close(); }
    // The editor runs on its own timers.
    void Idle() override {}

    Core::C2DSize GetSize() const override;
    Core::IEventProvider& GetSizeEvents() override { return editor.GetSizeEvents(); }

private:
    IPluginGUIWindow& editor;
};

} // namespace Pellit::Audio::Plugin
