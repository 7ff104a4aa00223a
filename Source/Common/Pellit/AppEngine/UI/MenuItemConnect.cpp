/*
 * Adds one queued menu entry to its menu and keeps its check mark in step with a parameter.
 * Execute picks the target menu, adds a sub-menu, action, text or separator, and leaves a
 * CMenuItemCheck with the skin model if a checked parameter is named. A holder must run before the
 * entries inside it, since they go into the sub-menu it creates.
 */
#include "Common/Pellit/AppEngine/UI/DirectoryMenuBuilder.h"
#include "Common/Pellit/AppEngine/UI/SkinUIElementsHandler.h"
#include "Common/Pellit/AppEngine/UI/SkinWidget.h"

#include "Common/Pellit/DataModel/Objects/Action.h"
#include "Common/Pellit/DataModel/Objects/CaptureObjects.h"
#include "Common/Pellit/GUI/Menu.h"
#include "Common/Pellit/Runtime/DynamicObject.h"

namespace Pellit::AppEngine {

namespace {

// Checks one menu entry while a parameter is not 0. Disconnected by the skin model before the
// parameter goes.
class CMenuItemCheck : public virtual Core::IDisconnect
{
public:
    CMenuItemCheck(DataModel::Objects::IConstCaptureParam& param, GUI::IMenu& menu, uint32_t item)
        : param(&param),
          menu(&menu),
          item(item)
    {
        param.GetValueChangedEventProvider().AddNotify(&listener);
        // The listener reports only later changes, so the current value is applied once here.
        Apply();
    }
    // The listener holds this object's address, so a copy's listener would call back into the
    // original.
    CMenuItemCheck(const CMenuItemCheck&) = delete;
    CMenuItemCheck& operator=(const CMenuItemCheck&) = delete;
    ~CMenuItemCheck() override { Disconnect(); }

    void Disconnect() override
    {
        // The destructor calls this again after the model has; the cleared pointer makes the
        // second call do nothing.
        if (param != nullptr)
            param->GetValueChangedEventProvider().RemoveNotify(&listener);
        param = nullptr;
        menu = nullptr;
    }

private:
    void Apply()
    {
        if (param != nullptr && menu != nullptr)
            menu->SetItemChecked(item, param->GetValue() != 0.0);
    }

    DataModel::Objects::IConstCaptureParam* param;
    GUI::IMenu* menu;
    uint32_t item;
    Core::TCommand<CMenuItemCheck> listener{this, &CMenuItemCheck::Apply};
};

} // namespace

CSkinUIElementsHandler::CMenuItemConnect::CMenuItemConnect(CSkinUIElementsHandler& handler, CMenuItemConnect* holder,
                                                           GUI::IMenu* parentMenu, bool hasChildren)
    : hasChildren(hasChildren),
      handler(handler),
      holder(holder),
      parentMenu(parentMenu)
{}

bool CSkinUIElementsHandler::CMenuItemConnect::Execute()
{
    GUI::IMenu* menu = holder != nullptr && holder->GetSubMenu() != nullptr ? holder->GetSubMenu() : parentMenu;
    if (menu == nullptr)
        return true;
    ISkinModel& model =
        handler.GetSkinUI() != nullptr ? handler.GetSkinUI()->GetModel() : *handler.GetModelFactory().GetModel();
    bool found = true;
    bool added = true;
    uint32_t item = GUI::NoMenuItem;
    // The order decides between conflicting attributes: an entry with children becomes a sub-menu
    // even if it also names an action, whose id is then ignored.
    if (filesBuilder != nullptr) {
        // A second run must not add the sub-menu again.
        if (subMenu != nullptr)
            return true;
        // Ownership leaves the builder here, though the builder goes on filling the menu.
        GUI::IMenu* files = filesBuilder->ReleaseOwnedMenu();
        if (files == nullptr)
            return true;
        item = menu->AddSubMenu(files, true);
        subMenu = files;
    } else if (hasChildren) {
        if (subMenu != nullptr)
            return true;
        auto* created = new GUI::CMenu(text.c_str());
        item = menu->AddSubMenu(created, true);
        subMenu = created;
    } else if (!actionId.empty()) {
        auto* action =
            Runtime::GetDynamicInterface<DataModel::Objects::IConstAction>(model.GetObjects().Find(actionId.c_str()));
        if (action != nullptr) {
            item = menu->AddItem(action, false, nullptr);
        } else {
            // The entry stays visible under this text, while the false result reports the missing
            // action.
            item = menu->AddTextItem("Action Not Found", nullptr);
            found = false;
        }
    } else if (!separator) {
        item = menu->AddTextItem(text.c_str(), nullptr);
    } else {
        item = menu->AddSeparator();
    }
    added = item != GUI::NoMenuItem;

    if (!checkedParamId.empty()) {
        auto* param = Runtime::GetDynamicInterface<DataModel::Objects::IConstCaptureParam>(
            model.GetObjects().Find(checkedParamId.c_str()));
        if (param == nullptr)
            return false;
        // The mark belongs to the entry in the enclosing menu, also when the entry opens a
        // sub-menu. An entry that was not added has no index to check.
        if (added)
            model.AddConnection(new CMenuItemCheck(*param, *menu, item), 1);
    }
    return found;
}

} // namespace Pellit::AppEngine
