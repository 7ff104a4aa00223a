/*
 * Builds the settings grid out of controls bound to parameter views, and joins the views by links,
 * so that values travel without a handler per control. An edit goes from the control through its
 * view into the setting; a master's value goes through its link into that column's view in each
 * row; a learned channel or number goes from the last message into the same views. OnCreate makes
 * all of this and Clear takes it apart. The pane's lists own the controls, views, helpers and
 * links, while the layout cells serve only during OnCreate. Because the objects point at each
 * other, the order in Clear matters as much as the order of creation.
 */
#include "Common/Pellit/Audio/PluginGUI/MIDICCSettingsPane.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <type_traits>

#include "Common/Pellit/Audio/PluginGUI/MIDICCSettingViews.h"
#include "Common/Pellit/DataModel/Capture/ConstCaptureValueWrapper.h"
#include "Common/Pellit/DataModel/GUIWidgets/NativeParamWidgets.h"
#include "Common/Pellit/DataModel/GUIWidgets/NativeTextWidgets.h"
#include "Common/Pellit/DataModel/GUIWidgets/ParamTextControl.h"
#include "Common/Pellit/DataModel/Objects/CaptureParam.h"
#include "Common/Pellit/GUI/Dialogs/DialogCells.h"
#include "Common/Pellit/GUI/LightWidgets/TextLightWidget.h"
#include "Common/Pellit/Graphics/Drawers.h"
#include "Common/Pellit/Layout/GroupLayoutCell.h"
#include "Common/Pellit/Layout/LayoutOptions.h"
#include "Common/Pellit/Layout/TableLayoutCell.h"
#include "Common/Pellit/Layout/WidgetLayoutCells.h"
#include "Common/Pellit/Math/ConstantFunction.h"
#include "Platform/Paint/WinPaint.h"
#include "Platform/User/WinUser.h"

