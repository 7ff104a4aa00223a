/*
 * Turns a viewer's position and a widget state into the frame and strip that the strip drawer
 * paints. Position and state events both end in UpdateFrame, which recomputes both indices, and
 * the drawer's redraw requests are forwarded as this object's own. The derived class decides which
 * strip a state picks and how many strips there are.
 */
#include "Common/Pellit/DataModel/GUIWidgets/ParamFilmStripGraphics.h"

#include <algorithm>

namespace Pellit::DataModel::GUIWidgets {

CParamFilmStripGraphics::CParamFilmStripGraphics(Controls::IParamViewer& viewer, Core::IEventProvider& stateEvents,
                                                 int32_t framesCount)
    : viewer(&viewer),
      stateEvents(&stateEvents),
      framesCount(framesCount)
{
    viewer.GetPositionEventProvider().AddNotify(&updateListener);
    stateEvents.AddNotify(&updateListener);
    strips.GetRedrawEvents().AddNotify(&redrawForwarder);
}

CParamFilmStripGraphics::~CParamFilmStripGraphics()
{
    // The viewer and the state events are borrowed and live on, so they must not keep pointers to
    // listeners that die with this object.
    strips.GetRedrawEvents().RemoveNotify(&redrawForwarder);
    stateEvents->RemoveNotify(&updateListener);
    viewer->GetPositionEventProvider().RemoveNotify(&updateListener);
}

void CParamFilmStripGraphics::SetImagesCount(int32_t count)
{
    count = std::clamp(count, 1, MaxFramesCount);
    strips.GetCatalog().SetCount(StripsCount(count));
    viewer->SetPositionsCount(count);
    strips.SetFrameCount(count);
    framesCount = count;
    // Comes last because it scales by framesCount, which must already hold the new count.
    UpdateFrame();
}

void CParamFilmStripGraphics::SetNormalImage(int32_t index, const Graphics::ISharedImage& image,
                                             const Graphics::ISharedBitmap* mask)
{
    strips.GetCatalog().SetNormalImage(index, image, mask);
}

void CParamFilmStripGraphics::SetAlphaImage(int32_t index, const Graphics::ISharedImage& image,
                                            const Graphics::ISharedBitmap* mask, uint8_t alpha)
{
    strips.GetCatalog().SetAlphaImage(index, image, mask, alpha);
}

void CParamFilmStripGraphics::UpdateSize()
{
    strips.UpdateSize();
    // The qualified call skips this class's SetSize, which would push the size back into the
    // strips.
    C2DGraphicsBase::SetSize(strips.GetSize());
}

void CParamFilmStripGraphics::UpdateFrame()
{
    // Rounds to the nearest frame: with 64 frames a position of 0.5 gives 31.5 + 0.5, so frame 32.
    strips.SetFrameIndex(static_cast<int32_t>(viewer->GetPosition() * (framesCount - 1) + 0.5));
    strips.SetStripIndex(StripIndex());
}

void CParamFilmStripGraphics::Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* region)
{
    strips.Draw(surface, region);
}

void CParamFilmStripGraphics::SetSize(const Core::C2DSize& size)
{
    strips.SetSize(size);
    C2DGraphicsBase::SetSize(size);
}

} // namespace Pellit::DataModel::GUIWidgets
