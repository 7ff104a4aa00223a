/*
 * Shows a parameter's value as text and lets the knob controls edit it. The viewer supplies the
 * text, the pushable state picks its colour from a table, and the mouse and keyboard controls
 * write through one shared param control. Size and redraw events of the text drawer are passed on
 * to the widget's graphics.
 */
#include "Common/Pellit/DataModel/GUIWidgets/ParamTextControl.h"

#include "Common/Pellit/GUI/Win32/WindowSystem.h"

namespace Pellit::DataModel::GUIWidgets {

CTextControlGraphics::CTextControlGraphics(Core::TIConstValue<const char*>& text, CPushableWidgetState& state)
    : textDrawer(text),
      state(&state)
{
    textDrawer.GetRedrawEvents().AddNotify(&redrawForwarder);
    textDrawer.GetSizeEvents().AddNotify(&sizeListener);
    state.GetValueChangedEventProvider().AddNotify(&stateListener);
    C2DGraphicsBase::SetSize(textDrawer.GetSize());
    // Applies the colour of the current state, as no event has arrived yet.
    OnStateChanged();
}

CTextControlGraphics::~CTextControlGraphics()
{
    state->GetValueChangedEventProvider().RemoveNotify(&stateListener);
    textDrawer.GetSizeEvents().RemoveNotify(&sizeListener);
    textDrawer.GetRedrawEvents().RemoveNotify(&redrawForwarder);
}

void CTextControlGraphics::SetStateTextColor(int32_t index, const Graphics::CColor& colour)
{
    // The range test must come first, as it guards the array access; with five states, -1 and 5
    // are ignored.
    if (index < 0 || index >= PushableWidget::StatesCount || colours[static_cast<size_t>(index)] == colour)
        return;
    colours[static_cast<size_t>(index)] = colour;
    OnStateChanged();
}

void CTextControlGraphics::OnStateChanged()
{
    // The state's value is used as an index unchecked, so it must stay below StatesCount.
    textDrawer.SetTextColor(colours[static_cast<size_t>(state->GetValue())]);
}

void CTextControlGraphics::Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* region)
{
    textDrawer.Draw(surface, region);
}

void CTextControlGraphics::SetSize(const Core::C2DSize& size)
{
    // A size event from the drawer leads back into this method with the drawer's own size.
    textDrawer.SetSize(size);
    C2DGraphicsBase::SetSize(size);
}

CGUIParamTextControl::CGUIParamTextControl(Objects::ICaptureParam& param, bool transparent)
    : control(param),
      viewer(param),
      state(*this),
      graphics(viewer, state),
      mouseControl(&CLightWidget::GetMouseHandler(), *this, state, control),
      keyboardControl(&CLightWidget::GetKeyboardHandler(), *this, control)
{
    SetAutoFocus(true);
    ConnectGraphics();
    graphics.GetTextDrawer().SetTransparent(transparent);
    graphics.GetTextDrawer().SetBackgroundColor(GUI::Win32::GetSystemColor(3));
    // Lasts until the next OnStateChanged, which sets the colour from the state table.
    graphics.GetTextDrawer().SetTextColor(GUI::Win32::GetSystemColor(0));
    GetEventProvider().AddNotify(&enabledListener);
}

CGUIParamTextControl::~CGUIParamTextControl()
{
    GetEventProvider().RemoveNotify(&enabledListener);
    // The graphics are a member and die after this body, so the widget lets go of them first.
    DisconnectGraphics();
}

void CGUIParamTextControl::SetPixelRange(int32_t pixels)
{
    mouseControl.SetPixelRange(pixels);
    keyboardControl.SetPixelRange(pixels);
}

void CGUIParamTextControl::OnEnabledChanged()
{
    if (IsEnabled())
        return;
    // A widget disabled in the middle of a drag or key press must not go on editing, so both
    // controls are cancelled; enabling needs no action.
    mouseControl.Cancel();
    keyboardControl.Cancel();
}

} // namespace Pellit::DataModel::GUIWidgets
