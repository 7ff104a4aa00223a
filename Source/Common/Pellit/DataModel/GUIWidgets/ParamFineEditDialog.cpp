/*
 * Runs a small window around one edit box and ties a parameter's edit gesture to the window's
 * life. OnCreate captures the param control, places the box and only then starts listening for
 * Enter and focus changes. Those events lead to Destroy, and OnDestroy releases the gesture.
 */
#include "Common/Pellit/DataModel/GUIWidgets/ParamFineEditDialog.h"

#include "Common/Pellit/Layout/LayoutOptions.h"
#include "Common/Pellit/Layout/WidgetLayoutCells.h"
#include "Common/Pellit/System/ThreadInvoker.h"

namespace Pellit::DataModel::GUIWidgets {

void PlaceFineEditBox(GUI::IWidget& content, GUI::Widgets::CTextEditBoxBase& editBox)
{
    GUI::CWidgetLayoutCell outer(&content, 0, 0, 2, Layout::ELayoutType::Horizontal);
    outer.SetHorizontalFit(true);
    outer.SetVerticalFit(true);
    editBox.CreateInWidget(content);
    editBox.SelectAllText();
    GUI::CWidgetLayoutCell inner(&editBox, 0, 0, 0, Layout::ELayoutType::Vertical);
    outer.AddChild(&inner, Layout::CLayoutOptions(), 0);
    outer.UpdateSize();
    outer.Layout(Core::C2DPoint(0, 0), Core::C2DPoint(0, 0));
    // The outer cell must let go of the inner one, which is declared later and so destroyed first.
    outer.Clear();
    editBox.SetFocus(true);
}

// The qualified GetEventsTarget returns the window's own target; the override returns this object,
// which would then be chained to itself.
CGUISysParamFineEditDialog::CGUISysParamFineEditDialog(Controls::IParamControl& control)
    : CWidgetEventsTarget(&CWindow::GetEventsTarget()),
      editBox(control.GetControlledParam()),
      control(&control)
{
    control.GetParamInfoEventProvider().AddNotify(&rebindListener);
    SetEditBoxWidth(110);
}

CGUISysParamFineEditDialog::~CGUISysParamFineEditDialog()
{
    control->GetParamInfoEventProvider().RemoveNotify(&rebindListener);
    RemoveListeners();
    // Destroyed here while the members and this class's OnDestroy still exist, so a gesture still
    // held can be released.
    Destroy();
}

void CGUISysParamFineEditDialog::RemoveListeners()
{
    editBox.GetFocusEvents().RemoveNotify(&destroyNowListener);
    GetFocusEvents().RemoveNotify(&destroyUnlessFocusedListener);
    editBox.enterEvents.RemoveNotify(&destroyNowListener);
}

void CGUISysParamFineEditDialog::SetEditBoxWidth(uint32_t width)
{
    editBox.SetSize(Core::C2DSize(static_cast<int32_t>(width), editBox.GetSize().height));
}

bool CGUISysParamFineEditDialog::OnCreate(const GUI::IWindowCreateEvent& event)
{
    control->Capture();
    // The flag marks a gesture still owed a Release. Each path clears it before releasing, so a
    // later OnDestroy does not release a second time.
    capturing = true;
    SetCloseOnEscape(true);
    if (!CWidgetEventsTarget::OnCreate(event)) {
        capturing = false;
        control->Release();
        return false;
    }
    RemoveListeners();
    SetTitle(control->GetParamInfo().GetName());
    GUI::IWidget* content = GetContent();
    if (!content) {
        // The window will not exist: its gesture must not outlive the failed creation.
        capturing = false;
        control->Release();
        return false;
    }
    PlaceFineEditBox(*content, editBox);
    // Added only after the box has received the focus, since DestroyNow closes the window on any
    // focus event of the box without asking whether it was gained or lost.
    editBox.GetFocusEvents().AddNotify(&destroyNowListener);
    editBox.enterEvents.AddNotify(&destroyNowListener);
    GetFocusEvents().AddNotify(&destroyUnlessFocusedListener);
    return true;
}

void CGUISysParamFineEditDialog::DestroyNow()
{
    // The edit box loses the focus while its window goes: that must not destroy the window once more.
    RemoveListeners();
    Destroy();
}

void CGUISysParamFineEditDialog::OnDestroy(const GUI::IEvent& event)
{
    RemoveListeners();
    if (capturing) {
        capturing = false;
        control->Release();
    }
    CWidgetEventsTarget::OnDestroy(event);
}

void CGUISysParamFineEditDialog::DestroyUnlessFocused()
{
    // The event does not tell gain from loss, so the current focus decides.
    if (HasFocus())
        return;
    // Queued, so that the window is not destroyed inside its own focus notification.
    GetThreadInvoker().InvokeAsync(new Core::TCommand<GUI::ISystemObject>(this, &GUI::ISystemObject::Destroy), true);
}

void CGUISysParamFineEditDialog::OnParamControlChanged()
{
    // The control may now stand for another parameter, and the box has to edit that one.
    editBox.GetControl().Connect(control->GetControlledParam());
}

} // namespace Pellit::DataModel::GUIWidgets
