/*
 * Keeps a formatted copy of a parameter's value and writes typed text back to the parameter.
 * Events from the value, its descriptor and the formatter lead to UpdateText, which compares the
 * new text with the stored one before notifying. The control holds a second, writable pointer to
 * the same parameter, and Connect moves both.
 */
#include "Common/Pellit/DataModel/Controls/ParamTextViewer.h"

#include <cmath>
#include <utility>

namespace Pellit::DataModel::Controls {

CBaseParamTextViewer::CBaseParamTextViewer(Objects::IConstCaptureParam& param) : param(&param)
{
    // The initialiser sets param first because SetParam starts by unsubscribing from it; on this
    // first call those removals find nothing registered.
    SetParam(param);
    const int32_t type = param.GetInfo().GetType();
    if (type == 0 || type == 1 || type == 3)
        formatter.SetFormat("%.0f");
    formatter.GetEventProvider().AddNotify(updateListener);
}

CBaseParamTextViewer::~CBaseParamTextViewer()
{
    formatter.GetEventProvider().RemoveNotify(&updateListener);
    Unsubscribe();
}

void CBaseParamTextViewer::Unsubscribe()
{
    param->GetValueChangedEventProvider().RemoveNotify(&updateListener);
    param->GetCaptureEventProvider().RemoveNotify(&captureRelay);
    param->GetReleaseEventProvider().RemoveNotify(&releaseRelay);
    param->GetInfo().GetEventProvider().RemoveNotify(&infoListener);
}

void CBaseParamTextViewer::SetParam(Objects::IConstCaptureParam& newParam)
{
    Unsubscribe();
    param = &newParam;
    param->GetValueChangedEventProvider().AddNotify(updateListener);
    param->GetCaptureEventProvider().AddNotify(captureRelay);
    param->GetReleaseEventProvider().AddNotify(releaseRelay);
    param->GetInfo().GetEventProvider().AddNotify(infoListener);
    formatter.SetParamInfo(param->GetInfo());
    UpdateText();
}

void CBaseParamTextViewer::OnInfoChanged()
{
    formatter.SetParamInfo(param->GetInfo());
    UpdateText();
}

void CBaseParamTextViewer::UpdateText()
{
    char* formatted = nullptr;
    // The formatter hands over an array that the caller must delete; a null result becomes empty
    // text.
    formatter.ValueToText(param->GetValue(), &formatted);
    Core::CCharString newText(formatted ? formatted : "");
    delete[] formatted;
    if (newText != text) {
        text = std::move(newText);
        textEvents.Notify();
    }
}

Core::CCharString CBaseParamTextViewer::EntryText(double value) const
{
    char* formatted = nullptr;
    formatter.ValueToText(value, &formatted);
    Core::CCharString entry(formatted ? formatted : "");
    delete[] formatted;
    int32_t length = entry.GetLength();
    // A value without a unit may give "5.0 ", which is cut from length 4 to 3; text of spaces
    // alone ends up empty.
    while (length > 0 && entry.c_str()[length - 1] == ' ')
        --length;
    entry.Truncate(length);
    return entry;
}

void CParamTextControl::SetValue(const char* typed)
{
    // Storing the typed text first makes UpdateText see a difference. If "5.0" is shown and
    // unreadable text is typed, keeping "5.0" here would fire no event and leave the edit box with
    // the typed text.
    text = Core::CCharString(typed ? typed : "");
    double value = 0.0;
    // NaN ("nan" reads as a number) is not a value the parameter can take.
    if (typed && formatter.TextToValue(typed, &value) && !std::isnan(value)) {
        const Objects::IConstParamInfo& info = controlled->GetInfo();
        if (value < info.GetMin())
            value = info.GetMin();
        if (value > info.GetMax())
            value = info.GetMax();
        controlled->SetValue(value);
    }
    textEvents.Notify();
    UpdateText();
}

void CParamTextControl::Connect(Objects::ICaptureParam& newParam)
{
    controlled = &newParam;
    SetParam(newParam);
}

} // namespace Pellit::DataModel::Controls
