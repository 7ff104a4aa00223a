#include "Common/Pellit/GUI/WidgetRoot.h"

namespace Pellit::GUI {

CWidgetRoot::~CWidgetRoot()
{
    destructionEvents.Notify();
    handle = nullptr;
    cursor.reset();
}

void CWidgetRoot::SetCursor(const ICursor* newCursor) { cursor.reset(newCursor ? newCursor->Clone() : nullptr); }

} // namespace Pellit::GUI
