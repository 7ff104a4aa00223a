/*
 * Builds the items of a collection by replaying recorded content, one skin model for each item. A
 * count change opens empty slots, the create calls fill them through Build, and EndCountChange
 * cuts slots off the end when the count falls. Build gives the item its own log, parser and model
 * factory, then copies the errors and warnings to the log of whoever is building. The items and
 * factories of one document share a context, whose counters limit live items, replayed elements
 * and passed-on messages, so each item must give back exactly what it added.
 */
#include "Common/Pellit/SkinEngine/SkinModelCollectionItemFactory.h"

#include "Common/Pellit/CoreUtilities/MemMessageLog.h"
#include "Common/Pellit/SkinEngine/SkinModelFactory.h"
#include "Common/Pellit/SkinEngine/SkinParser.h"

#include <utility>

namespace Pellit::AppEngine {

void PassOnItemProblems(const CoreUtilities::CMemMessageLog& from, Core::IMessageLog& to,
                        CCollectionItemContext* context)
{
    for (int32_t i = 0; i < from.GetRecordCount(); ++i) {
        const CoreUtilities::CMemMessageLog::Record& record = from.GetRecord(i);
        if (record.level != Core::IMessageLog::Error && record.level != Core::IMessageLog::Warning)
            continue;
        if (context != nullptr) {
            // The counter stops at MaxPassedOnMessages + 1. Messages 1 to 1000 pass, the 1001st
            // raises it to 1001 and is replaced by the closing notice, and later calls return here
            // without a word.
            if (context->passedOnMessages > CCollectionItemContext::MaxPassedOnMessages)
                return;
            if (++context->passedOnMessages > CCollectionItemContext::MaxPassedOnMessages) {
                to.AddMessage(Core::IMessageLog::Warning, "Further messages of collection items are left out.", 0);
                return;
            }
        }
        to.AddMessage(record.level, record.text.c_str(), 0);
    }
}

CSkinModelCollectionItem::CSkinModelCollectionItem(ISkinModel& parent, std::shared_ptr<CCollectionItemContext> context)
    : parent(parent),
      model(std::make_unique<CSkinModel>(parent.GetTimerProvider(), parent.GetThreadInvoker())),
      context(std::move(context))
{
    if (this->context != nullptr)
        ++this->context->liveItems;
}

CSkinModelCollectionItem::~CSkinModelCollectionItem()
{
    // Disconnect dereferences the model, so it has to run before the reset. The counters go down
    // last, when the model is already gone.
    Disconnect();
    model.reset();
    if (context != nullptr) {
        --context->liveItems;
        context->liveReplayedElements -= replayedElements;
    }
}

void CSkinModelCollectionItem::SetReplayedElements(int64_t count) noexcept
{
    // Only the difference is added, so a second call replaces the first: 300 and then 500 leaves
    // 500 in the total, the same amount the destructor takes off.
    if (context != nullptr)
        context->liveReplayedElements += count - replayedElements;
    replayedElements = count;
}

void CSkinModelCollectionItem::Disconnect()
{
    RemoveModelObjects(parent, *model);
    model->DisconnectAll();
}

CSkinModelCollectionItemFactory::CSkinModelCollectionItemFactory(ISkinModel* model, IParsedTemplate* content,
                                                                 const Serialization::ISerialize& parserState,
                                                                 std::shared_ptr<CCollectionItemContext> context)
    : model(model),
      content(content),
      context(std::move(context))
{
    // Saved once here and read back in Build into each item's new parser.
    parserState.Serialize(parserContext);
}

CSkinModelCollectionItemFactory::~CSkinModelCollectionItemFactory()
{
    // Items left in their slots go before the content, the last one first.
    while (!items.empty())
        items.pop_back();
}

void CSkinModelCollectionItemFactory::BeginCountChange(int32_t delta)
{
    if (delta < 1)
        return;
    // New slots hold null until CreateItem or CreatePreCompileItem fills them, so GetItem can
    // return null for a valid index too.
    items.resize(items.size() + static_cast<size_t>(delta));
    if (engineHold == nullptr)
        engineHold = std::make_unique<CSkinParser::CEngineHold>();
}

void CSkinModelCollectionItemFactory::EndCountChange(int32_t delta)
{
    engineHold.reset();
    // Runs only for a negative delta: -2 on five slots leaves three. DestroyItem empties a slot
    // but keeps it, and the slot itself goes here.
    for (int32_t i = delta; i < 0 && !items.empty(); ++i)
        items.pop_back();
}

bool CSkinModelCollectionItemFactory::CreateItem(int32_t index, const Containers::IConstNamedAttributes& attributes)
{
    return Build(index, attributes, false);
}

bool CSkinModelCollectionItemFactory::CreatePreCompileItem(int32_t index,
                                                           const Containers::IConstNamedAttributes& attributes)
{
    // The flag reaches CloseModel through OpenModel. Such an item stores no persistent or exposed
    // objects, compiles no scripts and stays disabled.
    return Build(index, attributes, true);
}

void CSkinModelCollectionItemFactory::DestroyItem(int32_t index)
{
    if (index < 0 || index >= GetCount())
        return;
    // Out of its slot first: what the item's destruction runs never finds it half destroyed.
    std::unique_ptr<CSkinModelCollectionItem> item = std::move(items[static_cast<size_t>(index)]);
    item.reset();
}

ISkinCollectionItem* CSkinModelCollectionItemFactory::GetItem(int32_t index)
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return items[static_cast<size_t>(index)].get();
}

bool CSkinModelCollectionItemFactory::Build(int32_t index, const Containers::IConstNamedAttributes& attributes,
                                            bool preCompile)
{
    if (index < 0 || index >= GetCount() || model == nullptr || content == nullptr)
        return false;
    // The slot stays empty past the bounds.
    if (context != nullptr && (context->liveItems >= CCollectionItemContext::MaxLiveItems ||
                               context->liveReplayedElements >= CCollectionItemContext::MaxLiveReplayedElements))
        return false;
    // The constructor already counts the item as live, so items nested in its content are measured
    // against a total that includes it.
    auto item = std::make_unique<CSkinModelCollectionItem>(*model, context);
    CoreUtilities::CMemMessageLog log;
    CSkinParser parser(&log);
    CSkinParser::CPublicState state(parser, CSkinParser::kFilePaths);
    state.DeSerialize(parserContext);
    {
        CSkinModelFactory factory(&log, &parser, &item->GetModel(), model);
        factory.SetCollectionItemContext(context);
        if (context != nullptr && context->setup)
            context->setup(factory);
        const Containers::CNamedAttributes none;
        factory.OpenModel(none, preCompile);
        int64_t replayed = 0;
        parser.ReplayContent(*content, attributes, &replayed);
        // Set before CloseModel, so that a nested build started there sees these elements in the
        // shared total.
        item->SetReplayedElements(replayed);
        factory.CloseModel();
    }
    // Where the builder reports: the close sequence building items now, else the model's own log.
    Core::IMessageLog* to =
        context != nullptr && context->log != nullptr ? context->log : model->GetObjects().GetMessageLog();
    if (to != nullptr)
        PassOnItemProblems(log, *to, context.get());
    // A count change run by the content may have dropped the slot.
    if (index >= GetCount())
        return false;
    items[static_cast<size_t>(index)] = std::move(item);
    // Only errors in the item's own log decide the result; an item that logged some still keeps
    // its slot.
    return log.CountLevel(Core::IMessageLog::Error) == 0;
}

} // namespace Pellit::AppEngine
