/*
 * Keeps one plug-in slot of a skin in step with the plug-in it hosts. Connect resolves the skin
 * objects by id, attaches the handlers and passes the slot's current value through OnSlotChanged,
 * which swaps the followed plug-in, its listeners, the status parameters and the editor. Edits
 * made inside the plug-in take another path: their handlers only set atomic marks, a pump tick
 * hands these to DeliverHostedEvents, and the Track methods turn them into runs of the
 * state-change command. The gesture depth and its two flags are shared along that path under
 * gestureSection. Disconnect takes everything down again; Connect runs it first and the destructor
 * runs it last.
 */
#include "Common/Pellit/Audio/PluginHost/UI/LoadAudioPluginAction.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>
#include <string>

#include "Common/Pellit/Audio/Plugin/PluginEditor.h"
#include "Common/Pellit/Audio/PluginGUI/AudioPluginSkinGUI.h"
#include "Common/Pellit/Audio/PluginHost/UI/PluginEditorWindow.h"
#include "Common/Pellit/Core/SaturatingCast.h"
#include "Common/Pellit/DataModel/GUIWidgets/StringFineEditDialog.h"
#include "Common/Pellit/GUI/Object.h"
#include "Platform/User/WinUser.h"

namespace Pellit::Audio::PluginHost {

namespace {

constexpr const char* kKindWord = "object";
constexpr const char* kPropertyPrefix = "dsp.input_property";
// The interface id under which "pellitUI.widget" holds the skin's host widget.
constexpr const char* kWidgetInterfaceId = "{38101C8C-BF9A-4DC9-A467-2ED34D14D7CB}";

// Empty fields are kept so that a position in one list still matches the same position in a
// parallel list: "a;;b" gives "a", "" and "b", and "a;" gives "a" and "". Only a wholly empty text
// gives no fields at all, where the loop alone would have given one empty field.
std::vector<Core::CCharString> SplitList(const Core::CCharString& text)
{
    std::vector<Core::CCharString> fields;
    if (text.IsEmpty())
        return fields;
    const char* start = text.c_str();
    for (;;) {
        const char* end = std::strchr(start, ';');
        if (end == nullptr) {
            fields.emplace_back(start);
            return fields;
        }
        fields.emplace_back(std::string(start, end).c_str());
        start = end + 1;
    }
}

// The fallback replaces an attribute that is present but empty as well as one that is absent, so
// sample_rate_param_id="" still resolves to "dsp.sample_rate".
Core::CCharString ReadTextOr(const Containers::IConstNamedAttributes& attributes, const char* name,
                             const char* fallback)
{
    Core::CCharString text = AppEngine::ReadText(attributes, name);
    return text.IsEmpty() ? Core::CCharString(fallback) : text;
}

// The null check lets GetAudioInitInfo run while the action is not connected, or when the skin
// lacks one of the optional parameters.
double ReadValue(const DataModel::Objects::IConstCaptureParam* param, double fallback)
{
    return param != nullptr ? param->GetValue() : fallback;
}

} // namespace

CLoadAudioPluginActionAttributes::CLoadAudioPluginActionAttributes(const Containers::IConstNamedAttributes& attributes)
    : pluginPropertyId(AppEngine::ReadText(attributes, "plugin_property_id")),
      sampleRateParamId(ReadTextOr(attributes, "sample_rate_param_id", "dsp.sample_rate")),
      maxBlockSizeParamId(ReadTextOr(attributes, "max_block_size_param_id", "dsp.max_block_size")),
      pluginNameStringId(AppEngine::ReadText(attributes, "plugin_name_string_id")),
      pluginCustomNameStringId(AppEngine::ReadText(attributes, "plugin_custom_name_string_id")),
      pluginErrorParamId(AppEngine::ReadText(attributes, "plugin_error_param_id")),
      pluginBypassParamId(AppEngine::ReadText(attributes, "plugin_bypass_param_id")),
      pluginShowEditorParamId(AppEngine::ReadText(attributes, "plugin_show_editor_param_id")),
      pluginEditorHPositionParamId(AppEngine::ReadText(attributes, "plugin_editor_h_position_param_id")),
      pluginEditorVPositionParamId(AppEngine::ReadText(attributes, "plugin_editor_v_position_param_id")),
      pluginLoadedParamId(AppEngine::ReadText(attributes, "plugin_loaded_param_id")),
      trackPluginUndoParamId(AppEngine::ReadText(attributes, "track_plugin_undo_param_id")),
      vstPathStringId(AppEngine::ReadText(attributes, "vst_path_string_id")),
      messageStringId(AppEngine::ReadText(attributes, "message_string_id")),
      paramMappingPropertyId(AppEngine::ReadText(attributes, "param_mapping_property_id")),
      midiRoutingPropertyId(AppEngine::ReadText(attributes, "midi_routing_property_id")),
      displayPrefix(AppEngine::ReadText(attributes, "display_prefix")),
      genericEditorSkinPath(AppEngine::ReadText(attributes, "generic_editor_skin_path")),
      mappingParametersIds(SplitList(AppEngine::ReadText(attributes, "mapping_parameters_ids"))),
      mappingParametersNamesStringsIds(
          SplitList(AppEngine::ReadText(attributes, "mapping_parameters_names_strings_ids"))),
      mappingEnabledParamIds(SplitList(AppEngine::ReadText(attributes, "mapping_enabled_param_ids"))),
      midiInputPorts(SplitList(AppEngine::ReadText(attributes, "midi_input_ports"))),
      midiOutputPorts(SplitList(AppEngine::ReadText(attributes, "midi_output_ports")))
{}

// ---- factory ---------------------------------------------------------------------------------------

CLoadAudioPluginActionFactory::CLoadAudioPluginActionFactory(Core::ILock* stateLock, Core::ICommand* stateChangeCommand,
                                                             AppEngine::ISkinModel* namedObjects)
    : stateLock(stateLock),
      stateChangeCommand(stateChangeCommand),
      namedObjects(namedObjects)
{}

// The action copies the attributes into itself, so the temporary built here may end with this
// statement. The three pointers are handed on as they are, which makes every action of this
// factory share the same lock, command and named objects.
AppEngine::ICustomAction*
CLoadAudioPluginActionFactory::Create(const Containers::IConstNamedAttributes& attributes) const
{
    return new CLoadAudioPluginAction(CLoadAudioPluginActionAttributes(attributes), stateLock, stateChangeCommand,
                                      namedObjects);
}

// ---- life cycle ------------------------------------------------------------------------------------

CLoadAudioPluginAction::CLoadAudioPluginAction(const CLoadAudioPluginActionAttributes& attributes,
                                               Core::ILock* stateLock, Core::ICommand* stateChangeCommand,
                                               AppEngine::ISkinModel* namedObjects)
    : attributes(attributes),
      stateLock(stateLock),
      stateChangeCommand(stateChangeCommand),
      namedObjects(namedObjects)
{}

// In a destructor the virtual call resolves to this class's own Disconnect. After an earlier
// Disconnect it finds null pointers and empty lists, so the second run removes no listener twice.
CLoadAudioPluginAction::~CLoadAudioPluginAction()
{
    // A skin model that never disconnected must not leave listeners pointing at a deleted action.
    Disconnect();
}

// Reads the id in three steps: cut the prefix, skip blanks and one plus sign, then take digits up
// to the first other character. "dsp.input_property12" gives 12 and "dsp.input_property3x" gives
// 3, while "dsp.input_property" and "dsp.input_property-3" give -1 because no digit stands where
// one is expected.
int32_t CLoadAudioPluginAction::ParsePropertyIndex(const char* id)
{
    if (id == nullptr)
        return -1;
    std::string rest(id);
    const size_t prefixLength = std::strlen(kPropertyPrefix);
    // The search resumes at the position of the cut, because the text behind the removed prefix
    // has moved up to there.
    for (size_t at = rest.find(kPropertyPrefix); at != std::string::npos; at = rest.find(kPropertyPrefix, at))
        rest.erase(at, prefixLength);
    size_t i = 0;
    while (i < rest.size() && std::isspace(static_cast<unsigned char>(rest[i])))
        ++i;
    if (i < rest.size() && rest[i] == '+')
        ++i;
    // The sum is 64 bits wide and is checked after each digit, so it never passes ten times the
    // int32 maximum plus 9 and cannot overflow however long the digit run is. 2147483647 is
    // accepted; 2147483648 gives -1.
    int64_t value = 0;
    bool digits = false;
    for (; i < rest.size() && std::isdigit(static_cast<unsigned char>(rest[i])); ++i) {
        digits = true;
        value = value * 10 + (rest[i] - '0');
        // A slot index beyond int32 names no slot.
        if (value > std::numeric_limits<int32_t>::max())
            return -1;
    }
    return digits ? static_cast<int32_t>(value) : -1;
}

bool CLoadAudioPluginAction::Connect(AppEngine::IAppModelConnect& model)
{
    // A repeated Connect would otherwise attach every handler a second time and append to the
    // mapping lists, which are filled with push_back below.
    Disconnect();
    invoker = model.GetThreadInvoker();
    stateChangeStep.SetInvoker(invoker);
    commitStep.SetInvoker(invoker);
    // The steps have their invoker and the pump is started before OnSlotChanged can attach
    // listeners to a hosted plug-in, since what those listeners mark is delivered only by the
    // pump's ticks.
    parameterPump.Start(model.GetTimerProvider());

    Lookup(model, attributes.pluginPropertyId, kKindWord, pluginProperty);
    propertyIndex = ParsePropertyIndex(attributes.pluginPropertyId.c_str());

    Lookup(model, attributes.sampleRateParamId, kKindWord, sampleRateParam);
    Lookup(model, attributes.maxBlockSizeParamId, kKindWord, maxBlockSizeParam);
    Lookup(model, Core::CCharString("dsp.connected_inputs_count"), kKindWord, connectedInputsParam);
    Lookup(model, Core::CCharString("dsp.connected_outputs_count"), kKindWord, connectedOutputsParam);
    Lookup(model, Core::CCharString("dsp.input_busses_count"), kKindWord, inputBussesParam);
    Lookup(model, Core::CCharString("dsp.output_busses_count"), kKindWord, outputBussesParam);
    Lookup(model, Core::CCharString("alive"), kKindWord, aliveParam);
    Runtime::IDynamicObject* widgetObject = nullptr;
    if (LookupObject(model, Core::CCharString("pellitUI.widget"), widgetObject) && widgetObject != nullptr)
        hostWidget = static_cast<GUI::IWidget*>(widgetObject->GetObject(kWidgetInterfaceId));

    Lookup(model, attributes.pluginNameStringId, kKindWord, nameString);
    Lookup(model, attributes.pluginCustomNameStringId, kKindWord, customNameString);
    Lookup(model, attributes.pluginErrorParamId, kKindWord, errorParam);
    Lookup(model, attributes.pluginLoadedParamId, kKindWord, loadedParam);
    Lookup(model, attributes.pluginBypassParamId, kKindWord, bypassParam);
    Lookup(model, attributes.pluginShowEditorParamId, kKindWord, showEditorParam);
    Lookup(model, attributes.pluginEditorHPositionParamId, kKindWord, hPositionParam);
    Lookup(model, attributes.pluginEditorVPositionParamId, kKindWord, vPositionParam);
    Lookup(model, attributes.trackPluginUndoParamId, kKindWord, trackUndoParam);
    Lookup(model, attributes.vstPathStringId, kKindWord, vstPathString);
    Lookup(model, attributes.paramMappingPropertyId, kKindWord, mappingProperty);
    Lookup(model, attributes.midiRoutingPropertyId, kKindWord, routingProperty);
    Lookup(model, attributes.messageStringId, kKindWord, messageString);

    // A control that was not found is pushed as null instead of being left out, so entry i always
    // belongs to the i-th id of the attribute. The names and indicators below follow the same
    // rule.
    for (const Core::CCharString& id : attributes.mappingParametersIds) {
        DataModel::Objects::ICaptureParam* control = nullptr;
        Lookup(model, id, kKindWord, control);
        mappingControls.push_back(control);
    }
    for (const Core::CCharString& id : attributes.mappingParametersNamesStringsIds) {
        DataModel::Objects::ICaptureString* name = nullptr;
        Lookup(model, id, kKindWord, name);
        mappingNames.push_back(name);
    }
    for (const Core::CCharString& id : attributes.mappingEnabledParamIds) {
        DataModel::Objects::ICaptureParam* indicator = nullptr;
        Lookup(model, id, kKindWord, indicator);
        mappingIndicators.push_back(indicator);
    }

    // Everything OnSlotChanged reads or writes has been looked up by now, the mapping controls
    // included. The direct call takes in the value the slot already holds, for which no change
    // event is to be expected. The bypass and show-editor handlers are attached further down, so
    // the values written during this first pass do not come back through them.
    if (pluginProperty != nullptr) {
        pluginProperty->GetValueChangedEventProvider().AddNotify(slotHandler);
        OnSlotChanged();
    }
    if (mappingProperty != nullptr) {
        mappingProperty->GetValueChangedEventProvider().AddNotify(mappingHandler);
        ApplyParamMapping();
    }
    if (customNameString != nullptr) {
        customNameString->GetValueChangedEventProvider().AddNotify(customNameHandler);
        UpdateNameDisplay();
    }
    if (aliveParam != nullptr)
        aliveParam->GetValueChangedEventProvider().AddNotify(aliveHandler);
    if (trackUndoParam != nullptr) {
        trackUndoParam->GetValueChangedEventProvider().AddNotify(trackUndoHandler);
        // A skin restored with tracking off must not record undo steps until the parameter next moves.
        OnTrackUndoChanged();
    }
    if (bypassParam != nullptr)
        bypassParam->GetValueChangedEventProvider().AddNotify(bypassHandler);
    if (showEditorParam != nullptr)
        showEditorParam->GetValueChangedEventProvider().AddNotify(showEditorHandler);
    if (hPositionParam != nullptr)
        hPositionParam->GetValueChangedEventProvider().AddNotify(positionHandler);
    // Both coordinates share one handler object, registered with two providers, so Disconnect has
    // to remove it from each of them.
    if (vPositionParam != nullptr)
        vPositionParam->GetValueChangedEventProvider().AddNotify(positionHandler);
    if (hostWidget != nullptr)
        hostWidget->GetRootWindowEvents().AddNotify(hostWidgetHandler);

    // Only these three objects decide the result. A false result does not undo anything: the
    // handlers attached above stay attached until Disconnect runs.
    return pluginProperty != nullptr && sampleRateParam != nullptr && aliveParam != nullptr;
}

// The order matters: listeners go first, while the pointers to their providers are still valid,
// then the pointers, then the window and the plug-in, and last the pump and the mapping lists.
void CLoadAudioPluginAction::Disconnect()
{
    if (hostWidget != nullptr)
        hostWidget->GetRootWindowEvents().RemoveNotify(&hostWidgetHandler);
    if (pluginProperty != nullptr)
        pluginProperty->GetValueChangedEventProvider().RemoveNotify(&slotHandler);
    if (mappingProperty != nullptr)
        mappingProperty->GetValueChangedEventProvider().RemoveNotify(&mappingHandler);
    if (customNameString != nullptr)
        customNameString->GetValueChangedEventProvider().RemoveNotify(&customNameHandler);
    if (trackUndoParam != nullptr)
        trackUndoParam->GetValueChangedEventProvider().RemoveNotify(&trackUndoHandler);
    if (bypassParam != nullptr)
        bypassParam->GetValueChangedEventProvider().RemoveNotify(&bypassHandler);
    if (showEditorParam != nullptr)
        showEditorParam->GetValueChangedEventProvider().RemoveNotify(&showEditorHandler);
    if (hPositionParam != nullptr)
        hPositionParam->GetValueChangedEventProvider().RemoveNotify(&positionHandler);
    if (vPositionParam != nullptr)
        vPositionParam->GetValueChangedEventProvider().RemoveNotify(&positionHandler);
    if (aliveParam != nullptr)
        aliveParam->GetValueChangedEventProvider().RemoveNotify(&aliveHandler);
    renameDialog.reset();

    // The pointers are cleared before the window and the plug-in are taken down, so a write
    // attempted during that teardown meets null in WritePlain or WriteGesture and is skipped.
    pluginProperty = nullptr;
    sampleRateParam = maxBlockSizeParam = nullptr;
    connectedInputsParam = connectedOutputsParam = inputBussesParam = outputBussesParam = aliveParam = nullptr;
    hostWidget = nullptr;
    nameString = customNameString = vstPathString = messageString = nullptr;
    errorParam = loadedParam = bypassParam = showEditorParam = hPositionParam = vPositionParam = trackUndoParam =
        nullptr;
    mappingProperty = routingProperty = nullptr;

    // The window goes before the plug-in whose editor it may be showing. The mapping lists are
    // cleared only after ReleasePlugin, because ClearParamMapping resets the names and indicators
    // of the controls.
    DeleteEditorWindow();
    ReleasePlugin();
    parameterPump.Stop();
    mappingControls.clear();
    mappingNames.clear();
    mappingIndicators.clear();
}

// The two handlers are removed before Destroy, so events raised while the native window closes are
// not taken for a close or a move by the user. A caller that wants the close handling has to run
// OnEditorWindowClosed itself.
void CLoadAudioPluginAction::DeleteEditorWindow()
{
    if (editorWindow == nullptr)
        return;
    editorWindow->GetUserCloseEvents().RemoveNotify(&editorClosedHandler);
    editorWindow->GetMoveEvents().RemoveNotify(&editorMovedHandler);
    editorWindow->Destroy();
    editorWindow.reset();
}

// Everything that refers to the plug-in or its parameters is dropped while the action still holds
// its count, and the count is given back after that. The call also works without a plug-in and
// then just resets the state.
void CLoadAudioPluginAction::ReleasePlugin()
{
    learnMode = false;
    StopLearning();
    ClearParamMapping();
    genericEditor.reset();
    genericGUI.reset();
    ownEditorRefused = false;
    // This must come before the plug-in pointer is cleared: GetHostedParams reaches the parameters
    // through it, and with null the handlers would stay registered with the old plug-in.
    ListenToHostedParams(false);
    if (plugin != nullptr) {
        plugin->Release();
        plugin = nullptr;
    }
    // No listener is left to mark: what is marked belongs to the plug-in that went.
    hostedBegins.store(0);
    hostedChanged.store(false);
    hostedEnds.store(0);
    // A gesture the old plug-in left open must not count for the next one. With a leftover depth
    // of 1, the next begin would give 2 and its end 1, so the depth would not reach 0 and nothing
    // would be committed. A commit step still in the queue finds changePending false and does
    // nothing.
    const Core::CAutoLock hold(gestureSection);
    gestureDepth = 0;
    changePending = false;
    pendingInGesture = false;
}

// ---- the slot --------------------------------------------------------------------------------------

Plugin::IAudioPlugin* CLoadAudioPluginAction::GetLoadedPlugin() const noexcept
{
    return plugin != nullptr ? plugin->GetValue() : nullptr;
}

const IAudioPluginPropertyValue* CLoadAudioPluginAction::GetHostedValue() const
{
    if (pluginProperty == nullptr)
        return nullptr;
    const DataModel::Objects::IDynamicPropertyValue& value = pluginProperty->GetValue();
    return Runtime::GetDynamicInterface<IAudioPluginPropertyValue>(&value);
}

Plugin::IProcessorParams* CLoadAudioPluginAction::GetHostedParams() const
{
    Plugin::IAudioPlugin* loaded = GetLoadedPlugin();
    Plugin::IAudioProcessor* processor = loaded != nullptr ? loaded->GetProcessor() : nullptr;
    return processor != nullptr ? processor->GetParams() : nullptr;
}

// GA_ROOT climbs the chain of parent windows, so the result is the top-level window that contains
// the widget, not the widget's direct parent. A widget that has no native window yet gives null as
// well.
HWND CLoadAudioPluginAction::GetHostOwnerWindow() const
{
    if (hostWidget == nullptr || hostWidget->GetHandle() == nullptr)
        return nullptr;
    return ::GetAncestor(hostWidget->GetHandle(), GA_ROOT);
}

// Tells three states of the slot apart: a loaded plug-in, a hosted value whose plug-in could not
// be had (error 1), and no hosted value at all (error 0). It runs on each change of the property
// and once from Connect.
void CLoadAudioPluginAction::OnSlotChanged()
{
    if (pluginProperty == nullptr)
        return;
    // This is read before anything is released, because the steps below may close the window.
    // Without a show-editor parameter, the native window itself tells whether the editor was open.
    const bool editorWasShown = showEditorParam != nullptr
                                    ? showEditorParam->GetValue() != 0.0
                                    : editorWindow != nullptr && editorWindow->GetHandle() != nullptr;
    const IAudioPluginPropertyValue* hosted = GetHostedValue();
    IAudioPluginItem* item = hosted != nullptr ? hosted->GetPlugin() : nullptr;
    // The same item again leaves listeners, mapping and editor untouched. A null item goes on even
    // when nothing was followed before, since an empty or missing plug-in still needs its error,
    // name and loaded states written.
    if (item != nullptr && item == plugin)
        return;

    if (plugin != nullptr) {
        if (editorWindow != nullptr) {
            // An emptied slot loses its window and its stored position, with NoPosition written to
            // both coordinates. When another plug-in takes over, the window object is kept for it
            // and only the old editor is detached, which must happen before ReleasePlugin deletes
            // the generic editor and lets the plug-in go.
            if (item == nullptr) {
                DeleteEditorWindow();
                WriteGesture(hPositionParam, NoPosition);
                WriteGesture(vPositionParam, NoPosition);
                // Called directly because DeleteEditorWindow has already removed the listener that
                // would have led here.
                OnEditorWindowClosed();
            } else {
                editorWindow->SetEditor(nullptr, nullptr, nullptr);
            }
        }
        ReleasePlugin();
    }
    if (item != nullptr) {
        // The action takes its own count, as the item came from the property's value, which may be
        // replaced while the plug-in is still followed. ReleasePlugin gives this count back.
        item->AddRef();
        plugin = item;
    }

    Plugin::IAudioPlugin* loaded = GetLoadedPlugin();
    if (loaded != nullptr) {
        ListenToHostedParams(true);
        WritePlain(errorParam, 0.0);
        Plugin::IAudioProcessor* processor = loaded->GetProcessor();
        // Here the state flows from the plug-in to the parameter, the reverse of OnBypassChanged.
        // Once that handler is attached, this write may come back through it and then sets the
        // bypass state the plug-in already has.
        WritePlain(bypassParam, processor != nullptr && processor->IsBypassed() ? 1.0 : 0.0);
        // Learn mode can still be on here only when the slot held no plug-in before, because
        // ReleasePlugin switches it off.
        if (learnMode)
            StartLearning();
        ApplyParamMapping();
    } else {
        WritePlain(errorParam, hosted != nullptr ? 1.0 : 0.0);
        WritePlain(bypassParam, 0.0);
    }
    UpdateNameDisplay();
    // Written after the error, bypass and name, so whoever reacts to the loaded parameter finds
    // those already set for the new plug-in.
    WritePlain(loadedParam, loaded != nullptr ? 1.0 : 0.0);
    if (loaded != nullptr) {
        // The editor is reopened only if it was shown before and there is a host widget to supply
        // an owner window. Otherwise a window kept from the previous plug-in loses its native
        // window, while the object stays for a later open.
        if (editorWasShown && hostWidget != nullptr)
            OpenEditor(GetHostOwnerWindow());
        else if (editorWindow != nullptr)
            editorWindow->Destroy();
    }
}

// A custom name replaces the product name in the name string, but in the window title it is added
// behind the display prefix. With the prefix "Slot 1: " and the custom name "Bass", the name
// string becomes "Bass" and the title prefix "Slot 1: Bass / "; without a custom name the title
// prefix is just "Slot 1: ".
void CLoadAudioPluginAction::UpdateNameDisplay()
{
    if (nameString == nullptr)
        return;
    if (Plugin::IAudioPlugin* loaded = GetLoadedPlugin()) {
        const char* product = loaded->GetProductInfo().GetName();
        // std::string must not be built from a null pointer, so a product without a name becomes
        // an empty text.
        std::string name = product != nullptr ? product : "";
        std::string title = attributes.displayPrefix.c_str();
        if (customNameString != nullptr) {
            const char* custom = customNameString->GetValue();
            if (custom != nullptr && *custom != '\0') {
                name = custom;
                title += custom;
                title += " / ";
            }
        }
        nameString->SetValue(name.c_str());
        if (editorWindow != nullptr)
            editorWindow->SetTitlePrefix(title.c_str());
    } else if (pluginProperty != nullptr) {
        // A hosted value without a loaded plug-in means the slot is assigned but its plug-in is
        // not available, the same case that sets the error parameter in OnSlotChanged.
        nameString->SetValue(GetHostedValue() != nullptr ? "Plug-In Missing!" : "No Plug-in");
    }
}

void CLoadAudioPluginAction::OnBypassChanged()
{
    Plugin::IAudioPlugin* loaded = GetLoadedPlugin();
    Plugin::IAudioProcessor* processor = loaded != nullptr ? loaded->GetProcessor() : nullptr;
    if (processor != nullptr && bypassParam != nullptr)
        processor->SetBypass(bypassParam->GetValue() != 0.0);
}

void CLoadAudioPluginAction::OnTrackUndoChanged()
{
    if (trackUndoParam != nullptr)
        trackUndo = trackUndoParam->GetValue() != 0.0;
}

DSP::CAudioInitInfo CLoadAudioPluginAction::GetAudioInitInfo() const
{
    DSP::CAudioInitInfo info;
    info.sampleRate = ReadValue(sampleRateParam, 0.0);
    info.maxBlockSize = Core::SaturateToInt32(ReadValue(maxBlockSizeParam, 0.0));
    // The two connected counts fall back to -1, so a missing parameter stays distinct from a real
    // count of 0. The bus counts, the block size and the sample rate fall back to 0.
    info.inputsCount = Core::SaturateToInt32(ReadValue(connectedInputsParam, -1.0));
    info.outputsCount = Core::SaturateToInt32(ReadValue(connectedOutputsParam, -1.0));
    info.inputBusesCount = Core::SaturateToInt32(ReadValue(inputBussesParam, 0.0));
    info.outputBusesCount = Core::SaturateToInt32(ReadValue(outputBussesParam, 0.0));
    return info;
}

// ---- undo tracking of hosted parameter changes -----------------------------------------------------

void CLoadAudioPluginAction::ListenToHostedParams(bool listen)
{
    // The parameters come from the plug-in held at this moment, so adding and removing must both
    // happen while the same plug-in is set. Without a loaded plug-in or a processor the call does
    // nothing.
    Plugin::IProcessorParams* params = GetHostedParams();
    if (params == nullptr)
        return;
    for (int32_t i = 0; i < params->GetCount(); ++i) {
        Plugin::IProcessorParam* param = params->GetItem(i);
        if (param == nullptr)
            continue;
        if (listen) {
            param->GetCaptureEventProvider().AddNotify(hostedBeginEditHandler);
            param->GetValueChangedEventProvider().AddNotify(hostedValueChangedHandler);
            param->GetReleaseEventProvider().AddNotify(hostedEndEditHandler);
            continue;
        }
        param->GetCaptureEventProvider().RemoveNotify(&hostedBeginEditHandler);
        param->GetValueChangedEventProvider().RemoveNotify(&hostedValueChangedHandler);
        param->GetReleaseEventProvider().RemoveNotify(&hostedEndEditHandler);
    }
}

// The step runs the function it was constructed with, not the member passed here, so both
// arguments must name the same function; otherwise the work would depend on the calling thread.
void CLoadAudioPluginAction::RunOnModelThread(CModelStep& step, void (CLoadAudioPluginAction::*member)())
{
    if (invoker == nullptr || invoker->IsInvokerThread())
        (this->*member)();
    else
        step.Execute();
}

// Each exchange reads and clears its mark in one operation, so an event that fires later is kept
// for the next tick. Two begins, several changes and two ends within one tick take the depth from
// 0 to 2, track one change and return to 0 with a single commit. Two begins and one end leave the
// depth at 1, and the commit waits for the remaining end.
void CLoadAudioPluginAction::DeliverHostedEvents()
{
    const int32_t begins = hostedBegins.exchange(0);
    const bool changed = hostedChanged.exchange(false);
    const int32_t ends = hostedEnds.exchange(0);
    for (int32_t k = 0; k < begins; ++k)
        TrackBeginEdit();
    if (changed)
        TrackValueChanged();
    // Ends beyond the open gestures change nothing more.
    for (int32_t k = 0; k < ends; ++k)
        if (TrackEndEdit())
            break;
}

void CLoadAudioPluginAction::TrackBeginEdit()
{
    const Core::CAutoLock hold(gestureSection);
    ++gestureDepth;
    // A change still pending when a gesture opens is handed to that gesture, which keeps
    // RunStateChange from clearing it before the gesture's end.
    if (changePending)
        pendingInGesture = true;
}

// Only the first change starts the state-change step; while changePending is set, later ones
// return early. A long drag thus runs the command once at its start, not once for each value.
void CLoadAudioPluginAction::TrackValueChanged()
{
    {
        const Core::CAutoLock hold(gestureSection);
        // This stands before the early return so that a change inside a gesture is credited to it
        // even when an earlier change is already pending.
        if (gestureDepth > 0)
            pendingInGesture = true;
        if (changePending)
            return;
        changePending = true;
    }
    // The inner block has released gestureSection by now. RunStateChange may run right here and
    // takes the state lock, which must not be taken while gestureSection is held.
    RunOnModelThread(stateChangeStep, &CLoadAudioPluginAction::RunStateChange);
}

bool CLoadAudioPluginAction::TrackEndEdit()
{
    bool ended = false;
    // Read once, so that clearing the flags and starting the commit follow the same answer even if
    // tracking is switched in between.
    const bool tracking = trackUndo;
    {
        const Core::CAutoLock hold(gestureSection);
        // The clamp lets an end without a begin leave the depth at 0 instead of -1, which would
        // swallow the next begin. Such an end also counts as the end of the last gesture.
        gestureDepth = std::max(0, gestureDepth - 1);
        ended = gestureDepth == 0;
        // Without a commit to come, the next change must be heard again.
        if (ended && !tracking)
            changePending = pendingInGesture = false;
    }
    if (ended && tracking)
        RunOnModelThread(commitStep, &CLoadAudioPluginAction::CommitStateChange);
    return ended;
}

// Runs the command for the first change, whatever trackUndo says; that flag gates only the commit
// at the end of a gesture. Inside a gesture changePending stays set afterwards, which is what
// silences the further changes.
void CLoadAudioPluginAction::RunStateChange()
{
    if (stateChangeCommand != nullptr) {
        if (stateLock != nullptr) {
            const Core::CAutoLock hold(*stateLock);
            stateChangeCommand->Execute();
        } else {
            stateChangeCommand->Execute();
        }
    }
    // Outside a gesture nothing would clear the flag again, and a plug-in that never brackets its edits
    // would be heard once only: every change made before this run is covered by it.
    const Core::CAutoLock hold(gestureSection);
    if (!pendingInGesture && gestureDepth == 0)
        changePending = false;
}

void CLoadAudioPluginAction::CommitStateChange()
{
    if (!trackUndo)
        return;
    bool commit = false;
    {
        const Core::CAutoLock hold(gestureSection);
        // A gesture that changed nothing has no pending change and runs no command. If another
        // gesture is open by the time a queued commit runs, this one is not carried out either.
        commit = gestureDepth == 0 && changePending;
        // Both flags are cleared before the command executes, so a change that follows is treated
        // as new and starts its own run.
        changePending = false;
        pendingInGesture = false;
    }
    if (!commit || stateChangeCommand == nullptr)
        return;
    if (stateLock != nullptr) {
        const Core::CAutoLock hold(*stateLock);
        stateChangeCommand->Execute();
    } else {
        stateChangeCommand->Execute();
    }
}

// ---- writes ----------------------------------------------------------------------------------------

void CLoadAudioPluginAction::WritePlain(DataModel::Objects::ICaptureParam* param, double value)
{
    if (param != nullptr)
        param->SetValue(value);
}

void CLoadAudioPluginAction::WriteGesture(DataModel::Objects::ICaptureParam* param, double value)
{
    if (param != nullptr)
        AppEngine::WriteInGesture(*param, value);
}

void CLoadAudioPluginAction::WriteGesture(DataModel::Objects::ICaptureString* string, const char* text)
{
    if (string == nullptr)
        return;
    // Capture and Release must stay paired around the write, or the string would be left in an
    // open gesture.
    string->Capture();
    string->SetValue(text);
    string->Release();
}

} // namespace Pellit::Audio::PluginHost
