#pragma once

#include <atomic>
#include <cstdint>

#include "Common/Pellit/Audio/Plugin/MIDICCSetting.h"
#include "Common/Pellit/Containers/Vector.h"
#include "Common/Pellit/Core/CharString.h"
#include "Common/Pellit/CoreUtilities/Collection.h"
#include "Common/Pellit/DataModel/Objects/ParamInfo.h"
#include "Common/Pellit/Serialization/Serializable.h"
#include "Common/Pellit/System/CriticalSection.h"
#include "Common/Pellit/System/MTEventProvider.h"

namespace Pellit::Audio::Plugin {

class IAudioPluginDataPath;

using IConstMIDICCSettings = Containers::IConstVector<IMIDICCSetting>;
using IMIDICCSettings = Containers::IVector<IMIDICCSetting>;
using IConstParamInfos = Containers::IConstVector<DataModel::Objects::IConstParamInfo>;

// The settings that every instance of the plug-in in one process shares and that the global settings file
// keeps from one run of the host to the next. Texts handed out are new[] copies that the caller frees.
class IAudioPluginDefaultSettings
{
public:
    // Resets to the defaults and reads the global settings file; fires nothing.
    virtual void Load() = 0;
    // Writes the global settings file; failures are silent.
    virtual void Save() = 0;
    virtual void SetSkinFile(const char* path) = 0;
    // Copies over the smaller count and fires the matching event while still holding the list's lock.
    virtual void SetInputCCSettings(const IConstMIDICCSettings& settings) = 0;
    virtual void SetOutputCCSettings(const IConstMIDICCSettings& settings) = 0;
    // Fires the refresh-rate event when the value changes.
    virtual void SetOutputRefreshRate(double updatesPerSecond) = 0;
    // -1: program changes are not followed; 0: any channel; 1 to 16: that channel only.
    virtual void SetProgramChangeChannel(int32_t channel) = 0;
    virtual void GetSkinFile(char** path) = 0;
    virtual void GetInputCCSettings(IMIDICCSettings& settings) = 0;
    virtual void GetOutputCCSettings(IMIDICCSettings& settings) = 0;
    virtual double GetOutputRefreshRate() const = 0;
    // Any thread, the audio thread included.
    virtual int32_t GetProgramChangeChannel() const = 0;
    virtual void GetDefaultSkinFile(char** path) = 0;
    virtual void GetDefaultInputCCSettings(IMIDICCSettings& settings) = 0;
    virtual void GetDefaultOutputCCSettings(IMIDICCSettings& settings) = 0;
    virtual double GetDefaultOutputRefreshRate() const = 0;
    virtual Core::IEventProvider& GetInputCCSettingsChangedEvent() = 0;
    virtual Core::IEventProvider& GetOutputCCSettingsChangedEvent() = 0;
    // Offered for the editor; nothing here fires it.
    virtual Core::IEventProvider& GetThirdChangedEvent() = 0;
    virtual Core::IEventProvider& GetOutputRefreshRateChangedEvent() = 0;
    virtual ~IAudioPluginDefaultSettings() = default;
};

// The "GlobalSettings" file: "version" (4), "skinFile" (relative to the module data folder when inside it),
// "inputCCSettings" and "outputCCSettings" (lists "itemCount", "item0"...), "outputRefreshRate",
// "programChangeChannel". The skin file and the two lists each have their own recursive lock.
class CAudioPluginDefaultSettings : public virtual Serialization::ISerializable,
                                    public virtual IAudioPluginDefaultSettings
{
public:
    static constexpr int32_t kVersion = 4;
    static constexpr double kDefaultRefreshRate = 50.0;

    // dataPath is borrowed (the configuration owns both). moduleDataFolder defaults to the data folder of
    // the module that holds this code.
    explicit CAudioPluginDefaultSettings(const IAudioPluginDataPath* dataPath, const char* moduleDataFolder = nullptr);
    CAudioPluginDefaultSettings(const CAudioPluginDefaultSettings&) = delete;
    CAudioPluginDefaultSettings& operator=(const CAudioPluginDefaultSettings&) = delete;
    ~CAudioPluginDefaultSettings() override;

    // No notification.
    virtual void SetDefaultOutputRefreshRate(double updatesPerSecond);
    // Copies the descriptions, sizes both lists to them and fills them with the factory defaults.
    void SetParamInfos(const IConstParamInfos& inputs, const IConstParamInfos& outputs);

    void Load() override;
    void Save() override;
    void SetSkinFile(const char* path) override;
    void SetInputCCSettings(const IConstMIDICCSettings& settings) override;
    void SetOutputCCSettings(const IConstMIDICCSettings& settings) override;
    void SetOutputRefreshRate(double updatesPerSecond) override;
    void SetProgramChangeChannel(int32_t channel) override { programChangeChannel = channel; }
    void GetSkinFile(char** path) override;
    void GetInputCCSettings(IMIDICCSettings& settings) override;
    void GetOutputCCSettings(IMIDICCSettings& settings) override;
    double GetOutputRefreshRate() const override { return outputRefreshRate; }
    int32_t GetProgramChangeChannel() const override { return programChangeChannel; }
    void GetDefaultSkinFile(char** path) override;
    void GetDefaultInputCCSettings(IMIDICCSettings& settings) override;
    void GetDefaultOutputCCSettings(IMIDICCSettings& settings) override;
    double GetDefaultOutputRefreshRate() const override { return defaultOutputRefreshRate; }
    Core::IEventProvider& GetInputCCSettingsChangedEvent() override { return inputCCChanged; }
    Core::IEventProvider& GetOutputCCSettingsChangedEvent() override { return outputCCChanged; }
    Core::IEventProvider& GetThirdChangedEvent() override { return thirdChanged; }
    Core::IEventProvider& GetOutputRefreshRateChangedEvent() override { return refreshRateChanged; }

    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // Version rules: below 3 the refresh rate is the default, below 4 the program change channel is -1
    // (unless the stream is incremental). A refresh rate that is not a positive number keeps the default,
    // a channel outside -1..16 becomes -1.
    bool DeSerialize(Serialization::IReadDataStream& stream) override;

private:
    using CParamInfos = CoreUtilities::TCollection<DataModel::Objects::CParamInfo, DataModel::Objects::IConstParamInfo>;

    static void CopyInfos(const IConstParamInfos& source, CParamInfos& destination);

    CMIDICCSettings inputCCSettings;
    CMIDICCSettings outputCCSettings;
    Core::CCharString skinFile;
    const IAudioPluginDataPath* dataPath;
    std::atomic<int32_t> programChangeChannel{-1};
    System::CMTEventProvider inputCCChanged;
    System::CMTEventProvider outputCCChanged;
    System::CMTEventProvider thirdChanged;
    System::CMTEventProvider refreshRateChanged;
    CParamInfos inputInfos;
    CParamInfos outputInfos;
    mutable System::CCriticalSection inputCCLock;
    mutable System::CCriticalSection outputCCLock;
    mutable System::CCriticalSection skinFileLock;
    Core::CCharString moduleDataFolder;
    std::atomic<double> outputRefreshRate{kDefaultRefreshRate};
    std::atomic<double> defaultOutputRefreshRate{kDefaultRefreshRate};
};

} // namespace Pellit::Audio::Plugin
