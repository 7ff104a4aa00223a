#pragma once

#include <cstdint>

#include "Common/Pellit/Audio/DSP/FilterInitSettings.h"
#include "Common/Pellit/Containers/Vector.h"
#include "Common/Pellit/CoreUtilities/DynamicCollection.h"
#include "Common/Pellit/DataModel/Objects/ObjectInfo.h"

// Channel layouts a filter can run in: channels grouped into buses, configurations of input and output
// channels, and the process info (a default configuration with a list of alternatives).
namespace Pellit::Audio::DSP {

// An input channel's name and comment.
class IInputInfo : public virtual DataModel::IConstObjectInfo
{};

// An output channel's name and comment.
class IOutputInfo : public virtual DataModel::IConstObjectInfo
{};

// A named run of consecutive channels of one direction.
// Not synchronised: called on the thread that owns the object, one call at a time.
class IBusInfo : public virtual DataModel::IConstObjectInfo
{
public:
    virtual int32_t GetFirstChannel() const = 0;
    virtual int32_t GetChannelsCount() const = 0;
};

// The vectors are the object's own, live: callers may resize or edit them.
// Not synchronised: called on the thread that owns the object, one call at a time.
class IIOConfiguration : public virtual DataModel::IConstObjectInfo
{
public:
    virtual const Containers::IVector<IInputInfo>& GetInputs() const = 0;
    virtual Containers::IVector<IInputInfo>& GetInputs() = 0;
    virtual const Containers::IVector<IOutputInfo>& GetOutputs() const = 0;
    virtual Containers::IVector<IOutputInfo>& GetOutputs() = 0;
    virtual const Containers::IVector<IBusInfo>& GetInputBuses() const = 0;
    virtual Containers::IVector<IBusInfo>& GetInputBuses() = 0;
    virtual const Containers::IVector<IBusInfo>& GetOutputBuses() const = 0;
    virtual Containers::IVector<IBusInfo>& GetOutputBuses() = 0;
};

// A process info is also its default configuration.
// Not synchronised: called on the thread that owns the object, one call at a time.
class IProcessInfo : public virtual IIOConfiguration
{
public:
    virtual const Containers::IVector<IIOConfiguration>& GetConfigurations() const = 0;
    virtual Containers::IVector<IIOConfiguration>& GetConfigurations() = 0;
    // -1 for the default configuration.
    virtual int32_t GetCurrentConfigurationIndex() const = 0;
};

class CInputInfo : public DataModel::CObjectInfo, public virtual IInputInfo
{
public:
    explicit CInputInfo(const char* name = "In", const char* comment = nullptr) : CObjectInfo(name, comment) {}
    CInputInfo(const CInputInfo& other) = default;
    CInputInfo& operator=(const CInputInfo& other)
    {
        CObjectInfo::operator=(other);
        return *this;
    }
};

class COutputInfo : public DataModel::CObjectInfo, public virtual IOutputInfo
{
public:
    explicit COutputInfo(const char* name = "Out", const char* comment = nullptr) : CObjectInfo(name, comment) {}
    COutputInfo(const COutputInfo& other) = default;
    COutputInfo& operator=(const COutputInfo& other)
    {
        CObjectInfo::operator=(other);
        return *this;
    }
};

class CBusInfo : public DataModel::CObjectInfo, public virtual IBusInfo
{
public:
    CBusInfo() = default;
    CBusInfo(int32_t channelsCount, const char* name, int32_t firstChannel = 0)
        : CObjectInfo(name),
          firstChannel(firstChannel),
          channelsCount(channelsCount)
    {}
    CBusInfo(const CBusInfo& other) = default;
    CBusInfo& operator=(const CBusInfo& other);

    int32_t GetFirstChannel() const override { return firstChannel; }
    int32_t GetChannelsCount() const override { return channelsCount; }
    using CObjectInfo::CopyFrom;
    // Name, comment, first channel and channels count.
    void CopyFrom(const IBusInfo& source);

    int32_t firstChannel = 0;
    int32_t channelsCount = 0;
};

class CIOConfiguration : public DataModel::CObjectInfo, public virtual IIOConfiguration
{
public:
    using InputsVector = CoreUtilities::TDynamicCollection<CInputInfo, IInputInfo, Containers::IVector<IInputInfo>>;
    using OutputsVector = CoreUtilities::TDynamicCollection<COutputInfo, IOutputInfo, Containers::IVector<IOutputInfo>>;
    using BusesVector = CoreUtilities::TDynamicCollection<CBusInfo, IBusInfo, Containers::IVector<IBusInfo>>;

    // No channels, no buses.
    CIOConfiguration() = default;
    // Channel i takes its name and comment from info i when an array is given; a direction with channels
    // gets one bus "Input" / "Output" over all of them.
    CIOConfiguration(int32_t inputsCount, int32_t outputsCount, const char* name, const CInputInfo* inputInfos,
                     const COutputInfo* outputInfos);
    // Buses copied in order and numbered from channel 0; each direction has the sum of its buses' channels.
    CIOConfiguration(int32_t inputBusCount, int32_t outputBusCount, const CBusInfo* inputBuses,
                     const CBusInfo* outputBuses, const char* name);
    CIOConfiguration(int32_t inputsCount, int32_t outputsCount, const char* name, const CInputInfo* inputInfos,
                     const COutputInfo* outputInfos, int32_t inputBusCount, int32_t outputBusCount,
                     const CBusInfo* inputBuses, const CBusInfo* outputBuses);
    explicit CIOConfiguration(const IIOConfiguration& source);
    CIOConfiguration(const CIOConfiguration& other) = default;
    CIOConfiguration& operator=(const CIOConfiguration& other);

