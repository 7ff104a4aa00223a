#pragma once

#include "Common/Pellit/Runtime/RuntimeIds.h"

namespace Pellit::Runtime {
class INamedObjectsFactory;
}

// The faces through which a hosted custom property value (a plug-in in a channel slot) is tied to its
// surroundings. A value offers those it needs through GetObject; every other value offers none.

namespace Pellit::Audio::Plugin {

// Ties the value to the plug-in's preferences (named objects served from another thread).
class IPreferencesConnect
{
public:
    static constexpr const char* InterfaceName = "IPreferencesConnect";
    static constexpr const char* InterfaceId = Runtime::InterfaceIds::IPreferencesConnect;

    // The factory is valid during the call only: keep what it makes, not the factory.
    virtual void Connect(Runtime::INamedObjectsFactory& preferences) = 0;
    virtual void Disconnect() = 0;
    virtual ~IPreferencesConnect() = default;
};

// Ties the value to the objects that its property's description supplies.
// Called in the frame's set-up and state loads, on the host thread or the GUI thread; never the audio thread.
class IMetadataConnect
{
public:
    static constexpr const char* InterfaceName = "IMetadataConnect";
    static constexpr const char* InterfaceId = Runtime::InterfaceIds::IMetadataConnect;

    virtual void Connect(Runtime::INamedObjectsFactory& metadata) = 0;
    virtual void Disconnect() = 0;
    virtual ~IMetadataConnect() = default;
};

// A value that follows the sample rate alone.
// Called in the frame's set-up, on the host thread; never the audio thread.
class IHostedSampleRate
{
public:
    static constexpr const char* InterfaceName = "IHostedSampleRate";
    static constexpr const char* InterfaceId = Runtime::InterfaceIds::IHostedSampleRate;

    virtual void SetSampleRate(double sampleRate) = 0;
    virtual double GetSampleRate() const = 0;
    virtual ~IHostedSampleRate() = default;
};

} // namespace Pellit::Audio::Plugin
