#pragma once
// A parameter's position as one frame of a film strip, a widget state picking the strip: what the knob and
// the meter draw. GUI thread only.

#include <cstdint>

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/DataModel/Controls/ParamViewer.h"
#include "Common/Pellit/DataModel/GUIWidgets/PartRedrawGraphics.h"
#include "Common/Pellit/Graphics/Drawers.h"

namespace Pellit::DataModel::GUIWidgets {

class CParamFilmStripGraphics : public CPartRedrawGraphicsBase
{
public:
    // Skins give the frame count; more frames than this are not kept.
    static constexpr int32_t MaxFramesCount = 4096;

    CParamFilmStripGraphics(const CParamFilmStripGraphics&) = delete;
    CParamFilmStripGraphics& operator=(const CParamFilmStripGraphics&) = delete;
    ~CParamFilmStripGraphics() override;

    // GUI thread, from the builder. Also quantises the viewer to that many positions; counts are limited to
    // 1 .. MaxFramesCount. The shown frame follows at once.
    void SetImagesCount(int32_t count);
    int32_t GetImagesCount() const noexcept { return framesCount; }
    // GUI thread. 0 frames side by side, anything else stacked. No redraw.
    void SetStripOrientation(int32_t orientation) { strips.SetOrientation(orientation); }
    // GUI thread. An index outside the strips is ignored.
    void SetNormalImage(int32_t index, const Graphics::ISharedImage& image, const Graphics::ISharedBitmap* mask);
    void SetAlphaImage(int32_t index, const Graphics::ISharedImage& image, const Graphics::ISharedBitmap* mask,
                       uint8_t alpha);
    // GUI thread. The size of one frame of the largest strip.
    void UpdateSize();
    // GUI thread, from the viewer's position and the state's events.
    void UpdateFrame();

    Graphics::CMultiFilmStripDrawer& GetStrips() noexcept { return strips; }

    // GUI thread, when the host paints or hit-tests.
    void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* region) override;
    bool HitTest(const Core::C2DPoint& point) override { return strips.HitTest(point); }
    bool IsTransparent() const override { return strips.IsTransparent(); }
    void SetSize(const Core::C2DSize& size) override;

protected:
    // Both borrowed, must outlive the drawer; stateEvents tell when StripIndex changes. The derived
    // constructor shows the first frame (UpdateFrame), since StripIndex is its own.
    CParamFilmStripGraphics(Controls::IParamViewer& viewer, Core::IEventProvider& stateEvents, int32_t framesCount);

    // GUI thread. The strip the state picks.
    virtual int32_t StripIndex() const = 0;
    // GUI thread. How many strips the catalogue holds for a frame count.
    virtual int32_t StripsCount(int32_t framesCount) const = 0;

private:
    void ForwardRedraw(const Core::C2DRectangle& rectangle) { InvalidateRectangle(rectangle); }

    Controls::IParamViewer* viewer;
    Core::IEventProvider* stateEvents;
    Graphics::CMultiFilmStripDrawer strips;
    int32_t framesCount;
    Core::TCommand<CParamFilmStripGraphics> updateListener{this, &CParamFilmStripGraphics::UpdateFrame};
    Core::TArgCommand<CParamFilmStripGraphics, const Core::C2DRectangle&> redrawForwarder{
        this, &CParamFilmStripGraphics::ForwardRedraw};
};

} // namespace Pellit::DataModel::GUIWidgets
