/*
 * Handles the skin elements that tie model objects together: links from a source to a target,
 * links with several ends, and two-way parameter connections. A handler creates the link object,
 * adds it to the model, and passes AddLinkCommand one connect command per end, carrying the id as
 * text. The other attributes are then applied to the link directly. Handlers return false when a
 * needed id is missing or an attribute cannot be bound; a link already added to the model by then
 * stays there.
 */
#include "Common/Pellit/SkinEngine/SkinModelFactory.h"

#include "Common/Pellit/AppEngine/Model/ConnectCommands.h"
#include "Common/Pellit/Core/MessageLog.h"
#include "Common/Pellit/DataModel/Objects/CaptureParamConnection.h"
#include "Common/Pellit/DataModel/Objects/CaptureParamLink.h"
#include "Common/Pellit/DataModel/Objects/CaptureParamTimeLink.h"
#include "Common/Pellit/DataModel/Objects/CaptureParamToStringLink.h"
#include "Common/Pellit/DataModel/Objects/CaptureValueLinks.h"
#include "Common/Pellit/DataModel/Objects/MultipleCaptureCurveLink.h"
#include "Common/Pellit/DataModel/Objects/MultipleCaptureParamLink.h"
#include "Common/Pellit/DataModel/Objects/MultipleCaptureStringLink.h"
#include "Common/Pellit/Math/FunctionsOperation.h"
#include "Common/Pellit/SkinEngine/AttributeReaders.h"
#include "Common/Pellit/SkinEngine/Formula.h"
#include "Common/Pellit/SkinEngine/Keywords.h"
#include "Common/Pellit/SkinEngine/SkinParser.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace Pellit::AppEngine {

namespace {

using namespace DataModel::Objects;

// Constructing a std::string from null is undefined, so null becomes an empty string here. Callers
// therefore treat a missing attribute and an empty one alike.
std::string Text(const char* text) { return text != nullptr ? std::string(text) : std::string(); }

// All the link handlers take their trigger mode from here, single and multiple alike; the
// parameter connection does not read it.
bool IsModifyOnly(const Containers::IConstNamedAttributes& attributes)
{
    return GetBool(attributes, "trigger_condition", "modify");
}

} // namespace

// The curve, surface, string and property elements each have a handler of their own only to choose
// the link class; all four end in OpenCopyLink.
void CSkinModelFactory::RegisterLinkHandlers()
{
    AddOpenHandler("PARAM_LINK", &CSkinModelFactory::OpenParamLink);
    AddOpenHandler("PARAM_ANIMATED_LINK", &CSkinModelFactory::OpenParamAnimatedLink);
    AddOpenHandler("PARAM_TO_STRING_LINK", &CSkinModelFactory::OpenParamToStringLink);
    AddOpenHandler("CURVE_LINK", &CSkinModelFactory::OpenCurveLink);
    AddOpenHandler("SURFACE_LINK", &CSkinModelFactory::OpenSurfaceLink);
    AddOpenHandler("STRING_LINK", &CSkinModelFactory::OpenStringLink);
    AddOpenHandler("PROPERTY_LINK", &CSkinModelFactory::OpenPropertyLink);
    AddOpenHandler("PARAM_MULTI_LINK", &CSkinModelFactory::OpenParamMultiLink);
    AddOpenHandler("CURVE_MULTI_LINK", &CSkinModelFactory::OpenCurveMultiLink);
    AddOpenHandler("STRING_MULTI_LINK", &CSkinModelFactory::OpenStringMultiLink);
    AddOpenHandler("PARAM_CONNECTION", &CSkinModelFactory::OpenParamConnection);
}

