// The global settings file as any program may have left it: whatever loads is saved, and the saved file
// loads to the same settings.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Common/Pellit/Audio/Plugin/DataPath.h"
#include "Common/Pellit/Audio/Plugin/DefaultSettings.h"
#include "Common/Pellit/Audio/Plugin/MIDICCSetting.h"
#include "Common/Pellit/DataModel/Objects/ParamInfo.h"
#include "Support/FuzzEnvironment.h"

// Takes one snapshot after the input loads and another after a save and a load into a second
// settings object, and aborts when they differ. Make gives both objects the same paths and equal
// parameter lists, so the second has to get its values from the file. The range checks run before
// the save, so a bad value stops the run where it was read.
ZM_FUZZ_PREPARE_ENVIRONMENT

using namespace Pellit::Audio::Plugin;
using Pellit::DataModel::Objects::CParamInfo;
using Pellit::DataModel::Objects::IConstParamInfo;

namespace {

struct CParams : Pellit::Containers::IConstVector<IConstParamInfo>
{
    std::vector<std::unique_ptr<CParamInfo>> items;
    explicit CParams(int n)
    {
        // Item i is built with -i, i and 0: the first gets zero for both bounds, the fifth -4 and
        // 4.
        for (int i = 0; i < n; ++i)
            items.push_back(
                std::make_unique<CParamInfo>(Pellit::DataModel::Objects::ParamTypeReal, -1.0 * i, 1.0 * i, 0.0));
    }
    int32_t GetCount() const override { return static_cast<int32_t>(items.size()); }
    const IConstParamInfo* GetItem(int32_t i) const override { return items[static_cast<size_t>(i)].get(); }
};

class CPaths : public CAudioPluginFilePathsBase
{
public:
    explicit CPaths(const std::string& settingsFile) { SetPath(GlobalSettingsFile, settingsFile.c_str()); }
};

struct CSnapshot
{
    std::string skin;
    double refreshRate;
    int32_t programChangeChannel;
    // These sizes match the 5 and 3 parameters that Make sets.
    CMIDICCSettings inputs{5};
    CMIDICCSettings outputs{3};

    explicit CSnapshot(CAudioPluginDefaultSettings& settings)
    {
        // Stays null if no path is handed out, which then compares equal to an empty path. The
        // array is freed here, and delete[] accepts null.
        char* path = nullptr;
        settings.GetSkinFile(&path);
        skin = path ? path : "";
        delete[] path;
        refreshRate = settings.GetOutputRefreshRate();
        programChangeChannel = settings.GetProgramChangeChannel();
        settings.GetInputCCSettings(inputs);
        settings.GetOutputCCSettings(outputs);
    }

    bool operator==(const CSnapshot& other) const
    {
        if (skin != other.skin || refreshRate != other.refreshRate ||
            programChangeChannel != other.programChangeChannel)
            return false;
        for (int32_t i = 0; i < inputs.GetCount(); ++i)
            if (inputs[i] != other.inputs[i])
                return false;
        for (int32_t i = 0; i < outputs.GetCount(); ++i)
            if (outputs[i] != other.outputs[i])
                return false;
        return true;
    }
};

std::unique_ptr<CAudioPluginDefaultSettings> Make(const CPaths& paths)
{
    auto settings = std::make_unique<CAudioPluginDefaultSettings>(&paths, (ZMFuzz::Root() / "data").c_str());
    settings->SetParamInfos(CParams(5), CParams(3));
    return settings;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const CPaths paths(ZMFuzz::WriteInput("global.pref", data, size));
    auto settings = Make(paths);
    // The result is not looked at: even after a failed load the values must pass the checks below
    // and survive a save.
    settings->Load();
    const CSnapshot loaded(*settings);
    // NaN slips past the first test, since comparing it gives false, but is caught as unequal to
    // itself. Channels -1 to 16 pass, 17 aborts.
    if (loaded.refreshRate <= 0.0 || !(loaded.refreshRate == loaded.refreshRate) || loaded.programChangeChannel < -1 ||
        loaded.programChangeChannel > 16)
        std::abort();
    settings->Save();
    auto again = Make(paths);
    again->Load();
    if (!(CSnapshot(*again) == loaded))
        std::abort();
    return 0;
}
