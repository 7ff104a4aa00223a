#include <memory>
#include <string>
#include <utility>

#include "Common/Pellit/AppEngine/UI/PopupMenuWidget.h"
#include "Common/Pellit/AppEngine/UI/SkinUIElementsHandler.h"
#include "Common/Pellit/AppEngine/UI/SkinWidget.h"
#include "Common/Pellit/DataModel/Objects/Action.h"

namespace Pellit::AppEngine {

namespace {

using Containers::IConstNamedAttributes;

// A queued menu entry. The parser's queue deletes each command once run, but an entry's sub-menu takes
// the entries written inside it when they run later: each command shares its entry, and so does every
// command of an entry inside it.
class CMenuItemCommand : public virtual Core::TIReturnCommand<bool>
{
public:
    CMenuItemCommand(std::shared_ptr<CSkinUIElementsHandler::CMenuItemConnect> item,
                     std::shared_ptr<CSkinUIElementsHandler::CMenuItemConnect> holder)
        : item(std::move(item)),
          holder(std::move(holder))
    {}
    bool Execute() override { return item->Execute(); }

private:
    std::shared_ptr<CSkinUIElementsHandler::CMenuItemConnect> item;
    std::shared_ptr<CSkinUIElementsHandler::CMenuItemConnect> holder;
};

std::string Text(const char* text) { return text != nullptr ? text : ""; }

} // namespace

void CSkinUIElementsHandler::RegisterMenuElementHandlers()
{
    AddOpenHandler("POPUP_MENU", &CSkinUIElementsHandler::OnPopupMenu);
    AddCloseHandler("POPUP_MENU", &CSkinUIElementsHandler::ClosePopupMenu);
    AddOpenHandler("MENU_ITEM", &CSkinUIElementsHandler::OnMenuItem);
    AddCloseHandler("MENU_ITEM", &CSkinUIElementsHandler::CloseMenuItem);
    AddOpenHandler("MENU_SEPARATOR", &CSkinUIElementsHandler::OnMenuSeparator);
}

bool CSkinUIElementsHandler::OnPopupMenu(const IConstNamedAttributes& attributes)
{
    // Every POPUP_MENU closes, refused or not: only the outermost one's close ends the menu.
    ++popupMenuDepth;
    if (currentPopupMenu != nullptr) {
        Message(Core::IMessageLog::Error, "Cannot instantiate a popup menu within another");
        return false;
    }
    auto* popup = new CPopupMenuWidget;
    ISkinModel& model = skinUI->GetModel();
    model.AddConnection(popup, 1);
    currentPopupMenu = popup;
    QueueOpenWindow(popup);

    const std::string id = Text(attributes.GetValue("id"));
    if (id.empty())
        return true;
    bool ok = true;
    const std::string popupId = id + ".Popup";
    if (IsReferenced(popupId.c_str())) {
        auto* action = new DataModel::Objects::CAction(new Core::TCallCommand([popup] { popup->Popup(); }), true);
        action->GetActionInfo().SetName(attributes.GetValue("name"));
        ok = model.AddDisconnectableAction(popupId.c_str(), action, &modelFactory.GetRequiredSet(), 1) && ok;
    }
    const std::string selectedId = id + ".item_selected";
    if (IsReferenced(selectedId.c_str()))
        ok = model.AddEvent(selectedId.c_str(), &popup->GetItemSelectedEvents(), &modelFactory.GetRequiredSet(), 0) &&
             ok;
    return ok;
}

bool CSkinUIElementsHandler::ClosePopupMenu()
{
    if (popupMenuDepth > 0 && --popupMenuDepth == 0)
        currentPopupMenu = nullptr;
    return true;
}

std::shared_ptr<CSkinUIElementsHandler::CMenuItemConnect> CSkinUIElementsHandler::QueueMenuEntry(bool separator)
{
    if (currentPopupMenu == nullptr && openMenuItems.empty()) {
        Message(Core::IMessageLog::Error, "Cannot instantiate a menu item outside of a menu");
        return nullptr;
    }
    std::shared_ptr<CMenuItemConnect> holder = openMenuItems.empty() ? nullptr : openMenuItems.back();
    GUI::IMenu* parentMenu = currentPopupMenu != nullptr ? &currentPopupMenu->GetMenu() : nullptr;
    if (holder != nullptr)
        holder->SetHasChildren(true);
    auto item =
        std::make_shared<CMenuItemConnect>(*this, holder.get(), holder != nullptr ? nullptr : parentMenu, false);
    item->SetSeparator(separator);
    modelFactory.AddLinkCommand(new CMenuItemCommand(item, holder));
    return item;
}

bool CSkinUIElementsHandler::OnMenuItem(const IConstNamedAttributes& attributes)
{
    std::shared_ptr<CMenuItemConnect> item = QueueMenuEntry(false);
    // The close pops a level whatever happened here.
    openMenuItems.push_back(item);
    if (item == nullptr)
        return false;
    item->SetText(attributes.GetValue("name"));
    item->SetActionId(attributes.GetValue("action_id"));
    item->SetCheckedParamId(attributes.GetValue("checked_param_id"));
    return true;
}

bool CSkinUIElementsHandler::CloseMenuItem()
{
    if (!openMenuItems.empty())
        openMenuItems.pop_back();
    return true;
}

bool CSkinUIElementsHandler::OnMenuSeparator(const IConstNamedAttributes&) { return QueueMenuEntry(true) != nullptr; }

} // namespace Pellit::AppEngine
