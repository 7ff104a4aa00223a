#pragma once
// The cells of a code-made dialog's rows: text labels and other light widgets, native controls and gaps,
// each as a layout cell made on the heap for a group or table cell that owns its children. GUI thread only.

#include <cstdint>
#include <list>
#include <memory>

#include "Common/Pellit/Core/2DGeometry.h"
#include "Common/Pellit/GUI/Widget.h"
#include "Common/Pellit/Graphics/Font.h"
#include "Common/Pellit/Layout/GroupLayoutCell.h"
#include "Common/Pellit/Layout/WidgetLayoutCells.h"

namespace Pellit::GUI::LightWidgets {
class CTextLightWidget;
}

namespace Pellit::GUI::Dialogs {

class CDialogCells
{
public:
    using CWidgets = std::list<std::unique_ptr<CWidget>>;
    using CLightWidgets = std::list<std::unique_ptr<ILightWidget>>;

    // Everything is borrowed: native controls are created in parent and kept in widgets, light widgets
    // kept in lightWidgets and drawn through root.
    CDialogCells(IWidget& parent, ILightWidget& root, CWidgets& widgets, CLightWidgets& lightWidgets) noexcept
        : parent(parent),
          root(root),
          widgets(widgets),
          lightWidgets(lightWidgets)
    {}

    // A text in the font (null: the label's own), kept and drawn through the root.
    LightWidgets::CTextLightWidget& Text(const char* text, const Graphics::IFont* font);
    CLightWidgetLayoutCell* Label(const char* text, const Graphics::IFont* font);
    // Takes a new light widget: kept and drawn through the root.
    template <class T>
    T& Adopt(T* widget)
    {
        lightWidgets.emplace_back(widget);
        root.AddChild(widget, false);
        return *widget;
    }
    static CLightWidgetLayoutCell* Light(ILightWidget& widget);
    // Takes a new native control: kept, sized when the size has a width, created in the parent and shown.
    CWidgetLayoutCell* Place(CWidget* widget, const Core::C2DSize& size);
    static Layout::CGroupLayoutCell* Gap();

private:
    IWidget& parent;
    ILightWidget& root;
    CWidgets& widgets;
    CLightWidgets& lightWidgets;
};

} // namespace Pellit::GUI::Dialogs
