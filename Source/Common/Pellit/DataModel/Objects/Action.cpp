/*
 * Holds a replaceable command and runs it on request while the action is enabled. Execute counts
 * nested runs in executeDepth, and ReplaceCommand consults that count to decide whether an owned
 * command may go at once or must wait in retired. The outermost run empties that list when it
 * ends.
 */
#include "Common/Pellit/DataModel/Objects/Action.h"

namespace Pellit::DataModel::Objects {

CActionInfo::CActionInfo(const char* name, const char* comment, const Graphics::I2DGraphics* graphics, bool owned)
    : CObjectInfo(name, comment),
      graphics(graphics, owned ? 1u : 0u)
{}

void CActionInfo::SetGraphics(const Graphics::I2DGraphics* newGraphics, bool owned)
{
    graphics.Reset(newGraphics, owned ? 1u : 0u);
}

CAction::CAction(Core::ICommand* command, bool owned) : command(command, owned ? 1u : 0u) {}

CAction::~CAction() { DestroyRetired(); }

void CAction::SetCommand(Core::ICommand* newCommand, bool owned) { ReplaceCommand(newCommand, owned ? 1u : 0u); }

void CAction::ReplaceCommand(Core::ICommand* newCommand, uint32_t owned)
{
    // A command that replaces or disconnects its own action while it runs is destroyed only when the
    // outermost run has returned.
    Core::ICommand* previous = command.Get();
    if (executeDepth > 0 && command.IsOwned() && previous && previous != newCommand) {
        // Giving up ownership first keeps Reset from destroying the command that may still be
        // running.
        command.SetOwned(0);
        retired.push_back(previous);
    }
    command.Reset(newCommand, owned);
}

void CAction::DestroyRetired()
{
    // The list is emptied before deleting, so a destructor that re-enters finds no pointer twice.
    std::vector<Core::ICommand*> done;
    done.swap(retired);
    for (Core::ICommand* old : done)
        delete old;
}

void CAction::SetEnabled(bool enable)
{
    if (enable == enabled)
        return;
    enabled = enable;
    enableNotifier.Notify();
}

void CAction::Execute()
{
    if (!enabled || !command.Get())
        return;
    if (++executeDepth == 1)
        executeNotifier.Notify();
    command->Execute();
    if (--executeDepth == 0) {
        // The depth is already 0 here, so listeners to the closing notification see IsExecuting as
        // false.
        DestroyRetired();
        executeNotifier.Notify();
    }
}

void CAction::Disconnect() { ReplaceCommand(nullptr, 0); }

} // namespace Pellit::DataModel::Objects