// Fetches both ends and fails unless both are non-empty. The output strings are written even on
// failure. For the multi-links the texts are whole id lists, so success says only that each list
// has some text.
bool CSkinModelFactory::ReadLinkIds(const Containers::IConstNamedAttributes& attributes, std::string& from,
                                    std::string& to)
{
    from = Text(attributes.GetValue("from"));
    to = Text(attributes.GetValue("to"));
    if (!from.empty() && !to.empty())
        return true;
    // One attribute is named per message. "to" is tested first, so an element lacking both reports
    // only "to".
    Message(Core::IMessageLog::Error, Text(parser->GetCurrentElementName()) + ": invalid link, missing " +
                                          (to.empty() ? "to" : "from") + " attribute.");
    return false;
}

// The counterpart of ReadLinkIds for elements whose two ends are equal partners; with both ids
// missing, the message names id2.
bool CSkinModelFactory::ReadConnectionIds(const Containers::IConstNamedAttributes& attributes, std::string& id1,
                                          std::string& id2)
{
    id1 = Text(attributes.GetValue("id1"));
    id2 = Text(attributes.GetValue("id2"));
    if (!id1.empty() && !id2.empty())
        return true;
    Message(Core::IMessageLog::Error, Text(parser->GetCurrentElementName()) + ": invalid connection, missing " +
                                          (id2.empty() ? "id2" : "id1") + " attribute.");
    return false;
}

// Gives the link its response curve from either a formula or a keyword. A formula attribute takes
// precedence, and response_curve is then ignored, even when the formula is invalid: the method
// fails without falling back to the keyword. Only null counts as absent, so an empty formula text
// is still handed to the formula parser.
template <class Link>
bool CSkinModelFactory::BindLinkResponse(Link* link, const Containers::IConstNamedAttributes& attributes)
{
    if (const char* formula = attributes.GetValue("formula")) {
        const char* variable = attributes.GetValue("variable");
        Math::IFunction* function = ParseFunctionFormula(formula, variable != nullptr ? variable : "x");
        if (function == nullptr) {
            Message(Core::IMessageLog::Error, "Cannot create curve for link, invalid formula.");
            return false;
        }
        link->SetResponseCurve(function, true);
        return true;
    }
    // With neither attribute present this sets code 6, the keyword table's fallback, so the link
    // gets an explicit curve either way.
    link->SetResponseCurve(ParseResponseCurveKeyword(attributes, "response_curve"));
    return true;
}

// Publishes the link's mode as a flag named after the link, for example "gain.mode" for the id
// "gain". A link without an id, or whose flag is not in the required set, has nothing to publish,
// and that counts as success.
bool CSkinModelFactory::PublishLinkMode(const Containers::IConstNamedAttributes& attributes,
                                        std::function<bool()> getter, std::function<void(bool)> setter)
{
    const std::string id = Text(attributes.GetValue("id"));
    if (id.empty() || !requiredSet->IsExposed((id + ".mode").c_str()))
        return true;
    // The lambdas capture getter and setter by value because both are parameters of this method
    // and end with the call. The flag is numeric while the link's mode is a bool: differential
    // reads as 1.0, and any value other than 0.0 sets it, so 0.5 selects "diff" too.
    return PublishFlag(
        id + ".mode", "normal;diff", getter() ? 1.0 : 0.0, nullptr, [getter] { return getter() ? 1.0 : 0.0; },
        [setter](double value) { setter(value != 0.0); });
}

// The ids are read before the link is created, so an element with a missing end leaves the model
// unchanged.
bool CSkinModelFactory::OpenParamLink(const Containers::IConstNamedAttributes& attributes)
{
    std::string from, to;
    if (!ReadLinkIds(attributes, from, to))
        return false;
    auto* link = new CCaptureParamLink();
    // No path below deletes the link, not even a failing one: from here on it stays with the
    // model.
    model->AddLink(link, 1);
    AddLinkCommand(
        MakeConnectCommand<IConstCaptureParam>(*objectDictionary, link, &CCaptureParamLink::SetSource, from.c_str()));
    AddLinkCommand(
        MakeConnectCommand<ICaptureParam>(*objectDictionary, link, &CCaptureParamLink::SetTarget, to.c_str()));
    link->triggerOnModify = IsModifyOnly(attributes);
    link->SetDifferential(GetBool(attributes, "mode", "diff"));
    // The bind call stands before "&& ok" in the lines that follow so that it runs even after an
    // earlier failure. Swapping the operands would skip the remaining attributes once one has
    // failed.
    bool ok = BindLinkResponse(link, attributes);
    ok = BindReverseAttribute(link, attributes) && ok;
    ok = BindEnabledAttribute(link, attributes) && ok;
    link->SetNormalized(GetBool(attributes, "normalized", "true"));
    // Comes last because publishing reads the current mode through the getter, so SetDifferential
    // must already have applied the mode attribute. The lambdas hold a plain pointer to the link,
    // which therefore has to outlive the published flag.
    if (ok)
        ok = PublishLinkMode(
            attributes, [link] { return link->IsDifferential(); },
            [link](bool differential) { link->SetDifferential(differential); });
    return ok;
}

