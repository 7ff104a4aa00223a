#include "Common/Pellit/GUI/CustomWidget.h"

namespace Pellit::GUI {

CCustomWidget::CCustomWidget(bool doubleClick) : doubleClick(doubleClick) {}

CCustomWidget::~CCustomWidget() = default;

bool CCustomWidget::CreateInWidget(IWidget& parent)
{
    HWND parentWindow = parent.GetHandle();
    // A null parent would make a top-level window of a child class.
    if (!parentWindow)
        return false;
    return CreateChildWindow(parentWindow, true, doubleClick, 0);
}

} // namespace Pellit::GUI
