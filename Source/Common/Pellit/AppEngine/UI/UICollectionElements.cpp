/*
 * Builds the recorded content of a COLLECTION or FOREACH once for each item. The closing handler
 * turns the recording into a factory, which outlives the parser and handler that made it and so
 * keeps copies of their state. A count change runs in three steps: BeginCountChange adds empty
 * slots, CreateItem or DestroyItem fills or empties them by index, and EndCountChange drops
 * surplus slots from the end. Build replays the content with a fresh parser and handler, and
 * places the cells after those of the nearest earlier item. Messages go to the load's log while
 * there is one, otherwise into one report per outermost count change.
 */
#include <list>
#include <memory>
#include <utility>

#include "Common/Pellit/AppEngine/UI/UICollectionItemFactory.h"
#include "Common/Pellit/CoreUtilities/MemMessageLog.h"
#include "Common/Pellit/Layout/LayoutCell.h"
#include "Common/Pellit/Layout/TableLayoutCell.h"

namespace Pellit::AppEngine {

// ---- items -------------------------------------------------------------------------------------------

CSkinUICollectionItem::CSkinUICollectionItem(ISkinUI& parent, std::shared_ptr<CCollectionItemContext> context)
    : parent(parent),
      data(parent.GetModel().GetTimerProvider(), parent.GetModel().GetThreadInvoker(), nullptr),
      context(std::move(context))
{
    // The member is meant, hence this->: the parameter of the same name was moved from and is
    // empty by now. The destructor takes the count back, so an item that Build gives up frees its
    // place under the limit.
    if (this->context != nullptr)
        ++this->context->liveItems;
    // The item's edit gestures are the parent's: they end in its undo steps and changed marks.
    parent.AddCapture(&data);
}

CSkinUICollectionItem::~CSkinUICollectionItem()
{
    // Must come before Clear: Disconnect still needs the item's model to know which objects to
    // withdraw from the parent.
    Disconnect();
    data.Clear();
    if (context != nullptr)
        --context->liveItems;
}

void CSkinUICollectionItem::Disconnect()
{
    // The destructor calls this again after an earlier explicit Disconnect; the second call does
    // nothing.
    if (disconnected)
        return;
    // Set before the work starts, so that a call arriving during it returns at once.
    disconnected = true;
    parent.RemoveCapture(&data);
    // The parent's model lets go of the item's objects before the item's own data is unwired.
    RemoveModelObjects(parent.GetModel(), data.GetModel());
    data.Disconnect();
}

// ---- the factory -------------------------------------------------------------------------------------

CSkinUICollectionItemFactory::CSkinUICollectionItemFactory(IParsedTemplate* content, GUI::CResourcesManager* resources,
                                                           const CSkinUIElementsHandler::CHandlerState& state,
                                                           const Serialization::ISerialize& parserState,
                                                           ISkinUI* skinUI,
                                                           std::shared_ptr<CCollectionItemContext> context)
    : content(content),
      resources(resources),
      state(state),
      skinUI(skinUI),
      context(std::move(context))
{
    // Copied now, because the caller's snapshot ends soon after the constructor; each Build
    // restores its parser from this copy.
    parserState.Serialize(parserContext);
    // Remembered while the group's insertion point still marks the element's place; elements
    // parsed later may move it.
    if (this->state.rootCell != nullptr)
        anchor = this->state.rootCell->GetInsertAfter();
}

CSkinUICollectionItemFactory::~CSkinUICollectionItemFactory()
{
    // Removed one by one from the end, as in EndCountChange, since a vector does not promise the
    // order in which it destroys its elements.
    while (!items.empty())
        items.pop_back();
}

void CSkinUICollectionItemFactory::BeginCountChange(int32_t delta)
{
    // Counted for shrinking and zero changes too, because each EndCountChange takes one back.
    ++countChanges;
    if (delta < 1)
        return;
    // The new slots are null until CreateItem fills them, but GetCount includes them already. With
    // three items and a delta of 2 the count is 5, and slots 3 and 4 are empty.
    items.resize(items.size() + static_cast<size_t>(delta));
    // Kept until EndCountChange, across the separate parsers that Build creates for the items.
    if (engineHold == nullptr)
        engineHold = std::make_unique<CSkinParser::CEngineHold>();
}

void CSkinUICollectionItemFactory::EndCountChange(int32_t delta)
{
    engineHold.reset();
    // The last item first: the cells of the items follow each other in their group.
    for (int32_t i = delta; i < 0 && !items.empty(); ++i)
        items.pop_back();
    // Only the end of the outermost change reports, so items built in nested changes share one
    // report. The test for a positive counter keeps it from falling below zero.
    if (countChanges > 0 && --countChanges == 0 && pendingReport.GetRecordCount() > 0 && skinUI != nullptr) {
        skinUI->ReportItemMessages(pendingReport);
        pendingReport.Clear();
    }
}

void CSkinUICollectionItemFactory::Report(const CoreUtilities::CMemMessageLog& log)
{
    // While the skin loads, with the load's own messages in its report.
    if (context != nullptr && context->log != nullptr) {
        // The shared context is passed along in both branches, whichever log receives the
        // problems.
        PassOnItemProblems(log, *context->log, context.get());
        return;
    }
    // Later, one report for the items of one count change.
    PassOnItemProblems(log, pendingReport, context.get());
    // Outside a count change no EndCountChange will follow to send the report, so it goes out at
    // once.
    if (countChanges == 0 && pendingReport.GetRecordCount() > 0 && skinUI != nullptr) {
        skinUI->ReportItemMessages(pendingReport);
        pendingReport.Clear();
    }
}

bool CSkinUICollectionItemFactory::CreateItem(int32_t index, const Containers::IConstNamedAttributes& attributes)
{
    return Build(index, attributes, false);
}

bool CSkinUICollectionItemFactory::CreatePreCompileItem(int32_t index,
                                                        const Containers::IConstNamedAttributes& attributes)
{
    return Build(index, attributes, true);
}

void CSkinUICollectionItemFactory::DestroyItem(int32_t index)
{
    if (index < 0 || index >= GetCount())
        return;
    // Taken out of its slot first, so GetItem gives null while the item is torn down. The slot
    // itself stays, and the indices of the other items do not shift, until EndCountChange.
    std::unique_ptr<CSkinUICollectionItem> item = std::move(items[static_cast<size_t>(index)]);
    // The item's widgets go with it: none of their opening commands may run afterwards.
    if (ISkinWidgetOpenList* list = GetOpenList(); item != nullptr && list != nullptr)
        item->GetSkinData().RemoveWidgetsFromOpenList(*list);
    item.reset();
}

ISkinCollectionItem* CSkinUICollectionItemFactory::GetItem(int32_t index)
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return items[static_cast<size_t>(index)].get();
}

