/*
 * Works out channel counts for a host, maps controller positions to parameter values and back, and
 * ties hosted values to their surroundings. Both mappings work on the parameter's position scale:
 * the assignment's bounds become positions a and b, and the response curve or its inverse acts on
 * the fraction of the way between them. Connecting and disconnecting ask the value at run time for
 * each face, so a value that offers none passes through untouched.
 */
#include "Common/Pellit/Audio/Plugin/HostingFunctions.h"

#include "Common/Pellit/Audio/DSP/IOConfiguration.h"
#include "Common/Pellit/AppEngine/Model/AppNamedObjectsMTProxyFactory.h"
#include "Common/Pellit/Audio/Plugin/HostedValueConnect.h"
#include "Common/Pellit/Audio/Plugin/MIDICCSetting.h"
#include "Common/Pellit/DataModel/Objects/CustomPropertyInfo.h"
#include "Common/Pellit/DataModel/Objects/ParamInfo.h"
#include "Common/Pellit/Math/Function.h"
#include "Common/Pellit/Math/ResponseFunctions.h"

namespace Pellit::Audio::Plugin {

namespace {

// The parameter's own mapping; a description without a mapper maps its range linearly.
double ToPosition(const DataModel::Objects::IConstParamInfo& info, double value)
{
    if (const DataModel::Objects::IParamPositionMapper* mapper = info.GetPositionMapper())
        return mapper->ValueToPosition(value);
    const double range = info.GetMax() - info.GetMin();
    // A range of no width gives position 0 instead of a division by zero. In a range from -12 to
    // 12 the value 6 gives 18 / 24 = 0.75.
    return range != 0.0 ? (value - info.GetMin()) / range : 0.0;
}

double ToValue(const DataModel::Objects::IConstParamInfo& info, double position)
{
    if (const DataModel::Objects::IParamPositionMapper* mapper = info.GetPositionMapper())
        return mapper->PositionToValue(position);
    return info.GetMin() + position * (info.GetMax() - info.GetMin());
}

} // namespace

void GetHostChannelCounts(const DSP::IIOConfiguration& configuration, int32_t& inputs, int32_t& outputs)
{
    inputs = configuration.GetInputs().GetCount();
    outputs = configuration.GetOutputs().GetCount();
    if (inputs == 0)
        inputs = outputs;
    if (outputs == 0)
        outputs = inputs;
    // After the two steps above, one count can be 0 only if both are.
    if (inputs == 0 && outputs == 0)
        inputs = outputs = 2;
}

double ParamPositionToValue(const DataModel::Objects::IConstParamInfo& info, const IMIDICCSetting& setting,
                            double position)
{
    const Math::IFunction* curve = nullptr;
    const Math::IFunction* inverse = nullptr;
    Math::GetResponseFunctions(setting.GetCurve(), curve, inverse);
    // a may lie above b, which reverses the controller. For a linear parameter from 0 to 10 with
    // bounds 8 and 2, a is 0.8 and b is 0.2; where the curve gives 0.25, the position is 0.8 -
    // 0.15 = 0.65 and the value 6.5.
    const double a = ToPosition(info, setting.GetMin());
    const double b = ToPosition(info, setting.GetMax());
    const double t = curve->Evaluate(position);
    return ToValue(info, a + t * (b - a));
}

double ParamValueToPosition(const DataModel::Objects::IConstParamInfo& info, const IMIDICCSetting& setting,
                            double value)
{
    const Math::IFunction* curve = nullptr;
    const Math::IFunction* inverse = nullptr;
    Math::GetResponseFunctions(setting.GetCurve(), curve, inverse);
    const double a = ToPosition(info, setting.GetMin());
    const double b = ToPosition(info, setting.GetMax());
    double t = ToPosition(info, value) - a;
    // The signed width also undoes a reversed range: -0.15 / -0.6 = 0.25. Equal bounds skip the
    // division by zero.
    if (a != b)
        t = t / (b - a);
    if (t > 1.0)
        t = 1.0;
    // Negated because a comparison with NaN is false: t < 0.0 would let a NaN through to the
    // curve.
    if (!(t >= 0.0))
        t = 0.0;
    return inverse->Evaluate(t);
}

void ConnectHostedValue(Runtime::IDynamicObject& value, const DataModel::Objects::IConstCustomPropertyInfo* info,
                        AppEngine::ISkinModel* preferences, const DSP::CAudioInitInfo* audioInit)
{
    Runtime::INamedObjectsFactory* metadata = info != nullptr ? info->GetObjectsFactory() : nullptr;
    if (metadata != nullptr) {
        if (auto* connect = Runtime::GetDynamicInterface<IMetadataConnect>(&value))
            connect->Connect(*metadata);
    }
    if (preferences != nullptr) {
        if (auto* connect = Runtime::GetDynamicInterface<IPreferencesConnect>(&value)) {
            AppEngine::CAppNamedObjectsMTProxyFactory proxies(preferences, nullptr);
            connect->Connect(proxies);
        }
    }
    if (audioInit != nullptr) {
        if (auto* init = Runtime::GetDynamicInterface<DSP::IAudioInit>(&value)) {
            const DSP::CAudioInitInfo copy = *audioInit;
            init->Init(copy);
        }
    }
}

void DisconnectHostedValue(Runtime::IDynamicObject& value, bool metadata)
{
    // Called even where ConnectHostedValue skipped the step for a null argument, so a value must
    // accept Disconnect without an earlier Connect.
    if (auto* connect = Runtime::GetDynamicInterface<IPreferencesConnect>(&value))
        connect->Disconnect();
    if (!metadata)
        return;
    if (auto* connect = Runtime::GetDynamicInterface<IMetadataConnect>(&value))
        connect->Disconnect();
}

} // namespace Pellit::Audio::Plugin
