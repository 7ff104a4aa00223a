#pragma once
// A parameter's value as text that is edited like a knob (drag, wheel, keys, double click for the
// fine-edit dialog), its text colour following the pushable state. GUI thread only; the parameter is
// borrowed and must outlive the widget.

#include <array>
#include <cstdint>

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/DataModel/Controls/ParamTextViewer.h"
#include "Common/Pellit/DataModel/Controls/ParamViewer.h"
#include "Common/Pellit/DataModel/GUIWidgets/KnobControl.h"
#include "Common/Pellit/DataModel/GUIWidgets/PartRedrawGraphics.h"
#include "Common/Pellit/DataModel/GUIWidgets/WidgetStates.h"
#include "Common/Pellit/GUI/LightWidget.h"
#include "Common/Pellit/Graphics/TextDrawer.h"

namespace Pellit::DataModel::GUIWidgets {

class CTextControlGraphics : public CPartRedrawGraphicsBase
{
public:
    // Both borrowed, must outlive the drawer.
    CTextControlGraphics(Core::TIConstValue<const char*>& text, CPushableWidgetState& state);
    CTextControlGraphics(const CTextControlGraphics&) = delete;
    CTextControlGraphics& operator=(const CTextControlGraphics&) = delete;
    ~CTextControlGraphics() override;

    // GUI thread. States 0 to 4; others are ignored. An equal colour does nothing.
    void SetStateTextColor(int32_t state, const Graphics::CColor& colour);
    Graphics::CTextDrawer& GetTextDrawer() noexcept { return textDrawer; }

    // GUI thread, when the host paints or hit-tests.
    void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* region) override;
    bool HitTest(const Core::C2DPoint& point) override { return textDrawer.HitTest(point); }
    bool IsTransparent() const override { return textDrawer.IsTransparent(); }
    // The text drawer gets the same size first.
    void SetSize(const Core::C2DSize& size) override;

private:
    void ForwardRedraw(const Core::C2DRectangle& rectangle) { InvalidateRectangle(rectangle); }
    void OnStateChanged();
    void OnTextSizeChanged() { SetSize(textDrawer.GetSize()); }

    Graphics::CTextDrawer textDrawer;
    std::array<Graphics::CColor, PushableWidget::StatesCount> colours{};
    Core::TArgCommand<CTextControlGraphics, const Core::C2DRectangle&> redrawForwarder{
        this, &CTextControlGraphics::ForwardRedraw};
    Core::TCommand<CTextControlGraphics> stateListener{this, &CTextControlGraphics::OnStateChanged};
    Core::TCommand<CTextControlGraphics> sizeListener{this, &CTextControlGraphics::OnTextSizeChanged};
    CPushableWidgetState* state;
};

class CGUIParamTextControl : public GUI::CLightWidget
{
public:
    // The transparent flag is the text drawer's initial background option.
    CGUIParamTextControl(Objects::ICaptureParam& param, bool transparent);
    ~CGUIParamTextControl() override;

    Graphics::I2DGraphics& GetGraphics() override { return graphics; }
    GUI::IKeyboardTarget& GetKeyboardHandler() override { return keyboardControl; }
    GUI::IMouseTarget& GetMouseHandler() override { return mouseControl; }

    // GUI thread, from the builder.
    void SetHorizontalDrag(bool horizontal) { mouseControl.SetHorizontal(horizontal); }
    void SetPixelRange(int32_t pixels);

    Controls::CParamControl& GetControl() noexcept { return control; }
    Controls::CParamTextViewer& GetViewer() noexcept { return viewer; }
    CPushableWidgetState& GetPushableState() noexcept { return state; }
    CTextControlGraphics& GetDrawer() noexcept { return graphics; }
    CParamKnobMouseControl& GetMouseControl() noexcept { return mouseControl; }
    CParamKnobKeyboardControl& GetKeyboardControl() noexcept { return keyboardControl; }

private:
    void OnEnabledChanged();

    Controls::CParamControl control;
    Controls::CParamTextViewer viewer;
    CPushableWidgetState state;
    CTextControlGraphics graphics;
    CParamKnobMouseControl mouseControl;
    CParamKnobKeyboardControl keyboardControl;
    Core::TCommand<CGUIParamTextControl> enabledListener{this, &CGUIParamTextControl::OnEnabledChanged};
};

} // namespace Pellit::DataModel::GUIWidgets