// Like the plain parameter link, but the target is moved over time, which needs the model's timer
// provider. Both the ids and the timers are checked before anything is created, so neither failure
// adds a link.
bool CSkinModelFactory::OpenParamAnimatedLink(const Containers::IConstNamedAttributes& attributes)
{
    std::string from, to;
    if (!ReadLinkIds(attributes, from, to))
        return false;
    System::ITimerProvider* timers = model->GetTimerProvider();
    if (timers == nullptr) {
        // The glide runs on the model's timers; without them it could never move the target.
        Message(Core::IMessageLog::Error,
                Text(parser->GetCurrentElementName()) + ": cannot create animated link, the model has no timers.");
        return false;
    }
    auto* link = new CCaptureParamTimeLink(timers);
    model->AddLink(link, 1);
    AddLinkCommand(MakeConnectCommand<IConstCaptureParam>(*objectDictionary, link, &CCaptureParamTimeLink::SetSource,
                                                          from.c_str()));
    AddLinkCommand(
        MakeConnectCommand<ICaptureParam>(*objectDictionary, link, &CCaptureParamTimeLink::SetTarget, to.c_str()));
    link->triggerOnModify = IsModifyOnly(attributes);
    bool ok = BindRefreshTimeAttribute(link, attributes);
    // The value -1 stands for "not given", so an explicit -1 is ignored as well and the link keeps
    // the duration it already has. Any other number is passed on unchecked.
    const int32_t duration = GetInt(attributes, "duration_ms", -1);
    if (duration != -1)
        link->SetDuration(duration);
    ok = BindEnabledAttribute(link, attributes) && ok;
    return ok;
}

// Connects a numeric source to a string target, so a value format takes the place of a response
// curve.
bool CSkinModelFactory::OpenParamToStringLink(const Containers::IConstNamedAttributes& attributes)
{
    std::string from, to;
    if (!ReadLinkIds(attributes, from, to))
        return false;
    auto* link = new CCaptureParamToStringLink();
    model->AddLink(link, 1);
    AddLinkCommand(MakeConnectCommand<IConstCaptureParam>(*objectDictionary, link,
                                                          &CCaptureParamToStringLink::SetSource, from.c_str()));
    AddLinkCommand(
        MakeConnectCommand<ICaptureString>(*objectDictionary, link, &CCaptureParamToStringLink::SetTarget, to.c_str()));
    link->triggerOnModify = IsModifyOnly(attributes);
    bool ok = BindEnabledAttribute(link, attributes);
    // The format is parsed straight into the link's own formatter, and also when binding the
    // enabled attribute has failed.
    ok = ParseValueFormat(&link->formatter, attributes) && ok;
    return ok;
}

