// The curve and surface elements of the MODEL vocabulary; their axes are described by the reader the
// parameter elements use.

#include "Common/Pellit/SkinEngine/SkinModelFactory.h"

#include "Common/Pellit/AppEngine/Model/ConnectCommands.h"
#include "Common/Pellit/Core/MessageLog.h"
#include "Common/Pellit/DataModel/Capture/CaptureValueWrapper.h"
#include "Common/Pellit/DataModel/Objects/CaptureCurve.h"
#include "Common/Pellit/DataModel/Objects/CaptureFunctionValueParam.h"
#include "Common/Pellit/DataModel/Objects/CaptureSurface.h"
#include "Common/Pellit/DataModel/Objects/CaptureSurfaceFromCurveOverTime.h"
#include "Common/Pellit/DataModel/Objects/CurveFromParamOverTime.h"
#include "Common/Pellit/DataModel/Objects/EnumToText.h"
#include "Common/Pellit/Math/ConstantFunction.h"
#include "Common/Pellit/SkinEngine/AttributeReaders.h"
#include "Common/Pellit/SkinEngine/Formula.h"
#include "Common/Pellit/SkinEngine/ParametrizedCaptureObject.h"
#include "Common/Pellit/SkinEngine/SkinParser.h"

#include <algorithm>
#include <list>
#include <string>

