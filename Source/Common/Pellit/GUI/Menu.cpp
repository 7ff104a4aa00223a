#include "Common/Pellit/GUI/Menu.h"

#include <cctype>
#include <cstring>
#include <unordered_set>

#include "Common/Pellit/GUI/Application.h"
#include "Common/Pellit/GUI/Object.h"

namespace Pellit::GUI {

namespace {

// The live records of this module: a dwItemData is read only when it is one of them, so a foreign value
// (another module's menu, a stale pointer) is never dereferenced.
std::unordered_set<const CMenuBase::CItemData*>& LiveRecords()
{
    static std::unordered_set<const CMenuBase::CItemData*> records;
    return records;
}

// "&" shows literally when doubled and makes no mnemonic.
Core::CCharString ItemText(const char* text)
{
    Core::CCharString result(text);
    result.Replace("&", "&&");
    return result;
}

void SetMenuStyle(HMENU handle)
{
    MENUINFO info{};
    info.cbSize = sizeof info;
    info.fMask = MIM_STYLE;
    info.dwStyle = MNS_NOTIFYBYPOS;
    SetMenuInfo(handle, &info);
}

MENUITEMINFOA ItemInfo(UINT mask)
{
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = mask;
    info.fType = MFT_STRING;
    return info;
}

} // namespace

CMenuBase::CItemData::CItemData(CMenuBase* menu, uint32_t position, DataModel::Objects::IConstAction* action,
                                bool ownsAction, IMenu* subMenu, bool ownsSubMenu)
    : action(action, ownsAction ? 1 : 0),
      subMenu(subMenu, ownsSubMenu ? 1 : 0),
      actionCommand(this, &CItemData::OnActionChanged),
      position(position),
      menu(menu)
{
    std::memcpy(tag, Tag, sizeof tag);
    if (action)
        action->GetEnableEvents().AddNotify(actionCommand);
    if (subMenu)
        subMenu->GetEvents().AddNotify(menu->subMenuCommand);
    connected = true;
    LiveRecords().insert(this);
}

CMenuBase::CItemData::~CItemData()
{
    LiveRecords().erase(this);
    Disconnect();
    // Only the application that registered the accelerator may take it back.
    if (accelerator != NoMenuItem && acceleratorOwner && acceleratorOwner == CApplication::GetCurrent())
        acceleratorOwner->RemoveAccelerator(static_cast<int32_t>(accelerator));
    std::memset(tag, 0, sizeof tag);
}

void CMenuBase::CItemData::Disconnect()
{
    if (!connected)
        return;
    if (action)
        action->GetEnableEvents().RemoveNotify(&actionCommand);
    if (subMenu)
        subMenu->GetEvents().RemoveNotify(&menu->subMenuCommand);
    connected = false;
}

void CMenuBase::CItemData::OnActionChanged()
{
    if (action)
        menu->SetItemEnabled(position, action->IsEnabled());
}

CMenuBase::CItemData* CMenuBase::CItemData::FromItemData(ULONG_PTR data)
{
    auto* record = reinterpret_cast<CItemData*>(data);
    if (!record || !LiveRecords().count(record) || std::memcmp(record->tag, Tag, sizeof Tag) != 0)
        return nullptr;
    return record;
}

CMenuBase::CMenuBase(const char* name, HMENU handle)
    : handle(handle),
      name(name),
      subMenuCommand(this, &CMenuBase::OnSubMenuCommand)
{
    SetMenuStyle(handle);
}

CMenuBase::~CMenuBase()
{
    RemoveAllItems(false);
    DestroyMenu(handle);
}

uint32_t CMenuBase::Insert(MENUITEMINFOA& info)
{
    const int count = GetMenuItemCount(handle);
    const auto position = static_cast<uint32_t>(count < 0 ? 0 : count);
    if (info.fMask & MIIM_ID)
        info.wID = position + 1;
    InsertMenuItemA(handle, position, TRUE, &info);
    return position;
}

CMenuBase::CItemData* CMenuBase::RecordAt(uint32_t position) const
{
    MENUITEMINFOA info = ItemInfo(MIIM_DATA);
    if (!GetMenuItemInfoA(handle, position, TRUE, &info))
        return nullptr;
    return CItemData::FromItemData(info.dwItemData);
}

uint32_t CMenuBase::AddTextItem(const char* text, const char* shortcut)
{
    Core::CCharString label = ItemText(text);
    if (shortcut && *shortcut) {
        label.Append("\tCtrl+");
        label.Append(shortcut);
    }
    const int count = GetMenuItemCount(handle);
    auto* record = new CItemData(this, static_cast<uint32_t>(count < 0 ? 0 : count), nullptr, false, nullptr, false);
    MENUITEMINFOA info = ItemInfo(MIIM_ID | MIIM_DATA | MIIM_STRING | MIIM_FTYPE);
    info.dwTypeData = label.GetBuffer() ? label.GetBuffer() : const_cast<char*>("");
    info.dwItemData = reinterpret_cast<ULONG_PTR>(record);
    return Insert(info);
}

uint32_t CMenuBase::AddItem(DataModel::Objects::IConstAction* action, bool owned, const char* shortcut)
{
    if (!action)
        return AddTextItem(nullptr, shortcut);
    Core::CCharString label = ItemText(action->GetInfo().GetName());
    const int count = GetMenuItemCount(handle);
    const auto position = static_cast<uint32_t>(count < 0 ? 0 : count);
    auto* record = new CItemData(this, position, action, owned, nullptr, false);
    CApplication* application = CApplication::GetCurrent();
    if (shortcut && *shortcut && application) {
        const char key = shortcut[0];
        record->accelerator = application->BuildAcceleratorTable(key, action);
        if (record->accelerator != CApplication::NoAccelerator) {
            record->acceleratorOwner = application;
            label.Append("\tCtrl+");
            if (std::isupper(static_cast<unsigned char>(key)))
                label.Append("Shift+");
            const char upper[2] = {static_cast<char>(std::toupper(static_cast<unsigned char>(key))), '\0'};
            label.Append(upper);
        }
    }
    MENUITEMINFOA info = ItemInfo(MIIM_ID | MIIM_DATA | MIIM_STRING | MIIM_BITMAP | MIIM_FTYPE);
    info.dwTypeData = label.GetBuffer() ? label.GetBuffer() : const_cast<char*>("");
    info.dwItemData = reinterpret_cast<ULONG_PTR>(record);
    Insert(info);
    SetItemEnabled(position, action->IsEnabled());
    return position;
}

uint32_t CMenuBase::AddSeparator()
{
    MENUITEMINFOA info = ItemInfo(MIIM_FTYPE | MIIM_DATA);
    info.fType = MFT_SEPARATOR;
    return Insert(info);
}

uint32_t CMenuBase::AddSubMenu(IMenu* subMenu, bool owned)
{
    if (!subMenu || subMenu == this)
        return NoMenuItem;
    Core::CCharString label = ItemText(subMenu->GetName());
    const int count = GetMenuItemCount(handle);
    auto* record = new CItemData(this, static_cast<uint32_t>(count < 0 ? 0 : count), nullptr, false, subMenu, owned);
    MENUITEMINFOA info = ItemInfo(MIIM_ID | MIIM_DATA | MIIM_STRING | MIIM_BITMAP | MIIM_FTYPE | MIIM_SUBMENU);
    info.hSubMenu = subMenu->GetHandle();
    info.dwTypeData = label.GetBuffer() ? label.GetBuffer() : const_cast<char*>("");
    info.dwItemData = reinterpret_cast<ULONG_PTR>(record);
    return Insert(info);
}

void CMenuBase::RemoveAllItems(bool deep)
{
    for (int position = GetMenuItemCount(handle) - 1; position >= 0; --position) {
        if (CItemData* record = RecordAt(static_cast<uint32_t>(position))) {
            if (deep && record->subMenu)
                record->subMenu->RemoveAllItems(true);
            delete record;
        }
        RemoveMenu(handle, static_cast<UINT>(position), MF_BYPOSITION);
    }
}

void CMenuBase::DisconnectAll(bool deep)
{
    for (int position = GetMenuItemCount(handle) - 1; position >= 0; --position) {
        CItemData* record = RecordAt(static_cast<uint32_t>(position));
        if (!record)
            continue;
        if (deep && record->subMenu)
            record->subMenu->DisconnectAll(true);
        record->Disconnect();
    }
}

bool CMenuBase::SetItemChecked(uint32_t position, bool on)
{
    MENUITEMINFOA info = ItemInfo(MIIM_STATE);
    if (!GetMenuItemInfoA(handle, position, TRUE, &info))
        return false;
    info.fState = on ? (info.fState | MFS_CHECKED) : (info.fState & ~MFS_CHECKED);
    return SetMenuItemInfoA(handle, position, TRUE, &info) != FALSE;
}

bool CMenuBase::SetItemEnabled(uint32_t position, bool enabled)
{
    MENUITEMINFOA info = ItemInfo(MIIM_STATE);
    if (!GetMenuItemInfoA(handle, position, TRUE, &info))
        return false;
    info.fState = enabled ? (info.fState & ~MFS_GRAYED) : (info.fState | MFS_GRAYED);
    return SetMenuItemInfoA(handle, position, TRUE, &info) != FALSE;
}

void CMenuBase::OnSubMenuCommand() { events.Notify(); }

uint32_t CMenuBase::HandleMenuCommand(const MSG& message)
{
    if (message.message != WM_MENUCOMMAND)
        return NoMenuItem;
    const auto position = static_cast<uint32_t>(message.wParam);
    MENUITEMINFOA info = ItemInfo(MIIM_DATA);
    if (!GetMenuItemInfoA(reinterpret_cast<HMENU>(message.lParam), position, TRUE, &info))
        return NoMenuItem;
    CItemData* record = CItemData::FromItemData(info.dwItemData);
    if (!record)
        return NoMenuItem;
    if (record->action)
        record->action->Execute();
    // The action may have destroyed the menu and with it the record.
    if (CItemData::FromItemData(info.dwItemData) == record)
        record->menu->events.Notify();
    return position;
}

CMenu::CMenu(const char* name) : CMenuBase(name, CreateMenu()) {}

CPopupMenu::CPopupMenu() : CMenuBase("", CreatePopupMenu()) {}

uint32_t CPopupMenu::TrackAt(HWND owner, const Core::C2DPoint& point)
{
    TrackPopupMenu(GetHandle(), TPM_RIGHTBUTTON, point.x, point.y, 0, owner, nullptr);
    MSG message{};
    if (!PeekMessageA(&message, owner, WM_MENUCOMMAND, WM_MENUCOMMAND, PM_REMOVE))
        return NoMenuItem;
    if (message.hwnd == owner) {
        const uint32_t position = HandleMenuCommand(message);
        if (position != NoMenuItem)
            return position;
    }
    DispatchMessageA(&message);
    return NoMenuItem;
}

uint32_t CPopupMenu::Track(IWidget& owner, const Core::C2DPoint& point) { return TrackAt(owner.GetHandle(), point); }

uint32_t CPopupMenu::Track(IWindow& owner, const Core::C2DPoint& point) { return TrackAt(owner.GetHandle(), point); }

} // namespace Pellit::GUI
