#pragma once
// The image group box: a frame of any size drawn from nine images, corners at their natural size, edges
// and centre stretched or tiled between them. It has no parameter and takes no input. GUI thread only.

#include <array>
#include <cstdint>

#include "Common/Pellit/GUI/LightWidget.h"
#include "Common/Pellit/Graphics/Drawers.h"

namespace Pellit::DataModel::GUIWidgets {

// Part index = row x 3 + column from the top-left: 0 top-left, 1 top, 2 top-right, 3 left, 4 centre,
// 5 right, 6 bottom-left, 7 bottom, 8 bottom-right.
class CImageGroupBoxGraphics : public Graphics::C2DGraphicsBase
{
public:
    static constexpr int32_t PartsCount = 9;

    CImageGroupBoxGraphics();

    // GUI thread, from the builder. Redraws with the layout of the last size; an index outside the nine
    // is ignored.
    void SetNormalImage(int32_t part, const Graphics::ISharedImage& image, const Graphics::ISharedBitmap* mask);
    void SetAlphaImage(int32_t part, const Graphics::ISharedImage& image, const Graphics::ISharedBitmap* mask,
                       uint8_t alpha);
    // The mode of the edges and the centre (0 once, 1 tiled, 2 stretched); the corners keep 0.
    void SetDrawMode(int32_t mode);
    int32_t GetDrawMode() const noexcept { return drawMode; }
    Core::C2DRectangle GetPartRectangle(int32_t part) const;

    // GUI thread: lays the parts out for the size with the images they hold.
    void SetSize(const Core::C2DSize& size) override;
    // GUI thread, when the host paints or hit-tests. A part answers only inside its own area.
    void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* region) override;
    bool HitTest(const Core::C2DPoint& point) override;
    bool IsTransparent() const override;

private:
    std::array<Graphics::CImageGraphics, PartsCount> parts{
        Graphics::CImageGraphics(true), Graphics::CImageGraphics(true), Graphics::CImageGraphics(true),
        Graphics::CImageGraphics(true), Graphics::CImageGraphics(true), Graphics::CImageGraphics(true),
        Graphics::CImageGraphics(true), Graphics::CImageGraphics(true), Graphics::CImageGraphics(true)};
    std::array<Core::C2DPoint, PartsCount> positions{};
    std::array<Core::C2DSize, PartsCount> sizes{};
    int32_t drawMode = 1;
};

class CGUIImageGroupBox : public GUI::CLightWidget
{
public:
    CGUIImageGroupBox();
    ~CGUIImageGroupBox() override;

    Graphics::I2DGraphics& GetGraphics() override { return drawer; }
    CImageGroupBoxGraphics& GetDrawer() noexcept { return drawer; }

private:
    CImageGroupBoxGraphics drawer;
};

} // namespace Pellit::DataModel::GUIWidgets