namespace Pellit::Audio::Plugin {

using DataModel::Objects::CCaptureParam;
using DataModel::Objects::CMultipleCaptureParamLink;
using DataModel::Objects::CParamInfo;
using DataModel::Objects::IConstParamInfo;
using DataModel::Objects::ParamTypeBoolean;
using DataModel::Objects::ParamTypeInteger;
using Layout::Aligned;
using Layout::CGroupLayoutCell;
using Layout::CLayoutOptions;
using Layout::CTableLayoutCell;
using Layout::ELayoutType;

using MIDICCSettingViews::Describe;
using MIDICCSettingViews::kLastCurve;
using MIDICCSettingViews::MakeSettingView;

namespace {

using CMessageView = DataModel::TConstCaptureValueWrapper<IConstMIDICCMessage, IConstParamInfo, CParamInfo, int32_t>;
using CLinkEnabledView = DataModel::TCaptureValueWrapper<Core::IEnable, IConstParamInfo, CParamInfo, bool>;

// A check box does not hand its stored caption to the window it creates: the caption follows creation.
class CLearnBox : public DataModel::GUIWidgets::CGUISysParamCheckBox
{
public:
    using CGUISysParamCheckBox::CGUISysParamCheckBox;
    // GUI thread.
    bool CreateInWidget(GUI::IWidget& parent) override
    {
        if (!CGUISysParamCheckBox::CreateInWidget(parent))
            return false;
        SetText("Learn");
        return true;
    }
};

// A setting's curve as the index of the list item that shows it: the curve itself for inputs, the list
// reversed ("Slow 5" first) for outputs.
class CCurveItem : public virtual Core::IDestroy
{
public:
    CCurveItem(IMIDICCSetting& setting, bool reversed) : setting(setting), reversed(reversed) {}
    // With 13 curves, a reversed list shows curve 0 ("Fast 5") at item 12 and curve 12 ("Slow 5")
    // at item 0. Item 6 is "Linear" in both directions.
    int32_t Get() const { return reversed ? kLastCurve - setting.GetCurve() : setting.GetCurve(); }
    // The mirror is its own inverse, so the same subtraction leads back: reversed item 2 stores
    // curve 10, which Get reports as item 2 again.
    void Set(int32_t item) { setting.SetCurve(reversed ? kLastCurve - item : item); }

private:
    // Borrowed from the pane's settings. The item itself is owned by the pane's helpers and must
    // outlive the view that calls it.
    IMIDICCSetting& setting;
    bool reversed;
};
using CCurveView = DataModel::TCaptureValueWrapper<CCurveItem, IConstParamInfo, CParamInfo, int32_t>;

// A parameter that holds its own value instead of reading one from a setting. It serves the
// masters and also the learn buttons, whose state is not part of any setting. The caller takes
// ownership, here by passing it to Keep.
CCaptureParam* NewMaster(int32_t type, double min, double max, double value)
{
    auto* master = new CCaptureParam();
    master->GetParamInfo().CopyFrom(Describe(type, min, max, value));
    master->SetValue(value);
    return master;
}

double MinOf(const IConstParamInfo& info) { return info.GetMin(); }

} // namespace

// The events target is fetched with a qualified call because the pane overrides GetEventsTarget to
// return its own target, the very object being constructed here.
CMIDICCSettingsPane::CMIDICCSettingsPane(IConstMIDICCMessage& lastMessage,
                                         const std::vector<const IConstParamInfo*>& parameters,
                                         Containers::IVector<IMIDICCSetting>& settings, Core::TIValue<bool>* useGlobal)
    : CWidgetEventsTarget(CScrollablePane::GetEventsTarget()),
      lastMessage(lastMessage),
      parameters(parameters),
      settings(settings),
      useGlobal(useGlobal),
      root(new Graphics::CColorDrawer(Graphics::CColor::FromColorRef(GetSysColor(COLOR_BTNFACE)), true), 1),
      regularFont(Graphics::GetDefaultFont()),
      headerFont(Graphics::GetDefaultFont()),
      allParametersFont(Graphics::GetDefaultFont())
{
    regularFont.SetHeight(14);
    headerFont.SetHeight(14);
    headerFont.SetWeight(700);
    allParametersFont.SetHeight(14);
    allParametersFont.SetWeight(700);
    allParametersFont.SetItalic(true);
    SetHorizontalStep(5);
    SetVerticalStep(20);
}

// Needed besides OnDestroy for a pane that goes without that event. After an OnDestroy the lists
// are already empty and the loops do nothing.
CMIDICCSettingsPane::~CMIDICCSettingsPane() { Clear(); }

int32_t CMIDICCSettingsPane::GetRowCount() const
{
    // Keeps a row index valid in both lists: 5 settings with 3 descriptions give 3 rows, and so do
    // 3 settings with 5 descriptions.
    return std::min(settings.GetCount(), static_cast<int32_t>(parameters.size()));
}

DataModel::Objects::ICaptureParam* CMIDICCSettingsPane::GetMaster(const char* column) const
{
    // Names are compared by text, so the caller need not pass the same literal. A null or unknown
    // column falls through to null, as does "Autom." on an input pane.
    for (const auto& [name, master] : masters)
        if (column != nullptr && std::strcmp(name, column) == 0)
            return master;
    return nullptr;
}

DataModel::Objects::ICaptureParam* CMIDICCSettingsPane::GetLearn(int32_t row) const
{
    // Before creation and after Clear the list is empty, so every row gives null.
    return row >= 0 && row < static_cast<int32_t>(learns.size()) ? learns[static_cast<size_t>(row)] : nullptr;
}

// Takes ownership and hands back the same pointer with its concrete type, so a view can be made,
// stored and wired in one expression. The object lives until Clear.
template <class P>
P* CMIDICCSettingsPane::Keep(P* param)
{
    params.emplace_back(param);
    return param;
}

// The pane owns the link, and the caller has to enable it. onlyOnChange is true for the links that
// answer a change (the masters and the exclusive learn link) and false for those that carry a
// state on (the use-global box and a row's learn button).
CMultipleCaptureParamLink* CMIDICCSettingsPane::NewGroupLink(bool onlyOnChange)
{
    auto* link = new CMultipleCaptureParamLink();
    link->SetCombiningFunction(&CMultipleCaptureParamLink::Max);
    link->SetTriggerOnModify(onlyOnChange);
    groupLinks.emplace_back(link);
    return link;
}

// The link's target is not the control but a view of its enabled state, which the pane keeps with
// the other parameters. Without a use-global box there is no link, and the control is left as it
// is.
void CMIDICCSettingsPane::LinkToUseGlobal(Core::IEnable& control)
{
    if (useGlobalLink == nullptr)
        return;
    useGlobalLink->AddTarget(Keep(MakeEnabledStateView(control)));
}

void CMIDICCSettingsPane::Clear()
{
    // The views of the enabled states listen to the controls and the learn links, which use other views:
    // every view lets go of what it watches before anything goes.
    for (auto& param : params)
        if (auto* view = dynamic_cast<Core::IDisconnect*>(param.get()))
            view->Disconnect();
    // Held outside params, so the loop above does not reach it.
    if (useGlobalView != nullptr)
        useGlobalView->Disconnect();
    // Switched off before the ends are taken away, so that no value is copied through a
    // half-detached link.
    for (auto& link : learnLinks) {
        link->SetEnabled(false);
        link->SetSource(nullptr);
        link->SetTarget(nullptr);
    }
    for (auto& link : groupLinks) {
        link->SetEnabled(false);
        link->Disconnect();
    }
    // The links go before the parameters they connected.
    learnLinks.clear();
    groupLinks.clear();
    // Pointed into groupLinks, which has just been emptied.
    useGlobalLink = nullptr;
    // The adapter and the root let go of the grid's widgets before the lists below delete them.
    content.ReleaseContent();
    root.RemoveAllChildren();
    widgets.clear();
    lightWidgets.clear();
    // These two hold plain pointers into params and must not outlast it.
    masters.clear();
    learns.clear();
    useGlobalView.reset();
    params.clear();
    // Last, because a curve view in params works through its CCurveItem in this list.
    helpers.clear();
}

void CMIDICCSettingsPane::OnDestroy(const GUI::IEvent& event)
{
    // The grid goes with the window while the lent settings keep their values; a later OnCreate
    // builds it afresh.
    Clear();
    SetContent(nullptr, 0);
    CWidgetEventsTarget::OnDestroy(event);
}

bool CMIDICCSettingsPane::OnCreate(const GUI::IWindowCreateEvent& event)
{
    if (!CWidgetEventsTarget::OnCreate(event))
        return false;
    // Starts from empty lists, so that a second creation does not add its rows to those of the
    // first.
    Clear();
    const double channelMin = isOutput ? 1.0 : 0.0;

    // What "Learn" copies: the last message's channel and controller number.
    auto* messageChannel = Keep(new CMessageView(&lastMessage, &IConstMIDICCMessage::GetChannel,
                                                 &lastMessage.GetChangedEvents(), nullptr, nullptr));
    messageChannel->GetInfoObject().CopyFrom(Describe(ParamTypeInteger, channelMin, 16.0, channelMin));
    auto* messageNumber = Keep(new CMessageView(&lastMessage, &IConstMIDICCMessage::GetNumber,
                                                &lastMessage.GetChangedEvents(), nullptr, nullptr));
    messageNumber->GetInfoObject().CopyFrom(Describe(ParamTypeInteger, 0.0, 127.0, 0.0));

    // Turning one "Learn" on turns every other off.
    CMultipleCaptureParamLink* exclusive = NewGroupLink(true);
    // Whatever value a source has, the targets are given 0. Each row's learn parameter joins this
    // link both as source and as target.
    exclusive->SetResponseCurve(new Math::CConstantFunction(0.0), true);
    exclusive->SetEnabled(true);

    content.CreateInWidget(*this);
    content.SetVisible(true);
    SetContent(&content, 0);
    CGroupLayoutCell main(Core::C2DSize(0, 0), 15, 5, 15, ELayoutType::Vertical);
    main.SetHorizontalFit(true);
    main.SetVerticalFit(true);
    const CLayoutOptions centred;
    const CLayoutOptions left = Aligned(Core::Align::EHAlign::Left, Core::Align::EVAlign::Center);
    const CLayoutOptions top = Aligned(Core::Align::EHAlign::Center, Core::Align::EVAlign::Top);
    const CLayoutOptions right = Aligned(Core::Align::EHAlign::Right, Core::Align::EVAlign::Center);

    // Controls placed through this helper end up in the pane's widgets list in the order made. The
    // loops that tie controls to the use-global box rely on that order.
    GUI::Dialogs::CDialogCells cells(content, root, widgets, lightWidgets);
    auto label = [&](const char* text, const Graphics::IFont* font) { return cells.Label(text, font); };
    auto place = [&](GUI::CWidget* widget, const Core::C2DSize& size) { return cells.Place(widget, size); };
    auto gap = [] { return GUI::Dialogs::CDialogCells::Gap(); };
    auto checkBox = [&](CParam& param) {
        return place(new DataModel::GUIWidgets::CGUISysParamCheckBox(param), Core::C2DSize());
    };
    auto editBox = [&](CParam& param) {
        return place(new DataModel::GUIWidgets::CGUISysParamTextEditBox(param), Core::C2DSize(30, 20));
    };
    auto curveList = [&](CParam& param) {
        auto* list = new DataModel::GUIWidgets::CGUISysParamDropDownList(param, false);
        GUI::CWidgetLayoutCell* cell = place(list, Core::C2DSize(72, 22));
        list->SetFont(regularFont);
        MIDICCSettingViews::AddCurveNames(*list, isOutput);
        // The names are added after the list was bound to its parameter, so the selection has to
        // be read again once there are items to select.
        list->UpdateFromParam();
        return cell;
    };

    useGlobalLink = NewGroupLink(false);
    useGlobalLink->SetEnabled(true);
    // Reversed, because the box disables: checked, its 1 reaches the enabled states as 0;
    // unchecked, its 0 reaches them as 1.
    useGlobalLink->SetReverse(true);
    CGroupLayoutCell useGlobalRow(Core::C2DSize(0, 0), 0, 0, 5, ELayoutType::Horizontal);
    if (useGlobal != nullptr) {
        useGlobalView.reset(MakeValueView(*useGlobal, CParamInfo(ParamTypeBoolean, 0.0, 1.0, 0.0)));
        useGlobalLink->AddSource(useGlobalView.get());
        // This box must be the first control made: the loop after the masters skips exactly one
        // widget to avoid disabling the box by its own value.
        useGlobalRow.AddChild(checkBox(*useGlobalView), centred, 1);
        useGlobalRow.AddChild(label("Use global setting", nullptr), centred, 1);
        main.AddChild(&useGlobalRow, left, 0);
    } else {
        // The link object stays in groupLinks without a source; the null pointer tells
        // LinkToUseGlobal to do nothing.
        useGlobalLink = nullptr;
    }

    // Cells fall into columns purely by their order in the row: 12 for outputs, 11 for inputs,
    // which lack "Autom.". A new column therefore needs a cell in the headers, in the masters' row
    // and in every parameter row.
    CTableLayoutCell table(0, 0, 0, 0, 10, 5);
    auto header = [&](const char* first, const char* second) {
        auto* group = GUI::Dialogs::CDialogCells::Column(0);
        group->AddChild(label(first, &headerFont), centred, 1);
        if (second != nullptr)
            group->AddChild(label(second, &headerFont), centred, 1);
        table.AddChild(group, top, 1);
    };
    table.AddRow(CTableLayoutCell::CRowOptions());
    header("Parameter Name", nullptr);
    table.AddChild(gap(), centred, 1);
    if (isOutput)
        header("Enable", "Autom.");
    header("Enable", "MIDI");
    header("Channel", isOutput ? "(1-16)" : "(0-16)");
    header("CC", "(0-127)");
    // These stand above the learn button and the two gaps that follow it in each row.
    for (int i = 0; i < 3; ++i)
        table.AddChild(gap(), centred, 1);
    header("Control", "Response");
    header("Control", "Min");
    header("Control", "Max");

    table.AddRow(CTableLayoutCell::CRowOptions());
    table.AddChild(gap(), centred, 1);

    // The masters: each sets its column in every row when it changes.
    table.AddRow(CTableLayoutCell::CRowOptions());
    table.AddChild(label("All Parameters ", &allParametersFont), left, 1);
    table.AddChild(gap(), centred, 1);
    // Stores the parameter, lists it for GetMaster and gives it a link of its own. The link is
    // returned through the reference, and the rows add their views to it as targets: typing 5 into
    // the "Channel" master then sets channel 5 in every row.
    auto master = [&](const char* column, CCaptureParam* param, CMultipleCaptureParamLink*& link) {
        Keep(param);
        masters.emplace_back(column, param);
        link = NewGroupLink(true);
        link->AddSource(param);
        link->SetEnabled(true);
        return param;
    };
    // Stays null on an input pane; the rows touch it only under the same isOutput test that
    // creates it.
    CMultipleCaptureParamLink* automationLink = nullptr;
    CMultipleCaptureParamLink* midiLink = nullptr;
    CMultipleCaptureParamLink* channelLink = nullptr;
    CMultipleCaptureParamLink* curveLink = nullptr;
    if (isOutput)
        table.AddChild(checkBox(*master("Autom.", NewMaster(ParamTypeBoolean, 0, 1, 0), automationLink)), centred, 1);
    table.AddChild(checkBox(*master("MIDI", NewMaster(ParamTypeBoolean, 0, 1, 0), midiLink)), centred, 1);
    table.AddChild(editBox(*master("Channel", NewMaster(ParamTypeInteger, channelMin, 16, channelMin), channelLink)),
                   centred, 1);
    // Fills the places of the controller number, the learn button and its two gaps, which have no
    // master.
    for (int i = 0; i < 4; ++i)
        table.AddChild(gap(), centred, 1);
    // Starts at "Linear" on both kinds of pane, since 12 - 6 is 6 again.
    table.AddChild(curveList(*master("Response", NewMaster(ParamTypeInteger, 0, kLastCurve, 6), curveLink)), centred,
                   1);
    // Every master, not the use-global box itself.
    for (auto it = std::next(widgets.begin(), useGlobal != nullptr ? 1 : 0); it != widgets.end(); ++it)
        LinkToUseGlobal(**it);

    CTableLayoutCell::CRowOptions spacer;
    spacer.fixedHeight = 5;
    table.AddRow(spacer);
    table.AddChild(gap(), centred, 1);

    const int32_t rows = GetRowCount();
    for (int32_t i = 0; i < rows; ++i) {
        IMIDICCSetting& setting = *settings.GetItem(i);
        const IConstParamInfo& info = *parameters[static_cast<size_t>(i)];
        // Remembers how many controls exist so far, so that the loop at the row's end ties only
        // this row's controls to the use-global box and none twice.
        const size_t rowStart = widgets.size();
        table.AddRow(CTableLayoutCell::CRowOptions());

        // Made without targets, as the row's channel and number views do not exist yet; they are
        // set below.
        auto* channelLearn = new DataModel::Objects::CCaptureParamLink(messageChannel, nullptr);
        auto* numberLearn = new DataModel::Objects::CCaptureParamLink(messageNumber, nullptr);
        learnLinks.emplace_back(channelLearn);
        learnLinks.emplace_back(numberLearn);
        // Presents a link's on/off state as a parameter, which lets the learn button switch the
        // copying through an ordinary link.
        auto* channelLearnOn = Keep(MakeEnabledStateView(*channelLearn));
        auto* numberLearnOn = Keep(MakeEnabledStateView(*numberLearn));

        // A missing name becomes an empty text, because it is also used to build the names of the
        // two bounds.
        const char* name = info.GetName() != nullptr ? info.GetName() : "";
        table.AddChild(label(name, &regularFont), left, 1);
        table.AddChild(gap(), centred, 1);
        auto field = [&](auto getter, auto setter, const CParamInfo& description) {
            return Keep(MakeSettingView(setting, getter, setter, description));
        };
        if (isOutput) {
            auto* automation = field(&IMIDICCSetting::IsAutomationEnabled, &IMIDICCSetting::SetAutomationEnabled,
                                     Describe(ParamTypeBoolean, 0, 1, 0));
            automationLink->AddTarget(automation);
            table.AddChild(checkBox(*automation), centred, 1);
        }
        auto* midi =
            field(&IMIDICCSetting::IsMIDIEnabled, &IMIDICCSetting::SetMIDIEnabled, Describe(ParamTypeBoolean, 0, 1, 0));
        midiLink->AddTarget(midi);
        table.AddChild(checkBox(*midi), centred, 1);
        auto* channel = field(&IMIDICCSetting::GetChannel, &IMIDICCSetting::SetChannel,
                              Describe(ParamTypeInteger, channelMin, 16, channelMin));
        // The learned channel enters through the view the edit box uses, so it is written to the
        // setting just as a typed one is.
        channelLearn->SetTarget(channel);
        channelLink->AddTarget(channel);
        table.AddChild(editBox(*channel), centred, 1);
        auto* number =
            field(&IMIDICCSetting::GetNumber, &IMIDICCSetting::SetNumber, Describe(ParamTypeInteger, 0, 127, 65));
        numberLearn->SetTarget(number);
        table.AddChild(editBox(*number), centred, 1);

        auto* learn = Keep(NewMaster(ParamTypeBoolean, 0, 1, 0));
        learns.push_back(learn);
        exclusive->AddSource(learn);
        exclusive->AddTarget(learn);
        // Carries the button's state to both copy links at once. If row 1 is learning and row 2's
        // button is pressed, the exclusive link sets row 1's parameter to 0, and this link of row
        // 1 then stops its copying.
        CMultipleCaptureParamLink* rowLearn = NewGroupLink(false);
        rowLearn->AddSource(learn);
        rowLearn->AddTarget(channelLearnOn);
        rowLearn->AddTarget(numberLearnOn);
        rowLearn->SetEnabled(true);
        auto* learnBox = new CLearnBox(*learn);
        learnBox->SetPushLike(true);
        table.AddChild(place(learnBox, Core::C2DSize(60, 25)), centred, 1);
        table.AddChild(gap(), centred, 1);
        table.AddChild(gap(), centred, 1);

        // The drop-down works with item positions, not curve numbers, so the view goes through a
        // CCurveItem. The item has no events of its own, which is why the view listens to the
        // setting's.
        auto* curveItem = new CCurveItem(setting, isOutput);
        helpers.emplace_back(curveItem);
        auto* curve = Keep(new CCurveView(curveItem, &CCurveItem::Get, &CCurveItem::Set, nullptr, nullptr,
                                          &setting.GetEventProvider(), nullptr, nullptr));
        curve->GetInfoObject().CopyFrom(Describe(ParamTypeInteger, 0, kLastCurve, 6));
        // The master's list has the same order as the rows' lists, so the item index passes over
        // unchanged. On an output pane, choosing "Slow 5" in the master sends item 0, and each
        // row's CCurveItem stores curve 12.
        curveLink->AddTarget(curve);
        table.AddChild(curveList(*curve), centred, 1);

        const std::string unit = info.GetUnit() != nullptr ? info.GetUnit() : "";
        // Minimum first, to match the order of the headers.
        for (bool isMax : {false, true}) {
            // Copied from the parameter's own description, so a bound is shown in the parameter's
            // range and text form. Only name and default differ: for a parameter from -60 to 12,
            // "Min" defaults to -60 and "Max" to 12.
            CParamInfo description(info);
            description.SetName(((isMax ? "Max " : "Min ") + std::string(name)).c_str());
            description.SetDefault(isMax ? info.GetMax() : MinOf(info));
            auto* bound = isMax ? field(&IMIDICCSetting::GetMax, &IMIDICCSetting::SetMax, description)
                                : field(&IMIDICCSetting::GetMin, &IMIDICCSetting::SetMin, description);
            auto* text = new DataModel::GUIWidgets::CGUIParamTextControl(*bound, true);
            // The separate template avoids a trailing space when there is no unit.
            text->GetViewer().GetFormatter().SetTemplate(unit.empty() ? "{text_value}" : "{text_value} {unit}");
            text->GetViewer().GetFormatter().SetValueSuffix(true);
            Graphics::CTextDrawer& drawer = text->GetDrawer().GetTextDrawer();
            drawer.SetFont(regularFont);
            Graphics::CTextFormat format;
            format.horizontalAlignment = 2;
            drawer.SetTextFormat(format);
            drawer.SetAutoSize(false, false);
            // The width is fixed, so the height is measured for that width, after the font and
            // format it depends on have been set.
            text->GetDrawer().SetSize(Core::C2DSize(70, drawer.MeasureText(70).height));
            text->SetPixelRange(100);
            cells.Adopt(text);
            // A light widget is not in the widgets list, so the loop at the row's end would miss
            // it.
            LinkToUseGlobal(*text);
            table.AddChild(GUI::Dialogs::CDialogCells::Light(*text), right, 1);
        }
        for (auto it = std::next(widgets.begin(), static_cast<std::ptrdiff_t>(rowStart)); it != widgets.end(); ++it)
            LinkToUseGlobal(**it);
    }
    main.AddChild(&table, centred, 0);

    // The sizes must be known before the cells are laid out, and the content then takes the total
    // as its own size.
    main.UpdateSize();
    main.Layout(Core::C2DPoint(0, 0), Core::C2DPoint(0, 0));
    content.SetSize(main.GetSize());
    // The table and the use-global row are locals declared after main and are destroyed before it,
    // so main has to drop its pointers to them while they still exist.
    main.Clear();
    useGlobalRow.Clear();
    // Comes after the content has its final size, which the scroll range depends on.
    FitScrollBars();
    return true;
}

} // namespace Pellit::Audio::Plugin
