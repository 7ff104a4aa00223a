/*
 * Ties a window, its menu bar and a set of keyboard shortcuts to one message loop. RunApplication
 * lets the client set up the application object, and Run then pumps messages until WM_QUIT, which
 * Quit posts and the main window's destruction can trigger. Shortcuts live in two parallel
 * vectors, ACCEL entries and commands, and the Win32 table is rebuilt from the entries on each
 * change.
 */
#include "Common/Pellit/GUI/Application.h"

#include <algorithm>
#include <cctype>

#include "Common/Pellit/GUI/Menu.h"
#include "Common/Pellit/GUI/Object.h"
#include "Platform/Paint/WinPaint.h"

namespace Pellit::GUI {

namespace {

CApplication* current = nullptr;

} // namespace

CApplication::CApplication() : quitCommand(this, &CApplication::OnMainWindowDestroyed) { current = this; }

CApplication::~CApplication()
{
    // The window may outlive this object, and quitCommand is a member, so the window must not keep
    // a pointer to it.
    if (mainWindow)
        mainWindow->GetDestroyEvents().RemoveNotify(&quitCommand);
    if (table)
        DestroyAcceleratorTable(table);
    table = nullptr;
    // A later application may have taken the slot, so it is cleared only by its present holder.
    if (current == this)
        current = nullptr;
}

CApplication* CApplication::GetCurrent() noexcept { return current; }

void CApplication::SetMainWindow(IWindow* window)
{
    // The listener follows the main window: a previous one no longer ends the loop, and a destroyed one
    // is forgotten, so the application never reaches into a window that is gone.
    if (mainWindow)
        mainWindow->GetDestroyEvents().RemoveNotify(&quitCommand);
    mainWindow.Set(window, 0);
    if (window)
        window->GetDestroyEvents().AddNotify(quitCommand);
}

void CApplication::OnMainWindowDestroyed()
{
    // Quit comes before the window is forgotten, because it needs mainWindow to detach the menu
    // bar.
    if (quitOnMainWindowClose)
        Quit();
    if (mainWindow)
        mainWindow->GetDestroyEvents().RemoveNotify(&quitCommand);
    mainWindow.Set(nullptr, 0);
}

void CApplication::SetMenu(IMenu* newMenu)
{
    menu.Set(newMenu, 0);
    // Without a window or handle the menu is just remembered; Run attaches it before the loop
    // starts.
    if (!mainWindow)
        return;
    HWND handle = mainWindow->GetHandle();
    if (!handle)
        return;
    if (HMENU old = GetMenu(handle); old && (!newMenu || old != newMenu->GetHandle()))
        DestroyMenu(old);
    ::SetMenu(handle, newMenu ? newMenu->GetHandle() : nullptr);
}

void CApplication::SetQuitOnMainWindowClose(bool on) { quitOnMainWindowClose = on; }

void CApplication::Quit()
{
    // Destroying the window must not destroy the menu's HMENU, which the menu object owns.
    if (mainWindow)
        if (HWND handle = mainWindow->GetHandle())
            ::SetMenu(handle, nullptr);
    PostQuitMessage(0);
}

IMenu* CApplication::GetMainMenu(Core::IDestroy* first, Core::IDestroy* second, uint32_t owned)
{
    if (owned == 1) {
        delete first;
        // The same object passed twice must be deleted once.
        if (second != first)
            delete second;
    }
    return new CMenu("MainMenu");
}

bool CApplication::Run()
{
    if (!mainWindow)
        return false;
    HWND handle = mainWindow->GetHandle();
    if (!handle)
        return false;
    if (menu)
        ::SetMenu(handle, menu->GetHandle());
    UpdateWindow(handle);
    MSG message{};
    BOOL got;
    // GetMessageA answers 0 for WM_QUIT and -1 for an error, so the result is compared instead of
    // being used as a truth value.
    while ((got = GetMessageA(&message, nullptr, 0, 0)) != 0) {
        if (got == -1)
            break;
        // A keystroke the table has turned into a command must not also reach the window as a key.
        // With a null table nothing is translated and the message goes on.
        if (TranslateAcceleratorA(handle, table, &message))
            continue;
        TranslateMessage(&message);
        if (message.message == WM_MENUCOMMAND && message.hwnd == handle &&
            CMenuBase::HandleMenuCommand(message) != NoMenuItem)
            continue;
        DispatchMessageA(&message);
    }
    return message.wParam == 0;
}

uint32_t CApplication::BuildAcceleratorTable(char character, Core::ICommand* command)
{
    const auto c = static_cast<unsigned char>(character);
    // 's' gives Ctrl+S and 'S' gives Ctrl+Shift+S; the key itself is looked up in lower case for
    // both.
    const BYTE virt = std::isupper(c) ? (FCONTROL | FSHIFT | FVIRTKEY) : (FCONTROL | FVIRTKEY);
    const auto lower = static_cast<char>(std::tolower(c));
    // The low byte of the answer is the virtual key. It is 0xFF when the keyboard layout has no
    // key for the character, and the character code then stands in.
    auto key = static_cast<WORD>(static_cast<BYTE>(VkKeyScanA(lower) & 0xFF));
    if (key == 0xFF)
        key = static_cast<BYTE>(lower);
    // Identifiers are kept by their accelerators for life: a new one takes the lowest free identifier,
    // which is 16200 + the number of entries while nothing was removed.
    uint32_t identifier = FirstAcceleratorId;
    // With 16200 to 16202 in use and 16201 removed, the next accelerator gets 16201. The bound is
    // 0xFFFF because ACCEL::cmd is 16 bits wide.
    while (identifier <= 0xFFFF &&
           std::any_of(entries.begin(), entries.end(), [&](const ACCEL& a) { return a.cmd == identifier; }))
        ++identifier;
    if (identifier > 0xFFFF)
        return NoAccelerator;
    entries.push_back(ACCEL{virt, key, static_cast<WORD>(identifier)});
    // Entry n and command n belong together, so both vectors change in step.
    commands.push_back(command);
    RebuildTable();
    return identifier;
}

void CApplication::RemoveAccelerator(int32_t identifier)
{
    for (std::size_t n = 0; n < entries.size(); ++n) {
        // NoAccelerator becomes -1 as an int32_t and matches no entry, since a WORD converts to a
        // non-negative value.
        if (static_cast<int32_t>(entries[n].cmd) != identifier)
            continue;
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(n));
        commands.erase(commands.begin() + static_cast<std::ptrdiff_t>(n));
        RebuildTable();
        return;
    }
}

bool CApplication::ExecuteAccelerator(uint32_t identifier)
{
    for (std::size_t n = 0; n < entries.size(); ++n) {
        if (entries[n].cmd != identifier || !commands[n])
            continue;
        // The command may add or remove accelerators, so the vectors are not touched after it
        // runs.
        commands[n]->Execute();
        return true;
    }
    return false;
}

void CApplication::RebuildTable()
{
    if (table)
        DestroyAcceleratorTable(table);
    table = entries.empty() ? nullptr : CreateAcceleratorTableA(entries.data(), static_cast<int>(entries.size()));
}

uint32_t RunApplication(IApplicationClient* (*create)(), void (*dispose)(IApplicationClient*))
{
    IApplicationClient* client = create ? create() : nullptr;
    if (!client)
        return 0;
    uint32_t exitCode;
    {
        // The inner block ends the application before the client is disposed of, while Terminate
        // still runs with the application alive, even when Initialize answered false.
        CApplication application;
        if (client->Initialize(application))
            application.Run();
        exitCode = client->Terminate();
    }
    if (dispose)
        dispose(client);
    return exitCode;
}

} // namespace Pellit::GUI