// Common body for links that have no curve, mode or format of their own. The object types at both
// ends come from the link class, so a class used here must define SourceType, TargetType,
// SetSource, SetTarget and triggerOnModify.
template <class Link>
bool CSkinModelFactory::OpenCopyLink(const Containers::IConstNamedAttributes& attributes)
{
    using Source = typename Link::SourceType;
    using Target = typename Link::TargetType;
    std::string from, to;
    if (!ReadLinkIds(attributes, from, to))
        return false;
    auto* link = new Link();
    model->AddLink(link, 1);
    AddLinkCommand(MakeConnectCommand<Source>(*objectDictionary, link, &Link::SetSource, from.c_str()));
    AddLinkCommand(MakeConnectCommand<Target>(*objectDictionary, link, &Link::SetTarget, to.c_str()));
    link->triggerOnModify = IsModifyOnly(attributes);
    return BindEnabledAttribute(link, attributes);
}

bool CSkinModelFactory::OpenCurveLink(const Containers::IConstNamedAttributes& attributes)
{
    return OpenCopyLink<CCaptureCurveLink>(attributes);
}

bool CSkinModelFactory::OpenSurfaceLink(const Containers::IConstNamedAttributes& attributes)
{
    return OpenCopyLink<CCaptureSurfaceLink>(attributes);
}

bool CSkinModelFactory::OpenStringLink(const Containers::IConstNamedAttributes& attributes)
{
    return OpenCopyLink<CCaptureStringLink>(attributes);
}

bool CSkinModelFactory::OpenPropertyLink(const Containers::IConstNamedAttributes& attributes)
{
    return OpenCopyLink<CCaptureCustomPropertyLink>(attributes);
}

// Connects a link that the caller has already added to the model. Every id in a list gets a
// command of its own: three ids in "from" and one in "to" give four commands, the sources first
// and in list order. If either list is missing, no command is added and the enabled attribute is
// not bound.
template <class Link>
bool CSkinModelFactory::ConnectMultiLinkEnds(const Containers::IConstNamedAttributes& attributes, Link* link)
{
    using Base = DataModel::TMultipleCaptureObjectLink<typename Link::SourceType, typename Link::TargetType>;
    // Set before the ids are checked, so the trigger mode applies even when the method fails.
    link->SetTriggerOnModify(IsModifyOnly(attributes));
    std::string from, to;
    if (!ReadLinkIds(attributes, from, to))
        return false;
    for (const std::string& id : SplitIdList(from.c_str()))
        AddLinkCommand(
            MakeConnectCommand<typename Link::SourceType>(*objectDictionary, link, &Base::AddSource, id.c_str()));
    for (const std::string& id : SplitIdList(to.c_str()))
        AddLinkCommand(
            MakeConnectCommand<typename Link::TargetType>(*objectDictionary, link, &Base::AddTarget, id.c_str()));
    return BindEnabledAttribute(link, attributes);
}

// The attribute is passed on as it stands, null included; the choice of function for a missing or
// unknown word is left to the link class.
CSkinModelFactory::ParamMuxFunction
CSkinModelFactory::ParseParamMuxFunction(const Containers::IConstNamedAttributes& attributes)
{
    return CMultipleCaptureParamLink::GetCombiningFunction(attributes.GetValue("mux_function"));
}

// Returns a new aggregate owned by the caller, or null both for a missing attribute and for a word
// other than the four operators. The comparison is exact, so " +" with a leading space gives null.
Math::TNFunctionsAggregate<Math::IFunction>*
CSkinModelFactory::ParseCurveMuxFunction(const Containers::IConstNamedAttributes& attributes)
{
    const char* word = attributes.GetValue("mux_function");
    if (word == nullptr)
        return nullptr;
    if (std::strcmp(word, "+") == 0)
        return new Math::CFunctionsSum();
    if (std::strcmp(word, "-") == 0)
        return new Math::CFunctionsDifference();
    if (std::strcmp(word, "/") == 0)
        return new Math::CFunctionsDivision();
    if (std::strcmp(word, "*") == 0)
        return new Math::CFunctionsProduct();
    return nullptr;
}

