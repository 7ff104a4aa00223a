#pragma once
// The colour scale: the ramp of a colour map drawn along a parameter's axis, as a legend. GUI thread only.

#include <cstdint>

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/DataModel/Controls/ParamViewerConfig.h"
#include "Common/Pellit/DataModel/GUIWidgets/HSVColorRamp.h"
#include "Common/Pellit/GUI/LightWidget.h"
#include "Common/Pellit/Graphics/2DGraphics.h"
#include "Common/Pellit/Graphics/Bitmap.h"

namespace Pellit::DataModel::GUIWidgets {

// Paints one pixel of the ramp per position of the axis into a one-pixel strip and stretches it over
// its area; the colour of a position is the ramp at its value's place between the parameter's bounds.
class CColorScaleGraphics : public Graphics::C2DGraphicsBase
{
public:
    // Strips never grow beyond this many pixels, whatever positions count a skin gives.
    static constexpr int32_t MaxStripLength = 1 << 16;

    // The configuration is borrowed and must outlive the drawer.
    explicit CColorScaleGraphics(Controls::IParamViewerConfig& config);
    CColorScaleGraphics(const CColorScaleGraphics&) = delete;
    CColorScaleGraphics& operator=(const CColorScaleGraphics&) = delete;
    ~CColorScaleGraphics() override;

    // Both redraw on every call, also with an unchanged colour.
    void SetLowColor(const Graphics::CColor& colour);
    void SetHighColor(const Graphics::CColor& colour);
    // 0 horizontal (position 0 at the left), anything else vertical (position 0 at the bottom).
    void SetOrientation(uint32_t orientation);
    uint32_t GetOrientation() const noexcept { return orientation; }
    // The strip's size, to see its growth.
    Core::C2DSize GetStripSize() const { return strip.GetSize(); }

    // GUI thread, when the host paints; the region is not used.
    void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* region) override;
    // Every point hits.
    bool HitTest(const Core::C2DPoint& point) override;
    // The strip covers the whole area with opaque pixels.
    bool IsTransparent() const override { return false; }

private:
    void Redraw() { Invalidate(); }

    Core::TCommand<CColorScaleGraphics> redrawListener{this, &CColorScaleGraphics::Redraw};
    uint32_t orientation = 0;
    Controls::IParamViewerConfig& config;
    CHSVColorRamp ramp;
    Graphics::CDIBBitmap strip{Core::C2DSize(0, 0), 32};
};

// The windowless colour scale over a parameter description; display only, without input handling.
class CGUIColorScaleViewer : public GUI::CLightWidget
{
public:
    // The description is borrowed and must outlive the widget.
    explicit CGUIColorScaleViewer(const Objects::IConstParamInfo& info);
    ~CGUIColorScaleViewer() override;

    Graphics::I2DGraphics& GetGraphics() override { return drawer; }
    Controls::CParamViewerConfig& GetConfig() noexcept { return config; }
    CColorScaleGraphics& GetDrawer() noexcept { return drawer; }

private:
    Controls::CParamViewerConfig config;
    CColorScaleGraphics drawer;
};

} // namespace Pellit::DataModel::GUIWidgets
