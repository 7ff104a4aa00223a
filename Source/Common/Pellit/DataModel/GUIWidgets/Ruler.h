#pragma once
// The ruler: value labels of one axis at the grid's divisions, each formatted as a parameter text widget
// would show the parameter value there. GUI thread only.

#include <cstdint>

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/DataModel/Controls/ParamTextViewer.h"
#include "Common/Pellit/DataModel/Controls/ParamViewerConfig.h"
#include "Common/Pellit/DataModel/Objects/CaptureParam.h"
#include "Common/Pellit/GUI/LightWidget.h"
#include "Common/Pellit/Graphics/2DGraphics.h"
#include "Common/Pellit/Graphics/TextDrawer.h"

namespace Pellit::DataModel::GUIWidgets {

// Sets a private parameter to each label's value in turn and draws its text where the label belongs.
// Draw moves the surface origin from label to label and leaves it at the last one: callers save and
// restore the surface state around it.
class CGUIRulerGraphics : public Graphics::C2DGraphicsBase
{
public:
    // No run of labels is longer than this, so that a zoomed or degenerate axis ends.
    static constexpr int32_t MaxRunLabels = 1 << 12;

    // The configuration is borrowed and must outlive the drawer.
    explicit CGUIRulerGraphics(Controls::IParamViewerConfig& config);
    CGUIRulerGraphics(const CGUIRulerGraphics&) = delete;
    CGUIRulerGraphics& operator=(const CGUIRulerGraphics&) = delete;
    ~CGUIRulerGraphics() override;

    // Redraws only on a change.
    void SetTextColor(const Graphics::CColor& colour);
    // Always redraws.
    void SetFont(const Graphics::IFont& font);
    // Pixels kept free at both ends of the axis.
    void SetMargin(int32_t margin);
    // Labels centred on their positions, or starting there.
    void SetCentered(bool centered);
    // 0 labels along a horizontal axis, 1 along a vertical one.
    void SetVertical(int32_t vertical);
    int32_t GetVertical() const noexcept { return vertical; }
    // Makes the drawer one text line high (its width stays).
    void FitHeightToText();

    // The private label parameter and its text, which hold the last label drawn.
    Objects::CCaptureParam& GetLabelParam() noexcept { return labelParam; }
    Controls::CParamTextViewer& GetLabelViewer() noexcept { return labelViewer; }
    Graphics::CTextDrawer& GetTextDrawer() noexcept { return textDrawer; }

    // GUI thread, when the host paints; the region is not used.
    void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* region) override;
    bool HitTest(const Core::C2DPoint&) override { return true; }
    bool IsTransparent() const override { return true; }

private:
    void OnChanged() { Invalidate(); }

    int32_t vertical = 0;
    Controls::IParamViewerConfig& config;
    Objects::CCaptureParam labelParam;
    int32_t margin = 0;
    bool centered = true;
    Controls::CParamTextViewer labelViewer{labelParam};
    Graphics::CTextDrawer textDrawer{labelViewer};
    Core::TCommand<CGUIRulerGraphics> changeListener{this, &CGUIRulerGraphics::OnChanged};
};

// The windowless ruler over a parameter description; display only.
class CGUIRuler : public GUI::CLightWidget
{
public:
    // The description is borrowed and must outlive the widget.
    explicit CGUIRuler(const Objects::IConstParamInfo& info);
    ~CGUIRuler() override;

    Graphics::I2DGraphics& GetGraphics() override { return drawer; }
    Controls::CParamViewerConfig& GetConfig() noexcept { return config; }
    CGUIRulerGraphics& GetDrawer() noexcept { return drawer; }

private:
    Controls::CParamViewerConfig config;
    CGUIRulerGraphics drawer;
};

} // namespace Pellit::DataModel::GUIWidgets
