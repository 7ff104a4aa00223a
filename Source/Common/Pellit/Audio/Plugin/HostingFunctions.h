#pragma once

#include <cstdint>

namespace Pellit::Audio::DSP {
class IIOConfiguration;
}
namespace Pellit::DataModel::Objects {
class IConstParamInfo;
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

} // namespace Pellit::Audio::Plugin
