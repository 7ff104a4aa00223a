#include "Common/Pellit/GUI/WidgetIterator.h"

#include "Common/Pellit/GUI/WidgetAdapter.h"
#include "Platform/User/WinUser.h"

namespace Pellit::GUI {

void CWidgetIterator::First() { current = Win32::GetObjectFromHandle(::GetWindow(parent->GetHandle(), GW_CHILD)); }

void CWidgetIterator::Step(unsigned command)
{
    if (current)
        current = Win32::GetObjectFromHandle(::GetWindow(current->GetHandle(), command));
}

void CWidgetIterator::Next() { Step(GW_HWNDNEXT); }

void CWidgetIterator::Last()
{
    First();
    Step(GW_HWNDLAST);
}

void CWidgetIterator::Previous() { Step(GW_HWNDPREV); }

} // namespace Pellit::GUI
