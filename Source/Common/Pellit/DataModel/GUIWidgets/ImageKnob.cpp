#include "Common/Pellit/DataModel/GUIWidgets/ImageKnob.h"

#include <algorithm>

namespace Pellit::DataModel::GUIWidgets {

CParamKnobGraphics::CParamKnobGraphics(Controls::IParamViewer& viewer,
                                       Core::TIConstValue<PushableWidget::EStateValue>& state)
    : viewer(&viewer),
      state(&state)
{
    viewer.GetPositionEventProvider().AddNotify(&updateListener);
    state.GetValueChangedEventProvider().AddNotify(&updateListener);
    strips.GetRedrawEvents().AddNotify(&redrawForwarder);
    UpdateFrame();
}

CParamKnobGraphics::~CParamKnobGraphics()
{
    strips.GetRedrawEvents().RemoveNotify(&redrawForwarder);
    state->GetValueChangedEventProvider().RemoveNotify(&updateListener);
    viewer->GetPositionEventProvider().RemoveNotify(&updateListener);
}

void CParamKnobGraphics::SetImagesCount(int32_t count)
{
    count = std::clamp(count, 1, MaxFramesCount);
    strips.GetCatalog().SetCount(PushableWidget::StatesCount);
    viewer->SetPositionsCount(count);
    framesCount = count;
    strips.SetFrameCount(count);
    UpdateFrame();
}

void CParamKnobGraphics::SetNormalImage(int32_t index, const Graphics::ISharedImage& image,
                                        const Graphics::ISharedBitmap* mask)
{
    if (index >= 0 && index < strips.GetCatalog().GetCount())
        strips.GetCatalog().SetNormalImage(index, image, mask);
}

void CParamKnobGraphics::SetAlphaImage(int32_t index, const Graphics::ISharedImage& image,
                                       const Graphics::ISharedBitmap* mask, uint8_t alpha)
{
    if (index >= 0 && index < strips.GetCatalog().GetCount())
        strips.GetCatalog().SetAlphaImage(index, image, mask, alpha);
}

void CParamKnobGraphics::UpdateSize()
{
    strips.UpdateSize();
    C2DGraphicsBase::SetSize(strips.GetSize());
}

void CParamKnobGraphics::UpdateFrame()
{
    strips.SetFrameIndex(static_cast<int32_t>(viewer->GetPosition() * (framesCount - 1) + 0.5));
    strips.SetStripIndex(state->GetValue());
}

void CParamKnobGraphics::Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* region)
{
    strips.Draw(surface, region);
}

void CParamKnobGraphics::SetSize(const Core::C2DSize& size)
{
    strips.SetSize(size);
    C2DGraphicsBase::SetSize(size);
}

CGUIImageParamKnob::CGUIImageParamKnob(Objects::ICaptureParam& param)
    : control(param),
      state(*this),
      drawer(control, state),
      mouseControl(&CLightWidget::GetMouseHandler(), *this, state, control),
      keyboardControl(&CLightWidget::GetKeyboardHandler(), *this, control)
{
    ConnectGraphics();
    SetAutoFocus(true);
    drawer.SetImagesCount(2);
    GetEventProvider().AddNotify(&enabledListener);
}

CGUIImageParamKnob::~CGUIImageParamKnob()
{
    GetEventProvider().RemoveNotify(&enabledListener);
    DisconnectGraphics();
}

void CGUIImageParamKnob::SetPixelRange(int32_t pixels)
{
    mouseControl.SetPixelRange(pixels);
    keyboardControl.SetPixelRange(pixels);
}

void CGUIImageParamKnob::OnEnabledChanged()
{
    if (IsEnabled())
        return;
    mouseControl.Cancel();
    keyboardControl.Cancel();
}

} // namespace Pellit::DataModel::GUIWidgets
