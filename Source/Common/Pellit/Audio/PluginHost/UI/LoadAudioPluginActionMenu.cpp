// The slot menu, built from the slot's state at every click, and the commands only it reaches: bypass,
// undo tracking, rename, the audio I/O window, the plug-in's programs and the MIDI routing of the slot.

#include "Common/Pellit/Audio/PluginHost/UI/LoadAudioPluginAction.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Common/Pellit/Audio/DSP/ProcessorIOMap.h"
#include "Common/Pellit/Audio/Plugin/Preset.h"
#include "Common/Pellit/Audio/PluginHost/MIDIRoutingTable.h"
#include "Common/Pellit/Audio/PluginHost/ParamsMappingTable.h"
#include "Common/Pellit/Audio/PluginHost/UI/AudioPluginIOWindow.h"
#include "Common/Pellit/Audio/VST3Host/VST3PluginPropertyValue.h"
#include "Common/Pellit/Audio/VSTHost/VSTPluginPropertyValue.h"
#include "Common/Pellit/DataModel/GUIWidgets/StringFineEditDialog.h"
#include "Common/Pellit/DataModel/Objects/Action.h"
#include "Common/Pellit/DataModel/Objects/ParamInfo.h"
#include "Common/Pellit/GUI/Menu.h"
#include "Common/Pellit/GUI/Object.h"
#include "Common/Pellit/Runtime/ObjectsFactory.h"
#include "Common/Pellit/Serialization/MemDataObject.h"
#include "Platform/User/WinUser.h"

namespace Pellit::Audio::PluginHost {

namespace {

using DataModel::Objects::CAction;
using DataModel::Objects::IDynamicPropertyValue;
using MIDIConnection = CMIDIRoutingTable::MIDIConnection;

// Endpoint types of the routing table.
constexpr int32_t PortType = 0;
// A slot is the destination of an input connection and the source of an output connection. Type
// and index must be compared together, since port 2 and slot 2 share the same number.
constexpr int32_t SlotType = 1;
// Channels count from 1 to 16 as in the menu titles; channel 0 stands for all channels, which is
// why the arrays indexed by channel hold ChannelsCount + 1 marks.
constexpr int32_t ChannelsCount = 16;

// One menu entry for this opening only; the menu owns it.
template <class F>
CAction* MakeEntry(const char* title, F function, bool enabled = true)
{
    // The function runs after the menu builder that made the entry has returned, so it must
    // capture ports, indexes and pointers by copy, not refer to the builder's locals.
    auto* action = new CAction(new Core::TCallCommand<F>(std::move(function)), true);
    action->GetActionInfo().SetName(title);
    action->SetEnabled(enabled);
    return action;
}

uint32_t AddEntry(GUI::IMenu& menu, CAction* entry, bool checked = false)
{
    // The check mark is set through the position AddItem returned, so it lands on this entry
    // whatever the menu already holds.
    const uint32_t position = menu.AddItem(entry, true, nullptr);
    menu.SetItemChecked(position, checked);
    return position;
}

Core::C2DPoint MousePosition()
{
    // Zeroed first, so that a failed GetCursorPos yields the point 0, 0 and not stray values.
    POINT point{};
    ::GetCursorPos(&point);
    return Core::C2DPoint{static_cast<int32_t>(point.x), static_cast<int32_t>(point.y)};
}

const char* NameOf(const DataModel::Objects::ICaptureParam& param)
{
    // A parameter without a name gives an empty string, so callers can build a std::string from
    // the result, which a null pointer would not allow.
    const char* name = param.GetInfo().GetName();
    return name != nullptr ? name : "";
}

int32_t Rounded(const DataModel::Objects::IConstCaptureParam* param)
{
    // Adding 0.5 and cutting the fraction rounds values that are not negative: 1.6 becomes 2.1 and
    // then 2. A missing parameter counts as 0 channels.
    return param != nullptr ? static_cast<int32_t>(param->GetValue() + 0.5) : 0;
}

const CMIDIRoutingTable* RoutingTableOf(DataModel::Objects::ICaptureCustomProperty* property)
{
    // The result is borrowed from the property's value. Null, for a missing property or one
    // without a table, means no connections to CRoutingState and an empty starting table to
    // EditRouting.
    if (property == nullptr)
        return nullptr;
    return static_cast<const CMIDIRoutingTable*>(property->GetValue().GetObject(CMIDIRoutingTable::ClassId));
}

// Edits a copy of the routing table and writes it back, inside a gesture, when the edit changed it. A
// property that holds no table (a skin's new property is empty) is edited as an empty one, as the
// mapping table does.
template <class F>
void EditRouting(DataModel::Objects::ICaptureCustomProperty* property, int32_t slot, F edit)
{
    // Slot -1 means the action has no place in the routing table, so there is no endpoint a
    // connection could name.
    if (property == nullptr || slot == -1)
        return;
    const CMIDIRoutingTable* table = RoutingTableOf(property);
    CMIDIRoutingTable copy = table != nullptr ? CMIDIRoutingTable(*table) : CMIDIRoutingTable();
    // The edit reports whether it changed the copy. Without a change the property is left alone,
    // so choosing a connection that already exists produces no gesture and no new value.
    if (!edit(copy))
        return;
    property->Capture();
    property->SetValue(copy);
    property->Release();
}

// Which ports and channels the routing table connects to this slot.
struct CRoutingState
{
    std::vector<bool> inputs;
    // channels[p][0] marks a connection for all channels and 1 to 16 a single one, while inputs[p]
    // is set by either kind. One connection from port 2 on channel 5 sets inputs[2] and
    // channels[2][5] and leaves channels[2][0] false.
    std::vector<std::array<bool, ChannelsCount + 1>> channels;
    std::vector<bool> outputs;

