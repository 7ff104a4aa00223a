#pragma once

#include "Common/Pellit/Audio/Plugin/MIDICCSetting.h"
#include "Common/Pellit/DataModel/Capture/CaptureValueWrapper.h"
#include "Common/Pellit/DataModel/GUIWidgets/NativeParamWidgets.h"
#include "Common/Pellit/DataModel/Objects/ParamInfo.h"
#include "Common/Pellit/DataModel/Objects/ParamValueToText.h"

#include <cstdint>
#include <type_traits>

// What the MIDI CC settings pane and the control setup dialog show of a setting. GUI thread.
namespace Pellit::Audio::Plugin::MIDICCSettingViews {

// The curve index of "Slow 5"; "Linear" is 6.
constexpr int32_t kLastCurve = 12;
constexpr const char* kCurveNames[] = {"Fast 5", "Fast 4", "Fast 3", "Fast 2", "Fast 1", "Fast",  "Linear",
                                       "Slow",   "Slow 1", "Slow 2", "Slow 3", "Slow 4", "Slow 5"};

// One value of a setting as a parameter, through the setting's getter and setter.
template <class G>
using TSettingView = DataModel::TCaptureValueWrapper<IMIDICCSetting, DataModel::Objects::IConstParamInfo,
                                                     DataModel::Objects::CParamInfo, G>;

// A new view of one value of the setting with the description; the caller owns it.
template <class Getter, class Setter>
auto* MakeSettingView(IMIDICCSetting& setting, Getter getter, Setter setter,
                      const DataModel::Objects::CParamInfo& description)
{
    using G = std::invoke_result_t<Getter, const IMIDICCSetting&>;
    auto* view =
        new TSettingView<G>(&setting, getter, setter, nullptr, nullptr, &setting.GetEventProvider(), nullptr, nullptr);
    view->GetInfoObject().CopyFrom(description);
    return view;
}

// A whole-number (or boolean) description shown as "%.0f".
inline DataModel::Objects::CParamInfo Describe(int32_t type, double min, double max, double defaultValue)
{
    return DataModel::Objects::CParamInfo(type, min, max, defaultValue, nullptr, nullptr, nullptr,
                                          new DataModel::Objects::CParamValueToText("%.0f", false, "{value}"));
}

// The curve names in list order: reversed ("Slow 5" first) for an output's setting.
inline void AddCurveNames(DataModel::GUIWidgets::CGUISysParamDropDownList& list, bool isOutput)
{
    for (int32_t i = 0; i <= kLastCurve; ++i)
        list.AddItem(kCurveNames[isOutput ? kLastCurve - i : i]);
}

} // namespace Pellit::Audio::Plugin::MIDICCSettingViews
