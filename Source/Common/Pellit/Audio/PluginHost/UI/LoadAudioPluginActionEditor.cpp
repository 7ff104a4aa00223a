/*
 * Opens, places and titles the window that holds a hosted plug-in's editor, and keeps it in step
 * with the show, position and alive parameters. ShowEditor opens or destroys the window;
 * OpenEditor takes an editor from GetPluginEditor, has ApplyEditorPosition place the window and
 * then makes it visible. The window's close and move events come back through OnEditorWindowClosed
 * and OnEditorWindowMoved, which write the parameters. Since parameters and window drive each
 * other, writes and moves made here are shielded by clearing followShowParam, detaching the move
 * handler or nulling the position pointers.
 */
#include <string>

#include "Common/Pellit/Audio/Plugin/GUIConnections.h"
#include "Common/Pellit/Audio/Plugin/PluginEditor.h"
#include "Common/Pellit/Audio/PluginGUI/AudioPluginSkinGUI.h"
#include "Common/Pellit/Audio/PluginHost/UI/LoadAudioPluginAction.h"
#include "Common/Pellit/Audio/PluginHost/UI/PluginEditorWindow.h"
#include "Common/Pellit/Audio/VSTHost/VSTPluginPropertyValue.h"
#include "Common/Pellit/Core/SaturatingCast.h"
#include "Common/Pellit/GUI/Object.h"
#include "Common/Pellit/GUI/Win32/MessageBoxes.h"
#include "Common/Pellit/GUI/Win32/WindowSystem.h"
#include "Common/Pellit/GUI/Win32/WindowUtilities.h"

