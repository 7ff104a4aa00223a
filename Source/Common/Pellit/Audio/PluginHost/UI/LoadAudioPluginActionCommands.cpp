// The slot menu's commands that put a hosted plug-in into the slot, point a missing one at its moved
// file, empty the slot and move its plug-in through the clipboard. None touches a running plug-in: each
// builds or edits a slot value and writes it to the slot's custom property, and the slot change follows.

#include "Common/Pellit/Audio/PluginHost/UI/LoadAudioPluginAction.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Common/Pellit/Audio/Plugin/HostingFunctions.h"
#include "Common/Pellit/Audio/PluginHost/ParamsMappingTable.h"
#include "Common/Pellit/Audio/PluginHost/UI/PluginEditorWindow.h"
#include "Common/Pellit/Audio/VST3Host/VST3PluginPropertyValue.h"
#include "Common/Pellit/Audio/VSTHost/VSTPluginPropertyValue.h"
#include "Common/Pellit/Core/DynamicVector.h"
#include "Common/Pellit/DataModel/Objects/CustomPropertyInfo.h"
#include "Common/Pellit/DataModel/Objects/EmptyDynamicPropertyValue.h"
#include "Common/Pellit/GUI/Dialogs/DropDownDialog.h"
#include "Common/Pellit/GUI/Dialogs/FileDialogs.h"
#include "Common/Pellit/GUI/Object.h"
#include "Common/Pellit/GUI/Win32/MessageBoxes.h"
#include "Common/Pellit/Serialization/ObjectClipboard.h"
#include "Common/Pellit/Serialization/VectorSerializer.h"
#include "Common/Pellit/System/Clipboard.h"

