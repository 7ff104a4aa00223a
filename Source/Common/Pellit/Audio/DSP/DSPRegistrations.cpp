#include "Common/Pellit/Audio/DSP/BiquadFrequencyResponse.h"
#include "Common/Pellit/Audio/DSP/FilterCascadeGainResponse.h"
#include "Common/Pellit/Audio/DSP/TodBFunction.h"
#include "Common/Pellit/Runtime/StaticFactory.h"

// Start-up registrations of the DSP response functions, so that stored curves can be re-created by
// class id. The linker keeps this file through the anchor named in CMakeLists.txt.

namespace Pellit::Runtime {

using namespace Pellit::Audio::DSP::Functions;

template struct PELLIT_FACTORY_EXPORT TStaticFactory<CBiquadGain, Math::IFunction>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<CBiquadPhaseShift, Math::IFunction>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<CMonoQuadGain, Math::IFunction>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<CMonoQuadPhaseShift, Math::IFunction>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<CFilterCascadeGainResponse, Math::IFunction>;
template struct PELLIT_FACTORY_EXPORT TStaticFactory<CTodBFunction, Math::IFunction>;

} // namespace Pellit::Runtime

PELLIT_REGISTRATIONS_ANCHOR(ZMDSP)
