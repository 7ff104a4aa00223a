#pragma once
// Group cells whose own box is the rectangle of one widget: laying such a cell out moves, sizes, shows or
// hides its widget, then lays the cell's children out in the widget's own coordinates, so that a tree of
// cells mirrors a tree of widgets. The cells hold their widgets without owning them: a widget must outlive
// its cell. GUI thread only.

#include "Common/Pellit/GUI/Object.h"
#include "Common/Pellit/Layout/GroupLayoutCell.h"

namespace Pellit::GUI {

// Places a native widget.
class CWidgetLayoutCell : public Layout::CGroupLayoutCell
{
public:
    // Keeps the widget's current size unless fit is turned on.
    CWidgetLayoutCell(IWidget* widget, int32_t hMargin, int32_t vMargin, int32_t spacing, Layout::ELayoutType type);

    // Shown only while the cell is shown too.
    virtual void SetWidgetVisible(bool visible);
    virtual bool IsWidgetVisible() const { return showWidget; }

    // From then on the explicit size wins over the widget's own.
    void SetRequestedSize(const Core::C2DSize& size) override;
    // The container being built into: its position in the host is added once the window exists.
    void SetContainerWidget(IWidget* container) { containerWidget = container; }
    // A fitting cell includes the widget's border and caption.
    void UpdateSize() override;
    void Layout(const Core::C2DPoint& origin, const Core::C2DPoint& position) override;

    IWidget* GetWidget() const noexcept { return widget; }

private:
    IWidget* widget;
    IWidget* containerWidget = nullptr;
    bool requestedSizeSet = false;
    bool showWidget;
};

// Places a light widget; positions are relative to the parent light widget, as the cell's origin is.
class CLightWidgetLayoutCell : public Layout::CGroupLayoutCell
{
public:
    // The requested size is the size of the widget's graphics.
    CLightWidgetLayoutCell(ILightWidget* widget, int32_t hMargin, int32_t vMargin, int32_t spacing,
                           Layout::ELayoutType type);

    virtual void SetWidgetVisible(bool visible);
    virtual bool IsWidgetVisible() const { return showWidget; }

    void SetRequestedSize(const Core::C2DSize& size) override;
    void UpdateSize() override;
    void Layout(const Core::C2DPoint& origin, const Core::C2DPoint& position) override;

    ILightWidget* GetWidget() const noexcept { return widget; }

private:
    ILightWidget* widget;
    bool requestedSizeSet = false;
    bool showWidget;
};

} // namespace Pellit::GUI
