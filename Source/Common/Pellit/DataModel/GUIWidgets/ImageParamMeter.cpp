#include "Common/Pellit/DataModel/GUIWidgets/ImageParamMeter.h"

#include <algorithm>

namespace Pellit::DataModel::GUIWidgets {

CGUIImageParamMeterGraphics::CGUIImageParamMeterGraphics(Controls::IParamViewer& viewer, CInactiveWidgetState& state)
    : viewer(&viewer),
      state(&state)
{
    viewer.GetPositionEventProvider().AddNotify(&listener);
    state.GetValueChangedEventProvider().AddNotify(&listener);
    strips.GetRedrawEvents().AddNotify(&redrawForwarder);
    Update();
}

CGUIImageParamMeterGraphics::~CGUIImageParamMeterGraphics()
{
    strips.GetRedrawEvents().RemoveNotify(&redrawForwarder);
    state->GetValueChangedEventProvider().RemoveNotify(&listener);
    viewer->GetPositionEventProvider().RemoveNotify(&listener);
}

void CGUIImageParamMeterGraphics::SetImagesCount(int32_t count)
{
    count = std::clamp(count, 1, MaxFramesCount);
    strips.GetCatalog().SetCount(2 * count);
    viewer->SetPositionsCount(count);
    strips.SetFrameCount(count);
    framesCount = count;
    // The frame shown must follow the new count at once, not at the next value change.
    Update();
}

void CGUIImageParamMeterGraphics::SetNormalImage(int32_t index, const Graphics::ISharedImage& image,
                                                 const Graphics::ISharedBitmap* mask)
{
    strips.GetCatalog().SetNormalImage(index, image, mask);
}

void CGUIImageParamMeterGraphics::SetAlphaImage(int32_t index, const Graphics::ISharedImage& image,
                                                const Graphics::ISharedBitmap* mask, uint8_t alpha)
{
    strips.GetCatalog().SetAlphaImage(index, image, mask, alpha);
}

void CGUIImageParamMeterGraphics::UpdateSize()
{
    strips.UpdateSize();
    C2DGraphicsBase::SetSize(strips.GetSize());
}

void CGUIImageParamMeterGraphics::Update()
{
    const double position = viewer->GetPosition();
    strips.SetFrameIndex(static_cast<int32_t>(position * (framesCount - 1) + 0.5));
    strips.SetStripIndex(state->GetValue());
}

void CGUIImageParamMeterGraphics::Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* region)
{
    strips.Draw(surface, region);
}

void CGUIImageParamMeterGraphics::SetSize(const Core::C2DSize& size)
{
    C2DGraphicsBase::SetSize(size);
    strips.SetSize(size);
}

CGUIImageParamMeter::CGUIImageParamMeter(Objects::IConstCaptureParam& param)
    : viewer(param),
      state(*this),
      graphics(viewer, state)
{
    ConnectGraphics();
    SetFocusOnClick(false);
}

CGUIImageParamMeter::~CGUIImageParamMeter() { DisconnectGraphics(); }

} // namespace Pellit::DataModel::GUIWidgets
