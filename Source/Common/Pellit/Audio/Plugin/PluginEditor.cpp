/*
 * Adapts an editor object's window interface to the plug-in editor interface, passing calls on to
 * the borrowed editor.
 */
#include "Common/Pellit/Audio/Plugin/PluginEditor.h"

#include "Common/Pellit/Audio/Plugin/PluginGUI.h"

namespace Pellit::Audio::Plugin {

IPluginGUIWindow* GetPluginGUIWindow(IPluginGUI* editor) noexcept { return dynamic_cast<IPluginGUIWindow*>(editor); }

bool CPluginEditor::Open(HWND parent)
{
    const bool opened = editor.Open(parent);
    // Runs even when Open failed.
    editor.Show(true);
    return opened;
}

Core::C2DSize CPluginEditor::GetSize() const
{
    Core::C2DSize size{};
    return editor.GetSize(size);
}

} // namespace Pellit::Audio::Plugin
