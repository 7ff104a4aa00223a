#pragma once
// The plain model objects the model fuzz targets read into: a parameter ranged -1..1, a string, a curve
// and a surface, registered in a model as "p", "s", "c" and "f" without passing ownership.

#include "Common/Pellit/AppEngine/Model/SkinModel.h"
#include "Common/Pellit/DataModel/Objects/CaptureCurve.h"
#include "Common/Pellit/DataModel/Objects/CaptureParam.h"
#include "Common/Pellit/DataModel/Objects/CaptureString.h"
#include "Common/Pellit/DataModel/Objects/CaptureSurface.h"

namespace ZMFuzz {

struct CFuzzObjects
{
    CFuzzObjects()
    {
        param.GetParamInfo().SetMin(-1.0);
        param.GetParamInfo().SetMax(1.0);
    }
    // The model must be cleared before these objects go.
    void AddTo(Pellit::AppEngine::CSkinModel& model)
    {
        model.AddCaptureParam("p", &param, nullptr, 0);
        model.AddString("s", &text, nullptr, 0);
        model.AddCurve("c", &curve, nullptr, 0);
        model.AddSurface("f", &surface, nullptr, 0);
    }
    // A finding when the parameter left its range or is not a number.
    bool ParamInRange() const
    {
        const double value = param.GetValue();
        return value >= -1.0 && value <= 1.0;
    }

    Pellit::DataModel::Objects::CCaptureParam param;
    Pellit::DataModel::Objects::CCaptureString text;
    Pellit::DataModel::Objects::CCaptureCurve curve;
    Pellit::DataModel::Objects::CCaptureSurface surface;
};

} // namespace ZMFuzz
