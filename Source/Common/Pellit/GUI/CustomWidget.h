#pragma once
// The general-purpose native widget: a child window of the framework's classes, clipping its children,
// that paints and reacts as CWidget does. Derived classes supply the painter and the targets; the
// double-click class is chosen once, at construction.

#include "Common/Pellit/GUI/Widget.h"

namespace Pellit::GUI {

class CCustomWidget : public CWidget
{
public:
    explicit CCustomWidget(bool doubleClick);
    ~CCustomWidget() override;

    // False when the parent has no window.
    bool CreateInWidget(IWidget& parent) override;

private:
    bool doubleClick;
};

} // namespace Pellit::GUI
