#pragma once
// Drawers: the graphics of windowless widgets. A drawer has a size, draws itself on a surface, answers
// hit tests and announces the areas that must be redrawn. GUI thread only.

#include "Common/Pellit/Core/2DGeometry.h"
#include "Common/Pellit/Core/ArgEventProvider.h"
#include "Common/Pellit/Core/EventProvider.h"

namespace Pellit::Graphics {

class IDrawSurface;
class ISimple2DRegion;

class IConst2DSize
{
public:
    virtual Core::C2DSize GetSize() const = 0;
    // Notified after the size changed.
    virtual Core::IEventProvider& GetSizeEvents() = 0;
    virtual ~IConst2DSize() = default;
};

class I2DSize : public virtual IConst2DSize
{
public:
    virtual void SetSize(const Core::C2DSize& size) = 0;
};

class I2DDrawer
{
public:
    // Drawer coordinates start at the drawer's top-left corner: hosts offset the surface origin first.
    // The region, when given, limits what needs painting.
    virtual void Draw(IDrawSurface& surface, const ISimple2DRegion* region) = 0;
    virtual bool HitTest(const Core::C2DPoint& point) = 0;
    virtual ~I2DDrawer() = default;
};

class I2DGraphics : public virtual I2DDrawer, public virtual IConst2DSize, public virtual I2DSize
{
public:
    // Carries the area to redraw, in drawer coordinates.
    virtual Core::TIArgEventProvider<const Core::C2DRectangle&>& GetRedrawEvents() = 0;
    // True when the host must paint what lies behind the drawer first.
    virtual bool IsTransparent() const = 0;
};

// Size and the two events; drawing and hit tests are left to the drawers.
class C2DGraphicsBase : public virtual I2DGraphics
{
public:
    C2DGraphicsBase() = default;
    C2DGraphicsBase(const C2DGraphicsBase&) = delete;
    C2DGraphicsBase& operator=(const C2DGraphicsBase&) = delete;

    Core::C2DSize GetSize() const override { return size; }
    Core::IEventProvider& GetSizeEvents() override { return sizeEvents; }
    Core::TIArgEventProvider<const Core::C2DRectangle&>& GetRedrawEvents() override { return redrawEvents; }

    // Sides below 1 become 0; an equal size does nothing.
    void SetSize(const Core::C2DSize& newSize) override
    {
        if (newSize == size)
            return;
        size = Core::C2DSize(newSize.width < 1 ? 0 : newSize.width, newSize.height < 1 ? 0 : newSize.height);
        sizeEvents.Notify();
    }

protected:
    void Invalidate() { redrawEvents.Notify(Core::C2DRectangle(Core::C2DPoint(), size)); }

private:
    Core::C2DSize size;
    Core::CEventProvider sizeEvents;
    Core::TArgEventProvider<const Core::C2DRectangle&> redrawEvents;
};

} // namespace Pellit::Graphics