// Needs a slot that BeginCountChange has made. The item is assembled outside the vector and moved
// into its slot at the end, even when the content logged errors; the result then is false although
// the item exists.
bool CSkinUICollectionItemFactory::Build(int32_t index, const Containers::IConstNamedAttributes& attributes,
                                         bool preCompile)
{
    if (index < 0 || index >= GetCount() || skinUI == nullptr || content == nullptr)
        return false;
    // The count is shared through the context, which nested content receives below, so this also
    // bounds collections within collections.
    if (context != nullptr && context->liveItems >= CCollectionItemContext::MaxLiveItems)
        return false;
    auto item = std::make_unique<CSkinUICollectionItem>(*skinUI, context);
    // A log of its own lets the errors of this item alone decide its result.
    CoreUtilities::CMemMessageLog log;
    CSkinParser parser(&log);
    CSkinParser::CPublicState parserState(parser, CSkinParser::kFilePaths);
    parserState.DeSerialize(parserContext);
    // The items stand in order where the element stood, whenever they are built.
    Layout::IGroupLayoutCell* group = state.rootCell;
    Layout::ILayoutCell* after = anchor;
    // Slots that are empty or whose item added no cell are skipped. For index 3 with slot 2 empty
    // and a last cell in slot 1, the new cells follow slot 1; with no such item they follow the
    // anchor.
    for (int32_t previous = index - 1; previous >= 0; --previous) {
        const CSkinUICollectionItem* before = items[static_cast<size_t>(previous)].get();
        if (before != nullptr && before->GetLastCell() != nullptr) {
            after = before->GetLastCell();
            break;
        }
    }
    if (group != nullptr)
        group->SetInsertAfter(after);
    bool built = false;
    {
        // The handler lives only in this block, so it is gone before the insertion point and the
        // log are judged.
        CSkinUIElementsHandler handler(&log, &parser, &item->GetSkinData(), resources, skinUI);
        handler.GetModelFactory().SetCollectionItemContext(context);
        if (context != nullptr && context->setup)
            context->setup(handler.GetModelFactory());
        if (handlerSetup)
            handlerSetup(handler);
        // The enclosing cells lay themselves out as they do now: items built once the skin is shown
        // must not stop them.
        if (state.rootCell != nullptr)
            state.rootCellAutoLayout = state.rootCell->AreUpdatesEnabled();
        if (state.currentTable != nullptr)
            state.currentTableAutoLayout = state.currentTable->AreUpdatesEnabled();
        handler.SetBaseState(state);
        if (ISkinWidgetOpenList* list = GetOpenList())
            handler.PushOpenList(list);
        bool result = handler.OpenItemRoot(attributes, preCompile);
        // The call stands before && result, so replay and widget building run even after an
        // earlier failure and can log their own messages.
        result = parser.ReplayContent(*content, attributes) && result;
        result = handler.BuildWidgets() && result;
        built = result;
    }
    // An unmoved insertion point means that the item added no cell; its last cell stays null and
    // the next item looks further back.
    if (group != nullptr && group->GetInsertAfter() != after)
        item->SetLastCell(group->GetInsertAfter());
    // Warnings of the content show once a load: with the pre-compilation item's errors.
    const bool failed = log.CountLevel(Core::IMessageLog::Error) > 0;
    if (failed || (preCompile && log.CountLevel(Core::IMessageLog::Warning) > 0))
        Report(log);
    // Replaying the content may itself change counts, so the slot checked at the start may be
    // gone; the item is then destroyed on return.
    if (index >= GetCount())
        return false;
    items[static_cast<size_t>(index)] = std::move(item);
    return built && log.CountLevel(Core::IMessageLog::Error) == 0;
}

