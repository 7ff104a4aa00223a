#pragma once
// Three orthogonal planes of grid lines through the origin point (the parameters' defaults) of three
// parameter axes, spaced one step apart out to the ends of each range, in the axes' normalised positions.
// GUI thread only.

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/DataModel/Controls/ParamViewerConfig.h"
#include "Common/Pellit/Graphics/Color.h"
#include "Common/Pellit/GUI/OpenGL/3DObjectBase.h"

namespace Pellit::DataModel::GUIWidgets {

class C3DGrid : public GUI::OpenGL::C3DObjectBase
{
public:
    // Lines along an axis without a positions count.
    static constexpr int32_t DefaultLines = 11;
    // The smallest step is 1 / (MaxLines - 1): a skin's positions count or zoom cannot make a frame
    // without end.
    static constexpr int32_t MaxLines = 1024;

    // GUI thread. The descriptions are borrowed and must outlive the object; the skin passes one for all
    // three and configures each axis apart.
    C3DGrid(const Objects::IConstParamInfo& x, const Objects::IConstParamInfo& y, const Objects::IConstParamInfo& z);
    ~C3DGrid() override;
    C3DGrid(const C3DGrid&) = delete;
    C3DGrid& operator=(const C3DGrid&) = delete;

    // GUI thread.
    Controls::CParamViewerConfig& GetXConfig() { return axes[0]; }
    Controls::CParamViewerConfig& GetYConfig() { return axes[1]; }
    Controls::CParamViewerConfig& GetZConfig() { return axes[2]; }
    const Graphics::CColor& GetColor() const { return color; }

protected:
    // GUI thread, inside the view's paint.
    void DrawContent() override;

private:
    void OnAxisChanged() { OnChanged(); }
    void Listen(Controls::CParamViewerConfig& axis, bool add);

    Controls::CParamViewerConfig axes[3];
    Graphics::CColor color{225, 225, 225};
    Core::TCommand<C3DGrid> axisChanged{this, &C3DGrid::OnAxisChanged};
};

} // namespace Pellit::DataModel::GUIWidgets