// Unlike the single links, the multi-links are added to the model before their ids are read, so an
// element with a missing end still leaves a link without connections. The remaining attributes are
// applied regardless, and the failure shows only in the result.
bool CSkinModelFactory::OpenParamMultiLink(const Containers::IConstNamedAttributes& attributes)
{
    auto* link = new CMultipleCaptureParamLink();
    model->AddLink(link, 1);
    bool ok = ConnectMultiLinkEnds(attributes, link);
    ok = BindLinkResponse(link, attributes) && ok;
    link->SetCombiningFunction(ParseParamMuxFunction(attributes));
    link->SetNormalized(GetBool(attributes, "normalized", "true"));
    ok = BindReverseAttribute(link, attributes) && ok;
    // The presence of the attribute switches the limit on, not its value: a trigger_min of 0 is a
    // real limit at 0, while without the attribute the link's flag is left alone. The same holds
    // for trigger_max below.
    if (attributes.GetValue("trigger_min") != nullptr) {
        link->SetHasTriggerMinimum(true);
        link->SetTriggerMinimum(GetFloat(attributes, "trigger_min", 0.0f));
    }
    if (attributes.GetValue("trigger_max") != nullptr) {
        link->SetHasTriggerMaximum(true);
        link->SetTriggerMaximum(GetFloat(attributes, "trigger_max", 0.0f));
    }
    return ok;
}

bool CSkinModelFactory::OpenCurveMultiLink(const Containers::IConstNamedAttributes& attributes)
{
    auto* link = new CMultipleCaptureCurveLink();
    model->AddLink(link, 1);
    const bool ok = ConnectMultiLinkEnds(attributes, link);
    // The aggregate belongs to this handler and is deleted when it returns; the link is given a
    // reference, not ownership.
    std::unique_ptr<Math::TNFunctionsAggregate<Math::IFunction>> combination(ParseCurveMuxFunction(attributes));
    // A null aggregate means that mux_function is missing or not recognised. Both cases clear the
    // combination without an error, and the result still depends on the ends alone.
    if (combination)
        link->SetCombination(*combination);
    else
        link->ClearCombination();
    return ok;
}

bool CSkinModelFactory::OpenStringMultiLink(const Containers::IConstNamedAttributes& attributes)
{
    auto* link = new CMultipleCaptureStringLink();
    model->AddLink(link, 1);
    const bool ok = ConnectMultiLinkEnds(attributes, link);
    // Null when the attribute is missing; the link receives it unchanged.
    link->SetSeparator(attributes.GetValue("separator"));
    return ok;
}

// Ties two parameters together as equals: both ends are connected as ICaptureParam, whereas a link
// takes its source as IConstCaptureParam. The response curve comes from the keyword only, so a
// formula attribute has no effect here.
bool CSkinModelFactory::OpenParamConnection(const Containers::IConstNamedAttributes& attributes)
{
    std::string id1, id2;
    if (!ReadConnectionIds(attributes, id1, id2))
        return false;
    auto* connection = new CCaptureParamConnection();
    model->AddLink(connection, 1);
    AddLinkCommand(MakeConnectCommand<ICaptureParam>(*objectDictionary, connection, &CCaptureParamConnection::SetParam1,
                                                     id1.c_str()));
    AddLinkCommand(MakeConnectCommand<ICaptureParam>(*objectDictionary, connection, &CCaptureParamConnection::SetParam2,
                                                     id2.c_str()));
    connection->SetResponseCurve(ParseResponseCurveKeyword(attributes, "response_curve"));
    connection->SetDifferential(GetBool(attributes, "mode", "diff"));
    // The word tested is "false" and the result is negated, so constraint="false" is what turns
    // the constraint off.
    connection->SetConstrained(!GetBool(attributes, "constraint", "false"));
    bool ok = BindReverseAttribute(connection, attributes);
    ok = BindEnabledAttribute(connection, attributes) && ok;
    connection->SetNormalized(GetBool(attributes, "normalized", "true"));
    // As for the parameter link, the mode is published only after it has been set and every
    // binding has succeeded.
    if (ok)
        ok = PublishLinkMode(
            attributes, [connection] { return connection->IsDifferential(); },
            [connection](bool differential) { connection->SetDifferential(differential); });
    return ok;
}

} // namespace Pellit::AppEngine
