#pragma once
// The application object of a stand-alone framework program: main window, main menu, the Ctrl+key
// accelerators of menu items and the thread's message loop. While it exists it is the current
// application, through which menus register accelerators and windows run them. GUI thread only.

#include <cstdint>
#include <vector>

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/Ownership.h"
#include "Common/Pellit/GUI/Menu.h"
#include "Common/Pellit/GUI/Object.h"
#include "Platform/User/WinMenu.h"

namespace Pellit::GUI {

class IApplication
{
public:
    // The window is not owned and must outlive the application unless it is destroyed first (its destroy
    // events are watched); with quit-on-close its destruction ends the loop.
    virtual void SetMainWindow(IWindow* window) = 0;
    // The menu is not owned; it becomes the main window's menu bar.
    virtual void SetMenu(IMenu* menu) = 0;
    virtual void SetQuitOnMainWindowClose(bool on) = 0;
    virtual void Quit() = 0;
    // A new empty menu named "MainMenu", owned by the caller; with owned 1 both objects are destroyed.
    virtual IMenu* GetMainMenu(Core::IDestroy* first, Core::IDestroy* second, uint32_t owned) = 0;
    virtual ~IApplication() = default;
};

class IApplicationClient
{
public:
    // Answers whether the message loop should run.
    virtual bool Initialize(IApplication& application) = 0;
    virtual uint32_t Terminate() = 0;
    virtual ~IApplicationClient() = default;
};

class CApplication : public virtual IApplication
{
public:
    static constexpr uint32_t FirstAcceleratorId = 16200;

    CApplication();
    CApplication(const CApplication&) = delete;
    CApplication& operator=(const CApplication&) = delete;
    ~CApplication() override;

    static CApplication* GetCurrent() noexcept;

    void SetMainWindow(IWindow* window) override;
    void SetMenu(IMenu* menu) override;
    void SetQuitOnMainWindowClose(bool on) override;
    void Quit() override;
    IMenu* GetMainMenu(Core::IDestroy* first, Core::IDestroy* second, uint32_t owned) override;

    // Runs the message loop until WM_QUIT; answers false at once without a main window, else whether the
    // exit code is 0.
    bool Run();

    // Registers Ctrl (+Shift for an upper-case character) with the character's key for the command (not
    // owned) and answers the identifier the accelerator sends, or NoAccelerator when none is free.
    uint32_t BuildAcceleratorTable(char character, Core::ICommand* command);
    // Drops the accelerator with that identifier and its command; the others keep their identifiers.
    void RemoveAccelerator(int32_t identifier);
    // Runs the command of the accelerator with that identifier; answers whether one ran.
    bool ExecuteAccelerator(uint32_t identifier);
    HACCEL GetAcceleratorTable() const noexcept { return table; }
    static constexpr uint32_t NoAccelerator = 0xFFFFFFFFu;

private:
    void RebuildTable();
    // The main window's destroy listener: quits when asked to, and forgets the window.
    void OnMainWindowDestroyed();

    Core::TOwnership<IMenu> menu{nullptr, 0};
    Core::TOwnership<IWindow> mainWindow{nullptr, 0};
    bool quitOnMainWindowClose = true;
    Core::TCommand<CApplication> quitCommand;
    std::vector<Core::ICommand*> commands;
    std::vector<ACCEL> entries;
    HACCEL table = nullptr;
};

// Creates the client, sets it up around a new application object, runs the loop when it asks for it,
// tears everything down and answers the client's exit code (0 without a client).
uint32_t RunApplication(IApplicationClient* (*create)(), void (*dispose)(IApplicationClient*));

} // namespace Pellit::GUI
