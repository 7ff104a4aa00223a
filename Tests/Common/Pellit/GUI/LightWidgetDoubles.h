#pragma once
// Light widgets over a colour fill, a host that records what reaches it, and an input manager that keeps
// its designations, for the light widget tests.

#include <functional>
#include <vector>

#include "Common/Pellit/GUI/LightWidget.h"
#include "Common/Pellit/Graphics/DrawSurface.h"
#include "Common/Pellit/Graphics/Region.h"
#include "GUIStubs.h"

namespace GUITest {

// Fills its area (as far as the region reaches) unless see-through; counts draws and keeps the bounds of
// the last region; hit by every point inside its size.
class CTestGraphics : public Graphics::C2DGraphicsBase
{
public:
    void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* region) override
    {
        ++draws;
        if (onDraw)
            onDraw();
        Core::C2DRectangle area(Core::C2DPoint(0, 0), GetSize());
        lastRegion = region ? region->GetBoundingBox() : area;
        if (!seeThrough) {
            surface.SetFillColor(colour);
            surface.FillRectangle(Core::C2DRectangle::Intersection(area, lastRegion));
        }
    }
    bool HitTest(const Core::C2DPoint& p) override
    {
        hits.push_back(p);
        return Core::C2DRectangle(Core::C2DPoint(0, 0), GetSize()).Contains(p);
    }
    bool IsTransparent() const override { return transparent; }
    // The whole picture changed.
    void Changed() { Invalidate(); }

    Graphics::CColor colour{255, 0, 0};
    bool transparent = false;
    bool seeThrough = false;
    int draws = 0;
    // Runs at the start of each draw.
    std::function<void()> onDraw;
    Core::C2DRectangle lastRegion;
    std::vector<Core::C2DPoint> hits;
};

class CTestLight : public GUI::CLightWidget
{
public:
    explicit CTestLight(Core::C2DRectangle rect = Core::C2DRectangle(0, 0, 10, 10), bool* destroyed = nullptr)
        : destroyed(destroyed)
    {
        graphics.SetSize(rect.GetSize());
        SetPosition(rect.GetOrigin());
        ConnectGraphics();
    }
    ~CTestLight() override
    {
        DisconnectGraphics();
        if (destroyed)
            *destroyed = true;
    }

    Graphics::I2DGraphics& GetGraphics() override { return graphics; }
    GUI::IMouseTarget& GetMouseHandler() override { return mouse ? *mouse : CLightWidget::GetMouseHandler(); }

    using CLightWidget::UpdateState;

    CTestGraphics graphics;
    GUI::IMouseTarget* mouse = nullptr;
    bool* destroyed;
};

// Shown, records every invalidated rectangle.
class CRecordingHost : public CStubWidget
{
public:
    CRecordingHost() { visible = true; }
    void InvalidateRect(const Core::C2DRectangle& r) override { rects.push_back(r); }
    HWND GetRootWindowHandle() override { return handle; }

    std::vector<Core::C2DRectangle> rects;
};

class CTestInputManager : public GUI::IInputManager
{
public:
    GUI::ILightWidget* SetFocusedWidget(GUI::ILightWidget* w) override { return Swap(focused, w); }
    GUI::ILightWidget* GetFocusedWidget() override { return focused; }
    GUI::ILightWidget* SetCapture(GUI::ILightWidget* w) override { return Swap(captured, w); }
    GUI::ILightWidget* GetCapture() override { return captured; }
    bool IsCaptured(GUI::ILightWidget* w) override { return w == captured; }
    void Forget(GUI::ILightWidget* w) override
    {
        forgotten.push_back(w);
        if (focused == w)
            focused = nullptr;
        if (captured == w)
            captured = nullptr;
    }

    GUI::ILightWidget* focused = nullptr;
    GUI::ILightWidget* captured = nullptr;
    std::vector<GUI::ILightWidget*> forgotten;

private:
    static GUI::ILightWidget* Swap(GUI::ILightWidget*& slot, GUI::ILightWidget* w)
    {
        GUI::ILightWidget* previous = slot;
        slot = w;
        return previous;
    }
};

// The children of a light widget in list order.
inline std::vector<GUI::ILightWidget*> ChildrenOf(GUI::ILightWidget& widget)
{
    std::vector<GUI::ILightWidget*> out;
    std::unique_ptr<Containers::I2WaysIterator<GUI::ILightWidget>> it(widget.CreateChildIterator());
    for (it->First(); !it->IsDone(); it->Next())
        out.push_back(&it->GetCurrent());
    return out;
}

} // namespace GUITest