// ---- the elements ------------------------------------------------------------------------------------

void CSkinUIElementsHandler::RegisterUICollectionElementHandlers()
{
    AddOpenHandler("COLLECTION", &CSkinUIElementsHandler::OnUICollectionOpen);
    AddCloseHandler("COLLECTION", &CSkinUIElementsHandler::OnUICollectionClose);
    AddOpenHandler("FOREACH", &CSkinUIElementsHandler::OnUIForEachOpen);
    AddCloseHandler("FOREACH", &CSkinUIElementsHandler::OnUIForEachClose);
}

bool CSkinUIElementsHandler::OnUICollectionOpen(const Containers::IConstNamedAttributes& attributes)
{
    return modelFactory.OnCollectionOpen(attributes);
}

bool CSkinUIElementsHandler::OnUIForEachOpen(const Containers::IConstNamedAttributes& attributes)
{
    return modelFactory.OnForEachOpen(attributes);
}

// Ends the recording and wraps it in a factory that takes ownership of the content. Gives null
// when nothing was recorded.
ISkinCollectionItemFactory* CSkinUIElementsHandler::MakeUICollectionItemFactory()
{
    IParsedTemplate* content = parser->EndRecording();
    if (content == nullptr)
        return nullptr;
    // Items of a nested build belong to the skin that encloses it.
    ISkinUI* owner = parentSkinUI != nullptr ? parentSkinUI : skinUI;
    // Needed only during the factory's constructor, which copies it.
    std::unique_ptr<Serialization::ISerializable> snapshot(parser->SaveState(CSkinParser::kFilePaths));
    auto* factory = new CSkinUICollectionItemFactory(content, resources, GetState(), *snapshot, owner,
                                                     modelFactory.GetCollectionItemContext());
    // The handler's own list ends with its build: the factory holds it on a lease of this build.
    ISkinWidgetOpenList* list = GetCurrentOpenList();
    // Once the lease has expired, GetOpenList gives null, and Build and DestroyItem leave the list
    // alone.
    if (list != nullptr && list->IsHandlerList())
        factory->SetOpenList(list, openListLease);
    else
        factory->SetOpenList(list);
    if (!hostElements.empty()) {
        // Copied into the lambda because the factory builds items after this handler may have
        // ended.
        std::list<CHostElement> elements = hostElements;
        factory->SetHandlerSetup([elements](CSkinUIElementsHandler& item) {
            for (const CHostElement& element : elements)
                item.RegisterHostElement(element.name.c_str(), element.open, element.close, element.preParse);
            item.RegisterHandlers();
        });
    }
    return factory;
}

bool CSkinUIElementsHandler::OnUICollectionClose()
{
    // Without content the collection is still released from the open element (a null factory).
    return modelFactory.SetCollectionItemFactory(MakeUICollectionItemFactory());
}

bool CSkinUIElementsHandler::OnUIForEachClose()
{
    return modelFactory.SetForEachItemFactory(MakeUICollectionItemFactory());
}

} // namespace Pellit::AppEngine