namespace Pellit::AppEngine {

namespace {

using namespace DataModel::Objects;

std::string Text(const char* text) { return text != nullptr ? std::string(text) : std::string(); }

// An object that already has the faces of a model wrapper (a read-only value it can cut loose with
// Disconnect) presented as that wrapper, so the model's wrapper registrations take it.
template <class Object, class Wrapper>
class TAsWrapper : public Object, public virtual Wrapper
{
public:
    using Object::Object;
};

using CCurveValueParamObject =
    TAsWrapper<CCaptureCurveValueParam, DataModel::TIConstCaptureObjectWrapper<double, IConstParamInfo>>;
using CSurfaceValueParamObject =
    TAsWrapper<CCaptureSurfaceValueParam, DataModel::TIConstCaptureObjectWrapper<double, IConstParamInfo>>;
using CCurveRecorder = TAsWrapper<CCurveFromParamOverTime,
                                  DataModel::TIConstCaptureObjectWrapper<const Math::IFunction&, IConstCurveInfo>>;
using CSurfaceRecorder =
    TAsWrapper<CCaptureSurfaceFromCurveOverTime,
               DataModel::TIConstCaptureObjectWrapper<const Math::IBinaryFunction&, IConstSurfaceInfo>>;

// One link command per id the formula names: parameters, then curves, then surfaces.
template <class F>
void QueueFormulaBindings(CSkinModelFactory& factory, TParametrizedCaptureObject<F>& object)
{
    std::list<Core::TIReturnCommand<bool>*> commands;
    AddFormulaBindCommands(object, factory.GetObjectDictionary(), commands);
    for (Core::TIReturnCommand<bool>* command : commands)
        factory.AddLinkCommand(command);
}

using CPausedFlag = DataModel::TCaptureValueWrapper<CCaptureObjectOverTime, IConstParamInfo, CParamInfo, bool>;

// The recorder's id.paused parameter ("running;paused"), registered only when required.
bool PublishPausedFlag(CSkinModelFactory& factory, const std::string& id, CCaptureObjectOverTime* recorder)
{
    const std::string published = id + ".paused";
    ISkinModelExposure& required = factory.GetRequiredSet();
    if (!required.IsExposed(published.c_str()))
        return true;
    auto* flag = new CPausedFlag(recorder, &CCaptureObjectOverTime::IsPaused, &CCaptureObjectOverTime::SetPaused,
                                 nullptr, nullptr, nullptr, nullptr, nullptr);
    flag->GetInfoObject().CopyFrom(CParamInfo(ParamTypeBoolean, 0.0, 1.0, recorder->IsPaused() ? 1.0 : 0.0,
                                              published.c_str(), nullptr, nullptr, new CEnumToText("running;paused")));
    return factory.GetModel()->AddParamWrapper(published.c_str(), flag, &required, 1);
}

// The id attribute, or empty.
std::string IdOf(const Containers::IConstNamedAttributes& attributes) { return Text(attributes.GetValue("id")); }

// The attributes both over-time recorders read; false when refresh_time_ms was refused.
template <class Recorder, class Info>
bool ReadRecorderAttributes(CSkinModelFactory& factory, Recorder& recorder, Info& info,
                            const Containers::IConstNamedAttributes& attributes)
{
    recorder.SetDuration(GetInt(attributes, "duration_ms", 5000));
    const bool refreshBound = factory.BindRefreshTimeAttribute(&recorder, attributes);
    info.SetComment(attributes.GetValue("comment"));
    info.SetName(attributes.GetValue("name"));
    recorder.SetPaused(GetBool(attributes, "paused", "true"));
    return refreshBound;
}

} // namespace

std::string CSkinModelFactory::CurveElementId(const Containers::IConstNamedAttributes& attributes, const char* kind)
{
    std::string id = IdOf(attributes);
    if (id.empty())
        Message(Core::IMessageLog::Error, std::string("Cannot create ") + kind + ", id field is empty.");
    return id;
}

template <class Description>
bool CSkinModelFactory::ReadAxes(Description& info, const Containers::IConstNamedAttributes& attributes)
{
    bool result = ReadParamInfo(info.EditXInfo(), attributes, "x_");
    result = ReadParamInfo(info.EditYInfo(), attributes, "y_") && result;
    if constexpr (requires { info.EditZInfo(); })
        result = ReadParamInfo(info.EditZInfo(), attributes, "z_") && result;
    return result;
}

void CSkinModelFactory::RegisterCurveHandlers()
{
    AddOpenHandler("CURVE", &CSkinModelFactory::OnCurve);
    AddOpenHandler("FORMULA_CURVE", &CSkinModelFactory::OnFormulaCurve);
    AddOpenHandler("CURVE_VALUE_PARAM", &CSkinModelFactory::OnCurveValueParam);
    AddOpenHandler("CURVE_FROM_PARAM_OVER_TIME", &CSkinModelFactory::OnCurveFromParamOverTime);
    AddOpenHandler("SURFACE", &CSkinModelFactory::OnSurface);
    AddOpenHandler("FORMULA_SURFACE", &CSkinModelFactory::OnFormulaSurface);
    AddOpenHandler("SURFACE_FROM_CURVE_OVER_TIME", &CSkinModelFactory::OnSurfaceFromCurveOverTime);
    AddOpenHandler("SURFACE_VALUE_PARAM", &CSkinModelFactory::OnSurfaceValueParam);
}

bool CSkinModelFactory::OnCurve(const Containers::IConstNamedAttributes& attributes)
{
    const std::string id = CurveElementId(attributes, "curve");
    if (id.empty())
        return false;
    if (!requiredSet->IsExposed(id.c_str()))
        return true;
    auto* curve = new CCaptureCurve();
    CCurveInfo& info = curve->GetCurveInfo();
    bool result = ReadAxes(info, attributes);
    curve->SetValue(Math::CConstantFunction(info.GetYInfo().GetDefault()));
    const bool registered = model->AddCurve(id.c_str(), curve, requiredSet, 1);
    ReadPersistenceFlags(id.c_str(), attributes);
    return result && registered;
}

bool CSkinModelFactory::OnSurface(const Containers::IConstNamedAttributes& attributes)
{
    const std::string id = CurveElementId(attributes, "surface");
    if (id.empty())
        return false;
    if (!requiredSet->IsExposed(id.c_str()))
        return true;
    auto* surface = new CCaptureSurface();
    CSurfaceInfo& info = surface->GetSurfaceInfo();
    bool result = ReadAxes(info, attributes);
    surface->SetValue(Math::CConstantBinaryFunction(info.GetZInfo().GetDefault()));
    const bool registered = model->AddSurface(id.c_str(), surface, requiredSet, 1);
    ReadPersistenceFlags(id.c_str(), attributes);
    return result && registered;
}

bool CSkinModelFactory::OnFormulaCurve(const Containers::IConstNamedAttributes& attributes)
{
    const std::string id = CurveElementId(attributes, "curve");
    if (id.empty())
        return false;
    const char* variable = attributes.GetValue("variable");
    std::unique_ptr<Math::TIParametrizedFunction<Math::IFunction>> formula(
        ParseParametrizedFunctionFormula(attributes.GetValue("formula"), variable != nullptr ? variable : "x"));
    if (!formula) {
        Message(Core::IMessageLog::Error, "Cannot create curve, invalid formula.");
        return false;
    }
    if (!requiredSet->IsExposed(id.c_str()))
        return true;
    auto* curve = new CParametrizedCaptureCurve(formula.release());
    CCurveInfo& info = curve->GetCurveInfo();
    bool result = ReadAxes(info, attributes);
    const bool registered = model->AddConstCurveWrapper(id.c_str(), curve, requiredSet, 1);
    if (registered) {
        ReadPersistenceFlags(id.c_str(), attributes);
        QueueFormulaBindings(*this, *curve);
    }
    return result && registered;
}

bool CSkinModelFactory::OnFormulaSurface(const Containers::IConstNamedAttributes& attributes)
{
    const std::string id = CurveElementId(attributes, "surface");
    if (id.empty())
        return false;
    const char* x = attributes.GetValue("x_variable");
    const char* y = attributes.GetValue("y_variable");
    std::unique_ptr<Math::TIParametrizedFunction<Math::IBinaryFunction>> formula(ParseParametrizedBinaryFunctionFormula(
        attributes.GetValue("formula"), x != nullptr ? x : "x", y != nullptr ? y : "y"));
    if (!formula) {
        Message(Core::IMessageLog::Error, "Cannot create surface, invalid formula.");
        return false;
    }
    if (!requiredSet->IsExposed(id.c_str()))
        return true;
    auto* surface = new CParametrizedCaptureSurface(formula.release());
    CSurfaceInfo& info = surface->GetSurfaceInfo();
    bool result = ReadAxes(info, attributes);
    const bool registered = model->AddConstSurfaceWrapper(id.c_str(), surface, requiredSet, 1);
    if (registered) {
        ReadPersistenceFlags(id.c_str(), attributes);
        QueueFormulaBindings(*this, *surface);
    }
    return result && registered;
}

bool CSkinModelFactory::OnCurveValueParam(const Containers::IConstNamedAttributes& attributes)
{
    const std::string id = CurveElementId(attributes, "curve");
    if (id.empty())
        return false;
    if (!requiredSet->IsExposed(id.c_str()))
        return true;
    auto* value = new CCurveValueParamObject(model->GetCurvePlaceholder(), model->GetParamPlaceholder());
    if (!model->AddConstParamWrapper(id.c_str(), value, requiredSet, 1))
        return false;
    CCaptureCurveValueParam* target = value;
    const char* curveId = attributes.GetValue("curve_id");
    const char* xId = attributes.GetValue("x_param_id");
    if (curveId != nullptr) {
        AddLinkCommand(MakeConnectCommand(*objectDictionary, target, &CCaptureCurveValueParam::SetCurve, curveId));
        if (xId != nullptr) {
            AddLinkCommand(MakeConnectCommand(*objectDictionary, target, &CCaptureCurveValueParam::SetXParam, xId));
            return true;
        }
    }
    Message(Core::IMessageLog::Error, "Cannot create curve, an id field is missing.");
    return false;
}

bool CSkinModelFactory::OnSurfaceValueParam(const Containers::IConstNamedAttributes& attributes)
{
    const std::string id = CurveElementId(attributes, "surface");
    if (id.empty())
        return false;
    if (!requiredSet->IsExposed(id.c_str()))
        return true;
    auto* value = new CSurfaceValueParamObject(model->GetSurfacePlaceholder(), model->GetParamPlaceholder(),
                                               model->GetParamPlaceholder());
    if (!model->AddConstParamWrapper(id.c_str(), value, requiredSet, 1))
        return false;
    CCaptureSurfaceValueParam* target = value;
    const char* surfaceId = attributes.GetValue("surface_id");
    const char* xId = attributes.GetValue("x_param_id");
    const char* yId = attributes.GetValue("y_param_id");
    if (surfaceId != nullptr) {
        AddLinkCommand(
            MakeConnectCommand(*objectDictionary, target, &CCaptureSurfaceValueParam::SetSurface, surfaceId));
        if (xId != nullptr) {
            AddLinkCommand(MakeConnectCommand(*objectDictionary, target, &CCaptureSurfaceValueParam::SetXParam, xId));
            if (yId != nullptr) {
                AddLinkCommand(
                    MakeConnectCommand(*objectDictionary, target, &CCaptureSurfaceValueParam::SetYParam, yId));
                return true;
            }
        }
    }
    Message(Core::IMessageLog::Error, "Cannot create surface, an id field is missing.");
    return false;
}

bool CSkinModelFactory::OnCurveFromParamOverTime(const Containers::IConstNamedAttributes& attributes)
{
    const std::string id = CurveElementId(attributes, "curve");
    if (id.empty())
        return false;
    if (!requiredSet->IsExposed(id.c_str()))
        return true;
    auto* recorder = new CCurveRecorder(model->GetParamPlaceholder(), model->GetTimerProvider());
    const bool refreshBound = ReadRecorderAttributes(*this, *recorder, recorder->GetCurveInfo(), attributes);
    if (!model->AddConstCurveWrapper(id.c_str(), recorder, requiredSet, 1))
        return false;
    ReadPersistenceFlags(id.c_str(), attributes);
    CCurveFromParamOverTime* target = recorder;
    AddLinkCommand(MakeConnectCommand(*objectDictionary, target, &CCurveFromParamOverTime::SetParam,
                                      attributes.GetValue("param_id")));
    if (!refreshBound)
        return false;
    return PublishPausedFlag(*this, id, recorder);
}

bool CSkinModelFactory::OnSurfaceFromCurveOverTime(const Containers::IConstNamedAttributes& attributes)
{
    const std::string id = IdOf(attributes);
    if (id.empty())
        return false;
    if (!requiredSet->IsExposed(id.c_str()))
        return true;
    auto* recorder = new CSurfaceRecorder(model->GetCurvePlaceholder(), model->GetTimerProvider());
    const bool refreshBound = ReadRecorderAttributes(*this, *recorder, recorder->GetSurfaceInfo(), attributes);
    if (!model->AddConstSurfaceWrapper(id.c_str(), recorder, requiredSet, 1))
        return false;
    ReadPersistenceFlags(id.c_str(), attributes);
    CCaptureSurfaceFromCurveOverTime* target = recorder;
    AddLinkCommand(MakeConnectCommand(*objectDictionary, target, &CCaptureSurfaceFromCurveOverTime::SetCurve,
                                      attributes.GetValue("curve_id")));
    if (!refreshBound)
        return false;
    return PublishPausedFlag(*this, id, recorder);
}

} // namespace Pellit::AppEngine