    CRoutingState(const CMIDIRoutingTable* table, int32_t slot, size_t inputPorts, size_t outputPorts)
        : inputs(inputPorts, false),
          channels(inputPorts),
          outputs(outputPorts, false)
    {
        for (auto& marks : channels)
            marks.fill(false);
        // Without a table the marks stay false, which the menus show as "None".
        if (table == nullptr)
            return;
        for (const MIDIConnection& c : table->GetConnections()) {
            // The table may name ports beyond the current port lists. Such connections are skipped
            // here, as the vectors are indexed without a check of their own.
            if (c.destinationType == SlotType && c.destinationIndex == slot && c.sourceIndex >= 0 &&
                static_cast<size_t>(c.sourceIndex) < inputPorts) {
                // The port is marked before the channel is tested, so a connection with a channel
                // outside 0 to 16 still shows the port as connected.
                inputs[static_cast<size_t>(c.sourceIndex)] = true;
                if (c.channel >= 0 && c.channel <= ChannelsCount)
                    channels[static_cast<size_t>(c.sourceIndex)][static_cast<size_t>(c.channel)] = true;
            }
            // Tested apart from the input case and without an else, since one connection is looked
            // at from both ends.
            if (c.sourceType == SlotType && c.sourceIndex == slot && c.destinationIndex >= 0 &&
                static_cast<size_t>(c.destinationIndex) < outputPorts)
                outputs[static_cast<size_t>(c.destinationIndex)] = true;
        }
    }

