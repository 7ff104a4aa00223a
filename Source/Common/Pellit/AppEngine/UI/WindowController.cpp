/*
 * Holds back the commands that build a window's content until the window opens, then runs them
 * before it becomes visible. Add bypasses the queue once a native handle exists, and Show and
 * SetVisible both go through Open. Disconnect clears the window pointer, after which these methods
 * leave the window alone.
 */
#include "Common/Pellit/AppEngine/UI/WindowController.h"

namespace Pellit::AppEngine {

CWindowController::CWindowController(GUI::IWindow* window) : window(window) { centerCommand.SetWindow(window); }

CWindowController::~CWindowController()
{
    for (auto& entry : queued)
        delete entry.second;
}

bool CWindowController::HasHandle() const { return window != nullptr && window->GetHandle() != nullptr; }

void CWindowController::RunOpenCommands()
{
    // One at a time from the front: a running command may queue or remove others.
    while (!queued.empty()) {
        Core::ICommand* command = queued.front().second;
        // Taken off the list before it runs, so a Remove with its key from inside the command
        // cannot delete it mid-run.
        queued.pop_front();
        command->Execute();
        delete command;
    }
}

void CWindowController::Add(const void* key, Core::ICommand* command)
{
    if (command == nullptr)
        return;
    if (HasHandle()) {
        command->Execute();
        delete command;
        return;
    }
    queued.emplace_back(key, command);
}

void CWindowController::Remove(const void* key)
{
    for (auto entry = queued.begin(); entry != queued.end(); ++entry) {
        if (entry->first == key) {
            delete entry->second;
            queued.erase(entry);
            return;
        }
    }
}

void CWindowController::Open()
{
    if (window == nullptr)
        return;
    // Noted before the commands run, since they may be what creates the handle.
    const bool hadHandle = HasHandle();
    RunOpenCommands();
    // Only a window that got its handle here is centred: hiding and showing it again keeps its place.
    if (!hadHandle && HasHandle())
        centerCommand.Execute();
}

bool CWindowController::Show()
{
    if (window != nullptr) {
        Open();
        // Tested again because a command run by Open may have led to Disconnect.
        if (window != nullptr) {
            window->SetVisible(true);
            window->SetOwnerDisabled(modal);
        }
    }
    return true;
}

bool CWindowController::IsVisible() const { return window != nullptr && window->IsVisible(); }

void CWindowController::SetVisible(bool visible)
{
    if (window == nullptr)
        return;
    if (visible)
        Open();
    if (window == nullptr)
        return;
    window->SetVisible(visible);
    // Hiding passes false, which gives the owner back.
    window->SetOwnerDisabled(visible && modal);
}

void CWindowController::SetModal(bool value)
{
    if (value == modal)
        return;
    modal = value;
    if (window != nullptr)
        window->SetOwnerDisabled(window->IsVisible() && modal);
}

} // namespace Pellit::AppEngine
