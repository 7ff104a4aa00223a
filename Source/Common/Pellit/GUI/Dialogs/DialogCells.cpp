/*
 * Turns texts and controls into layout cells in two steps: the widget is first stored or attached,
 * then wrapped in a new cell. Light widgets are added to the root, while native ones get a window
 * in the parent through Show. The constructor used decides which calls work, as each needs its
 * root or list to be set.
 */
#include "Common/Pellit/GUI/Dialogs/DialogCells.h"

#include "Common/Pellit/GUI/LightWidgets/TextLightWidget.h"
#include "Common/Pellit/GUI/Widgets/LightWidgetAdapter.h"

namespace Pellit::GUI::Dialogs {

LightWidgets::CTextLightWidget& CDialogCells::Text(const char* text, const Graphics::IFont* font)
{
    auto& widget = Adopt(new LightWidgets::CTextLightWidget(true));
    widget.text.SetValue(text);
    if (font != nullptr)
        widget.drawer.SetFont(*font);
    return widget;
}

CLightWidgetLayoutCell* CDialogCells::Label(const char* text, const Graphics::IFont* font)
{
    return Light(Text(text, font));
}

CWidgetLayoutCell* CDialogCells::NativeLabel(const char* text, int32_t horizontalAlignment,
                                             const Graphics::CColor& background)
{
    auto* textWidget = new LightWidgets::CTextLightWidget(false);
    textWidget->text.SetValue(text);
    textWidget->drawer.SetBackgroundColor(background);
    Graphics::CTextFormat format;
    format.horizontalAlignment = horizontalAlignment;
    textWidget->drawer.SetTextFormat(format);
    auto& adapter = Keep(new CLightWidgetAdapter(textWidget, true));
    CWidgetLayoutCell* cell = Show(adapter);
    // The size is taken once, here, so a later change of the text does not alter what the cell
    // requests.
    cell->SetRequestedSize(adapter.GetSize());
    return cell;
}

CLightWidgetLayoutCell* CDialogCells::Show(ILightWidget& widget)
{
    assert(root != nullptr);
    root->AddChild(&widget, false);
    return Light(widget);
}

CLightWidgetLayoutCell* CDialogCells::Light(ILightWidget& widget)
{
    return new CLightWidgetLayoutCell(&widget, 0, 0, 0, Layout::ELayoutType::Vertical);
}

CWidgetLayoutCell* CDialogCells::Place(CWidget* widget, const Core::C2DSize& size)
{
    Keep(widget);
    // Only the width is tested: a size of 0 by 20 leaves the control at its own size, while 80 by
    // 0 is applied as it stands.
    if (size.width > 0)
        widget->SetSize(size);
    return Show(*widget);
}

CWidgetLayoutCell* CDialogCells::Show(CWidget& widget)
{
    widget.CreateInWidget(parent);
    widget.SetVisible(true);
    return new CWidgetLayoutCell(&widget, 0, 0, 0, Layout::ELayoutType::Vertical);
}

CWidgetLayoutCell* CDialogCells::Fixed(CWidget& widget, const Core::C2DSize& size)
{
    // The size is set before Show, so the window is created and shown with it already in place.
    widget.SetSize(size);
    CWidgetLayoutCell* cell = Show(widget);
    cell->SetRequestedSize(size);
    return cell;
}

Layout::CGroupLayoutCell* CDialogCells::Row(int32_t spacing)
{
    return new Layout::CGroupLayoutCell(Core::C2DSize(0, 0), 0, 0, spacing, Layout::ELayoutType::Horizontal);
}

Layout::CGroupLayoutCell* CDialogCells::Column(int32_t spacing)
{
    return new Layout::CGroupLayoutCell(Core::C2DSize(0, 0), 0, 0, spacing, Layout::ELayoutType::Vertical);
}

Layout::CGroupLayoutCell* CDialogCells::Gap(int32_t height)
{
    // The cell has no children and no width of its own; Gap(12) asks for 0 by 12.
    return new Layout::CGroupLayoutCell(Core::C2DSize(0, height), 0, 0, 0, Layout::ELayoutType::Vertical);
}

} // namespace Pellit::GUI::Dialogs
