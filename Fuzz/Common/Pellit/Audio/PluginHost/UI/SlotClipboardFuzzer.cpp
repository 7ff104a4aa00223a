// libFuzzer target: the three clipboard entries of a slot (the hosted value, the custom name, the
// parameter map) as any program could leave them, pasted with map into a slot action of a skin model. The
// input's first two bytes cut the rest into the three blocks. Never a crash, a leak, a mapping item that
// names a negative parameter, or a custom name longer than its block.
#include "Common/Pellit/Audio/PluginHost/ParamsMappingTable.h"
#include "Common/Pellit/Audio/PluginHost/UI/LoadAudioPluginAction.h"
#include "Common/Pellit/CoreUtilities/MemMessageLog.h"
#include "Common/Pellit/DataModel/Objects/CaptureCustomProperty.h"
#include "Common/Pellit/DataModel/Objects/CaptureParam.h"
#include "Common/Pellit/DataModel/Objects/CaptureString.h"
#include "Common/Pellit/Serialization/ObjectClipboard.h"
#include "Common/Pellit/SkinEngine/SkinModelFactory.h"
#include "Common/Pellit/SkinEngine/SkinParser.h"
#include "Common/Pellit/System/Clipboard.h"
#include "Support/FuzzEnvironment.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

using namespace Pellit;

// Builds a small skin model in which one action refers by id to the strings, parameters and
// properties added before parsing, then fills the clipboard and calls the action's paste methods
// directly. The action is made inside ParseModelBuffer, so CRecordingFactory keeps a pointer to it
// for the calls. The results are read through the custom and mapping pointers, which is why the
// model is cleared only after the checks.
ZM_FUZZ_PREPARE_ENVIRONMENT

namespace {

constexpr const char* kClipboardId = "{A4DF3AE3-ED5B-4804-9290-FDBC9350A708}";

class CRecordingFactory : public Audio::PluginHost::CLoadAudioPluginActionFactory
{
public:
    using CLoadAudioPluginActionFactory::CLoadAudioPluginActionFactory;
    AppEngine::ICustomAction* Create(const Containers::IConstNamedAttributes& attributes) const override
    {
        AppEngine::ICustomAction* made = CLoadAudioPluginActionFactory::Create(attributes);
        // Null if the base factory made nothing or an action of another type, which the test after
        // parsing catches. The pointer is only borrowed; Create is const, hence the mutable field.
        last = dynamic_cast<Audio::PluginHost::CLoadAudioPluginAction*>(made);
        return made;
    }
    mutable Audio::PluginHost::CLoadAudioPluginAction* last = nullptr;
};

void Put(const char* dataType, const uint8_t* bytes, size_t size)
{
    // An empty block leaves its format off the clipboard altogether, so pastes with missing
    // entries are tried too.
    if (size == 0)
        return;
    std::unique_ptr<char[]> format(Serialization::CObjectClipboard::MakeFormatName(kClipboardId, dataType));
    System::CClipboard::GetInstance().SetData(bytes, static_cast<int32_t>(size), format.get());
}

void AddParam(AppEngine::CSkinModel& model, const char* id, double value)
{
    auto* param = new DataModel::Objects::CCaptureParam();
    param->GetParamInfo().SetMin(0.0);
    param->GetParamInfo().SetMax(192000.0);
    param->SetValue(value);
    model.AddCaptureParam(id, param, nullptr, 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Two bytes are needed for the cuts, and the cap of 1 MiB keeps the products below from
    // overflowing and the block sizes within int32_t.
    if (size < 2 || size > (1u << 20))
        return 0;
    const size_t rest = size - 2;
    // Each cut byte takes its share, in 255ths, of what is left, so first <= second <= rest. With
    // 100 bytes left, cuts of 51 and 255 give first = 20 and second = 100: blocks of 20, 80 and 0
    // bytes.
    const size_t first = rest * data[0] / 255;
    const size_t second = first + (rest - first) * data[1] / 255;
    const uint8_t* blocks = data + 2;

    CoreUtilities::CMemMessageLog log;
    AppEngine::CSkinParser parser(&log);
    AppEngine::CSkinModel model(nullptr, nullptr, &log);
    AppEngine::CSkinModelFactory factory(&log, &parser, &model);
    CRecordingFactory actionFactory(nullptr, nullptr, nullptr);
    factory.RegisterCustomActionFactory(CRecordingFactory::TypeName, &actionFactory, false);
    AddParam(model, "dsp.sample_rate", 44100.0);
    AddParam(model, "alive", 1.0);
    for (const char* id : {"c0", "c1"})
        AddParam(model, id, 0.0);
    auto* custom = new DataModel::Objects::CCaptureString();
    custom->SetValue("Before");
    model.AddString("custom", custom, nullptr, 1);
    model.AddString("name", new DataModel::Objects::CCaptureString(), nullptr, 1);
    auto* slot = new DataModel::Objects::CCaptureCustomProperty();
    model.AddCustomProperty("dsp.input_property3", slot, nullptr, 1);
    auto* mapping = new DataModel::Objects::CCaptureCustomProperty();
    Audio::PluginHost::CParamsMappingTable table;
    // One item is there beforehand, so the paste meets a map that is not empty.
    table.items.emplace_back(1, 0);
    mapping->SetValue(table);
    model.AddCustomProperty("map", mapping, nullptr, 1);
    const bool parsed = factory.ParseModelBuffer(
        "<MODEL><ACTION id='slot' type='load_plugin_action' plugin_property_id='dsp.input_property3'"
        " plugin_name_string_id='name' plugin_custom_name_string_id='custom' param_mapping_property_id='map'"
        " mapping_parameters_ids='c0;c1'/></MODEL>",
        false);
    // The markup is fixed, so a failure here comes from the setup and not from the input.
    if (!parsed || actionFactory.last == nullptr)
        __builtin_trap();

    System::CClipboard& clipboard = System::CClipboard::GetInstance();
    clipboard.Open();
    // The clipboard is a single instance shared by all runs, and Put skips empty blocks, so
    // entries of an earlier run would otherwise remain.
    clipboard.Clear();
    Put(Audio::PluginHost::IAudioPluginPropertyValue::InterfaceId, blocks, first);
    Put("PluginName", blocks + first, second - first);
    Put("PluginParamsMap", blocks + second, rest - second);
    clipboard.Close();

    // Both answers are ignored, so the paste runs even when they say there is nothing to paste.
    actionFactory.last->CanPastePlugin();
    actionFactory.last->CanPasteParamsMap();
    actionFactory.last->PastePluginWithMap();

    // The old name may remain, so a 2-byte block still allows its 6 characters, while a 40-byte
    // block allows 40.
    if (std::strlen(custom->GetValue()) > std::max<size_t>(second - first, std::strlen("Before")))
        __builtin_trap();
    if (const auto* after = static_cast<const Audio::PluginHost::CParamsMappingTable*>(
            mapping->GetValue().GetObject(Audio::PluginHost::CParamsMappingTable::ClassId)))
        for (const auto& item : after->items)
            if (item.pluginPropIndex == 3 && item.paramIndex < -1)
                __builtin_trap();
    // Done while actionFactory still exists: it is declared after the model and so is destroyed
    // before it.
    model.Clear();
    clipboard.Clear();
    return 0;
}
