#pragma once
// The film-strip meter: a read-only widget whose parameter position picks a frame and whose enabled state
// picks the strip (0 disabled, 1 normal). GUI thread only; the parameter is borrowed and must outlive it.

#include <cstdint>

#include "Common/Pellit/DataModel/Controls/ParamViewer.h"
#include "Common/Pellit/DataModel/GUIWidgets/ParamFilmStripGraphics.h"
#include "Common/Pellit/DataModel/GUIWidgets/WidgetStates.h"
#include "Common/Pellit/GUI/LightWidget.h"

namespace Pellit::DataModel::GUIWidgets {

// Strip 0 disabled, 1 normal.
class CGUIImageParamMeterGraphics : public CParamFilmStripGraphics
{
public:
    // Both borrowed, must outlive the drawer.
    CGUIImageParamMeterGraphics(Controls::IParamViewer& viewer, CInactiveWidgetState& state);

private:
    int32_t StripIndex() const override { return state->GetValue(); }
    // Room for two strips a frame in the catalogue; strips 0 and 1 are the ones shown.
    int32_t StripsCount(int32_t framesCount) const override { return 2 * framesCount; }

    CInactiveWidgetState* state;
};

// Takes no input.
class CGUIImageParamMeter : public GUI::CLightWidget
{
public:
    explicit CGUIImageParamMeter(Objects::IConstCaptureParam& param);
    ~CGUIImageParamMeter() override;

    Graphics::I2DGraphics& GetGraphics() override { return graphics; }
    Controls::CParamViewer& GetViewer() noexcept { return viewer; }
    CInactiveWidgetState& GetInactiveState() noexcept { return state; }
    CGUIImageParamMeterGraphics& GetDrawer() noexcept { return graphics; }

private:
    Controls::CParamViewer viewer;
    CInactiveWidgetState state;
    CGUIImageParamMeterGraphics graphics;
};

} // namespace Pellit::DataModel::GUIWidgets
