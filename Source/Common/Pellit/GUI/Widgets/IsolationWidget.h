#pragma once
// A plain native container that separates a tree of framework widgets from a window that is not the
// framework's: it is created straight inside a raw window handle, so that window is never subclassed, bound
// or adapted. Its children are not clipped out of its own painting.

#include "Common/Pellit/GUI/Widget.h"

namespace Pellit::GUI {

class CIsolationWidget : public CWidget
{
public:
    CIsolationWidget();
    ~CIsolationWidget() override;

    // False when the parent has no window.
    bool CreateInWidget(IWidget& parent) override;
    // For code that holds only the parent's handle (a host's window); false for a null or dead handle.
    bool CreateInNativeParent(HWND parent);
};

} // namespace Pellit::GUI
