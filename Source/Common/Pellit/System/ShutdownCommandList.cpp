/*
 * Queues commands under a lock and runs them first in, first out, at the latest when the list is
 * destroyed.
 */
#include "Common/Pellit/System/ShutdownCommandList.h"

using Pellit::Core::CAutoLock;
using Pellit::Core::ICommand;

CShutdownCommandList::~CShutdownCommandList() { RunAll(); }

CShutdownCommandList& CShutdownCommandList::GetInstance()
{
    // Built on the first call, so it is ready even for callers that run during static
    // initialization.
    static CShutdownCommandList instance;
    return instance;
}

void CShutdownCommandList::AddCommand(ICommand* command)
{
    CAutoLock hold(lock);
    commands.push_back(command);
}

void CShutdownCommandList::RemoveCommand(ICommand* command)
{
    CAutoLock hold(lock);
    commands.remove(command);
}

void CShutdownCommandList::RunAll()
{
    CAutoLock hold(lock);
    // Each entry leaves the list before it runs, so a command that removes itself finds nothing.
    while (!commands.empty()) {
        ICommand* command = commands.front();
        commands.pop_front();
        if (!command)
            continue;
        command->Execute();
        delete command;
    }
}

bool CShutdownCommandList::IsEmpty()
{
    CAutoLock hold(lock);
    return commands.empty();
}
