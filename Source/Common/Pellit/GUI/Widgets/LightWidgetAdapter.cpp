#include "Common/Pellit/GUI/Widgets/LightWidgetAdapter.h"

#include "Common/Pellit/GUI/Win32/WindowSystem.h"

namespace Pellit::GUI {

CLightWidgetAdapter::CLightWidgetAdapter(ILightWidget* rootWidget, bool owned)
    : CWidgetEventsTarget(CWidget::GetEventsTarget()),
      root(rootWidget, owned ? 1 : 0),
      mouseTarget(*rootWidget, inputManager)
{
    // The window shows the hovered light widget's cursor, not one of its own.
    CWidget::SetCursor(nullptr);
    SetOffscreenType(OffscreenMemory);
    root->SetHost(this, &inputManager);
    root->GetEventProvider().AddNotify(&rootEnableCommand);
    root->GetGraphics().GetSizeEvents().AddNotify(&rootSizeCommand);
    SetSize(root->GetGraphics().GetSize());
    SetEnabled(root->IsEnabled());
}

CLightWidgetAdapter::~CLightWidgetAdapter()
{
    root->GetGraphics().GetSizeEvents().RemoveNotify(&rootSizeCommand);
    root->GetEventProvider().RemoveNotify(&rootEnableCommand);
    // Forgets the root's designations and clears its host and input manager.
    root->SetParent(nullptr, true);
    // The window may outlive the targets for the rest of the destruction: let nothing reach the tree.
    mouseTarget.ClearHovered();
}

bool CLightWidgetAdapter::CreateInWidget(IWidget& parent)
{
    return CreateChildWindow(parent.GetHandle(), true, true, 0);
}

bool CLightWidgetAdapter::IsMouseHit(const Core::C2DPoint& point)
{
    return IsMouseSensitive() && LightHitTest(*root.Get(), point) != nullptr;
}

void CLightWidgetAdapter::SetMouseSensitive(bool sensitive)
{
    root->SetMouseSensitive(sensitive);
    CWidget::SetMouseSensitive(sensitive);
}

void CLightWidgetAdapter::SetCursor(const ICursor* cursor) { root->SetCursor(cursor); }

const ICursor* CLightWidgetAdapter::GetCursor() const
{
    const ILightWidget* hovered = mouseTarget.GetHovered();
    return hovered ? hovered->GetCursor() : nullptr;
}

void CLightWidgetAdapter::HandleEvent(INativeEvent& event)
{
    if (event.GetMessageId() == WM_SETCURSOR) {
        if (const ICursor* cursor = GetCursor()) {
            HCURSOR native = cursor->GetHandle();
            if (Win32::GetCurrentCursor() != native)
                Win32::SetCurrentCursor(native);
            event.SetResult(1);
            return;
        }
    }
    CWidget::HandleEvent(event);
}

void CLightWidgetAdapter::ReleaseContent()
{
    inputManager.SetFocusedWidget(nullptr);
    mouseTarget.ClearHovered();
    root->RemoveAllChildren();
}

void CLightWidgetAdapter::OnSize(const ISizeEvent& event)
{
    Core::C2DSize size;
    root->GetGraphics().SetSize(event.GetSize(size));
    CWidgetEventsTarget::OnSize(event);
}

void CLightWidgetAdapter::OnEnable(const IEnableEvent& event)
{
    root->SetEnabled(event.IsEnabled());
    CWidgetEventsTarget::OnEnable(event);
}

void CLightWidgetAdapter::OnDestroy(const IEvent& event)
{
    inputManager.SetFocusedWidget(nullptr);
    mouseTarget.ClearHovered();
    CWidgetEventsTarget::OnDestroy(event);
}

void CLightWidgetAdapter::OnRootSizeChanged() { SetSize(root->GetGraphics().GetSize()); }

void CLightWidgetAdapter::OnRootEnableChanged() { SetEnabled(root->IsEnabled()); }

} // namespace Pellit::GUI
