#pragma once

#include "Common/Pellit/AppEngine/Model/SkinModel.h"
#include "Common/Pellit/Serialization/MemDataObject.h"
#include "Common/Pellit/SkinEngine/SkinCollection.h"
#include "Common/Pellit/SkinEngine/SkinParser.h"
#include "Common/Pellit/SkinEngine/TemplateParser.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Pellit::CoreUtilities {
class CMemMessageLog;
}

// The items of the collections of a MODEL: each item replays the recorded content into a skin model of
// its own and publishes that model's objects into the effective model. Everything here runs on the
// thread that loads the skin.
namespace Pellit::AppEngine {

// What every collection item built from one document shares, nested items included: the owner's setup
// of the items' model factories and the number of items alive. Thread of the skin load only.
struct CCollectionItemContext
{
    // The most items alive at once over all collections of one document: nesting multiplies counts.
    static constexpr int32_t MaxLiveItems = 16384;
    // The most elements the content replays of the items alive at once may take, nested ones included:
    // each item's replay has the bound of a parse of its own, and nesting multiplies it.
    static constexpr int64_t MaxLiveReplayedElements = 400000;
    // The most item errors and warnings passed on over the document's life; one more line says the
    // rest were left out.
    static constexpr int32_t MaxPassedOnMessages = 1000;

    // Run on each item's model factory before the content replays (to register further elements).
    std::function<void(CSkinModelFactory&)> setup;
    // The custom action types of the document's factory, which every item's factory inherits.
    std::shared_ptr<const CCustomActionTypes> actionTypes;
    int32_t liveItems = 0;
    int64_t liveReplayedElements = 0;
    // The log of the model factory whose close sequence builds items at the moment (the document's, or
    // an enclosing item's); null outside it, when the items report into the effective model's log.
    Core::IMessageLog* log = nullptr;
    int32_t passedOnMessages = 0;
};

// The errors and warnings of an item's log, in order, into another log; at most MaxPassedOnMessages
// over the document's life when a context is given. Thread of the skin load.
void PassOnItemProblems(const CoreUtilities::CMemMessageLog& from, Core::IMessageLog& to,
                        CCollectionItemContext* context);

// An item of a MODEL collection: a skin model of its own, whose objects the item publishes into the
// parent (effective) model and withdraws again when it is disconnected. Thread of the skin load only.
class CSkinModelCollectionItem : public virtual ISkinCollectionItem
{
public:
    // The parent is borrowed and must outlive the item; the item's model takes its timer provider and
    // thread invoker and has no log.
    CSkinModelCollectionItem(ISkinModel& parent, std::shared_ptr<CCollectionItemContext> context);
    CSkinModelCollectionItem(const CSkinModelCollectionItem&) = delete;
    CSkinModelCollectionItem& operator=(const CSkinModelCollectionItem&) = delete;
    // Disconnects, then destroys the item's model.
    ~CSkinModelCollectionItem() override;

    // Withdraws the item's objects from the parent, then cuts the item's model loose.
    void Disconnect() override;
    CSkinModel& GetModel() noexcept { return *model; }
    // The elements the item's content replay took; they count towards the context's bound while the
    // item lives.
    void SetReplayedElements(int64_t count) noexcept;

private:
    ISkinModel& parent;
    std::unique_ptr<CSkinModel> model;
    std::shared_ptr<CCollectionItemContext> context;
    int64_t replayedElements = 0;
};

// Builds the items of one MODEL collection by replaying its recorded content with a fresh parser and
// model factory per item. Thread of the skin load only.
class CSkinModelCollectionItemFactory : public virtual ISkinCollectionItemFactory
{
public:
    // model: the effective model, borrowed. Takes ownership of content. parserState is read at once (the
    // parser's file paths, so that the items resolve files as the element did). context may be null.
    CSkinModelCollectionItemFactory(ISkinModel* model, IParsedTemplate* content,
                                    const Serialization::ISerialize& parserState,
                                    std::shared_ptr<CCollectionItemContext> context);
    CSkinModelCollectionItemFactory(const CSkinModelCollectionItemFactory&) = delete;
    CSkinModelCollectionItemFactory& operator=(const CSkinModelCollectionItemFactory&) = delete;
    ~CSkinModelCollectionItemFactory() override;

    int32_t GetCount() const override { return static_cast<int32_t>(items.size()); }
    void BeginCountChange(int32_t delta) override;
    bool CreateItem(int32_t index, const Containers::IConstNamedAttributes& attributes) override;
    bool CreatePreCompileItem(int32_t index, const Containers::IConstNamedAttributes& attributes) override;
    void DestroyItem(int32_t index) override;
    ISkinCollectionItem* GetItem(int32_t index) override;
    void EndCountChange(int32_t delta) override;

private:
    bool Build(int32_t index, const Containers::IConstNamedAttributes& attributes, bool preCompile);

    std::vector<std::unique_ptr<CSkinModelCollectionItem>> items;
    ISkinModel* model;
    std::unique_ptr<IParsedTemplate> content;
    Serialization::CMemDataObject parserContext;
    std::shared_ptr<CCollectionItemContext> context;
    // From BeginCountChange to EndCountChange: the items of one change start the XML engine once.
    std::unique_ptr<CSkinParser::CEngineHold> engineHold;
};

} // namespace Pellit::AppEngine