    // Name, comment, channel infos and buses.
    void Assign(const CIOConfiguration& other);
    void Assign(const IIOConfiguration& other);

    const Containers::IVector<IInputInfo>& GetInputs() const override { return inputsInfo; }
    Containers::IVector<IInputInfo>& GetInputs() override { return inputsInfo; }
    const Containers::IVector<IOutputInfo>& GetOutputs() const override { return outputsInfo; }
    Containers::IVector<IOutputInfo>& GetOutputs() override { return outputsInfo; }
    const Containers::IVector<IBusInfo>& GetInputBuses() const override { return inputBuses; }
    Containers::IVector<IBusInfo>& GetInputBuses() override { return inputBuses; }
    const Containers::IVector<IBusInfo>& GetOutputBuses() const override { return outputBuses; }
    Containers::IVector<IBusInfo>& GetOutputBuses() override { return outputBuses; }

    InputsVector inputsInfo;
    OutputsVector outputsInfo;
    BusesVector inputBuses;
    BusesVector outputBuses;

protected:
    void SetChannels(int32_t inputsCount, int32_t outputsCount, const CInputInfo* inputInfos,
                     const COutputInfo* outputInfos);
    void SetBuses(int32_t inputBusCount, int32_t outputBusCount, const CBusInfo* inputBusInfos,
                  const CBusInfo* outputBusInfos);
    void ApplyDefaultBuses();
};

class CProcessInfo : public CIOConfiguration, public virtual IProcessInfo
{
public:
    using ConfigurationsVector =
        CoreUtilities::TDynamicCollection<CIOConfiguration, IIOConfiguration, Containers::IVector<IIOConfiguration>>;

    CProcessInfo() = default;
    // The default configuration is named "Main"; no alternatives.
    CProcessInfo(int32_t inputsCount, int32_t outputsCount, const CInputInfo* inputInfos,
                 const COutputInfo* outputInfos);
    CProcessInfo(int32_t inputsCount, int32_t outputsCount, const CInputInfo* inputInfos,
                 const COutputInfo* outputInfos, int32_t inputBusCount, int32_t outputBusCount,
                 const CBusInfo* inputBuses, const CBusInfo* outputBuses);
    CProcessInfo(const IIOConfiguration& defaultConfiguration, int32_t count, const CIOConfiguration* configurations,
                 int32_t currentIndex);
    // The default configuration "Main" has the largest input and output counts of the alternatives.
    CProcessInfo(int32_t count, const CIOConfiguration* configurations, int32_t currentIndex);
    explicit CProcessInfo(const IProcessInfo& source);
    CProcessInfo(const CProcessInfo& other) = default;
    CProcessInfo& operator=(const CProcessInfo& other);

    const Containers::IVector<IIOConfiguration>& GetConfigurations() const override { return configurations; }
    Containers::IVector<IIOConfiguration>& GetConfigurations() override { return configurations; }
    int32_t GetCurrentConfigurationIndex() const override { return currentConfigurationIndex; }

    // The default configuration takes the input buses of the alternative with the most of them (tie:
    // more inputs; the first among equals), and likewise the output buses.
    void UpdateMainBuses();
    // The default configuration takes the largest input and output counts of the alternatives.
    void UpdateMainChannels();

    ConfigurationsVector configurations;
    int32_t currentConfigurationIndex = -1;

private:
    void SetConfigurations(int32_t count, const CIOConfiguration* source);
};

int32_t FindBestIOConfiguration(const IProcessInfo& processInfo, int32_t inputs, int32_t outputs, int32_t inputBuses,
                                int32_t outputBuses);
void SelectIOConfiguration(const IProcessInfo& processInfo, CFilterInitSettings& settings);
int32_t GetIOConfigurationsCount(const IProcessInfo& processInfo);
const IIOConfiguration& GetIOConfiguration(const IProcessInfo& processInfo, int32_t index);
int32_t ToIOConfigurationIndex(const IProcessInfo& processInfo, int32_t index);
const IIOConfiguration& GetSelectedIOConfiguration(const IProcessInfo& processInfo);
const IIOConfiguration& GetIOConfigurationOrDefault(const IProcessInfo& processInfo, int32_t index);
int32_t GetMaxInputBusesCount(const IProcessInfo& processInfo);
int32_t GetMaxOutputBusesCount(const IProcessInfo& processInfo);
int32_t GetMaxInputBusChannelsCount(const IProcessInfo& processInfo, int32_t bus);
int32_t GetMaxOutputBusChannelsCount(const IProcessInfo& processInfo, int32_t bus);
// A direction with channels but no buses counts as one bus.
int32_t GetInputBusesCount(const IIOConfiguration& configuration);
int32_t GetOutputBusesCount(const IIOConfiguration& configuration);
int32_t GetInputBusChannelsCount(const IIOConfiguration& configuration, int32_t bus);
int32_t GetOutputBusChannelsCount(const IIOConfiguration& configuration, int32_t bus);
const IBusInfo* GetInputBus(const IIOConfiguration& configuration, int32_t index);
const IBusInfo* GetOutputBus(const IIOConfiguration& configuration, int32_t index);

} // namespace Pellit::Audio::DSP
