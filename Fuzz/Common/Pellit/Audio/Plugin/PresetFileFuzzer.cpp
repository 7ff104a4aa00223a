// Preset files as a user may pass them around, loaded into the product's frame: a preset that loads is
// saved, and the saved preset loads and saves again to the same file.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "Common/Pellit/Audio/Plugin/AudioPluginInternals.h"
#include "Common/Pellit/Audio/Plugin/MTCaptureParam.h"
#include "PluginsFilters/Product.h"
#include "PluginsFilters/ZeltoMixer.h"
#include "Support/FuzzEnvironment.h"

ZM_FUZZ_PREPARE_ENVIRONMENT

using namespace Pellit::Audio::Plugin;

namespace {

using CHostParams = Pellit::CoreUtilities::TDynamicCollection<
    Pellit::DataModel::Objects::CMTCaptureParam, IHostInputParam, IHostInputParams,
    Pellit::Core::TNCDynamicVector<Pellit::DataModel::Objects::CMTCaptureParam>>;

class CIgnore : public Pellit::Core::INotify, public Pellit::Core::ICommand
{
public:
    void Notify() override {}
    void Execute() override {}
};

// The frame attached to host parameters, as the adapter attaches it, so that presets carry the parameters.
struct CHostedFrame
{
    std::unique_ptr<CAudioPluginInternals> frame;
    CHostParams inputs;
    CMTCaptureParams outputs;
    CIgnore ignore;
};

std::unique_ptr<CAudioPluginInternals> MakeFrame()
{
    CAudioPluginDescription description;
    description.filter = PluginsFilters::CZeltoMixer::CreateInstance();
    if (!description.filter)
        std::abort();
    description.productInfo = &PluginsFilters::GetProductInfo();
    description.packageInfo = const_cast<IPackageInfo*>(&PluginsFilters::GetPackageInfo());
    description.outputRefreshRate = PluginsFilters::GetDefaultOutputRefreshRate();
    PluginsFilters::GetPluginSettings(description.frameSettings);
    return std::make_unique<CAudioPluginInternals>(description);
}

std::string Contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CHostedFrame* hosted = [] {
        auto* h = new CHostedFrame;
        h->frame = MakeFrame();
        const IConstParamInfos& infos = h->frame->GetInputParamInfos();
        h->inputs.SetCount(infos.GetCount());
        for (int32_t i = 0; i < infos.GetCount(); ++i) {
            h->inputs[i].SetInfo(*infos.GetItem(i));
            h->inputs[i].SetValue(infos.GetItem(i)->GetDefault());
        }
        h->outputs.SetCount(h->frame->GetOutputParamInfos().GetCount());
        h->frame->AttachHost(&h->inputs, &h->outputs, &h->ignore, &h->ignore);
        return h;
    }();
    CAudioPluginInternals* frame = hosted->frame.get();
    const std::string input = ZMFuzz::WriteInput("input.preset", data, size);
    if (!frame->LoadPreset(input.c_str()))
        return 0;
    // The name follows the file loaded last, so the saved form is compared once it has settled.
    const std::string saved = (ZMFuzz::Root() / "saved.preset").string();
    if (!frame->SavePreset(saved.c_str()) || !frame->LoadPreset(saved.c_str()) || !frame->SavePreset(saved.c_str()))
        std::abort();
    const std::string settled = Contents(saved);
    if (!frame->LoadPreset(saved.c_str()) || !frame->SavePreset(saved.c_str()))
        std::abort();
    if (Contents(saved) != settled)
        std::abort();
    return 0;
}
