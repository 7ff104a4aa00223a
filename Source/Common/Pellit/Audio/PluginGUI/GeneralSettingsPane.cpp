#include "Common/Pellit/Audio/PluginGUI/GeneralSettingsPane.h"

#include <string>

#include "Common/Pellit/GUI/Dialogs/FileDialogs.h"
#include "Common/Pellit/Graphics/Drawers.h"
#include "Common/Pellit/Layout/GroupLayoutCell.h"
#include "Common/Pellit/Layout/LayoutOptions.h"
#include "Common/Pellit/Layout/WidgetLayoutCells.h"
#include "Common/Pellit/System/Files.h"
#include "Platform/Paint/WinPaint.h"
#include "Platform/User/WinUser.h"

namespace Pellit::Audio::Plugin {

using DataModel::Objects::CParamInfo;
using DataModel::Objects::ParamTypeBoolean;
using DataModel::Objects::ParamTypeReal;
using Layout::CGroupLayoutCell;
using Layout::CLayoutOptions;
using Layout::ELayoutType;

namespace {

Graphics::CColorDrawer* DialogBackground()
{
    return new Graphics::CColorDrawer(Graphics::CColor::FromColorRef(GetSysColor(COLOR_BTNFACE)), true);
}

CLayoutOptions LeftAligned()
{
    CLayoutOptions options;
    options.SetHAlign(Core::Align::EHAlign::Left);
    return options;
}

} // namespace

CEnabledStateView* MakeEnabledStateView(Core::IEnable& control)
{
    return new CEnabledStateView(CEnableAccess{&control}, &control.GetEventProvider(),
                                 CParamInfo(ParamTypeBoolean, 0.0, 1.0, 0.0));
}

CGeneralSettingsPane::CGeneralSettingsPane(DataModel::CCaptureText& skinPath, Core::TIValue<bool>* useGlobalSkin,
                                           Core::TIValue<double>* refreshRate)
    : CWidgetEventsTarget(CScrollablePane::GetEventsTarget()),
      root(DialogBackground(), 1),
      pathField(&skinPath)
{
    pathLabel.text.SetValue("Skin file path:");
    browseButton.SetText("Browse...");
    browseButton.GetClickEventProvider().AddNotify(&browseCommand);
    useGlobalLabel.text.SetValue("Use global skin");
    rateLabel.text.SetValue("Output data refresh rate:");
    unitLabel.text.SetValue("Hz");
    if (useGlobalSkin != nullptr) {
        useGlobalLink = std::make_unique<DataModel::Objects::CMultipleCaptureParamLink>();
        useGlobalLink->SetEnabled(true);
        useGlobalLink->SetReverse(true);
        useGlobalView.reset(MakeValueView(*useGlobalSkin, CParamInfo(ParamTypeBoolean, 0.0, 1.0, 0.0)));
        useGlobalLink->AddSource(useGlobalView.get());
        useGlobalCheckBox = std::make_unique<DataModel::GUIWidgets::CGUISysParamCheckBox>(*useGlobalView);
    }
    if (refreshRate != nullptr) {
        rateView.reset(MakeValueView(*refreshRate,
                                     CParamInfo(ParamTypeReal, 1.0, 500.0, 20.0, nullptr, nullptr, nullptr,
                                                new DataModel::Objects::CParamValueToText("%.0f", false, "{value}"))));
        rateField = std::make_unique<DataModel::GUIWidgets::CGUISysParamTextEditBox>(*rateView);
        rateField->GetControl().GetFormatter().SetFormat("%.0f");
        rateField->GetControl().GetFormatter().SetTemplate("{value}");
    }
}

CGeneralSettingsPane::~CGeneralSettingsPane()
{
    browseButton.GetClickEventProvider().RemoveNotify(&browseCommand);
    if (useGlobalLink != nullptr) {
        useGlobalLink->SetEnabled(false);
        useGlobalLink->Disconnect();
    }
    enabledViews.clear();
    content.ReleaseContent();
}

void CGeneralSettingsPane::LinkToUseGlobal(Core::IEnable& control)
{
    if (useGlobalLink == nullptr)
        return;
    enabledViews.emplace_back(MakeEnabledStateView(control));
    useGlobalLink->AddTarget(enabledViews.back().get());
}

bool CGeneralSettingsPane::OnCreate(const GUI::IWindowCreateEvent& event)
{
    if (!CWidgetEventsTarget::OnCreate(event))
        return false;
    content.CreateInWidget(*this);
    content.SetVisible(true);
    SetContent(&content, 0);

    CGroupLayoutCell main(Core::C2DSize(0, 0), 15, 5, 5, ELayoutType::Vertical);
    main.SetHorizontalFit(true);
    main.SetVerticalFit(true);
    const CLayoutOptions left = LeftAligned();
    const CLayoutOptions centred;

    CGroupLayoutCell useGlobalRow(Core::C2DSize(0, 0), 0, 0, 5, ELayoutType::Horizontal);
    useGlobalRow.SetHorizontalFit(true);
    useGlobalRow.SetVerticalFit(true);
    std::unique_ptr<GUI::CWidgetLayoutCell> checkBoxCell;
    GUI::CLightWidgetLayoutCell useGlobalLabelCell(&useGlobalLabel, 0, 0, 0, ELayoutType::Vertical);
    if (useGlobalCheckBox != nullptr) {
        useGlobalCheckBox->CreateInWidget(content);
        useGlobalCheckBox->SetVisible(true);
        root.AddChild(&useGlobalLabel, false);
        checkBoxCell =
            std::make_unique<GUI::CWidgetLayoutCell>(useGlobalCheckBox.get(), 0, 0, 0, ELayoutType::Vertical);
        useGlobalRow.AddChild(checkBoxCell.get(), centred, 0);
        useGlobalRow.AddChild(&useGlobalLabelCell, centred, 0);
        main.AddChild(&useGlobalRow, left, 0);
    }
    CGroupLayoutCell spacer(Core::C2DSize(0, 0), 0, 0, 0, ELayoutType::Vertical);
    main.AddChild(&spacer, centred, 0);

    root.AddChild(&pathLabel, false);
    GUI::CLightWidgetLayoutCell pathLabelCell(&pathLabel, 0, 0, 0, ELayoutType::Vertical);
    main.AddChild(&pathLabelCell, left, 0);

    CGroupLayoutCell pathRow(Core::C2DSize(0, 0), 0, 0, 10, ELayoutType::Horizontal);
    pathRow.SetHorizontalFit(true);
    pathRow.SetVerticalFit(true);
    pathField.SetSize(Core::C2DSize(450, 20));
    pathField.CreateInWidget(content);
    pathField.SetVisible(true);
    browseButton.CreateInWidget(content);
    browseButton.SetVisible(true);
    LinkToUseGlobal(pathField);
    LinkToUseGlobal(browseButton);
    GUI::CWidgetLayoutCell pathCell(&pathField, 0, 0, 0, ELayoutType::Vertical);
    GUI::CWidgetLayoutCell browseCell(&browseButton, 0, 0, 0, ELayoutType::Vertical);
    pathRow.AddChild(&pathCell, centred, 0);
    pathRow.AddChild(&browseCell, centred, 0);
    main.AddChild(&pathRow, left, 0);

    CGroupLayoutCell rateRow(Core::C2DSize(0, 0), 0, 0, 5, ELayoutType::Horizontal);
    rateRow.SetHorizontalFit(true);
    rateRow.SetVerticalFit(true);
    GUI::CLightWidgetLayoutCell rateLabelCell(&rateLabel, 0, 0, 0, ELayoutType::Vertical);
    GUI::CLightWidgetLayoutCell unitLabelCell(&unitLabel, 0, 0, 0, ELayoutType::Vertical);
    std::unique_ptr<GUI::CWidgetLayoutCell> rateCell;
    if (rateField != nullptr) {
        rateField->CreateInWidget(content);
        rateField->SetVisible(true);
        rateField->SetSize(Core::C2DSize(35, rateField->GetSize().height));
        root.AddChild(&rateLabel, false);
        root.AddChild(&unitLabel, false);
        rateCell = std::make_unique<GUI::CWidgetLayoutCell>(rateField.get(), 0, 0, 0, ELayoutType::Vertical);
        rateRow.AddChild(&rateLabelCell, centred, 0);
        rateRow.AddChild(rateCell.get(), centred, 0);
        rateRow.AddChild(&unitLabelCell, centred, 0);
        main.AddChild(&rateRow, left, 0);
    }

    main.UpdateSize();
    main.Layout(Core::C2DPoint(0, 0), Core::C2DPoint(0, 0));
    content.SetSize(main.GetSize());
    main.Clear();
    useGlobalRow.Clear();
    pathRow.Clear();
    rateRow.Clear();
    return true;
}

void CGeneralSettingsPane::OnDestroy(const GUI::IEvent& event)
{
    if (useGlobalLink != nullptr)
        useGlobalLink->Disconnect();
    if (useGlobalLink != nullptr && useGlobalView != nullptr)
        useGlobalLink->AddSource(useGlobalView.get());
    enabledViews.clear();
    root.RemoveAllChildren();
    SetContent(nullptr, 0);
    CWidgetEventsTarget::OnDestroy(event);
}

void CGeneralSettingsPane::Browse()
{
    GUI::Dialogs::CFileOpenDialog dialog;
    dialog.AddFilter("Skin Files (*.xml)", "*.xml");
    const char* current = pathField.GetCaptureValue()->GetValue();
    if (current != nullptr && *current != '\0' && System::FileExists(current))
        dialog.SetFileName(current);
    char* chosen = nullptr;
    if (dialog.Run(static_cast<GUI::IWidget*>(this), &chosen) && chosen != nullptr)
        pathField.GetCaptureValue()->SetValue(chosen);
    delete[] chosen;
}

} // namespace Pellit::Audio::Plugin
