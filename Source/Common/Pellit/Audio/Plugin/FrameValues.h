#pragma once

#include <cstdint>

#include "Common/Pellit/Audio/Plugin/MIDICCSetting.h"
#include "Common/Pellit/Audio/Plugin/MTCaptureParam.h"
#include "Common/Pellit/Containers/VectorMux.h"
#include "Common/Pellit/Core/Value.h"
#include "Common/Pellit/CoreUtilities/Collection.h"
#include "Common/Pellit/DataModel/Objects/ParamInfo.h"
#include "Common/Pellit/System/MTEventProvider.h"

// The frame's smaller members, built from the framework's generic templates.

namespace Pellit::Audio::Plugin {

// Observable numbers and flags that other threads may watch; each notifies only on a change.
using CMTBoolValue = Core::TValue<bool, System::CMTEventProvider>;
using CMTIntValue = Core::TValue<int32_t, System::CMTEventProvider>;
using CMTDoubleValue = Core::TValue<double, System::CMTEventProvider>;

// The frame's own parameters ("Bypass") in front of the filter's; the list follows both sources.
using CParamInfosMux = Containers::TConstVectorMux<DataModel::Objects::IConstParamInfo>;
// An owning list of parameter descriptions; a slot may be empty.
using CParamInfoList = CoreUtilities::TCollection<DataModel::Objects::CParamInfo, DataModel::Objects::IConstParamInfo>;

// The frame's private output parameters. The vector does not copy: a reallocation restarts every element
// from its defaults (the frame sizes it once).
using IConstOutputParam = DataModel::TIConstCaptureObject<double, DataModel::Objects::IConstParamInfo>;
using CMTCaptureParams = CoreUtilities::TDynamicCollection<DataModel::Objects::CMTCaptureParam, IConstOutputParam,
                                                           Containers::IVector<IConstOutputParam>,
                                                           Core::TNCDynamicVector<DataModel::Objects::CMTCaptureParam>>;

} // namespace Pellit::Audio::Plugin
