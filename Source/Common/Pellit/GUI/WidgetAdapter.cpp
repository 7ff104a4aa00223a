#include "Common/Pellit/GUI/WidgetAdapter.h"

#include <new>

#include "Common/Pellit/GUI/Win32/WindowSystem.h"
#include "Common/Pellit/GUI/Win32/WindowUtilities.h"
#include "Platform/User/WinUser.h"

namespace Pellit::GUI {

CWidgetAdapter::CWidgetAdapter(HWND window) : adapterInvoker(window)
{
    AttachWindow(window);
    CObjectAdapterRegistry::Get().Add(this);
}

CWidgetAdapter::~CWidgetAdapter()
{
    if (handle) {
        adapterInvoker.EnsureHiddenWindow(nullptr);
        CObjectAdapterRegistry::Get().Remove(this);
        // Give the window back instead of letting the widget base destroy it: it is not ours.
        DetachWindow();
    }
    adapterInvoker.CancelPending();
}

void CWidgetAdapter::ProcessEvent(INativeEvent& event)
{
    ++nestingDepth;
    CWidgetBase::ProcessEvent(event);
    if (event.GetMessageId() == WM_NCDESTROY)
        windowDestroyed = true;
    --nestingDepth;
    if (windowDestroyed && nestingDepth == 0) {
        CObjectAdapterRegistry::Get().Remove(this);
        delete this;
    }
}

void CWidgetAdapter::Detach()
{
    DetachWindow();
    adapterInvoker.EnsureHiddenWindow(nullptr);
    adapterInvoker.CancelPending();
}

namespace Win32 {

IWidget* GetObjectFromHandle(HWND window)
{
    if (!window || !::IsWindow(window))
        return nullptr;
    if (IWidget* bound = CWidgetBase::WidgetOfWindow(window))
        return bound;
    if (!::IsWindow(window))
        return nullptr;
    CWidgetAdapter* adapter = new (std::nothrow) CWidgetAdapter(window);
    return adapter ? static_cast<IWidget*>(adapter) : nullptr;
}

void RedrawTransparentSiblingsAbove(IWidget& widget, const Core::C2DRectangle& rectangle)
{
    Core::C2DPoint origin;
    widget.GetScreenPosition(origin);
    const Core::C2DRectangle screen(rectangle.x + origin.x, rectangle.y + origin.y, rectangle.width, rectangle.height);
    for (HWND sibling = ::GetWindow(widget.GetHandle(), GW_HWNDPREV); sibling;
         sibling = ::GetWindow(sibling, GW_HWNDPREV)) {
        if (!::IsWindowVisible(sibling) || !IsFrameworkWindow(sibling))
            continue;
        RECT bounds{};
        ::GetWindowRect(sibling, &bounds);
        const Core::C2DRectangle covered = Core::C2DRectangle::Intersection(
            screen,
            Core::C2DRectangle(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top));
        if (covered.IsEmpty())
            continue;
        IWidget* other = GetObjectFromHandle(sibling);
        if (other && other->IsLayered())
            other->Invalidate(
                Core::C2DRectangle(covered.x - bounds.left, covered.y - bounds.top, covered.width, covered.height),
                false);
    }
}

} // namespace Win32

} // namespace Pellit::GUI
