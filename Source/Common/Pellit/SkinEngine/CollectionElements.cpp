/*
 * Builds the two kinds of repeated content in a skin: collections with a count of their own and
 * collections whose items follow other collections. The open handler starts recording the
 * element's content, creates the collection and gives it to the model; the close handler ends the
 * recording and turns it into an item factory for that collection. Between the two,
 * currentCollection or currentForEach carries the collection. Initial counts and source links are
 * queued as commands, because the factory and the sources may not be there yet while the element
 * is being opened. A shared context passes setup and action types on to the item factories.
 */
#include "Common/Pellit/AppEngine/Model/DerivedModelValues.h"
#include "Common/Pellit/AppEngine/Model/TypedObjectLookup.h"
#include "Common/Pellit/Core/MessageLog.h"
#include "Common/Pellit/DataModel/Objects/ParamInfo.h"
#include "Common/Pellit/SkinEngine/AttributeReaders.h"
#include "Common/Pellit/SkinEngine/SkinCollection.h"
#include "Common/Pellit/SkinEngine/SkinModelCollectionItemFactory.h"
#include "Common/Pellit/SkinEngine/SkinModelFactory.h"
#include "Common/Pellit/SkinEngine/SkinParser.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>

namespace Pellit::AppEngine {

namespace {

// Makes a missing attribute an empty string, so a missing id is refused or skipped just like an
// empty one.
std::string Text(const char* text) { return text != nullptr ? std::string(text) : std::string(); }

// Sets a collection's initial count when MODEL closes.
class CCollectionCountCommand : public Core::TIReturnCommand<bool>
{
public:
    // Holds the collection by plain pointer without owning it, so the collection must live until
    // the command has run.
    CCollectionCountCommand(CSkinCollection* collection, int32_t count) : collection(collection), count(count) {}
    bool Execute() override
    {
        collection->SetCount(count);
        return true;
    }

private:
    CSkinCollection* collection;
    int32_t count;
};

// Attaches one source collection to a FOREACH when MODEL closes; an unknown id or another kind of
// object is reported into the dictionary's log and fails. The last source's command brings the items
// to the count, so that items made at once see every source.
class CForEachSourceCommand : public Core::TIReturnCommand<bool>
{
public:
    // The dictionary is held by reference and searched only in Execute, so it must outlive the
    // command, and a source may be declared after the FOREACH that names it.
    CForEachSourceCommand(CForEachSkinCollection* collection, std::string id,
                          const IConstSkinDynamicObjectsDictionary& objects, bool last)
        : collection(collection),
          id(std::move(id)),
          objects(objects),
          last(last)
    {}
    bool Execute() override
    {
        auto* source = FindTypedObject<DataModel::IConstCollection>(objects, id.c_str(), true);
        if (source != nullptr)
            collection->AddSourceCollection(id.c_str(), source, false);
        // Done even if this source was not found; otherwise one unknown id at the end of the list
        // would keep the items of the sources before it from being made.
        if (last)
            collection->UpdateFromSources();
        return source != nullptr;
    }

private:
    CForEachSkinCollection* collection;
    std::string id;
    const IConstSkinDynamicObjectsDictionary& objects;
    bool last;
};

// A count parameter's value as a count: NaN changes nothing, the rest is rounded and saturated.
bool ToCount(double value, int32_t& count)
{
    // Has to come before the clamp: NaN compares false with both limits and would reach lround.
    if (std::isnan(value))
        return false;
    // Clamping comes before rounding because lround has no defined result for a value that does
    // not fit. 2.6 gives 3, -0.5 gives -1 and 1e12 gives 2147483647.
    count = static_cast<int32_t>(std::lround(std::clamp(value, -2147483648.0, 2147483647.0)));
    return true;
}

} // namespace

void CSkinModelFactory::RegisterCollectionHandlers()
{
    AddOpenHandler("COLLECTION", &CSkinModelFactory::OnCollectionOpen);
    AddCloseHandler("COLLECTION", &CSkinModelFactory::OnCollectionClose);
    AddOpenHandler("FOREACH", &CSkinModelFactory::OnForEachOpen);
    AddCloseHandler("FOREACH", &CSkinModelFactory::OnForEachClose);
}

// Creates the collection, publishes its count as a parameter if required, and queues the initial
// count. A refused count parameter makes the result false, but the collection is still set up in
// full.
bool CSkinModelFactory::OnCollectionOpen(const Containers::IConstNamedAttributes& attributes)
{
    // Recording starts before any check because the close handler ends it without asking whether
    // the element was accepted.
    parser->BeginRecording(nullptr);
    // Both pointers are cleared so that an element refused below cannot leave its content to an
    // earlier collection.
    currentCollection = nullptr;
    currentForEach = nullptr;
    const std::string id = Text(attributes.GetValue("id"));
    if (id.empty()) {
        Message(Core::IMessageLog::Error, "Cannot create collection, id field is empty.");
        return false;
    }
    auto* collection = new CSkinCollection(id.c_str());
    currentCollection = collection;
    if (const char* itemName = attributes.GetValue("item_name"))
        collection->SetItemName(itemName);
    // A collection whose id was refused is still cut loose with the model, before its items' objects go.
    if (!model->AddCollection(id.c_str(), collection, nullptr, 1))
        model->AddConnection(collection, 0);
    ReadPersistenceFlags(id.c_str(), attributes);
    // The count's id is put into exposedSet here, while the decision to build its parameter below
    // is taken from requiredSet.
    if (GetBool(attributes, "exposed", "true"))
        exposedSet->Expose((id + ".count").c_str());

    // Both limits are brought into the range from 0 to MaxItemCount: a min_count of -5 becomes 0,
    // and a missing max_count means MaxItemCount.
    const int32_t minCount = std::clamp(GetInt(attributes, "min_count", 0), 0, CSkinCollectionBase::MaxItemCount);
    const int32_t maxCount = std::clamp(GetInt(attributes, "max_count", CSkinCollectionBase::MaxItemCount), 0,
                                        CSkinCollectionBase::MaxItemCount);
    collection->SetCountRange(minCount, maxCount);
    // ClampCount is asked only after SetCountRange, so that the initial count is held to this
    // element's own limits.
    const int32_t initial = collection->ClampCount(GetInt(attributes, "count", 0));

    bool result = true;
    const std::string countId = id + ".count";
    if (requiredSet->IsExposed(countId.c_str())) {
        // The parameter stores no count of its own: reading asks the collection, writing sets it,
        // and the collection's events announce a change. Both lambdas keep a plain pointer, so the
        // collection must exist whenever the parameter is used. Writing a NaN leaves the count as
        // it was.
        auto* wrapper = new CDerivedParam([collection] { return static_cast<double>(collection->GetCount()); },
                                          [collection](double value) {
                                              int32_t count = 0;
                                              if (ToCount(value, count))
                                                  collection->SetCount(count);
                                          },
                                          &collection->GetCountChangedEvents());
        // The description carries the limits as the collection holds them, and the clamped initial
        // count as the default.
        wrapper->GetDescription().CopyFrom(
            DataModel::Objects::CParamInfo(DataModel::Objects::ParamTypeInteger, collection->GetMinCount(),
                                           collection->GetMaxCount(), initial, countId.c_str()));
        result = model->AddParamWrapper(countId.c_str(), wrapper, requiredSet, 1);
    }
    AddCollection(collection);
    // The count is not set right away because the item factory arrives only when the element
    // closes.
    AddCollectionCountCommand(new CCollectionCountCommand(collection, initial));
    return result;
}

// Only collection_id is mandatory. Present but empty, it gives a collection without sources, for
// which no source command is queued.
bool CSkinModelFactory::OnForEachOpen(const Containers::IConstNamedAttributes& attributes)
{
    parser->BeginRecording(nullptr);
    currentCollection = nullptr;
    currentForEach = nullptr;
    const char* sourceIds = attributes.GetValue("collection_id");
    if (sourceIds == nullptr) {
        Message(Core::IMessageLog::Error, "Cannot create \"foreach\" collection, collection_id field is empty.");
        return false;
    }
    const std::string id = Text(attributes.GetValue("id"));
    auto* collection = new CForEachSkinCollection(id.c_str());
    currentForEach = collection;
    if (const char* itemName = attributes.GetValue("item_name"))
        collection->SetItemName(itemName);
    // Without an id the collection is added as a connection only. With one it is published as a
    // constant collection, and if the model refuses the id it is kept as a connection instead.
    if (id.empty())
        model->AddConnection(collection, 1);
    else if (!model->AddConstCollection(id.c_str(), collection, nullptr, 1))
        model->AddConnection(collection, 0);

    bool result = true;
    // Without an id nothing can name the collection, nor its count.
    if (!id.empty()) {
        const std::string countId = id + ".count";
        if (GetBool(attributes, "exposed", "true"))
            exposedSet->Expose(countId.c_str());
        if (requiredSet->IsExposed(countId.c_str())) {
            // There is no setter, since the count follows from the sources and is not to be
            // written from outside.
            auto* wrapper = new CDerivedParam([collection] { return static_cast<double>(collection->GetCount()); },
                                              nullptr, &collection->GetCountChangedEvents());
            wrapper->GetDescription().CopyFrom(DataModel::Objects::CParamInfo(DataModel::Objects::ParamTypeInteger, 0.0,
                                                                              CSkinCollectionBase::MaxItemCount,
                                                                              collection->GetCount(), countId.c_str()));
            result = model->AddConstParamWrapper(countId.c_str(), wrapper, requiredSet, 1);
        }
    }

    const std::string list = sourceIds;
    if (!list.empty()) {
        // One command is queued per field, empty fields included. For "a;b" the command for a has
        // last false and the one for b has it true, so the items are updated once, provided the
        // commands run in the order they were queued.
        size_t start = 0;
        while (true) {
            const size_t end = list.find(';', start);
            std::string field = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
            AddPreLinkCommand(
                new CForEachSourceCommand(collection, std::move(field), *objectDictionary, end == std::string::npos));
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
    }
    AddCollection(collection);
    return result;
}

ISkinCollectionItemFactory* CSkinModelFactory::MakeCollectionItemFactory()
{
    // The recording is ended first, whatever follows, to match the BeginRecording of the open
    // handler.
    IParsedTemplate* content = parser->EndRecording();
    if (content == nullptr)
        return nullptr;
    std::unique_ptr<Serialization::ISerializable> snapshot(parser->SaveState(CSkinParser::kFilePaths));
    // The snapshot is freed when this method returns, so the reference is good only while the
    // factory is being constructed. The new factory belongs to the caller.
    return new CSkinModelCollectionItemFactory(GetEffectiveModel(), content, *snapshot, GetCollectionItemContext());
}

// Without recorded content no factory is made; the collection stays without one, and that is not
// an error.
bool CSkinModelFactory::OnCollectionClose()
{
    if (ISkinCollectionItemFactory* factory = MakeCollectionItemFactory())
        return SetCollectionItemFactory(factory);
    currentCollection = nullptr;
    return true;
}

// Works like OnCollectionClose, with currentForEach as the pointer to be cleared.
bool CSkinModelFactory::OnForEachClose()
{
    if (ISkinCollectionItemFactory* factory = MakeCollectionItemFactory())
        return SetForEachItemFactory(factory);
    currentForEach = nullptr;
    return true;
}

// Takes ownership of the factory. When the open handler refused the element there is no collection
// to receive it, and it is deleted here.
bool CSkinModelFactory::SetCollectionItemFactory(ISkinCollectionItemFactory* factory)
{
    CSkinCollection* collection = currentCollection;
    currentCollection = nullptr;
    if (collection != nullptr)
        collection->SetItemFactory(factory);
    else
        delete factory;
    return true;
}

bool CSkinModelFactory::SetForEachItemFactory(ISkinCollectionItemFactory* factory)
{
    // The pointer is cleared before the factory is handed over, so a later close cannot reach this
    // collection again.
    CForEachSkinCollection* collection = currentForEach;
    currentForEach = nullptr;
    if (collection != nullptr)
        collection->SetItemFactory(factory);
    else
        delete factory;
    return true;
}

// The function is stored in the context that MakeCollectionItemFactory passes to the factories,
// and the context is created here if there is none.
void CSkinModelFactory::SetItemFactorySetup(std::function<void(CSkinModelFactory&)> setup)
{
    GetCollectionItemContext()->setup = std::move(setup);
}

void CSkinModelFactory::SetCollectionItemContext(std::shared_ptr<CCollectionItemContext> context)
{
    collectionItemContext = std::move(context);
    // A null context, or one without action types, leaves this factory's own types as they are.
    if (collectionItemContext != nullptr && collectionItemContext->actionTypes != nullptr)
        InheritCustomActionTypes(collectionItemContext->actionTypes);
}

// Created on first use and then reused, so the item factories made here share one context. A
// context given through SetCollectionItemContext is returned as it is; a new one starts with this
// factory's own action types.
std::shared_ptr<CCollectionItemContext> CSkinModelFactory::GetCollectionItemContext()
{
    if (collectionItemContext == nullptr) {
        collectionItemContext = std::make_shared<CCollectionItemContext>();
        collectionItemContext->actionTypes = actionTypes;
    }
    return collectionItemContext;
}

} // namespace Pellit::AppEngine
