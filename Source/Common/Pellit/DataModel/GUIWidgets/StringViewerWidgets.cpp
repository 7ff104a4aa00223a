/*
 * Shows a string through a text drawer and, in the editable variant, turns mouse input into edits.
 * The singleClick flag picks which click opens the dialog on the string that the control currently
 * holds, and a right press writes the default through the same control.
 */
#include "Common/Pellit/DataModel/GUIWidgets/StringViewerWidgets.h"

#include "Common/Pellit/DataModel/GUIWidgets/WidgetScreenPoint.h"
#include "Common/Pellit/DataModel/Objects/StringInfo.h"

namespace Pellit::DataModel::GUIWidgets {

CGUIStringViewer::CGUIStringViewer(Objects::IConstCaptureString& string, bool transparent)
    : viewer(string),
      drawer(viewer)
{
    drawer.SetTransparent(transparent);
    ConnectGraphics();
}

// Disconnects in the destructor body, while the drawer and viewer members still exist.
CGUIStringViewer::~CGUIStringViewer() { DisconnectGraphics(); }

CGUIStringEditableViewer::CGUIStringEditableViewer(Objects::ICaptureString& string, bool transparent)
    : control(string, *this),
      drawer(control),
      mouseEvents(&CLightWidget::GetMouseHandler(), *this)
{
    drawer.SetTransparent(transparent);
    ConnectGraphics();
}

CGUIStringEditableViewer::~CGUIStringEditableViewer() { DisconnectGraphics(); }

void CGUIStringEditableViewer::CControl::Connect(Objects::ICaptureString& newString)
{
    // Closing comes before the switch, because the dialog still holds its capture on the old
    // string.
    owner->mouseEvents.CloseDialog();
    CStringControl::Connect(newString);
}

void CGUIStringEditableViewer::CMouseEvents::OnLeftClick(const GUI::IMouseEvent& event)
{
    if (owner->singleClick)
        OpenEditDialog(event);
    CMouseTarget::OnLeftClick(event);
}

void CGUIStringEditableViewer::CMouseEvents::OnLeftDoubleClick(const GUI::IMouseEvent& event)
{
    if (!owner->singleClick)
        OpenEditDialog(event);
    CMouseTarget::OnLeftDoubleClick(event);
}

void CGUIStringEditableViewer::CMouseEvents::OnRightDown(const GUI::IMouseEvent&)
{
    Controls::CStringControl& control = owner->control;
    control.Capture();
    control.SetValue(control.GetInfo().GetDefault());
    control.Release();
}

void CGUIStringEditableViewer::CMouseEvents::OpenEditDialog(const GUI::IMouseEvent& event)
{
    // The old dialog goes first, so its capture ends before the new dialog captures what may be
    // the same string.
    dialog.reset();
    HWND ownerWindow = owner->GetRootWindowHandle();
    dialog = std::make_unique<CGUISysStringFineEditDialog>(owner->control.GetControlledString());
    // Stays hidden until it has its position, so it does not appear elsewhere first.
    dialog->SetVisible(false);
    dialog->Create(ownerWindow);
    Core::C2DPoint point;
    event.GetPosition(point);
    GetWidgetScreenPoint(*owner, point);
    dialog->SetPosition(point);
    dialog->BringToFront();
    dialog->SetVisible(true);
}

} // namespace Pellit::DataModel::GUIWidgets
