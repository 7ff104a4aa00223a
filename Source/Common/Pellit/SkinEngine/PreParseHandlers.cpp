/*
 * Registers a handler for each element name and turns the ids found in the element's attributes
 * into entries of requiredSet. Single references are exposed directly, lists go through
 * ExposeIdList, and formulas are parsed just to learn which ids they name and then dropped. The
 * content of a COLLECTION or FOREACH is recorded between its open and close handlers and replayed
 * once with wildcard item ids. The replays of a pass share the budget preParseReplays, which
 * RegisterPreParseHandlers resets, so registration has to come before each pass.
 */
#include "Common/Pellit/SkinEngine/SkinModelFactory.h"

#include "Common/Pellit/Core/MessageLog.h"
#include "Common/Pellit/SkinEngine/AttributeReaders.h"
#include "Common/Pellit/SkinEngine/Formula.h"
#include "Common/Pellit/SkinEngine/SkinParser.h"
#include "Common/Pellit/SkinEngine/TemplateParser.h"

#include <cstring>
#include <memory>
#include <string>

// The pre-parse pass: it creates nothing and only records, in the required set, the ids the document
// refers to, so that the parse pass makes the objects somebody needs.

namespace Pellit::AppEngine {

namespace {

std::string Text(const char* text) { return text != nullptr ? std::string(text) : std::string(); }

// A text between single quotes is a literal, not the id of a string.
bool IsQuotedLiteral(const char* text)
{
    const size_t length = text != nullptr ? std::strlen(text) : 0;
    // A null text has length 0 here. The minimum of 2 keeps a lone quote from serving as both its
    // opening and its closing one, while two quotes with nothing between them still count as a
    // literal.
    return length >= 2 && text[0] == '\'' && text[length - 1] == '\'';
}

} // namespace

void CSkinModelFactory::RegisterPreParseHandlers()
{
    // Without a parser nothing is registered, and the state of an earlier pass stays as it was.
    if (parser == nullptr)
        return;
    // A pass begins: what an earlier pass left (a recording a broken document never closed) goes.
    recordedAttributes.clear();
    // The budget and the flag belong to one pass. A budget left exhausted would fail the first
    // replay of the next document, and a flag left set would keep that failure silent.
    preParseReplays.Reset();
    preParseLimitReported = false;
    AddOpenHandler("MODEL", &CSkinModelFactory::OnModelPreOpen);
    for (const char* element : {"PARAM", "CURVE", "SURFACE", "STRING", "PROPERTY"})
        AddOpenHandler(element, &CSkinModelFactory::PreParseObject);
    AddOpenHandler("FORMULA_PARAM", &CSkinModelFactory::PreParseFormulaParam);
    AddOpenHandler("FORMULA_CURVE", &CSkinModelFactory::PreParseFormulaCurve);
    AddOpenHandler("FORMULA_SURFACE", &CSkinModelFactory::PreParseFormulaSurface);
    AddOpenHandler("PARAM_ANIMATOR", &CSkinModelFactory::PreParseParamSource);
    AddOpenHandler("CURVE_FROM_PARAM_OVER_TIME", &CSkinModelFactory::PreParseParamSource);
    AddOpenHandler("SURFACE_FROM_CURVE_OVER_TIME", &CSkinModelFactory::PreParseCurveSource);
    AddOpenHandler("CURVE_VALUE_PARAM", &CSkinModelFactory::PreParseCurveValueParam);
    AddOpenHandler("SURFACE_VALUE_PARAM", &CSkinModelFactory::PreParseSurfaceValueParam);
    AddOpenHandler("FUNCTION_INVOKE_ACTION", &CSkinModelFactory::PreParseFunctionInvokeAction);
    AddOpenHandler("ACTION", &CSkinModelFactory::PreParseAction);
    AddOpenHandler("ACTION_TRIGGER", &CSkinModelFactory::PreParseActionTrigger);
    AddOpenHandler("GROUP", &CSkinModelFactory::PreParseGroup);
    AddOpenHandler("SCRIPT", &CSkinModelFactory::PreParseScript);
    for (const char* element : {"PERSISTENT_PARAMS", "PERSISTENT_OBJECTS", "EXPOSED_OBJECTS"})
        AddOpenHandler(element, &CSkinModelFactory::PreParseObjectLists);
    for (const char* element : {"PARAM_LINK", "PARAM_TO_STRING_LINK", "CURVE_LINK", "SURFACE_LINK", "STRING_LINK",
                                "PARAM_ANIMATED_LINK", "PROPERTY_LINK"})
        AddOpenHandler(element, &CSkinModelFactory::PreParseLink);
    for (const char* element : {"PARAM_MULTI_LINK", "CURVE_MULTI_LINK", "STRING_MULTI_LINK"})
        AddOpenHandler(element, &CSkinModelFactory::PreParseMultiLink);
    AddOpenHandler("PARAM_CONNECTION", &CSkinModelFactory::PreParseConnection);
    // Open and close work as a pair: the open handler begins a recording and the close handler
    // ends and replays it. The two elements share the open handler and differ at the close, where
    // FOREACH also binds the item names of its source collections.
    AddOpenHandler("COLLECTION", &CSkinModelFactory::PreParseCollectionOpen);
    AddCloseHandler("COLLECTION", &CSkinModelFactory::PreParseCollectionClose);
    AddOpenHandler("FOREACH", &CSkinModelFactory::PreParseCollectionOpen);
    AddCloseHandler("FOREACH", &CSkinModelFactory::PreParseForEachClose);
}

// An object's own declaration makes it required just when it is persistent or exposed: id="volume"
// with persistent="true" exposes "volume". With neither attribute nothing is recorded here, and
// the object depends on another element naming it. Handlers of derived objects call this after
// exposing their inputs.
bool CSkinModelFactory::PreParseObject(const Containers::IConstNamedAttributes& attributes)
{
    if (GetBool(attributes, "persistent", "true") || GetBool(attributes, "exposed", "true"))
        ExposeAttributeValue(attributes, "id");
    return true;
}

bool CSkinModelFactory::PreParseLink(const Containers::IConstNamedAttributes& attributes)
{
    std::string from;
    std::string to;
    // The parse pass reports a missing end again and fails there.
    if (ReadLinkIds(attributes, from, to)) {
        // Both ends are exposed or neither is: a link with one readable end must not make the
        // object at that end required.
        requiredSet->Expose(from.c_str());
        requiredSet->Expose(to.c_str());
    }
    return true;
}

bool CSkinModelFactory::PreParseMultiLink(const Containers::IConstNamedAttributes& attributes)
{
    std::string from;
    std::string to;
    // The result is not tested, unlike in PreParseLink: whatever was read into from and to is
    // passed on, each end as a list of ids.
    ReadLinkIds(attributes, from, to);
    ExposeIdList(from.c_str());
    ExposeIdList(to.c_str());
    return true;
}

bool CSkinModelFactory::PreParseConnection(const Containers::IConstNamedAttributes& attributes)
{
    std::string id1;
    std::string id2;
    if (ReadConnectionIds(attributes, id1, id2)) {
        requiredSet->Expose(id1.c_str());
        requiredSet->Expose(id2.c_str());
    }
    return true;
}

bool CSkinModelFactory::PreParseFunctionInvokeAction(const Containers::IConstNamedAttributes& attributes)
{
    // For OpenUrl the argument is either a quoted literal or the id of a string. arg_url="home"
    // exposes "home", while the same text between single quotes exposes nothing.
    if (GetBool(attributes, "function", "OpenUrl") && !IsQuotedLiteral(attributes.GetValue("arg_url")))
        ExposeAttributeValue(attributes, "arg_url");
    return true;
}

bool CSkinModelFactory::PreParseParamSource(const Containers::IConstNamedAttributes& attributes)
{
    // The input is exposed even when the object itself is neither persistent nor exposed, because
    // at this point a later element may still refer to the object. The other source and value
    // handlers below do the same.
    ExposeAttributeValue(attributes, "param_id");
    return PreParseObject(attributes);
}

bool CSkinModelFactory::PreParseCurveSource(const Containers::IConstNamedAttributes& attributes)
{
    ExposeAttributeValue(attributes, "curve_id");
    return PreParseObject(attributes);
}

bool CSkinModelFactory::PreParseCurveValueParam(const Containers::IConstNamedAttributes& attributes)
{
    ExposeAttributeValue(attributes, "curve_id");
    ExposeAttributeValue(attributes, "x_param_id");
    return PreParseObject(attributes);
}

bool CSkinModelFactory::PreParseSurfaceValueParam(const Containers::IConstNamedAttributes& attributes)
{
    ExposeAttributeValue(attributes, "surface_id");
    ExposeAttributeValue(attributes, "x_param_id");
    ExposeAttributeValue(attributes, "y_param_id");
    return PreParseObject(attributes);
}

bool CSkinModelFactory::PreParseObjectLists(const Containers::IConstNamedAttributes& attributes)
{
    // Three list elements share this handler, so both attributes are looked up whichever of them
    // is open.
    ExposeIdList(attributes.GetValue("object_ids"));
    ExposeIdList(attributes.GetValue("param_ids"));
    return true;
}

template <class I>
bool CSkinModelFactory::ExposeFormulaReferences(const char* name, Math::TIParametrizedFunction<I>* formula)
{
    // A null formula means that parsing failed. The name serves the message alone, so a caller
    // whose element has no id can pass the element name instead.
    if (formula == nullptr) {
        Message(Core::IMessageLog::Error, Text(name) + ": cannot create object (invalid formula)");
        return false;
    }
    for (auto* ids : {formula->GetParamIds(), formula->GetCurveIds(), formula->GetSurfaceIds()}) {
        // The iterators walk maps inside the formula, so the formula must stay alive until the
        // loop ends; the callers hold it in a unique_ptr until after this call. Deleting the
        // iterators falls to this side, hence the wrapper. A formula that uses parameter a and
        // curve c exposes "a" and "c".
        std::unique_ptr<Containers::IConstValueIterator<const char*>> list(ids);
        for (list->First(); !list->IsDone(); list->Next())
            requiredSet->Expose(list->GetValue());
    }
    return true;
}

bool CSkinModelFactory::PreParseFormulaParam(const Containers::IConstNamedAttributes& attributes)
{
    bool result = true;
    const char* id = attributes.GetValue("id");
    // A formula without an id is not parsed at all, so a broken one is not reported here. The
    // curve and surface versions keep the same rule.
    if (id != nullptr && id[0] != '\0') {
        std::unique_ptr<Math::TIParametrizedFunction<Math::IConstant>> formula(
            ParseParametrizedConstantFormula(attributes.GetValue("formula")));
        result = ExposeFormulaReferences(id, formula.get());
    }
    // PreParseObject stands first so that it runs even after an invalid formula; with the operands
    // swapped, && would skip it and a persistent object's id would not be recorded.
    return PreParseObject(attributes) && result;
}

bool CSkinModelFactory::PreParseFormulaCurve(const Containers::IConstNamedAttributes& attributes)
{
    bool result = true;
    const char* id = attributes.GetValue("id");
    if (id != nullptr && id[0] != '\0') {
        std::unique_ptr<Math::TIParametrizedFunction<Math::IFunction>> formula(
            ParseParametrizedFunctionFormula(attributes.GetValue("formula"), "x"));
        result = ExposeFormulaReferences(id, formula.get());
    }
    return PreParseObject(attributes) && result;
}

bool CSkinModelFactory::PreParseFormulaSurface(const Containers::IConstNamedAttributes& attributes)
{
    bool result = true;
    const char* id = attributes.GetValue("id");
    if (id != nullptr && id[0] != '\0') {
        std::unique_ptr<Math::TIParametrizedFunction<Math::IBinaryFunction>> formula(
            ParseParametrizedBinaryFunctionFormula(attributes.GetValue("formula"), "x", "y"));
        result = ExposeFormulaReferences(id, formula.get());
    }
    return PreParseObject(attributes) && result;
}

bool CSkinModelFactory::PreParseCollectionOpen(const Containers::IConstNamedAttributes& attributes)
{
    // The factory keeps the copy: a recording that never ends (a broken document) frees it at Reset.
    recordedAttributes.push_back(std::make_unique<Containers::CNamedAttributes>(attributes));
    // The address of the copy doubles as the recording's cookie, by which ReplayRecordedContent
    // finds the copy again. It stays valid when the vector grows, because the vector holds
    // pointers and not the copies themselves.
    parser->BeginRecording(recordedAttributes.back().get());
    const std::string id = Text(attributes.GetValue("id"));
    // What gets exposed is the id of the count, not of the collection: a persistent collection
    // "tracks" records "tracks.count". A collection without an id records nothing here, but its
    // content is still replayed.
    if (!id.empty() && (GetBool(attributes, "persistent", "true") || GetBool(attributes, "exposed", "true")))
        requiredSet->Expose((id + ".count").c_str());
    return true;
}

bool CSkinModelFactory::PreParseCollectionClose() { return ReplayRecordedContent(false); }

bool CSkinModelFactory::PreParseForEachClose() { return ReplayRecordedContent(true); }

// Ends the recording and runs its content once through the parser, so that the handlers above see
// the elements inside. One run with "[*]" in place of an index stands for all items, whatever the
// count will be. Returns false when the replay budget is used up.
bool CSkinModelFactory::ReplayRecordedContent(bool forEach)
{
    void* cookie = nullptr;
    std::unique_ptr<IParsedTemplate> recorded(parser->EndRecording(&cookie));
    std::unique_ptr<Containers::CNamedAttributes> copy;
    for (auto it = recordedAttributes.begin(); it != recordedAttributes.end(); ++it) {
        if (it->get() == cookie) {
            // Moving the copy out of the list ties it to this call, so it is freed on every return
            // below, including the one for a missing recording.
            copy = std::move(*it);
            recordedAttributes.erase(it);
            break;
        }
    }
    if (recorded == nullptr)
        return true;
    const Containers::CNamedAttributes none;
    // When no copy matches the cookie, the empty set stands in: the item name falls back to
    // "item_id" and the id is empty.
    const Containers::IConstNamedAttributes& element = copy != nullptr ? *copy : none;
    const char* named = element.GetValue("item_name");
    const std::string itemName = named != nullptr ? named : "item_id";
    const std::string id = Text(element.GetValue("id"));
    Containers::CNamedAttributes parameters;
    // For id "tracks" and the default item name, the content reads item_id as "tracks[*]".
    parameters.SetValue(itemName.c_str(), (id + "[*]").c_str());
    if (forEach) {
        const std::string sources = Text(element.GetValue("collection_id"));
        size_t start = 0;
        // Each source named in collection_id gets its own attribute: "a;b" with item name
        // "item_id" sets a_item_id to "a[*]" and b_item_id to "b[*]". These are the names
        // CForEachSkinCollection::AddItemAttributes gives real items, so the content finds the
        // same attributes in both passes. An empty list skips the loop.
        while (!sources.empty()) {
            const size_t end = sources.find(';', start);
            const std::string source = sources.substr(start, end == std::string::npos ? end : end - start);
            parameters.SetValue((source + "_" + itemName).c_str(), (source + "[*]").c_str());
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
    }
    // This must be a named object: a temporary would be destroyed at the end of the statement,
    // before Continue runs the content.
    const CSkinParser::CReplayDefines items(*parser, parameters);
    // Passing the same budget to each replay makes nested and successive collections add up
    // against one limit, so deep nesting cannot multiply the work without bound.
    std::unique_ptr<IParsedTemplateInstance> instance(recorded->CreateInstance(parameters, *parser, &preParseReplays));
    instance->Continue();
    if (!preParseReplays.IsExhausted())
        return true;
    // Enclosing replays stop too; the first one to see it says why.
    if (!preParseLimitReported)
        Message(Core::IMessageLog::Error, std::string(forEach ? "FOREACH" : "COLLECTION") +
                                              ": content replay stopped: more than " +
                                              std::to_string(CReplayLimit::MaxElements) + " elements, " +
                                              std::to_string(CReplayLimit::MaxValues) + " attribute values or " +
                                              std::to_string(CReplayLimit::MaxDepth) + " nested levels");
    preParseLimitReported = true;
    return false;
}

bool CSkinModelFactory::PreParseAction(const Containers::IConstNamedAttributes& attributes)
{
    const std::string type = Text(attributes.GetValue("type"));
    // A Script action contributes just its requires list; persistent and exposed are not looked at
    // for it.
    if (type == "Script") {
        ExposeIdList(attributes.GetValue("requires"));
        return true;
    }
    if (CCustomActionFactoryEntry* entry = FindCustomActionEntry(type.c_str())) {
        // Called before PreParseObject and kept in a variable, so that the action's own id is
        // handled even when the entry reports failure.
        const bool declared = entry->PreParse(attributes);
        return PreParseObject(attributes) && declared;
    }
    Message(Core::IMessageLog::Error, type + ": unkown action type");
    // The action's own id is still recorded although the handler fails.
    PreParseObject(attributes);
    return false;
}

bool CSkinModelFactory::PreParseActionTrigger(const Containers::IConstNamedAttributes& attributes)
{
    ExposeAttributeValue(attributes, "action_id");
    // A trigger makes both sides required: the action it fires and the events it listens to.
    // event_id is read as a list too, just like event_ids.
    ExposeIdList(attributes.GetValue("event_id"));
    ExposeIdList(attributes.GetValue("event_ids"));
    bool result = true;
    // A missing condition is valid and leaves the result true; one that is present but cannot be
    // parsed makes it false. The result is returned at the end, so the requires list is recorded
    // in both cases.
    if (const char* condition = attributes.GetValue("condition_formula")) {
        std::unique_ptr<Math::TIParametrizedFunction<Math::IConstant>> formula(
            ParseParametrizedConstantFormula(condition));
        result = ExposeFormulaReferences("ACTION_TRIGGER", formula.get());
    }
    ExposeIdList(attributes.GetValue("requires"));
    return result;
}

bool CSkinModelFactory::PreParseGroup(const Containers::IConstNamedAttributes& attributes)
{
    // The members are exposed whether or not the group itself is persistent or exposed.
    ExposeIdList(attributes.GetValue("object_ids"));
    return PreParseObject(attributes);
}

bool CSkinModelFactory::PreParseScript(const Containers::IConstNamedAttributes& attributes)
{
    ExposeIdList(attributes.GetValue("requires"));
    return true;
}

} // namespace Pellit::AppEngine
