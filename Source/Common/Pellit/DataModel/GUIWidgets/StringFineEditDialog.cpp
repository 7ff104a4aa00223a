#include "Common/Pellit/DataModel/GUIWidgets/StringFineEditDialog.h"

#include "Common/Pellit/DataModel/Objects/StringInfo.h"

#include "Common/Pellit/Layout/LayoutOptions.h"
#include "Common/Pellit/Layout/WidgetLayoutCells.h"
#include "Common/Pellit/System/ThreadInvoker.h"

namespace Pellit::DataModel::GUIWidgets {

CGUISysStringFineEditDialog::CGUISysStringFineEditDialog(Objects::ICaptureString& string)
    : CWidgetEventsTarget(&CWindow::GetEventsTarget()),
      editBox(string),
      string(&string)
{
    SetEditBoxWidth(110);
}

CGUISysStringFineEditDialog::~CGUISysStringFineEditDialog()
{
    RemoveListeners();
    Destroy();
}

void CGUISysStringFineEditDialog::RemoveListeners()
{
    editBox.GetFocusEvents().RemoveNotify(&destroyNowListener);
    GetFocusEvents().RemoveNotify(&destroyUnlessFocusedListener);
    editBox.enterEvents.RemoveNotify(&destroyNowListener);
}

void CGUISysStringFineEditDialog::SetEditBoxWidth(uint32_t width)
{
    editBox.SetSize(Core::C2DSize(static_cast<int32_t>(width), editBox.GetSize().height));
}

void CGUISysStringFineEditDialog::EndGesture()
{
    if (capturing) {
        capturing = false;
        string->Release();
    }
}

bool CGUISysStringFineEditDialog::OnCreate(const GUI::IWindowCreateEvent& event)
{
    string->Capture();
    capturing = true;
    SetCloseOnEscape(true);
    if (!CWidgetEventsTarget::OnCreate(event)) {
        EndGesture();
        return false;
    }
    RemoveListeners();
    SetTitle(string->GetInfo().GetName());
    GUI::IWidget* content = GetContent();
    if (!content) {
        // The window will not exist: its gesture must not outlive the failed creation.
        EndGesture();
        return false;
    }
    GUI::CWidgetLayoutCell outer(content, 0, 0, 2, Layout::ELayoutType::Horizontal);
    outer.SetHorizontalFit(true);
    outer.SetVerticalFit(true);
    editBox.CreateInWidget(*content);
    editBox.SelectAllText();
    GUI::CWidgetLayoutCell inner(&editBox, 0, 0, 0, Layout::ELayoutType::Vertical);
    outer.AddChild(&inner, Layout::CLayoutOptions(), 0);
    outer.UpdateSize();
    outer.Layout(Core::C2DPoint(0, 0), Core::C2DPoint(0, 0));
    outer.Clear();
    editBox.SetFocus(true);
    editBox.GetFocusEvents().AddNotify(&destroyNowListener);
    editBox.enterEvents.AddNotify(&destroyNowListener);
    GetFocusEvents().AddNotify(&destroyUnlessFocusedListener);
    return true;
}

void CGUISysStringFineEditDialog::DestroyNow()
{
    // The edit box loses the focus while its window goes: that must not destroy the window once more.
    RemoveListeners();
    Destroy();
}

void CGUISysStringFineEditDialog::OnDestroy(const GUI::IEvent&)
{
    RemoveListeners();
    EndGesture();
}

void CGUISysStringFineEditDialog::DestroyUnlessFocused()
{
    if (HasFocus())
        return;
    GetThreadInvoker().InvokeAsync(new Core::TCommand<GUI::ISystemObject>(this, &GUI::ISystemObject::Destroy), true);
}

} // namespace Pellit::DataModel::GUIWidgets
