/*
 * Does the non-template work of publishing an element's properties: it decides whether an id is
 * wanted, builds the description and registers the binding with the model. Each registration
 * result is folded into the state that later calls consult.
 */
#include "Common/Pellit/AppEngine/UI/PropertyPublisher.h"

#include "Common/Pellit/DataModel/Objects/EnumToText.h"
#include "Common/Pellit/DataModel/Objects/ParamValueToText.h"

#include <utility>

namespace Pellit::AppEngine {

using DataModel::Objects::CParamInfo;

CPropertyPublisher::CPropertyPublisher(ISkinModel& model, ISkinModelExposure& referenced,
                                       const Containers::IConstNamedAttributes& attributes, EFailure failure)
    : model(model),
      referenced(referenced),
      failure(failure)
{
    // Without the attribute the id stays empty, and IsReferenced then answers false for every
    // word.
    if (const char* value = attributes.GetValue("id"))
        id = value;
}

CPropertyPublisher::CPropertyPublisher(ISkinModel& model, ISkinModelExposure& referenced, std::string id,
                                       EFailure failure)
    : model(model),
      referenced(referenced),
      id(std::move(id)),
      failure(failure)
{}

bool CPropertyPublisher::IsReferenced(const char* word) const
{
    return !stopped && !id.empty() && referenced.IsExposed(IdOf(word).c_str());
}

CParamInfo CPropertyPublisher::Describe(const char* word, const CParamOutline& outline, double value) const
{
    const std::string published = IdOf(word);
    CParamInfo info;
    info.SetName(outline.name != nullptr ? outline.name : published.c_str());
    info.SetMin(outline.min);
    info.SetMax(outline.max);
    // Items win over a format. With items "Off;On" and first 0, the value 1 shows "On". With
    // neither, the description keeps the texts it was constructed with.
    if (outline.texts.items != nullptr)
        info.SetValueToText(new DataModel::Objects::CEnumToText(outline.texts.items, outline.texts.first), true);
    else if (outline.texts.format != nullptr)
        info.SetValueToText(new DataModel::Objects::CParamValueToText(outline.texts.format, false, "{value}"), true);
    info.SetDefault(value);
    // Set last, so a kind other than real does not affect the texts chosen above.
    info.SetType(outline.kind);
    return info;
}

bool CPropertyPublisher::Add(const char* word, CParamBinding* binding)
{
    return model.AddParamWrapper(IdOf(word).c_str(), binding, &referenced, 1);
}

bool CPropertyPublisher::AddConst(const char* word, CConstParamBinding* binding)
{
    return model.AddConstParamWrapper(IdOf(word).c_str(), binding, &referenced, 1);
}

bool CPropertyPublisher::Registered(bool result) noexcept
{
    // A failure clears ok for good, as Resume resets only stopped. Under Continue stopped stays
    // false and later words are still attempted.
    if (!result) {
        ok = false;
        if (failure == EFailure::Stop)
            stopped = true;
    }
    return result;
}

} // namespace Pellit::AppEngine
