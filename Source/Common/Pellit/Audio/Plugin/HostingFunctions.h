#pragma once

#include <cstdint>

#include "Common/Pellit/Audio/DSP/AudioInit.h"

namespace Pellit::Audio::DSP {
class IIOConfiguration;
}
namespace Pellit::AppEngine {
class ISkinModel;
}
namespace Pellit::DataModel::Objects {
class IConstParamInfo;
class IConstCustomPropertyInfo;
} // namespace Pellit::DataModel::Objects
namespace Pellit::Runtime {
class IDynamicObject;
}

namespace Pellit::Audio::Plugin {

class IMIDICCSetting;

// The input and output channel counts of a configuration: an empty side takes the other side's count,
// and a configuration empty on both sides gives 2 and 2.
void GetHostChannelCounts(const DSP::IIOConfiguration& configuration, int32_t& inputs, int32_t& outputs);

// A controller position 0..1 to a parameter value, through the assignment's range (parameter values) and
// response curve and the parameter's position mapper.
double ParamPositionToValue(const DataModel::Objects::IConstParamInfo& info, const IMIDICCSetting& setting,
                            double position);
// The reverse; the position is clamped to 0..1 (a NaN gives 0).
double ParamValueToPosition(const DataModel::Objects::IConstParamInfo& info, const IMIDICCSetting& setting,
                            double value);

// Ties a custom property value that has just been made to its description's objects, to the preferences
// (through thread-safe proxies that live for the call only) and to the current audio set-up; each step
// that the value offers no face for, or whose argument is null, is skipped.
void ConnectHostedValue(Runtime::IDynamicObject& value, const DataModel::Objects::IConstCustomPropertyInfo* info,
                        AppEngine::ISkinModel* preferences, const DSP::CAudioInitInfo* audioInit);

// Lets go of what ConnectHostedValue tied: the preferences, and with metadata set the description's objects.
void DisconnectHostedValue(Runtime::IDynamicObject& value, bool metadata);

} // namespace Pellit::Audio::Plugin
