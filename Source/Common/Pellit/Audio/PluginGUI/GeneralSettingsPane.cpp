/*
 * Builds the pane from native widgets that edit the lent values through parameter views. The
 * constructor makes the widgets and the optional views once, while OnCreate arranges them and
 * links the path controls to the global skin choice each time a window is made. OnDestroy takes
 * the links and the arrangement down again, so that a later OnCreate starts from the same state.
 * The link and the widgets hold plain pointers or references to the views, which is why
 * disconnecting comes before deleting throughout.
 */
#include "Common/Pellit/Audio/PluginGUI/GeneralSettingsPane.h"

#include <string>

#include "Common/Pellit/GUI/Dialogs/DialogCells.h"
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
using GUI::Dialogs::CDialogCells;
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

// The caller owns the result. The view keeps only a pointer to the control, so the control must
// outlive it.
CEnabledStateView* MakeEnabledStateView(Core::IEnable& control)
{
    return new CEnabledStateView(CEnableAccess{&control}, &control.GetEventProvider(),
                                 CParamInfo(ParamTypeBoolean, 0.0, 1.0, 0.0));
}

// The qualified call picks the scroll pane's own events target instead of the override in this
// class, so events handled here can still be passed on to the pane.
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
        // Reversed, so a ticked box (1) writes 0 to the enabled state of the targets and an
        // unticked one (0) writes 1.
        useGlobalLink->SetReverse(true);
        useGlobalView.reset(MakeValueView(*useGlobalSkin, CParamInfo(ParamTypeBoolean, 0.0, 1.0, 0.0)));
        useGlobalLink->AddSource(useGlobalView.get());
        useGlobalCheckBox = std::make_unique<DataModel::GUIWidgets::CGUISysParamCheckBox>(*useGlobalView);
    }
    if (refreshRate != nullptr) {
        // The rate runs from 1 to 500 with 20 as default, and is shown without decimals: 59.6
        // reads as "60".
        rateView.reset(MakeValueView(*refreshRate,
                                     CParamInfo(ParamTypeReal, 1.0, 500.0, 20.0, nullptr, nullptr, nullptr,
                                                new DataModel::Objects::CParamValueToText("%.0f", false, "{value}"))));
        rateField = std::make_unique<DataModel::GUIWidgets::CGUISysParamTextEditBox>(*rateView);
        // The edit box has a formatter of its own, set here to the same format as the parameter's
        // text.
        rateField->GetControl().GetFormatter().SetFormat("%.0f");
        rateField->GetControl().GetFormatter().SetTemplate("{value}");
    }
}

CGeneralSettingsPane::~CGeneralSettingsPane()
{
    browseButton.GetClickEventProvider().RemoveNotify(&browseCommand);
    // The views are destroyed before the link, being declared after it, so the link must let go of
    // them first.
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
    // The list owns the view because the link is given only a raw pointer; it has to stay there
    // until the link is disconnected.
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

    GUI::Dialogs::CDialogCells cells(content, root);
    // The cells serve this one arrangement and go when the function returns; the widgets keep the
    // places they were given.
    CGroupLayoutCell main(Core::C2DSize(0, 0), 15, 5, 5, ELayoutType::Vertical);
    const CLayoutOptions left = LeftAligned();
    const CLayoutOptions centred;
    if (useGlobalCheckBox != nullptr) {
        CGroupLayoutCell* row = CDialogCells::Row(5);
        row->AddChild(cells.Show(*useGlobalCheckBox), centred, 1);
        row->AddChild(cells.Show(useGlobalLabel), centred, 1);
        main.AddChild(row, left, 1);
    }
    main.AddChild(CDialogCells::Gap(), centred, 1);
    main.AddChild(cells.Show(pathLabel), left, 1);

    CGroupLayoutCell* pathRow = CDialogCells::Row(10);
    pathField.SetSize(Core::C2DSize(450, 20));
    pathRow->AddChild(cells.Show(pathField), centred, 1);
    pathRow->AddChild(cells.Show(browseButton), centred, 1);
    // Linked on every creation, since OnDestroy drops these views. Without a global skin choice
    // the calls do nothing and both controls stay as they are.
    LinkToUseGlobal(pathField);
    LinkToUseGlobal(browseButton);
    main.AddChild(pathRow, left, 1);

    if (rateField != nullptr) {
        CGroupLayoutCell* row = CDialogCells::Row(5);
        row->AddChild(cells.Show(rateLabel), centred, 1);
        GUI::CWidgetLayoutCell* rateCell = cells.Show(*rateField);
        // The field keeps the height it was created with.
        rateField->SetSize(Core::C2DSize(35, rateField->GetSize().height));
        row->AddChild(rateCell, centred, 1);
        row->AddChild(cells.Show(unitLabel), centred, 1);
        main.AddChild(row, left, 1);
    }

    // The order matters: the rows are measured, then placed, and only then is the total size known
    // that the scrolled content takes.
    main.UpdateSize();
    main.Layout(Core::C2DPoint(0, 0), Core::C2DPoint(0, 0));
    content.SetSize(main.GetSize());
    return true;
}

void CGeneralSettingsPane::OnDestroy(const GUI::IEvent& event)
{
    if (useGlobalLink != nullptr)
        useGlobalLink->Disconnect();
    // The source goes back right after the disconnect, because the next OnCreate adds only the
    // targets.
    if (useGlobalLink != nullptr && useGlobalView != nullptr)
        useGlobalLink->AddSource(useGlobalView.get());
    // Deleted only now that the link no longer points to them.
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
    // A path that is empty or names no existing file is not preset, so the chooser then starts
    // without a file name.
    if (current != nullptr && *current != '\0' && System::FileExists(current))
        dialog.SetFileName(current);
    char* chosen = nullptr;
    if (dialog.Run(static_cast<GUI::IWidget*>(this), &chosen) && chosen != nullptr)
        pathField.GetCaptureValue()->SetValue(chosen);
    // The chosen path is an array this method must free. After a cancelled choice the pointer may
    // still be null, which delete[] accepts.
    delete[] chosen;
}

} // namespace Pellit::Audio::Plugin
