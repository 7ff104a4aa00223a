#pragma once

#include <list>

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/System/CriticalSection.h"

// The process-wide list of commands to run when the module unloads. It owns the commands: RunAll
// executes each in the order added and then deletes it.
class CShutdownCommandList
{
public:
    CShutdownCommandList() = default;
    CShutdownCommandList(const CShutdownCommandList&) = delete;
    CShutdownCommandList& operator=(const CShutdownCommandList&) = delete;
    ~CShutdownCommandList();

    // The module's one instance, destroyed (and so run) at unload.
    static CShutdownCommandList& GetInstance();

    void AddCommand(Pellit::Core::ICommand* command);
    // Removes every entry of the command without deleting it.
    void RemoveCommand(Pellit::Core::ICommand* command);
    // A command may remove itself, or add others, while it runs or is deleted.
    void RunAll();

    bool IsEmpty();

private:
    Pellit::System::CCriticalSection lock;
    std::list<Pellit::Core::ICommand*> commands;
};
