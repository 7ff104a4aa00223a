#include "Common/Pellit/GUI/Widgets/IsolationWidget.h"

namespace Pellit::GUI {

CIsolationWidget::CIsolationWidget() = default;

CIsolationWidget::~CIsolationWidget() = default;

bool CIsolationWidget::CreateInWidget(IWidget& parent) { return CreateInNativeParent(parent.GetHandle()); }

bool CIsolationWidget::CreateInNativeParent(HWND parent)
{
    // A null parent would make a top-level window of a child class.
    if (!parent || !::IsWindow(parent))
        return false;
    return CreateChildWindow(parent, false, false, 0);
}

} // namespace Pellit::GUI