namespace Pellit::Audio::PluginHost {

namespace {

// The application id of every clipboard entry of a slot.
constexpr const char* SlotClipboardId = "{A4DF3AE3-ED5B-4804-9290-FDBC9350A708}";
// Both data type names are part of the clipboard format: the copy and paste commands must use the
// same spelling, or a copied name or map is no longer found.
constexpr const char* PluginNameDataType = "PluginName";
constexpr const char* ParamsMapDataType = "PluginParamsMap";
constexpr const char* ParamsMapPrefix = "item";
constexpr const char* Bits = "64-bit ";
constexpr const char* BitsSuffix = " (64-bit)";
constexpr const char* ShellPrompt = "Please select the plug-in to insert:";

using CParamList = Core::TDynamicVector<int32_t>;

// Keeps the system clipboard open across several operations, so that they share one opening.
class CClipboardScope
{
public:
    // A failed opening is remembered, so the destructor closes the clipboard only if this object
    // opened it.
    CClipboardScope() : open(System::CClipboard::GetInstance().Open()) {}
    ~CClipboardScope()
    {
        if (open)
            System::CClipboard::GetInstance().Close();
    }
    // A copy would close the same opening a second time, so copying is ruled out.
    CClipboardScope(const CClipboardScope&) = delete;
    CClipboardScope& operator=(const CClipboardScope&) = delete;

private:
    bool open;
};

// Returns a fresh wrapper around the one system clipboard; nothing is kept in the wrapper between
// commands, so each command can make its own.
Serialization::CObjectClipboard SlotClipboard()
{
    return Serialization::CObjectClipboard(&System::CClipboard::GetInstance());
}

std::string PluginNameFormat()
{
    // The format name arrives as an array the caller has to free; the holder frees it after the
    // return value has been built from it.
    std::unique_ptr<char[]> name(Serialization::CObjectClipboard::MakeFormatName(SlotClipboardId, PluginNameDataType));
    return name.get();
}

HWND OwnerWindow(GUI::IWidget* widget) { return widget != nullptr ? widget->GetRootWindowHandle() : nullptr; }

// The chosen path, or empty after Cancel.
std::string RunFileDialog(GUI::Dialogs::CFileDialog& dialog, GUI::IWidget* owner)
{
    char* chosen = nullptr;
    const bool ok = dialog.Run(owner, &chosen);
    // Taken over before the result is looked at, so the buffer is freed after Cancel as well. The
    // returned string is a copy made while the buffer still exists.
    std::unique_ptr<char[]> held(chosen);
    return ok && chosen != nullptr ? std::string(chosen) : std::string();
}

void PrepareOpenDialog(GUI::Dialogs::CFileOpenDialog& dialog, const std::string& title, const std::string& folder,
                       const std::string& description, const std::string& pattern)
{
    dialog.SetTitle(title.c_str());
    dialog.SetFileMustExist(true);
    dialog.SetInitialDirectory(folder.c_str());
    dialog.AddFilter(description.c_str(), pattern.c_str());
}

// The VST path string's folder when the skin names one, else the VST 2 plug-ins folder.
std::string VSTStartFolder(DataModel::Objects::ICaptureString* vstPath)
{
    // Only a missing string object selects the default folder. An object without text gives an
    // empty folder instead.
    if (vstPath == nullptr)
        return VSTHost::CVSTPluginPropertyValue().GetPluginsFolder();
    const char* text = vstPath->GetValue();
    return text != nullptr ? text : "";
}

// The index the user chose among the names, or -1 after Cancel.
int32_t ChooseSubPlugin(GUI::IWidget& owner, const char* title, const std::vector<const char*>& names)
{
    GUI::Dialogs::CDropDownDialog dialog;
    dialog.SetTitle(title);
    dialog.SetMessage(ShellPrompt);
    for (const char* name : names)
        dialog.AddItem(name);
    if (!dialog.Create(owner.GetRootWindowHandle()))
        return -1;
    int32_t index = -1;
    // The range check lets callers index their own list with the result directly; a dialog closed
    // with nothing selected counts as Cancel.
    if (!dialog.RunModal(index) || index < 0 || index >= static_cast<int32_t>(names.size()))
        return -1;
    return index;
}

// The kind brings its own full stop, so a plug-in named Foo gives: Could not load "Foo", then a
// request to check that it is a compatible 64-bit VST plug-in. Without an owner widget the failure
// stays silent.
void ShowLoadFailure(GUI::IWidget* owner, const IAudioPluginPropertyValue& value, const char* kind)
{
    if (owner == nullptr)
        return;
    Core::CCharString name;
    value.GetPluginName(name);
    const std::string text = std::string("Could not load ") + "\"" + name.c_str() + "\"" +
                             "\n\nPlease check that this is a compatible " + Bits + kind;
    GUI::Win32::ShowErrorMessage(OwnerWindow(owner), text.c_str(), "Error Loading the Plug-In");
}

// The lookup by class id is what makes the unchecked cast valid: Value has to be the class that
// its ClassId identifies. Null means the slot has no property or holds no value of that class, and
// the relocate commands then do nothing.
template <class Value>
const Value* SlotValueOf(DataModel::Objects::ICaptureCustomProperty* property)
{
    if (property == nullptr)
        return nullptr;
    return static_cast<const Value*>(property->GetValue().GetObject(Value::ClassId));
}

// Asks for the moved file of a missing plug-in until it reloads or the user cancels.
template <class Value>
bool RelocateLoop(Value& copy, GUI::IWidget* owner, const std::string& folder, const char* kind,
                  const std::string& pattern)
{
    Core::CCharString shown;
    // Taken once before the first attempt, so the title and each error message show the same name
    // however often a reload fails.
    const std::string nameText = std::string(copy.GetPluginName(shown).c_str()) + BitsSuffix;
    GUI::Dialogs::CFileOpenDialog dialog;
    PrepareOpenDialog(dialog, "Locate " + nameText, folder, std::string(kind) + BitsSuffix, pattern);
    for (;;) {
        const std::string path = RunFileDialog(dialog, owner);
        if (path.empty())
            return false;
        // Only the caller's copy is reloaded. The callers write it to the slot after a true
        // result, so wrong files followed by Cancel leave the slot as it was.
        if (copy.ReloadPlugin(path.c_str()))
            return true;
        const std::string text = std::string("Could not reload ") + "\"" + nameText + "\"" +
                                 " from this file.\n\nPlease select a compatible plug-in.";
        GUI::Win32::ShowErrorMessage(OwnerWindow(owner), text.c_str(), "Error Relocating the Plug-In");
    }
}

const CParamsMappingTable* MappingTableOf(DataModel::Objects::ICaptureCustomProperty* property)
{
    if (property == nullptr)
        return nullptr;
    return static_cast<const CParamsMappingTable*>(property->GetValue().GetObject(CParamsMappingTable::ClassId));
}

} // namespace

// Has to run before a value loads or pastes its plug-in. Without a slot property the description
// is null and the connection is made without it.
void CLoadAudioPluginAction::PrepareNewValue(Runtime::IDynamicObject& value)
{
    const DSP::CAudioInitInfo info = GetAudioInitInfo();
    const DataModel::Objects::IConstCustomPropertyInfo* description =
        pluginProperty != nullptr ? &pluginProperty->GetInfo() : nullptr;
    Plugin::ConnectHostedValue(value, description, namedObjects, &info);
}

// The common end of both load commands. A value equal to the one in the slot returns early, which
// keeps the parameter mappings, the custom name and the editor as they are.
void CLoadAudioPluginAction::InstallValue(IAudioPluginPropertyValue& value)
{
    if (pluginProperty == nullptr || value.IsEqual(pluginProperty->GetValue()))
        return;
    // Index -1 releases the mappings of this slot. They refer to parameters by index, and under
    // the new plug-in the same index would mean a different parameter.
    MapParameterAndCommit(-1);
    if (customNameString != nullptr)
        customNameString->SetValue("");
    pluginProperty->Capture();
    pluginProperty->SetValue(value);
    pluginProperty->Release();
    ShowEditorUnlessOpen();
}

void CLoadAudioPluginAction::ShowEditorUnlessOpen()
{
    if (editorWindow == nullptr || !editorWindow->IsCreated())
        ShowEditorOrReportMissing(true, true);
}

void CLoadAudioPluginAction::LoadVSTPlugin()
{
    if (pluginProperty == nullptr)
        return;
    const std::string description = std::string("VST Plug-In") + BitsSuffix;
    const std::string folder = VSTStartFolder(vstPathString);
    GUI::Dialogs::CFileOpenDialog dialog;
    // Modules of this platform carry its own extension: a "*.dll" filter would hide every one of them.
    PrepareOpenDialog(dialog, "Open " + description, folder, description,
                      std::string("*.") + VSTHost::CVSTPluginPropertyValue::ModuleExtension);
    const std::string path = RunFileDialog(dialog, hostWidget);
    if (path.empty())
        return;
    // Stays 0 when the file lists fewer than two plug-ins or there is no widget to ask with;
    // LoadPlugin then gets 0 as the id.
    int32_t pluginID = 0;
    const std::vector<VSTHost::VSTShellPluginInfo> plugins = VSTHost::ListVSTPlugins(path.c_str());
    if (plugins.size() >= 2 && hostWidget != nullptr) {
        // The names point into the strings of the listed entries, so that list must stay unchanged
        // until the dialog has returned. The chosen index fits both lists: picking the second of
        // three names gives 1, and entry 1 supplies the id.
        std::vector<const char*> names;
        for (const VSTHost::VSTShellPluginInfo& entry : plugins)
            names.push_back(entry.name.c_str());
        const int32_t chosen = ChooseSubPlugin(*hostWidget, "VST Plug-In Shell - Select", names);
        if (chosen < 0)
            return;
        pluginID = plugins[static_cast<size_t>(chosen)].id;
    }
    VSTHost::CVSTPluginPropertyValue value;
    PrepareNewValue(value);
    // The value is still a local object here, so a failed load is reported and dropped while the
    // slot keeps its present plug-in, mappings and name.
    if (!value.LoadPlugin(path.c_str(), pluginID)) {
        ShowLoadFailure(hostWidget, value, "VST plug-in.");
        return;
    }
    InstallValue(value);
}

void CLoadAudioPluginAction::LoadVST3Plugin()
{
    if (pluginProperty == nullptr)
        return;
    const std::string description = std::string("VST3 Plug-In") + BitsSuffix;
    GUI::Dialogs::CFileOpenDialog dialog;
    PrepareOpenDialog(dialog, "Open " + description, VST3Host::CVST3PluginPropertyValue::GetDefaultPluginsFolder(),
                      description, "*.vst3");
    const std::string path = RunFileDialog(dialog, hostWidget);
    if (path.empty())
        return;
    Steinberg::FUID classId;
    const std::vector<VST3Host::VST3ClassEntry> classes = VST3Host::ListVST3Classes(path.c_str());
    // Asks only when there is a real choice and a widget to own the dialog. Otherwise the first
    // class is taken, also from a file with several; with no class listed the default-constructed
    // id goes to LoadPlugin.
    if (classes.size() >= 2 && hostWidget != nullptr) {
        std::vector<const char*> names;
        for (const VST3Host::VST3ClassEntry& entry : classes)
            names.push_back(entry.name.c_str());
        const int32_t chosen = ChooseSubPlugin(*hostWidget, "VST3 Plug-In Shell - Select", names);
        if (chosen < 0)
            return;
        classId = classes[static_cast<size_t>(chosen)].classId;
    } else if (!classes.empty()) {
        classId = classes.front().classId;
    }
    VST3Host::CVST3PluginPropertyValue value;
    PrepareNewValue(value);
    if (!value.LoadPlugin(path.c_str(), classId)) {
        ShowLoadFailure(hostWidget, value, "VST3 plug-in.");
        return;
    }
    InstallValue(value);
}

// Unlike a load, this keeps the mappings and the custom name, because the slot still holds the
// same plug-in and only its file has moved.
void CLoadAudioPluginAction::RelocateVSTPlugin()
{
    const auto* current = SlotValueOf<VSTHost::CVSTPluginPropertyValue>(pluginProperty);
    if (current == nullptr)
        return;
    // The reload works on a copy because the slot's own value is const here and changes only
    // through SetValue.
    VSTHost::CVSTPluginPropertyValue copy(*current);
    const std::string folder = VSTStartFolder(vstPathString);
    if (!RelocateLoop(copy, hostWidget, folder, "VST Plug-In",
                      std::string("*.") + VSTHost::CVSTPluginPropertyValue::ModuleExtension))
        return;
    pluginProperty->Capture();
    pluginProperty->SetValue(copy);
    pluginProperty->Release();
}

void CLoadAudioPluginAction::RelocateVST3Plugin()
{
    const auto* current = SlotValueOf<VST3Host::CVST3PluginPropertyValue>(pluginProperty);
    if (current == nullptr)
        return;
    VST3Host::CVST3PluginPropertyValue copy(*current);
    if (!RelocateLoop(copy, hostWidget, VST3Host::CVST3PluginPropertyValue::GetDefaultPluginsFolder(), "VST3 Plug-In",
                      "*.vst3"))
        return;
    pluginProperty->Capture();
    pluginProperty->SetValue(copy);
    pluginProperty->Release();
}

void CLoadAudioPluginAction::RemovePlugin()
{
    if (pluginProperty == nullptr)
        return;
    // The mappings go while the slot still holds the plug-in they belong to; the empty value
    // follows last.
    MapParameterAndCommit(-1);
    if (customNameString != nullptr)
        customNameString->SetValue("");
    const DataModel::Objects::CEmptyDynamicPropertyValue empty;
    pluginProperty->Capture();
    pluginProperty->SetValue(empty);
    pluginProperty->Release();
}

void CLoadAudioPluginAction::CutPlugin()
{
    // The copy has to come first: RemovePlugin releases the mappings and clears the custom name
    // that CopyPlugin reads.
    CopyPlugin();
    RemovePlugin();
}

// Writes up to three entries: the plug-in value, the custom name and the list of mapped parameter
// indices. The last two are optional, and the paste commands cope without them.
void CLoadAudioPluginAction::CopyPlugin()
{
    const IAudioPluginPropertyValue* value = GetHostedValue();
    if (value == nullptr)
        return;
    const CClipboardScope scope;
    Serialization::CObjectClipboard clipboard = SlotClipboard();
    // What an earlier copy left (a name, a map) must not travel with this plug-in.
    clipboard.Clear();
    clipboard.CopyTyped(value, IAudioPluginPropertyValue::InterfaceId, SlotClipboardId);
    if (customNameString != nullptr && customNameString->GetValue() != nullptr) {
        const char* name = customNameString->GetValue();
        const size_t length = std::strlen(name);
        // The stored size includes the terminating NUL, so the limit keeps length + 1 within
        // int32_t. An empty name is stored as a single NUL byte.
        if (length < static_cast<size_t>(INT32_MAX))
            System::CClipboard::GetInstance().SetData(name, static_cast<int32_t>(length + 1),
                                                      PluginNameFormat().c_str());
    }
    const CParamsMappingTable* table = MappingTableOf(mappingProperty);
    // Without a table or a valid index for this slot no mapping can be attributed to it, so the
    // plug-in is copied without a map.
    if (table == nullptr || propertyIndex == -1)
        return;
    // Unset items of this slot name no parameter: pasting one would release every mapping.
    std::vector<int32_t> mapped;
    // The table is shared by several slots, so items are filtered by slot. With propertyIndex 2,
    // the pairs of slot and parameter (2, 5), (1, 7), (2, -1) and (2, 9) give the list 5, 9.
    for (const CParamsMappingTable::PluginParamIndex& item : table->items)
        if (item.pluginPropIndex == propertyIndex && item.paramIndex >= 0)
            mapped.push_back(item.paramIndex);
    // No empty map is written. As the clipboard was cleared above, CanPasteParamsMap then finds no
    // map for this copy.
    if (mapped.empty())
        return;
    CParamList list;
    list.SetCount(static_cast<int32_t>(mapped.size()), true);
    for (size_t i = 0; i < mapped.size(); ++i)
        list.data[i] = mapped[i];
    // The writer works from the address of the list, which must therefore outlive the copy.
    // PastePluginWithMap reads with the same prefix, and the two have to match.
    const Serialization::TVectorSerializer<CParamList> writer(&list, ParamsMapPrefix);
    clipboard.Copy(&writer, ParamsMapDataType, SlotClipboardId);
}

bool CLoadAudioPluginAction::CanPastePlugin()
{
    // Asks for the same interface id and application id under which CopyPlugin stores the value.
    return SlotClipboard().IsObjectAvailable(IAudioPluginPropertyValue::InterfaceId, SlotClipboardId);
}

bool CLoadAudioPluginAction::CanPasteParamsMap()
{
    return SlotClipboard().IsDataAvailable(ParamsMapDataType, SlotClipboardId);
}

void CLoadAudioPluginAction::PastePlugin() { PasteValue(); }

// Returns true only after the pasted value has been written to the slot; PastePluginWithMap relies
// on this before it maps anything.
bool CLoadAudioPluginAction::PasteValue()
{
    if (pluginProperty == nullptr)
        return false;
    // Declared outside the block because both results are used after the clipboard has been
    // closed.
    std::unique_ptr<IAudioPluginPropertyValue> value;
    std::string name;
    {
        // Everything is read under one opening; the clipboard is closed again before the slot changes.
        const CClipboardScope scope;
        Serialization::CObjectClipboard clipboard = SlotClipboard();
        // Pasting takes two steps: this one only creates the object, and Paste fills it further
        // down, which leaves room to prepare it in between. The holder owns the object on every
        // return path.
        value.reset(static_cast<IAudioPluginPropertyValue*>(
            clipboard.CreatePastedObject(IAudioPluginPropertyValue::InterfaceId, SlotClipboardId)));
        if (value == nullptr)
            return false;
        // Prepared first: the plug-in folders that the pasted path is checked against come with it.
        PrepareNewValue(*value);
        if (!clipboard.Paste(value.get(), IAudioPluginPropertyValue::InterfaceId, SlotClipboardId))
            return false;
        // The name is optional. Without it the string stays empty and the slot's former custom
        // name is cleared below.
        const std::unique_ptr<Core::IConstBuffer> data(
            System::CClipboard::GetInstance().GetData(PluginNameFormat().c_str()));
        if (data != nullptr && data->GetData() != nullptr) {
            // Any program may have written the block: read no further than its size or its first NUL.
            const char* text = static_cast<const char*>(data->GetData());
            // A block of 8 bytes holding Lead, a NUL and three more bytes gives the 4 characters
            // before the NUL; a block of 4 bytes without a NUL is taken whole.
            const void* end = std::memchr(text, '\0', data->GetSize());
            name.assign(text,
                        end != nullptr ? static_cast<size_t>(static_cast<const char*>(end) - text) : data->GetSize());
        }
    }
    // Reached only once the value has been read completely, so a paste that fails earlier leaves
    // mappings, name and plug-in untouched.
    MapParameterAndCommit(-1);
    if (customNameString != nullptr)
        customNameString->SetValue(name.c_str());
    pluginProperty->SetValue(*value);
    ShowEditorUnlessOpen();
    return true;
}

void CLoadAudioPluginAction::PastePluginWithMap()
{
    // A map belongs to the plug-in that came with it: without that plug-in nothing is mapped.
    if (!PasteValue() || mappingProperty == nullptr)
        return;
    CParamList list;
    {
        const CClipboardScope scope;
        Serialization::CObjectClipboard clipboard = SlotClipboard();
        // A copy without a map is not an error: the plug-in has been pasted already and simply
        // stays unmapped.
        if (!clipboard.IsDataAvailable(ParamsMapDataType, SlotClipboardId))
            return;
        Serialization::TDynamicVectorDeSerializer<CParamList> reader(&list, ParamsMapPrefix);
        if (!clipboard.Paste(&reader, ParamsMapDataType, SlotClipboardId))
            return;
    }
    bool failed = false;
    mappingProperty->Capture();
    // Starts from the current table so that the mappings of other slots survive. MapParameter
    // edits this copy, and the property gets one write for the whole list instead of one per
    // parameter.
    CParamsMappingTable copy;
    if (const CParamsMappingTable* table = MappingTableOf(mappingProperty))
        copy.items = table->items;
    int32_t mapped = 0;
    std::vector<int32_t> seen;
    // The list 5, -1, 5, 9 maps 5 and 9: the negative entry and the second 5 are skipped, and
    // mapped ends at 2.
    for (int32_t i = 0; i < list.count; ++i) {
        const int32_t p = list.data[i];
        // Outside data: a negative index would release every mapping of the slot and a repeated one
        // would release the mapping just made.
        if (p < 0 || std::find(seen.begin(), seen.end(), p) != seen.end())
            continue;
        seen.push_back(p);
        // The first refusal ends the loop, but the parameters mapped before it are kept and
        // written below.
        if (!MapParameter(copy, p)) {
            failed = true;
            break;
        }
        ++mapped;
    }
    if (mapped > 0)
        mappingProperty->SetValue(copy);
    mappingProperty->Release();
    // Shown after Release, so the property is not held captured while the message box waits for
    // the user.
    if (failed && hostWidget != nullptr)
        GUI::Win32::ShowErrorMessage(OwnerWindow(hostWidget),
                                     "Could not map all parameters: all controls are already assigned.",
                                     "Incomplete Parameter Mapping");
}

} // namespace Pellit::Audio::PluginHost
