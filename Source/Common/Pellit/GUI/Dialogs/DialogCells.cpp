#include "Common/Pellit/GUI/Dialogs/DialogCells.h"

#include "Common/Pellit/GUI/LightWidgets/TextLightWidget.h"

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

CLightWidgetLayoutCell* CDialogCells::Light(ILightWidget& widget)
{
    return new CLightWidgetLayoutCell(&widget, 0, 0, 0, Layout::ELayoutType::Vertical);
}

CWidgetLayoutCell* CDialogCells::Place(CWidget* widget, const Core::C2DSize& size)
{
    widgets.emplace_back(widget);
    if (size.width > 0)
        widget->SetSize(size);
    widget->CreateInWidget(parent);
    widget->SetVisible(true);
    return new CWidgetLayoutCell(widget, 0, 0, 0, Layout::ELayoutType::Vertical);
}

Layout::CGroupLayoutCell* CDialogCells::Gap()
{
    return new Layout::CGroupLayoutCell(Core::C2DSize(0, 0), 0, 0, 0, Layout::ELayoutType::Vertical);
}

} // namespace Pellit::GUI::Dialogs
