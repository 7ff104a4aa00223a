#pragma once
// The controller of a skin window: it keeps the opening commands of the window's content until the window
// is first shown, shows, hides and centres the window and keeps its modal flag. GUI thread only.

#include <cstddef>
#include <list>
#include <utility>

#include "Common/Pellit/AppEngine/UI/SkinUIElementsHandler.h"
#include "Common/Pellit/AppEngine/UI/UICommands.h"
#include "Common/Pellit/Core/Capture.h"
#include "Common/Pellit/GUI/Object.h"

namespace Pellit::AppEngine {

class CWindowController : public virtual Core::IDisconnect, public virtual ISkinWidgetOpenList
{
public:
    // The window is borrowed; after Disconnect the controller no longer touches it.
    explicit CWindowController(GUI::IWindow* window);
    CWindowController(const CWindowController&) = delete;
    CWindowController& operator=(const CWindowController&) = delete;
    // Deletes the commands that never ran.
    ~CWindowController() override;

    // GUI thread: runs the queued commands in arrival order and deletes them.
    virtual void RunOpenCommands();

    // GUI thread, from the skin model before the window goes away.
    void Disconnect() override { window = nullptr; }

    // GUI thread, while the window's content is built and later. Takes ownership; runs the command at
    // once when the window has a native handle already.
    void Add(const void* key, Core::ICommand* command) override;
    // GUI thread. Deletes the command of the first entry with the key, unrun.
    void Remove(const void* key) override;
    bool IsHandlerList() const override { return false; }

    // GUI thread: creates the window's content and centres a window that got its handle here.
    void Open();
    // GUI thread, the post-open command of a window visible after parsing. True.
    bool Show();
    // GUI thread: the getter and setter of "<id>.visible".
    bool IsVisible() const;
    void SetVisible(bool visible);
    // GUI thread: the getter and setter of "<id>.modal"; a modal window disables its owner while visible.
    bool IsModal() const noexcept { return modal; }
    void SetModal(bool modal);

    // The axes the first opening centres the window on. GUI thread, from the window binder.
    CenterWindowCommand& GetCenterCommand() noexcept { return centerCommand; }
    GUI::IWindow* GetWindow() const noexcept { return window; }
    std::size_t GetQueuedCount() const noexcept { return queued.size(); }

private:
    bool HasHandle() const;

    CenterWindowCommand centerCommand;
    bool modal = false;
    GUI::IWindow* window;
    std::list<std::pair<const void*, Core::ICommand*>> queued;
};

} // namespace Pellit::AppEngine
