#pragma once

#include "Common/Pellit/Audio/Plugin/PluginEditor.h"
#include "Common/Pellit/Audio/Plugin/PluginGUI.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Platform/Win32/WinTypes.h"

#include <memory>

namespace Pellit::AppEngine {
class CGUISkinAboutDialog;
class ICustomActionFactory;
} // namespace Pellit::AppEngine
namespace Pellit::CoreUtilities {
class CMemMessageLog;
}

namespace Pellit::Audio::Plugin {

// The skinned editor as hosts and plug-in code see it, beside what the frame calls (IPluginGUI) and what a
// host adapter embeds (IPluginGUIWindow).
class ICustomPluginGUI : public virtual IPluginGUI, public virtual IPluginGUIWindow
{
public:
    // Called on the GUI thread by the host adapter: shows or hides the editor window.
    virtual void SetVisible(bool visible) = 0;
    // Called on the GUI thread by the host adapter: repaints the whole editor.
    virtual void Redraw() = 0;
    // Called on the GUI thread; never null.
    virtual const char* GetName() const = 0;
    // Called on the GUI thread: the editor window, null while it is not open.
    virtual HWND GetWindowHandle() = 0;
    // Called on the GUI thread by the host adapter: notified when an edit in the skin changed the plug-in.
    virtual Core::IEventProvider& GetModifiedEvents() = 0;
    // Called on the GUI thread: the skin's window opacity in 0..1 (1 while the owner window is not layered).
    virtual double GetOpacity() = 0;
    // Called on the GUI thread: notified when the skin changes the opacity.
    virtual Core::IEventProvider& GetOpacityEvents() = 0;
    // Called by the frame on any thread around every load of the plug-in state.
    virtual void BeginStateLoad() = 0;
    virtual void EndStateLoad() = 0;

    // Called on the GUI thread, also before the editor is opened: a custom ACTION type for the MODEL part
    // of every skin this editor loads. owned: the factory goes with the editor.
    virtual void RegisterModelActionFactory(const char* type, AppEngine::ICustomActionFactory* factory, bool owned) = 0;
    // Called on the GUI thread, also before the editor is opened: a custom action type that the skin UI
    // elements handler offers to every skin this editor loads. owned: the factory goes with the editor.
    virtual void RegisterUIActionFactory(const char* type, AppEngine::ICustomActionFactory* factory, bool owned) = 0;
    // Called on the GUI thread, also before the editor is opened: inserts or replaces a define that every
    // skin this editor loads sees.
    virtual void SetSkinDefine(const char* name, const char* value) = 0;
    // Called on the GUI thread before the editor is opened, by a tool that checks a skin as this editor
    // builds it: every later skin load reads path in place of the skin the editor would choose, falls back
    // to no other skin and shows no loading report; log (borrowed, it must outlive the editor's windows)
    // holds the messages of the last load, cleared as each load begins. A null or empty path ends the
    // override.
    virtual void SetSkinOverride(const char* path, CoreUtilities::CMemMessageLog* log) = 0;
    // Called on the GUI thread: the about skin of the data folder, empty when there is none.
    virtual const char* GetAboutSkinFile() const = 0;
    // Called on the GUI thread: the about box the about action shows, its product texts and skin defines
    // set, built from skinFile when it is created; null for an empty skinFile.
    virtual std::unique_ptr<AppEngine::CGUISkinAboutDialog> MakeAboutBox(const char* skinFile) = 0;
    ~ICustomPluginGUI() override = default;
};

} // namespace Pellit::Audio::Plugin