    static bool Any(const std::vector<bool>& marks)
    {
        return std::find(marks.begin(), marks.end(), true) != marks.end();
    }
    static bool All(const std::vector<bool>& marks)
    {
        // An empty list counts as all marked, because no false is found. AddMIDIMenus asks only
        // when the port list has entries.
        return std::find(marks.begin(), marks.end(), false) == marks.end();
    }
};

} // namespace

// Three slot states shape the menu: empty, a value whose plug-in is not loaded, and a loaded
// plug-in. The state is read once here, while most commands look up the plug-in or value again
// when they run.
void CLoadAudioPluginAction::Execute()
{
    if (pluginProperty == nullptr || sampleRateParam == nullptr)
        return;
    const IAudioPluginPropertyValue* value = GetHostedValue();
    const bool hasValue = value != nullptr;
    Plugin::IAudioPlugin* loaded = GetLoadedPlugin();
    Plugin::IAudioProcessor* processor = loaded != nullptr ? loaded->GetProcessor() : nullptr;

    GUI::CPopupMenu menu;
    if (hasValue) {
        // ToggleEditor serves all three titles; what differs is the state it meets when it runs.
        const char* editorTitle = loaded == nullptr ? "More Info" : IsEditorShown() ? "Hide Editor" : "Show Editor";
        AddEntry(menu, MakeEntry(editorTitle, [this] { ToggleEditor(); }));
        if (loaded == nullptr) {
            // The value's own class decides which relocate command fits, so a VST slot is not sent
            // to the VST3 one.
            if (value->GetObject(VSTHost::CVSTPluginPropertyValue::ClassId) != nullptr)
                AddEntry(menu, MakeEntry("Relocate...", [this] { RelocateVSTPlugin(); }));
            if (value->GetObject(VST3Host::CVST3PluginPropertyValue::ClassId) != nullptr)
                AddEntry(menu, MakeEntry("Relocate...", [this] { RelocateVST3Plugin(); }));
        }
        // Bypass stays visible but disabled for a plug-in that is not loaded, and its check mark
        // comes from the processor, not from bypassParam.
        AddEntry(menu,
                 MakeEntry(
                     "Bypass", [this] { ToggleBypass(); }, loaded != nullptr),
                 processor != nullptr && processor->IsBypassed());
    }
    if (loaded != nullptr && hasValue) {
        auto* presetsMenu = new GUI::CMenu("Presets");
        Plugin::IPresets* presets = loaded->GetPresets();
        const int32_t count = presets != nullptr ? presets->GetCount() : 0;
        for (int32_t i = 0; i < count; ++i) {
            Plugin::IPreset* preset = presets->GetItem(i);
            // The entry keeps the preset pointer itself, so the plug-in's preset list has to stay
            // alive and unchanged until the menu has closed.
            if (preset != nullptr)
                AddEntry(*presetsMenu, MakeEntry(preset->GetName(), [preset] { preset->Load(); }));
        }
        // A plug-in without presets, or without a preset list, still gets the submenu, but
        // disabled.
        menu.SetItemEnabled(menu.AddSubMenu(presetsMenu, true), count > 0);
    }
    if (loaded != nullptr) {
        AddEntry(menu, MakeEntry("Cut", [this] { CutPlugin(); }));
        AddEntry(menu, MakeEntry("Copy", [this] { CopyPlugin(); }));
        AddEntry(menu, MakeEntry("Center Editor", [this] { CenterEditor(); }));
    }
    if (hasValue)
        menu.AddSeparator();
    AddEntry(menu, MakeEntry("Load VST...", [this] { LoadVSTPlugin(); }));
    AddEntry(menu, MakeEntry("Load VST3...", [this] { LoadVST3Plugin(); }));
    // Asked once, so both paste entries agree. "Paste with Map" further needs a parameter map to
    // paste, and appears only where there is a mapping property to receive it.
    const bool canPaste = CanPastePlugin();
    AddEntry(menu, MakeEntry(
                       "Paste", [this] { PastePlugin(); }, canPaste));
    if (mappingProperty != nullptr)
        AddEntry(menu, MakeEntry(
                           "Paste with Map", [this] { PastePluginWithMap(); }, canPaste && CanPasteParamsMap()));
    if (hasValue)
        AddEntry(menu, MakeEntry("No Plug-in", [this] { RemovePlugin(); }), false);
    menu.AddSeparator();
    if (loaded != nullptr) {
        // Both tables address the plug-in by its slot index, so with index -1 neither submenu can
        // tell which rows are its own.
        if (mappingProperty != nullptr && propertyIndex != -1 && hasValue)
            AddParamsMapMenu(menu);
        if (routingProperty != nullptr && propertyIndex != -1)
            AddMIDIMenus(menu);
        AddEntry(menu, MakeEntry("Audio I/O...", [this] { EditAudioIO(); }));
        menu.AddSeparator();
        if (customNameString != nullptr && nameString != nullptr)
            AddEntry(menu, MakeEntry("Rename...", [this] { RenamePlugin(); }));
    }
    AddEntry(menu, MakeEntry("Track Undo", [this] { ToggleTrackUndo(); }), trackUndo);
    if (hostWidget == nullptr)
        return;
    // Stored before the menu runs, because RenamePlugin, started from an entry, places its dialog
    // at this point.
    menuPosition = MousePosition();
    menu.Track(*hostWidget, menuPosition);
}

// Needs a mappingProperty, which Execute has checked. Each parameter's title shows its assignment:
// "Cutoff" mapped by item 3 reads "Cutoff (Volume)" when control 3 is named Volume, and "Cutoff
// (Assign # 3)" when there is no such control.
void CLoadAudioPluginAction::AddParamsMapMenu(GUI::IMenu& menu)
{
    Plugin::IProcessorParams* params = GetHostedParams();
    // No parameters means n is 0: the loop adds nothing and the whole submenu is disabled at the
    // end, including its three commands.
    const int32_t n = params != nullptr ? params->GetCount() : 0;
    const CParamsMappingTable* table =
        static_cast<const CParamsMappingTable*>(mappingProperty->GetValue().GetObject(CParamsMappingTable::ClassId));
    auto* sub = new GUI::CMenu("Params Map");
    AddEntry(*sub, MakeEntry("Map All Params", [this] { MapAllParams(); }));
    AddEntry(*sub, MakeEntry(learnMode ? "Learn Mode (On)" : "Learn Mode (Off)", [this] { ToggleLearnMode(); }),
             learnMode);
    // Index -1 names no parameter and stands for all of them; the entries below pass their own
    // index to the same method.
    AddEntry(*sub, MakeEntry("Reset All Assignments", [this] { ToggleParamMapping(-1); }));
    sub->AddSeparator();
    bool anyMapped = false;
    for (int32_t i = 0; i < n; ++i) {
        Plugin::IProcessorParam* param = params->GetItem(i);
        if (param == nullptr)
            continue;
        // A later item overrides an earlier one.
        int32_t item = -1;
        // The loop has no break, so the last match stays: with items 1 and 4 both on parameter i,
        // item ends as 4. The slot index must match too, as the table also holds rows of other
        // slots.
        if (table != nullptr)
            for (size_t k = 0; k < table->items.size(); ++k)
                if (table->items[k].pluginPropIndex == propertyIndex && table->items[k].paramIndex == i)
                    item = static_cast<int32_t>(k);
        std::string title = NameOf(*param);
        if (item >= 0) {
            const size_t k = static_cast<size_t>(item);
            // A mapping item and its control share an index. The control list can be shorter than
            // the table or hold null, so both are tested before the name is read.
            if (k < mappingControls.size() && mappingControls[k] != nullptr)
                title += std::string(" (") + NameOf(*mappingControls[k]) + ")";
            else
                title += " (Assign # " + std::to_string(item) + ")";
            anyMapped = true;
        }
        AddEntry(*sub, MakeEntry(title.c_str(), [this, i] { ToggleParamMapping(i); }), item >= 0);
    }
    const uint32_t position = menu.AddSubMenu(sub, true);
    menu.SetItemEnabled(position, n > 0);
    menu.SetItemChecked(position, anyMapped);
}

// The marks are taken once from the table and decide both the check marks and whether an entry
// connects or disconnects. This works because the menu is rebuilt at each opening.
void CLoadAudioPluginAction::AddMIDIMenus(GUI::IMenu& menu)
{
    const std::vector<Core::CCharString>& inputPorts = attributes.midiInputPorts;
    const std::vector<Core::CCharString>& outputPorts = attributes.midiOutputPorts;
    const CRoutingState state(RoutingTableOf(routingProperty), propertyIndex, inputPorts.size(), outputPorts.size());
    if (!inputPorts.empty()) {
        auto* sub = new GUI::CMenu("MIDI Input");
        AddEntry(*sub,
                 MakeEntry("None",
                           [this] {
                               DisconnectMIDIInput(MIDIInSpec{-1, 0});
                           }),
                 !CRoutingState::Any(state.inputs));
        // Checked when each port has some connection. With two ports, one on all channels and one
        // on channel 3 alone, "All Inputs" is checked although choosing it would still add a
        // connection.
        AddEntry(*sub,
                 MakeEntry("All Inputs",
                           [this] {
                               ConnectMIDIInput(MIDIInSpec{-1, 0});
                           }),
                 CRoutingState::All(state.inputs));
        sub->AddSeparator();
        for (size_t p = 0; p < inputPorts.size(); ++p) {
            const int32_t port = static_cast<int32_t>(p);
            auto* portMenu = new GUI::CMenu(inputPorts[p].c_str());
            AddEntry(*portMenu,
                     MakeEntry("None",
                               [this, port] {
                                   DisconnectMIDIInput(MIDIInSpec{port, 0});
                               }),
                     !state.inputs[p]);
            // Checked by the channel 0 connection alone; sixteen single-channel connections do not
            // check it.
            AddEntry(*portMenu,
                     MakeEntry("All Channels",
                               [this, port] {
                                   ConnectMIDIInput(MIDIInSpec{port, 0});
                               }),
                     state.channels[p][0]);
            portMenu->AddSeparator();
            for (int32_t channel = 1; channel <= ChannelsCount; ++channel) {
                const bool marked = state.channels[p][static_cast<size_t>(channel)];
                const std::string title = "Channel " + std::to_string(channel);
                const MIDIInSpec input{port, channel};
                // A marked channel offers its removal and an unmarked one its connection, so each
                // entry works as a toggle without reading the table again.
                if (marked)
                    AddEntry(*portMenu, MakeEntry(title.c_str(), [this, input] { DisconnectMIDIInput(input); }), true);
                else
                    AddEntry(*portMenu, MakeEntry(title.c_str(), [this, input] { ConnectMIDIInput(input); }));
            }
            sub->SetItemChecked(sub->AddSubMenu(portMenu, true), state.inputs[p]);
        }
        menu.SetItemChecked(menu.AddSubMenu(sub, true), CRoutingState::Any(state.inputs));
    }
    // Outputs have no channel level: their connections are made with channel 0.
    if (!outputPorts.empty()) {
        auto* sub = new GUI::CMenu("MIDI Output");
        AddEntry(*sub, MakeEntry("None", [this] { DisconnectMIDIOutput(-1); }), !CRoutingState::Any(state.outputs));
        AddEntry(*sub, MakeEntry("All Outputs", [this] { ConnectMIDIOutput(-1); }), CRoutingState::All(state.outputs));
        sub->AddSeparator();
        for (size_t p = 0; p < outputPorts.size(); ++p) {
            const int32_t port = static_cast<int32_t>(p);
            if (state.outputs[p])
                AddEntry(*sub, MakeEntry(outputPorts[p].c_str(), [this, port] { DisconnectMIDIOutput(port); }), true);
            else
                AddEntry(*sub, MakeEntry(outputPorts[p].c_str(), [this, port] { ConnectMIDIOutput(port); }));
        }
        menu.SetItemChecked(menu.AddSubMenu(sub, true), CRoutingState::Any(state.outputs));
    }
}

void CLoadAudioPluginAction::ToggleBypass()
{
    Plugin::IAudioPlugin* loaded = GetLoadedPlugin();
    Plugin::IAudioProcessor* processor = loaded != nullptr ? loaded->GetProcessor() : nullptr;
    if (processor == nullptr)
        return;
    // The new state is the opposite of what the processor reports at this moment, and the
    // parameter is then set to match it.
    const bool bypass = !processor->IsBypassed();
    processor->SetBypass(bypass);
    WritePlain(bypassParam, bypass ? 1.0 : 0.0);
}

void CLoadAudioPluginAction::ToggleTrackUndo()
{
    // The field flips first and the parameter receives the result; the next menu takes its check
    // mark from the field.
    trackUndo = !trackUndo;
    WriteGesture(trackUndoParam, trackUndo ? 1.0 : 0.0);
}

void CLoadAudioPluginAction::RenamePlugin()
{
    if (customNameString == nullptr || hostWidget == nullptr)
        return;
    // The old dialog is destroyed before the new one is built. Assignment alone would build the
    // new one first, and two dialogs would be bound to the same string for a moment.
    renameDialog.reset();
    renameDialog = std::make_unique<DataModel::GUIWidgets::CGUISysStringFineEditDialog>(*customNameString);
    renameDialog->SetEditBoxWidth(120);
    // Kept hidden until it has been created and moved, so it does not flash up elsewhere before
    // reaching the menu's position.
    renameDialog->SetVisible(false);
    if (!renameDialog->Create(hostWidget->GetRootWindowHandle()))
        return;
    renameDialog->SetPosition(menuPosition);
    renameDialog->BringToFront();
    renameDialog->SetVisible(true);
    renameDialog->RunModal(false);
}

// The user edits a copy of the I/O map. A changed map goes into a second value, rebuilt from the
// serialized current one, which then replaces the slot's value in one gesture.
void CLoadAudioPluginAction::EditAudioIO()
{
    const IAudioPluginPropertyValue* value = GetHostedValue();
    if (value == nullptr)
        return;
    DSP::CProcessorIOMap map(value->GetIOMap());
    // The larger count serves both directions: 2 connected inputs and 6 connected outputs open the
    // window with 6 host channels on each side.
    const int32_t hostChannels = std::max(Rounded(connectedInputsParam), Rounded(connectedOutputsParam));
    Plugin::IAudioPlugin* loaded = GetLoadedPlugin();
    CAudioPluginIOWindow window(map, loaded != nullptr ? loaded->GetProcessor() : nullptr, hostChannels, hostChannels);
    Core::CCharString title;
    if (customNameString != nullptr && customNameString->GetValue() != nullptr && *customNameString->GetValue() != '\0')
        title = customNameString->GetValue();
    else
        value->GetPluginName(title);
    window.SetTitle((std::string(title.c_str()) + " Audio I/O").c_str());
    // A cancelled window and an unchanged map both end here, so the plug-in is not rebuilt for
    // nothing.
    if (!window.ShowModal(hostWidget) || map == value->GetIOMap())
        return;
    // A new value with its own plug-in instance: the audio thread may be running the current one.
    Serialization::CMemDataObject saved;
    if (!value->Serialize(saved))
        return;
    std::unique_ptr<IDynamicPropertyValue> made(
        Runtime::CreateRuntimeObjectAs<IDynamicPropertyValue>(value->GetClassID()));
    if (made == nullptr)
        return;
    // Has to come before DeSerialize, since reading the data is what brings up the plug-in, as the
    // check below relies on.
    PrepareNewValue(*made);
    made->DeSerialize(saved);
    auto* rebuilt = static_cast<IAudioPluginPropertyValue*>(made->GetObject(IAudioPluginPropertyValue::InterfaceId));
    if (rebuilt == nullptr)
        return;
    // A rebuild that could not load the plug-in again would empty a working slot.
    if (value->GetPlugin() != nullptr && rebuilt->GetPlugin() == nullptr)
        return;
    // Set after DeSerialize, because the saved data was taken from the current value and so
    // describes the old map.
    rebuilt->SetIOMap(map);
    pluginProperty->Capture();
    pluginProperty->SetValue(*made);
    pluginProperty->Release();
}

void CLoadAudioPluginAction::DisconnectMIDIInput(MIDIInSpec input)
{
    const int32_t slot = propertyIndex;
    // The lambda captures by reference, which holds because EditRouting runs it before returning.
    // Port -1, from "None", is passed on as it is, in one call.
    EditRouting(routingProperty, slot, [&](CMIDIRoutingTable& table) {
        return table.RemoveConnections(MIDIConnection(PortType, input.port, SlotType, slot, input.channel));
    });
}

void CLoadAudioPluginAction::ConnectMIDIInput(MIDIInSpec input)
{
    const int32_t slot = propertyIndex;
    const int32_t ports = static_cast<int32_t>(attributes.midiInputPorts.size());
    EditRouting(routingProperty, slot, [&](CMIDIRoutingTable& table) {
        if (input.port != -1)
            return table.AddConnection(MIDIConnection(PortType, input.port, SlotType, slot, input.channel));
        bool changed = false;
        // AddConnection stands left of ||, so it runs for each port even after changed has become
        // true. All ports are added to one copy and so written in one gesture.
        for (int32_t port = 0; port < ports; ++port)
            changed = table.AddConnection(MIDIConnection(PortType, port, SlotType, slot, input.channel)) || changed;
        return changed;
    });
}

void CLoadAudioPluginAction::DisconnectMIDIOutput(int32_t port)
{
    const int32_t slot = propertyIndex;
    EditRouting(routingProperty, slot, [&](CMIDIRoutingTable& table) {
        // The mirror of the input case: the slot is now the source and the port the destination,
        // and the channel is 0.
        return table.RemoveConnections(MIDIConnection(SlotType, slot, PortType, port, 0));
    });
}

void CLoadAudioPluginAction::ConnectMIDIOutput(int32_t port)
{
    const int32_t slot = propertyIndex;
    const int32_t ports = static_cast<int32_t>(attributes.midiOutputPorts.size());
    EditRouting(routingProperty, slot, [&](CMIDIRoutingTable& table) {
        if (port != -1)
            return table.AddConnection(MIDIConnection(SlotType, slot, PortType, port, 0));
        bool changed = false;
        // As for inputs, the call comes before || so that no port is skipped.
        for (int32_t p = 0; p < ports; ++p)
            changed = table.AddConnection(MIDIConnection(SlotType, slot, PortType, p, 0)) || changed;
        return changed;
    });
}

} // namespace Pellit::Audio::PluginHost