namespace Pellit::Audio::PluginHost {

namespace {

// The position parameters' "no position" as a window coordinate.
constexpr int32_t kNoPositionCoordinate = 9999999;

std::string CustomName(const DataModel::Objects::ICaptureString* customName)
{
    const char* text = customName != nullptr ? customName->GetValue() : nullptr;
    return text != nullptr ? text : "";
}

// The load's reason as its own paragraph of the report, a sentence ("" without one).
std::string ReasonLine(const std::string& reason)
{
    if (reason.empty())
        return {};
    // The early return for an empty reason is what makes sentence[0] and back() valid here. "file
    // not found" becomes "\n\nFile not found."; only a leading a-z letter is raised, and a closing
    // period is not doubled.
    std::string sentence = reason;
    if (sentence[0] >= 'a' && sentence[0] <= 'z')
        sentence[0] = static_cast<char>(sentence[0] - 'a' + 'A');
    if (sentence.back() != '.')
        sentence += '.';
    return "\n\n" + sentence;
}

} // namespace

bool CLoadAudioPluginAction::IsEditorShown()
{
    // When the parameter exists its value is the answer, whatever the state of the window; the
    // window is asked only without one.
    if (showEditorParam != nullptr)
        return showEditorParam->GetValue() != 0.0;
    return editorWindow != nullptr && editorWindow->IsCreated();
}

void CLoadAudioPluginAction::ShowEditor(bool show, bool writeBack)
{
    const bool loaded = GetLoadedPlugin() != nullptr;
    if (loaded) {
        // Destroy leaves the CPluginEditorWindow object in place, so a later OpenEditor reuses it
        // with its handlers already registered.
        if (show && hostWidget != nullptr)
            OpenEditor(GetHostOwnerWindow());
        else if (editorWindow != nullptr)
            editorWindow->Destroy();
    }
    if (writeBack && showEditorParam != nullptr) {
        // Without this the write would come back through OnShowEditorChanged and run ShowEditor a
        // second time. The old setting is restored, not forced to true, so a caller that had
        // already switched following off keeps it off.
        const bool follow = followShowParam;
        followShowParam = false;
        // A show request without a loaded plug-in stores 0, so the parameter does not claim an
        // editor that could not open.
        WriteGesture(showEditorParam, show && loaded ? 1.0 : 0.0);
        followShowParam = follow;
    }
}

void CLoadAudioPluginAction::ShowEditorOrReportMissing(bool show, bool writeBack)
{
    ShowEditor(show, writeBack);
    const IAudioPluginPropertyValue* hosted = GetHostedValue();
    if (GetLoadedPlugin() != nullptr || hosted == nullptr || hostWidget == nullptr)
        return;
    Core::CCharString name;
    hosted->GetPluginName(name);
    const std::string title = std::string("Error Loading ") + name.c_str();
    std::string text;
    // The class id passed to GetObject is what justifies the static_cast, so the two must change
    // together. The VST case comes first because it can report the path and the load error; the
    // general case has just the name, and other kinds of value get no report.
    if (const auto* vst = static_cast<const VSTHost::CVSTPluginPropertyValue*>(
            hosted->GetObject(VSTHost::CVSTPluginPropertyValue::ClassId))) {
        text = std::string("Could not load the following plug-in:\n") + vst->GetPath().c_str() +
               ReasonLine(vst->GetLoadError()) + "\n\nPlease check that your VST plug-in is properly installed and " +
               "64-bit " + "compatible.\n\nYou may also want to verify your vst plug-ins directory in the preferences.";
    } else if (hosted->GetObject(CAudioPluginPropertyValue::ObjectId) != nullptr) {
        text = std::string("Could not load the following plug-in:\n") + name.c_str() +
               "\n\nPlease check that your plug-in is properly installed and " + "64-bit " + "compatible.\n";
    } else {
        return;
    }
    GUI::Win32::ShowInfoMessage(GetHostOwnerWindow(), text.c_str(), title.c_str());
}

// After a failed load IsEditorShown is still false, so another toggle asks to show again and
// repeats the report.
void CLoadAudioPluginAction::ToggleEditor() { ShowEditorOrReportMissing(!IsEditorShown(), true); }

void CLoadAudioPluginAction::CenterEditor()
{
    if (editorWindow == nullptr || !editorWindow->IsCreated())
        ShowEditor(true, true);
    // ShowEditor creates no window without a loaded plug-in or a host widget, so the pointer has
    // to be tested again.
    if (editorWindow == nullptr)
        return;
    GUI::Win32::CenterWindow(*editorWindow);
    editorWindow->BringToFront();
}

void CLoadAudioPluginAction::OpenEditor(HWND owner)
{
    Plugin::IAudioPlugin* loaded = GetLoadedPlugin();
    if (loaded == nullptr)
        return;
    if (editorWindow == nullptr) {
        // The handlers are registered once, when the window object is made, and not on later
        // openings.
        editorWindow = std::make_unique<CPluginEditorWindow>();
        editorWindow->GetUserCloseEvents().AddNotify(editorClosedHandler);
        editorWindow->GetMoveEvents().AddNotify(editorMovedHandler);
        editorWindow->SetTitlePrefix(attributes.displayPrefix.c_str());
    }
    // The window is created hidden and placed before it shows; placing it is not the user's move.
    editorWindow->SetVisible(false);
    editorWindow->GetMoveEvents().RemoveNotify(&editorMovedHandler);
    Plugin::IPluginEditor* editor = GetPluginEditor(*loaded);
    // The fallback applies when the editor that failed was the plug-in's own; a generic editor
    // that fails is not tried again. Setting ownEditorRefused makes the second GetPluginEditor
    // call pass over the plug-in's editor, and so do later openings while the flag stays set.
    if (!editorWindow->SetEditor(editor, &loaded->GetProductInfo(), owner) && editor != nullptr &&
        editor == loaded->GetEditor()) {
        // The plug-in's own editor cannot open in this window system (a Linux build wants an X11 window):
        // the generic editor stands in for it while the plug-in stays.
        ownEditorRefused = true;
        if (Plugin::IPluginEditor* generic = GetPluginEditor(*loaded))
            editorWindow->SetEditor(generic, &loaded->GetProductInfo(), owner);
    }
    // Attached again before ApplyEditorPosition, which does its own removal and re-adding around
    // the move.
    editorWindow->GetMoveEvents().AddNotify(editorMovedHandler);
    ApplyEditorPosition();
    const std::string custom = CustomName(customNameString);
    // With a display prefix of "A / " and the custom name "Lead", the title prefix becomes "A /
    // Lead / ".
    if (!custom.empty())
        editorWindow->SetTitlePrefix((std::string(attributes.displayPrefix.c_str()) + custom + " / ").c_str());
    // While the alive parameter is 0 the window stays hidden and unplaced; OnAliveChanged does
    // both later.
    if (IsAlive())
        editorWindow->SetVisible(true);
}

Plugin::IPluginEditor* CLoadAudioPluginAction::GetPluginEditor(Plugin::IAudioPlugin& loaded)
{
    Plugin::IPluginEditor* own = loaded.GetEditor();
    if (own != nullptr && !ownEditorRefused)
        return own;
    // Without a skin there is nothing to build a generic editor from, so callers must expect null.
    if (attributes.genericEditorSkinPath.c_str()[0] == '\0')
        return nullptr;
    // Built on first need and then kept, so later calls return the same editor.
    if (genericEditor == nullptr) {
        auto gui = std::make_unique<Plugin::CAudioPluginSkinGUI>();
        gui->SetPublishOption(true);
        gui->SetFullSkinFallback(false);
        Plugin::CGUIConnections connections;
        connections.productInfo = &loaded.GetProductInfo();
        if (Plugin::IAudioProcessor* processor = loaded.GetProcessor()) {
            connections.ioConfigurations = processor->GetIOConfigurations();
            connections.inputParams = processor->GetParams();
        }
        gui->SetConnections(&connections);
        gui->SetSkinFile(attributes.genericEditorSkinPath.c_str());
        genericEditor = std::make_unique<Plugin::CPluginEditor>(*gui);
        // Moving the unique_ptr leaves the GUI object at its address, so the reference given to
        // the editor above still holds while genericGUI owns it.
        genericGUI = std::move(gui);
    }
    return genericEditor.get();
}

void CLoadAudioPluginAction::ApplyEditorPosition()
{
    if (editorWindow == nullptr || !IsAlive())
        return;
    Core::C2DPoint current;
    editorWindow->GetPosition(current);
    Core::C2DPoint target = current;
    // The axes are independent: one without a parameter keeps the window's present coordinate.
    if (hPositionParam != nullptr)
        target.x = Core::SaturateToInt32(hPositionParam->GetValue());
    if (vPositionParam != nullptr)
        target.y = Core::SaturateToInt32(vPositionParam->GetValue());
    // Clamping is limited to real positions. The "no position" coordinate would otherwise be
    // pulled to a screen edge, and the centring test below would not recognise it.
    if (HasStoredEditorPosition()) {
        // At least half of the window stays on the virtual screen.
        const Core::C2DSize size = editorWindow->GetSize();
        target = GUI::Win32::ClampToVirtualScreen(Core::C2DRectangle(target.x, target.y, size.width, size.height));
    }
    if (target == current)
        return;
    editorWindow->GetMoveEvents().RemoveNotify(&editorMovedHandler);
    // One axis without a position is enough to centre the window on both: (100, 9999999) is
    // centred, not placed at x = 100.
    if (target.x == kNoPositionCoordinate || target.y == kNoPositionCoordinate)
        GUI::Win32::CenterWindow(*editorWindow);
    else
        editorWindow->SetPosition(target);
    editorWindow->GetMoveEvents().AddNotify(editorMovedHandler);
}

bool CLoadAudioPluginAction::HasStoredEditorPosition() const
{
    return hPositionParam != nullptr && vPositionParam != nullptr && hPositionParam->GetValue() != NoPosition &&
           vPositionParam->GetValue() != NoPosition;
}

// An action without an alive parameter counts as alive.
bool CLoadAudioPluginAction::IsAlive() const { return aliveParam == nullptr || aliveParam->GetValue() != 0.0; }

void CLoadAudioPluginAction::OnShowEditorChanged()
{
    // The parameter already holds the new value, so nothing is written back.
    if (followShowParam && showEditorParam != nullptr)
        ShowEditor(showEditorParam->GetValue() != 0.0, false);
}

void CLoadAudioPluginAction::OnEditorWindowClosed()
{
    if (showEditorParam == nullptr)
        return;
    const bool follow = followShowParam;
    // Otherwise the write below would reach ShowEditor through OnShowEditorChanged and destroy the
    // window from within its own close event.
    followShowParam = false;
    if (stateLock != nullptr)
        stateLock->Lock();
    WriteGesture(showEditorParam, 0.0);
    if (stateLock != nullptr)
        stateLock->Unlock();
    followShowParam = follow;
}

void CLoadAudioPluginAction::OnEditorWindowMoved()
{
    if (editorWindow == nullptr)
        return;
    Core::C2DPoint position;
    editorWindow->GetPosition(position);
    // Forgotten while written, so that their change handler does not move the window back.
    DataModel::Objects::ICaptureParam* horizontal = hPositionParam;
    DataModel::Objects::ICaptureParam* vertical = vPositionParam;
    // Both are cleared before the first write. If a drag from (10, 20) to (300, 400) wrote x with
    // the pointers still set, the window would be sent to (300, 20) before y was stored.
    hPositionParam = nullptr;
    vPositionParam = nullptr;
    WriteGesture(horizontal, static_cast<double>(position.x));
    WriteGesture(vertical, static_cast<double>(position.y));
    hPositionParam = horizontal;
    vPositionParam = vertical;
}

void CLoadAudioPluginAction::OnAliveChanged()
{
    // Only a change to alive acts here; the window is placed before it is shown, as in OpenEditor.
    if (aliveParam == nullptr || editorWindow == nullptr || aliveParam->GetValue() == 0.0)
        return;
    ApplyEditorPosition();
    editorWindow->SetVisible(true);
}

void CLoadAudioPluginAction::OnHostWidgetChanged()
{
    if (editorWindow == nullptr || !editorWindow->IsCreated())
        return;
    // When the host has no owner window the editor keeps its former one.
    if (HWND owner = GetHostOwnerWindow()) {
        editorWindow->SetOwner(owner);
        editorWindow->BringToFront();
    }
}

} // namespace Pellit::Audio::PluginHost
