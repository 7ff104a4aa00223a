/*
 * Edits one string in a window that holds a single capture on it. OnCreate takes the capture and
 * places the edit box, and EndGesture gives the capture back from OnDestroy or from a failed
 * creation. Enter and the edit box's focus event destroy the window through DestroyNow, while the
 * window's own focus event only queues the destruction.
 */
#include "Common/Pellit/DataModel/GUIWidgets/StringFineEditDialog.h"

#include "Common/Pellit/DataModel/GUIWidgets/ParamFineEditDialog.h"
#include "Common/Pellit/DataModel/Objects/StringInfo.h"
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

// Also runs before the listeners are registered and again after they are gone, so it relies on
// RemoveNotify accepting an absent listener.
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

// Clearing the flag before Release keeps a repeated or nested call from releasing the capture
// twice.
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
    PlaceFineEditBox(*content, editBox);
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
    // Handed to the thread invoker, because this method runs inside the window's focus
    // notification.
    GetThreadInvoker().InvokeAsync(new Core::TCommand<GUI::ISystemObject>(this, &GUI::ISystemObject::Destroy), true);
}

} // namespace Pellit::DataModel::GUIWidgets
