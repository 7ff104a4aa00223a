#pragma once
// Native menus: popup menus shown at the mouse and the menus that serve as their sub-menus. Every menu
// has MNS_NOTIFYBYPOS, so a pick arrives as WM_MENUCOMMAND (position, menu) and the item finds its
// action through its own record in dwItemData, without a table of command ids. GUI thread only.

#include <cstdint>

#include "Common/Pellit/Core/CharString.h"
#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/Core/Ownership.h"
#include "Common/Pellit/Core/2DGeometry.h"
#include "Common/Pellit/DataModel/Objects/Action.h"
#include "Platform/User/WinMenu.h"

namespace Pellit::GUI {

class IWidget;
class IWindow;
class CApplication;

constexpr uint32_t NoMenuItem = 0xFFFFFFFFu;

class IMenu
{
public:
    virtual const char* GetName() const = 0;
    // Text and shortcut may be null; a shortcut is shown after "\tCtrl+". Answers the item's position.
    virtual uint32_t AddTextItem(const char* text, const char* shortcut) = 0;
    // The item runs the action and is grayed while the action is disabled. With a shortcut and a current
    // application, Ctrl (+Shift for an upper-case character) and the shortcut's first character run it.
    virtual uint32_t AddItem(DataModel::Objects::IConstAction* action, bool owned, const char* shortcut) = 0;
    virtual uint32_t AddSeparator() = 0;
    virtual uint32_t AddSubMenu(IMenu* subMenu, bool owned) = 0;
    // Deep also empties every sub-menu (an owned one is destroyed with its item either way).
    virtual void RemoveAllItems(bool deep) = 0;
    // The items stay; their actions no longer update them and sub-menus no longer report here.
    virtual void DisconnectAll(bool deep) = 0;
    virtual bool SetItemChecked(uint32_t position, bool on) = 0;
    virtual bool SetItemEnabled(uint32_t position, bool enabled) = 0;
    // Notified after an item of this menu or of one of its sub-menus ran.
    virtual Core::IEventProvider& GetEvents() = 0;
    virtual HMENU GetHandle() const = 0;
    virtual ~IMenu() = default;
};

class CMenuBase : public virtual IMenu
{
public:
    CMenuBase(const CMenuBase&) = delete;
    CMenuBase& operator=(const CMenuBase&) = delete;
    ~CMenuBase() override;

    const char* GetName() const override { return name.c_str(); }
    uint32_t AddTextItem(const char* text, const char* shortcut) override;
    uint32_t AddItem(DataModel::Objects::IConstAction* action, bool owned, const char* shortcut) override;
    uint32_t AddSeparator() override;
    uint32_t AddSubMenu(IMenu* subMenu, bool owned) override;
    void RemoveAllItems(bool deep) override;
    void DisconnectAll(bool deep) override;
    bool SetItemChecked(uint32_t position, bool on) override;
    bool SetItemEnabled(uint32_t position, bool enabled) override;
    Core::IEventProvider& GetEvents() override { return events; }
    HMENU GetHandle() const override { return handle; }

    // Runs the item a WM_MENUCOMMAND names (its action, then the listeners of its menu and of the menus
    // above it) and answers its position; NoMenuItem when the message names no item of a framework menu.
    static uint32_t HandleMenuCommand(const MSG& message);

    // The record of one item that is not a separator, kept in its dwItemData.
    class CItemData
    {
    public:
        static constexpr char Tag[4] = {'D', 'm', 't', 'I'};

        CItemData(CMenuBase* menu, uint32_t position, DataModel::Objects::IConstAction* action, bool ownsAction,
                  IMenu* subMenu, bool ownsSubMenu);
        CItemData(const CItemData&) = delete;
        CItemData& operator=(const CItemData&) = delete;
        // Disconnects, hands a registered accelerator back and releases what it owns.
        ~CItemData();

        void Disconnect();
        void OnActionChanged();
        // The record a dwItemData holds, or null when the value is not a live record of this module.
        static CItemData* FromItemData(ULONG_PTR data);

        char tag[4];
        Core::TOwnership<DataModel::Objects::IConstAction> action;
        Core::TOwnership<IMenu> subMenu;
        Core::TCommand<CItemData> actionCommand;
        uint32_t position;
        CMenuBase* menu;
        bool connected = false;
        uint32_t accelerator = NoMenuItem;
        CApplication* acceleratorOwner = nullptr;
    };

protected:
    CMenuBase(const char* name, HMENU handle);

private:
    uint32_t Insert(MENUITEMINFOA& info);
    CItemData* RecordAt(uint32_t position) const;
    void OnSubMenuCommand();

    Core::CEventProvider events;
    HMENU handle;
    Core::CCharString name;
    Core::TCommand<CMenuBase> subMenuCommand;
};

// A menu used as a sub-menu; its name is the item text it gets.
class CMenu : public CMenuBase
{
public:
    explicit CMenu(const char* name);
};

// A context menu, built, tracked once and destroyed by its caller.
class CPopupMenu : public CMenuBase
{
public:
    CPopupMenu();

    // Shows the menu at a screen point for the owner window and answers the position of the chosen item
    // within the menu that holds it, or NoMenuItem when nothing was chosen.
    uint32_t TrackAt(HWND owner, const Core::C2DPoint& point);
    uint32_t Track(IWidget& owner, const Core::C2DPoint& point);
    uint32_t Track(IWindow& owner, const Core::C2DPoint& point);
};

} // namespace Pellit::GUI
