#pragma once
// The user interface of a COLLECTION or FOREACH written in the SKIN part: the element's content built
// once for every item, each time with a parser and elements handler of its own, into the cell where the
// element stood. Everything here runs on the GUI thread, which loads the skin.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "Common/Pellit/AppEngine/UI/SkinUIElementsHandler.h"
#include "Common/Pellit/AppEngine/UI/SkinWidget.h"
#include "Common/Pellit/CoreUtilities/MemMessageLog.h"
#include "Common/Pellit/Serialization/MemDataObject.h"
#include "Common/Pellit/SkinEngine/SkinCollection.h"
#include "Common/Pellit/SkinEngine/SkinModelCollectionItemFactory.h"
#include "Common/Pellit/SkinEngine/SkinParser.h"
#include "Common/Pellit/SkinEngine/TemplateParser.h"

namespace Pellit::AppEngine {

// One item: the skin data of its own model, widgets and cells; its model objects are published into the
// enclosing skin's model and withdrawn again at Disconnect. GUI thread only.
class CSkinUICollectionItem : public virtual ISkinCollectionItem
{
public:
    // The parent is borrowed and must outlive the item.
    CSkinUICollectionItem(ISkinUI& parent, std::shared_ptr<CCollectionItemContext> context);
    CSkinUICollectionItem(const CSkinUICollectionItem&) = delete;
    CSkinUICollectionItem& operator=(const CSkinUICollectionItem&) = delete;
    // Disconnects, then releases everything the item built.
    ~CSkinUICollectionItem() override;

    // Withdraws the item's objects from the parent, then unwires its model and widgets.
    void Disconnect() override;
    CGUISkinData& GetSkinData() noexcept { return data; }
    // The last cell the item put into the enclosing cell, null for none: the next item's cells follow it.
    Layout::ILayoutCell* GetLastCell() const noexcept { return lastCell; }
    void SetLastCell(Layout::ILayoutCell* cell) noexcept { lastCell = cell; }

private:
    ISkinUI& parent;
    CGUISkinData data;
    std::shared_ptr<CCollectionItemContext> context;
    Layout::ILayoutCell* lastCell = nullptr;
    bool disconnected = false;
};

class CSkinUICollectionItemFactory : public virtual ISkinCollectionItemFactory
{
public:
    // Takes ownership of content; parserState is read at once (the root file path). The skin UI, the
    // resources, the open list and the cells of state are borrowed and must outlive the factory.
    CSkinUICollectionItemFactory(IParsedTemplate* content, GUI::CResourcesManager* resources,
                                 const CSkinUIElementsHandler::CHandlerState& state,
                                 const Serialization::ISerialize& parserState, ISkinUI* skinUI,
                                 std::shared_ptr<CCollectionItemContext> context);
    CSkinUICollectionItemFactory(const CSkinUICollectionItemFactory&) = delete;
    CSkinUICollectionItemFactory& operator=(const CSkinUICollectionItemFactory&) = delete;
    ~CSkinUICollectionItemFactory() override;

    // The list that receives the opening commands of the items' windows and widgets; borrowed, null for
    // none. A list lent with a lease (the elements handler's own, which ends with its build) is the
    // factory's only while the lease lasts.
    void SetOpenList(ISkinWidgetOpenList* list) noexcept
    {
        openList = list;
        openListLease.reset();
        leased = false;
    }
    void SetOpenList(ISkinWidgetOpenList* list, std::weak_ptr<const void> lease) noexcept
    {
        openList = list;
        openListLease = std::move(lease);
        leased = true;
    }
    ISkinWidgetOpenList* GetOpenList() const noexcept { return leased && openListLease.expired() ? nullptr : openList; }
    // Run on each item's elements handler before its content replays (the host's own elements).
    void SetHandlerSetup(std::function<void(CSkinUIElementsHandler&)> setup) { handlerSetup = std::move(setup); }

    int32_t GetCount() const override { return static_cast<int32_t>(items.size()); }
    void BeginCountChange(int32_t delta) override;
    bool CreateItem(int32_t index, const Containers::IConstNamedAttributes& attributes) override;
    bool CreatePreCompileItem(int32_t index, const Containers::IConstNamedAttributes& attributes) override;
    void DestroyItem(int32_t index) override;
    ISkinCollectionItem* GetItem(int32_t index) override;
    void EndCountChange(int32_t delta) override;

private:
    bool Build(int32_t index, const Containers::IConstNamedAttributes& attributes, bool preCompile);
    // Shows an item's errors and warnings with the skin's loading report.
    void Report(const CoreUtilities::CMemMessageLog& log);

    std::vector<std::unique_ptr<CSkinUICollectionItem>> items;
    std::unique_ptr<IParsedTemplate> content;
    GUI::CResourcesManager* resources;
    CSkinUIElementsHandler::CHandlerState state;
    Serialization::CMemDataObject parserContext;
    ISkinUI* skinUI;
    ISkinWidgetOpenList* openList = nullptr;
    std::weak_ptr<const void> openListLease;
    bool leased = false;
    std::function<void(CSkinUIElementsHandler&)> handlerSetup;
    std::shared_ptr<CCollectionItemContext> context;
    std::unique_ptr<CSkinParser::CEngineHold> engineHold;
    // The cell of the enclosing group after which the element stood (null: at its start).
    Layout::ILayoutCell* anchor = nullptr;
    // Count changes under way (the content of an item may change counts too), and what the items built
    // in them logged.
    int32_t countChanges = 0;
    CoreUtilities::CMemMessageLog pendingReport;
};

} // namespace Pellit::AppEngine
