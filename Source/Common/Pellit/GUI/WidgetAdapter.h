#pragma once
// A widget object for a window the framework did not create (the host's window, a top-level framework
// window, any foreign child): it subclasses the window and binds itself as a framework widget would,
// without changing the window's own behaviour. It lives as long as the window, or until the module
// unloads, and deletes itself. Only GetObjectFromHandle makes them. GUI thread only.

#include "Common/Pellit/GUI/ObjectAdapter.h"
#include "Common/Pellit/GUI/WidgetBase.h"

namespace Pellit::GUI {

namespace Win32 {
// The widget object of any window: the framework widget bound to it, else a new self-owned adapter; null
// for a null handle or one that is not a window. The caller never owns the answer.
IWidget* GetObjectFromHandle(HWND window);

// Invalidates, in each visible framework sibling above the widget that is layered, the part of the
// rectangle (widget coordinates) that the sibling covers.
void RedrawTransparentSiblingsAbove(IWidget& widget, const Core::C2DRectangle& rectangle);
} // namespace Win32

class CWidgetAdapter : public CWidgetBase, private virtual IObjectAdapter
{
public:
    System::IThreadInvoker& GetThreadInvoker() override { return adapterInvoker; }
    // Painting belongs to the window itself.
    void SetPaintOnErase(bool) override {}
    void SetOffscreenType(EOffscreenType) override {}

    // The hidden window of the invoker that the adapter hands out (tests look at it).
    HWND GetInvokerWindow() const noexcept { return adapterInvoker.GetHiddenWindow(); }

protected:
    void ProcessEvent(INativeEvent& event) override;

private:
    friend IWidget* Win32::GetObjectFromHandle(HWND window);

    explicit CWidgetAdapter(HWND window);
    ~CWidgetAdapter() override;

    void Detach() override;

    CWin32ThreadInvoker adapterInvoker;
    bool windowDestroyed = false;
    uint32_t nestingDepth = 0;
};

} // namespace Pellit::GUI
