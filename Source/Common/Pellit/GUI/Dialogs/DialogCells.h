#pragma once
// The cells of a code-made dialog's rows: text labels and other light widgets, native controls, rows,
// columns and gaps, each as a layout cell made on the heap for a group or table cell that owns its
// children. GUI thread only.

#include <cassert>
#include <cstdint>
#include <list>
#include <memory>

#include "Common/Pellit/Core/2DGeometry.h"
#include "Common/Pellit/GUI/Widget.h"
#include "Common/Pellit/Graphics/Color.h"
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

    // Everything is borrowed: native controls are created in parent and the ones made here kept in
    // widgets, light widgets drawn through root and the ones made here kept in lightWidgets.
    CDialogCells(IWidget& parent, ILightWidget& root, CWidgets& widgets, CLightWidgets& lightWidgets) noexcept
        : parent(parent),
          root(&root),
          widgets(&widgets),
          lightWidgets(&lightWidgets)
    {}
    // For a dialog that keeps its controls and light widgets itself: only the Show forms serve.
    CDialogCells(IWidget& parent, ILightWidget& root) noexcept : parent(parent), root(&root) {}
    // For a dialog without light widgets: labels are native widgets of their own (NativeLabel).
    CDialogCells(IWidget& parent, CWidgets& widgets) noexcept : parent(parent), widgets(&widgets) {}

    // A text in the font (null: the label's own), kept and drawn through the root.
    LightWidgets::CTextLightWidget& Text(const char* text, const Graphics::IFont* font);
    CLightWidgetLayoutCell* Label(const char* text, const Graphics::IFont* font);
    // A text that does not size itself, on the background, in a native widget of its own that is kept;
    // the cell keeps the size the text had when made.
    CWidgetLayoutCell* NativeLabel(const char* text, int32_t horizontalAlignment, const Graphics::CColor& background);
    // Takes a new light widget: kept and drawn through the root.
    template <class T>
    T& Adopt(T* widget)
    {
        assert(lightWidgets != nullptr);
        lightWidgets->emplace_back(widget);
        root->AddChild(widget, false);
        return *widget;
    }
    // A light widget kept elsewhere, drawn through the root.
    CLightWidgetLayoutCell* Show(ILightWidget& widget);
    static CLightWidgetLayoutCell* Light(ILightWidget& widget);

    // Takes a new native control and keeps it.
    template <class T>
    T& Keep(T* widget)
    {
        assert(widgets != nullptr);
        widgets->emplace_back(widget);
        return *widget;
    }
    // Takes a new native control: kept, sized when the size has a width, created in the parent and shown.
    CWidgetLayoutCell* Place(CWidget* widget, const Core::C2DSize& size);
    // A native control kept elsewhere, created in the parent and shown at its own size.
    CWidgetLayoutCell* Show(CWidget& widget);
    // A native control sized, created in the parent and shown; the cell keeps that size, since a cell
    // first measured while hidden would take the size that hiding gave.
    CWidgetLayoutCell* Fixed(CWidget& widget, const Core::C2DSize& size);

    // Children side by side, or one under the other, spacing apart.
    static Layout::CGroupLayoutCell* Row(int32_t spacing);
    static Layout::CGroupLayoutCell* Column(int32_t spacing);
    static Layout::CGroupLayoutCell* Gap(int32_t height = 0);

private:
    IWidget& parent;
    ILightWidget* root = nullptr;
    CWidgets* widgets = nullptr;
    CLightWidgets* lightWidgets = nullptr;
};

} // namespace Pellit::GUI::Dialogs
