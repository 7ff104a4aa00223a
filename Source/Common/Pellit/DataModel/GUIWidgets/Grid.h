#pragma once
// The grid: vertical lines at the divisions of an x axis and horizontal lines at those of a y axis,
// starting at each axis' default value, with origin and subdivision lines. GUI thread only.

#include <cstdint>

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/DataModel/Controls/ParamViewerConfig.h"
#include "Common/Pellit/GUI/LightWidget.h"
#include "Common/Pellit/Graphics/2DGraphics.h"
#include "Common/Pellit/Graphics/Color.h"

namespace Pellit::DataModel::GUIWidgets {

// Draw order: x division and subdivision lines, the y origin line, the y lines, the x origin line last.
class CGridGraphics : public Graphics::C2DGraphicsBase
{
public:
    // Subdivision counts beyond this are drawn as this many: the lines already fill every pixel.
    static constexpr int32_t MaxSubdivisions = 1 << 12;
    // No run of division lines takes more steps than this, so that a zoomed or degenerate axis ends.
    static constexpr int64_t MaxRunSteps = int64_t{1} << 24;

    // Both configurations are borrowed and must outlive the drawer.
    CGridGraphics(Controls::IParamViewerConfig& xConfig, Controls::IParamViewerConfig& yConfig);
    CGridGraphics(const CGridGraphics&) = delete;
    CGridGraphics& operator=(const CGridGraphics&) = delete;
    ~CGridGraphics() override;

    // Each setter redraws only on a change.
    void SetXLinesVisible(bool visible);
    void SetYLinesVisible(bool visible);
    void SetColor(const Graphics::CColor& colour);
    void SetPenStyle(int32_t style);
    void SetOriginColor(const Graphics::CColor& colour);
    void SetOriginPenStyle(int32_t style);
    void SetSubdivColor(const Graphics::CColor& colour);
    void SetSubdivPenStyle(int32_t style);
    // Lines inside each division; negative counts draw none.
    void SetXSubdivCount(int32_t count);
    void SetYSubdivCount(int32_t count);

    double GetXExtraPixels() const;
    double GetYExtraPixels() const;
    // Notified when a zoom or the size changed; never redraws.
    Core::IEventProvider& GetExtraPixelsEvents() noexcept { return extraPixelsEvents; }

    // GUI thread, when the host paints; the region is not used.
    void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* region) override;
    bool HitTest(const Core::C2DPoint&) override { return true; }
    bool IsTransparent() const override { return true; }

private:
    struct CPen
    {
        Graphics::CColor colour;
        int32_t style = 0;
    };
    class CLines;

    void OnZoom() { extraPixelsEvents.Notify(); }
    void OnChanged() { Invalidate(); }
    template <class T>
    void Store(T& field, const T& value);

    Controls::IParamViewerConfig& xConfig;
    Controls::IParamViewerConfig& yConfig;
    bool xLinesVisible = true;
    bool yLinesVisible = true;
    CPen mainPen;
    CPen originPen;
    CPen subdivPen;
    Core::CEventProvider extraPixelsEvents;
    int32_t xSubdivCount = 0;
    int32_t ySubdivCount = 0;
    Core::TCommand<CGridGraphics> zoomListener{this, &CGridGraphics::OnZoom};
    Core::TCommand<CGridGraphics> changeListener{this, &CGridGraphics::OnChanged};
};

// The windowless grid over two parameter descriptions; display only.
class CGUIGrid : public GUI::CLightWidget
{
public:
    // Both descriptions are borrowed and must outlive the widget.
    CGUIGrid(const Objects::IConstParamInfo& xInfo, const Objects::IConstParamInfo& yInfo);
    ~CGUIGrid() override;

    Graphics::I2DGraphics& GetGraphics() override { return drawer; }
    Controls::CParamViewerConfig& GetXConfig() noexcept { return xConfig; }
    Controls::CParamViewerConfig& GetYConfig() noexcept { return yConfig; }
    CGridGraphics& GetDrawer() noexcept { return drawer; }

private:
    Controls::CParamViewerConfig xConfig;
    Controls::CParamViewerConfig yConfig;
    CGridGraphics drawer;
};

} // namespace Pellit::DataModel::GUIWidgets
