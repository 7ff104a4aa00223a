#include "Common/PellitExt/DXPlugin/ParamRamp.h"

namespace PellitExt::DXPlugin {

double EnvelopeAfter(double v, double s, double k, double j) noexcept
{
    return v + j * s + k * j * (j - 1.0) / 2.0;
}

} // namespace PellitExt::DXPlugin
