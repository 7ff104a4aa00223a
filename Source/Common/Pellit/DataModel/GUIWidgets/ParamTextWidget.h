#pragma once
// A parameter's current value as one line of text, without input. GUI thread only; the parameter is
// borrowed and must outlive the widget.

#include "Common/Pellit/DataModel/Controls/ParamTextViewer.h"
#include "Common/Pellit/GUI/LightWidget.h"
#include "Common/Pellit/Graphics/TextDrawer.h"

namespace Pellit::DataModel::GUIWidgets {

class CGUIParamTextWidget : public GUI::CLightWidget
{
public:
    // The transparent flag is the drawer's initial background option.
    explicit CGUIParamTextWidget(Objects::IConstCaptureParam& param, bool transparent = false);
    ~CGUIParamTextWidget() override;

    Graphics::I2DGraphics& GetGraphics() override { return drawer; }
    Controls::CParamTextViewer& GetViewer() noexcept { return viewer; }
    Graphics::CTextDrawer& GetDrawer() noexcept { return drawer; }

private:
    Controls::CParamTextViewer viewer;
    Graphics::CTextDrawer drawer;
};

} // namespace Pellit::DataModel::GUIWidgets
