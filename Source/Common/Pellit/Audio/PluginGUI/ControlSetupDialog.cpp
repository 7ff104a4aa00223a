/*
 * Shows a small window for editing how one parameter is driven by MIDI control changes and, for
 * outputs, automation. The constructor wraps the properties of the setting as named parameters in
 * a model, and OnCreate builds two table rows, headings above and controls below, looking the
 * parameters up by name. The controls edit through these views, so there is no separate step that
 * copies values back. The model lasts as long as the dialog, while the controls last as long as
 * its window: Clear drops them when the window is destroyed, before a new one is filled and in the
 * destructor.
 */
#include "Common/Pellit/Audio/PluginGUI/ControlSetupDialog.h"

#include <cstring>
#include <type_traits>

#include "Common/Pellit/Audio/PluginGUI/MIDICCSettingViews.h"
#include "Common/Pellit/GUI/Dialogs/DialogCells.h"
#include "Common/Pellit/DataModel/Capture/CaptureValueWrapper.h"
#include "Common/Pellit/DataModel/GUIWidgets/NativeParamWidgets.h"
#include "Common/Pellit/DataModel/GUIWidgets/NativeTextWidgets.h"
#include "Common/Pellit/GUI/LightWidgets/TextLightWidget.h"
#include "Common/Pellit/Graphics/Cursor.h"
#include "Common/Pellit/Graphics/Drawers.h"
#include "Common/Pellit/Layout/GroupLayoutCell.h"
#include "Common/Pellit/Layout/LayoutOptions.h"
#include "Common/Pellit/Layout/TableLayoutCell.h"
#include "Common/Pellit/Layout/WidgetLayoutCells.h"
#include "Platform/Paint/WinPaint.h"
#include "Platform/User/WinUser.h"

namespace Pellit::Audio::Plugin {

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

// The standard cursor kind of the up-down resize arrow.
constexpr int32_t kSizeNorthSouthCursor = 7;

using CLearnView = DataModel::TCaptureValueWrapper<CMIDILearner, IConstParamInfo, CParamInfo, bool>;

} // namespace

// The setting, source, parameter and gesture come in by reference, and the views and the learner
// go on using the setting, so it has to outlive the dialog.
CGUIControlSetupDialog::CGUIControlSetupDialog(IMIDICCSetting& setting, IConstMIDICCMessage& source,
                                               const IConstParamInfo& parameter, Core::ICapture& gesture, bool output)
    : CWidgetEventsTarget(&CWindow::GetEventsTarget()),
      parameter(parameter),
      gesture(gesture),
      isOutput(output),
      learner(source, setting, false),
      root(new Graphics::CColorDrawer(Graphics::CColor::FromColorRef(GetSysColor(COLOR_BTNFACE)), true), 1),
      regularFont(Graphics::GetDefaultFont()),
      boldFont(Graphics::GetDefaultFont())
{
    regularFont.SetHeight(14);
    boldFont.SetHeight(14);
    boldFont.SetWeight(700);
    // An output has channels 1 to 16 and an input 0 to 16; the heading in OnCreate shows the same
    // ranges and must change with them.
    const double channelMin = output ? 1.0 : 0.0;
    // The parameter exists for outputs only, and OnCreate adds its column under the same
    // condition.
    if (output)
        AddParam("automationEnabled",
                 MakeSettingView(setting, &IMIDICCSetting::IsAutomationEnabled, &IMIDICCSetting::SetAutomationEnabled,
                                 Describe(ParamTypeBoolean, 0, 1, 0)));
    AddParam("midiEnabled", MakeSettingView(setting, &IMIDICCSetting::IsMIDIEnabled, &IMIDICCSetting::SetMIDIEnabled,
                                            Describe(ParamTypeBoolean, 0, 1, 0)));
    AddParam("channel", MakeSettingView(setting, &IMIDICCSetting::GetChannel, &IMIDICCSetting::SetChannel,
                                        Describe(ParamTypeInteger, channelMin, 16, channelMin)));
    AddParam("number", MakeSettingView(setting, &IMIDICCSetting::GetNumber, &IMIDICCSetting::SetNumber,
                                       Describe(ParamTypeInteger, 0, 127, 65)));
    AddParam("curve", MakeSettingView(setting, &IMIDICCSetting::GetCurve, &IMIDICCSetting::SetCurve,
                                      Describe(ParamTypeInteger, 0, kLastCurve, 6)));
    for (bool isMax : {false, true}) {
        // Both limits start from a copy of the edited parameter's description and differ in their
        // default: for a parameter from 0 to 10, "min" defaults to 0 and "max" to 10.
        CParamInfo description(parameter);
        description.SetDefault(isMax ? parameter.GetMax() : parameter.GetMin());
        AddParam(isMax ? "max" : "min",
                 isMax ? MakeSettingView(setting, &IMIDICCSetting::GetMax, &IMIDICCSetting::SetMax, description)
                       : MakeSettingView(setting, &IMIDICCSetting::GetMin, &IMIDICCSetting::SetMin, description));
    }
    // Unlike the others, this view wraps the learner and not the setting, and it is given the
    // learner's event provider as well.
    auto* learn = new CLearnView(&learner, &CMIDILearner::IsEnabled, &CMIDILearner::SetEnabled, nullptr, nullptr,
                                 &learner.GetEventProvider(), nullptr, nullptr);
    learn->GetInfoObject().CopyFrom(Describe(ParamTypeBoolean, 0, 1, 0));
    AddParam("learn", learn);
    SetCloseOnEscape(true);
}

CGUIControlSetupDialog::~CGUIControlSetupDialog()
{
    // Destroyed here, while the members that OnDestroy uses still exist. Clear then covers a
    // dialog without a window; after OnDestroy it finds empty lists and does nothing more.
    Destroy();
    Clear();
}

// The model takes ownership of the parameter, so callers pass a newly created one and do not
// delete it.
void CGUIControlSetupDialog::AddParam(const char* id, CParam* param) { model.emplace_back(id, param); }

// A null or unknown id gives null, which OnCreate answers with a gap in place of the control. The
// model keeps ownership of the result.
DataModel::Objects::ICaptureParam* CGUIControlSetupDialog::GetParam(const char* id) const
{
    for (const auto& [name, param] : model)
        if (id != nullptr && name == id)
            return param.get();
    return nullptr;
}

// Three subscriptions per control, two on capture and one on release. Clear must remove exactly
// these, and the control must live until then, as only its address is kept.
void CGUIControlSetupDialog::Register(Core::IConstCapture& control)
{
    control.GetCaptureEventProvider().AddNotify(&captureCommand);
    control.GetCaptureEventProvider().AddNotify(&notifyCommand);
    control.GetReleaseEventProvider().AddNotify(&releaseCommand);
    controls.push_back(&control);
}

void CGUIControlSetupDialog::Clear()
{
    // Unsubscribing comes first, while the controls still exist; emptying the widget lists below
    // would leave these pointers dangling.
    for (Core::IConstCapture* control : controls) {
        control->GetCaptureEventProvider().RemoveNotify(&captureCommand);
        control->GetCaptureEventProvider().RemoveNotify(&notifyCommand);
        control->GetReleaseEventProvider().RemoveNotify(&releaseCommand);
    }
    controls.clear();
    // These are plain pointers to widgets held in another list, so they go before the widgets do.
    rangeTexts.clear();
    content.ReleaseContent();
    root.RemoveAllChildren();
    widgets.clear();
    lightWidgets.clear();
}

void CGUIControlSetupDialog::OnDestroy(const GUI::IEvent& event)
{
    // Learning stops with the window, so a later MIDI message does not change the setting of a
    // closed dialog.
    learner.SetEnabled(false);
    Clear();
    CWidgetEventsTarget::OnDestroy(event);
}

bool CGUIControlSetupDialog::OnCreate(const GUI::IWindowCreateEvent& event)
{
    if (!CWidgetEventsTarget::OnCreate(event))
        return false;
    GUI::IWidget* client = GetContent();
    if (client == nullptr)
        return false;
    // Starts from empty lists if the window is created again; otherwise old controls would stay
    // registered beside the new ones.
    Clear();
    // A parameter may have no name, and building a std::string from null is undefined.
    const char* name = parameter.GetName() != nullptr ? parameter.GetName() : "";
    SetTitle(("\"" + std::string(name) + "\" - MIDI & Automation Setttings").c_str());

    content.CreateInWidget(*client);
    content.SetVisible(true);
    const CLayoutOptions centred;
    const CLayoutOptions top = Aligned(Core::Align::EHAlign::Center, Core::Align::EVAlign::Top);
    const CLayoutOptions right = Aligned(Core::Align::EHAlign::Right, Core::Align::EVAlign::Center);
    GUI::Dialogs::CDialogCells cells(content, root, widgets, lightWidgets);
    auto label = [&](const char* text, const Graphics::CFont* font) { return cells.Label(text, font); };
    auto gap = [] { return GUI::Dialogs::CDialogCells::Gap(); };

    // Both rows must add the same number of cells in the same order, or headings and controls
    // drift apart: ten for an output, nine for an input, which lacks the automation column.
    CTableLayoutCell table(0, 0, 0, 0, 10, 5);
    table.AddRow(CTableLayoutCell::CRowOptions());
    auto header = [&](const char* first, const char* second, bool secondBold) {
        // Two labels stacked in one group count as a single cell of the table.
        auto* group = GUI::Dialogs::CDialogCells::Column(0);
        group->AddChild(label(first, &boldFont), centred, 1);
        group->AddChild(label(second, secondBold ? &boldFont : &regularFont), centred, 1);
        table.AddChild(group, top, 1);
    };
    if (isOutput)
        header("Enable", "Autom.", true);
    header("Enable", "MIDI", true);
    header("Channel", isOutput ? "(1-16)" : "(0-16)", false);
    header("CC", "(0-127)", false);
    // These three stand above the Learn button and the two spacers that follow it in the second
    // row.
    for (int i = 0; i < 3; ++i)
        table.AddChild(gap(), top, 1);
    header("Control", "Response", true);
    header("Control", "Min", true);
    header("Control", "Max", true);

    table.AddRow(CTableLayoutCell::CRowOptions());
    // Puts a windowed control into the next cell and subscribes to it in one go, so that no
    // control is laid out without its capture events being heard.
    auto place = [&](GUI::CWidget* widget, Core::IConstCapture& control, const Core::C2DSize& size) {
        table.AddChild(cells.Place(widget, size), centred, 1);
        Register(control);
    };
    // A control whose parameter the model lacks is left out; its column stays.
    auto column = [&](const char* id, auto make) {
        // The gap holds the place of a missing parameter, so the controls after it stay under
        // their own headings.
        if (CParam* param = GetParam(id))
            make(*param);
        else
            table.AddChild(gap(), centred, 1);
    };
    auto checkBox = [&](CParam& param) {
        auto* box = new DataModel::GUIWidgets::CGUISysParamCheckBox(param);
        place(box, box->GetControl(), Core::C2DSize());
    };
    auto editBox = [&](CParam& param) {
        auto* box = new DataModel::GUIWidgets::CGUISysParamTextEditBox(param);
        place(box, box->GetControl(), Core::C2DSize(30, 20));
    };
    if (isOutput)
        column("automationEnabled", checkBox);
    column("midiEnabled", checkBox);
    column("channel", editBox);
    column("number", editBox);
    column("learn", [&](CParam& param) {
        auto* box = new DataModel::GUIWidgets::CGUISysParamCheckBox(param);
        box->SetPushLike(true);
        place(box, box->GetControl(), Core::C2DSize(60, 25));
        // The box takes its caption only once its window exists.
        box->SetText("Learn");
    });
    // Two empty cells keep the MIDI controls apart from the response settings; they match the last
    // two of the three gaps in the heading row.
    table.AddChild(gap(), centred, 1);
    table.AddChild(gap(), centred, 1);
    column("curve", [&](CParam& param) {
        auto* list = new DataModel::GUIWidgets::CGUISysParamDropDownList(param, false);
        place(list, list->GetControl(), Core::C2DSize(72, 22));
        list->SetFont(regularFont);
        MIDICCSettingViews::AddCurveNames(*list, isOutput);
        // The names were added after the list was built on its parameter, so the current curve has
        // to be selected again now that its entry exists.
        list->UpdateFromParam();
    });
    // Null and empty units are treated alike, so a value without a unit is shown without a
    // trailing space.
    const bool hasUnit = parameter.GetUnit() != nullptr && parameter.GetUnit()[0] != '\0';
    const std::unique_ptr<GUI::ICursor> resizeCursor(GUI::CreateStandardCursor(kSizeNorthSouthCursor));
    for (const char* id : {"min", "max"}) {
        column(id, [&](CParam& param) {
            auto* text = new DataModel::GUIWidgets::CGUIParamTextControl(param, true);
            text->GetViewer().GetFormatter().SetTemplate(hasUnit ? "{text_value} {unit}" : "{text_value}");
            text->GetViewer().GetFormatter().SetValueSuffix(true);
            Graphics::CTextDrawer& drawer = text->GetDrawer().GetTextDrawer();
            drawer.SetFont(regularFont);
            Graphics::CTextFormat format;
            format.horizontalAlignment = 2;
            drawer.SetTextFormat(format);
            // Automatic sizing is off, so the text keeps its fixed width of 70 when the value gets
            // longer or shorter.
            drawer.SetAutoSize(false, false);
            // The height is measured with the font set above, so setting the font has to come
            // first.
            text->GetDrawer().SetSize(Core::C2DSize(70, drawer.MeasureText(70).height));
            text->SetPixelRange(100);
            if (resizeCursor != nullptr)
                text->SetCursor(resizeCursor.get());
            // This widget has no window of its own and does not go through place, so it is handed
            // over and registered by hand.
            cells.Adopt(text);
            Register(text->GetControl());
            rangeTexts.push_back(text);
            table.AddChild(GUI::Dialogs::CDialogCells::Light(*text), right, 1);
        });
    }

    CGroupLayoutCell main(Core::C2DSize(0, 0), 0, 0, 0, ELayoutType::Vertical);
    main.SetHorizontalFit(true);
    main.SetVerticalFit(true);
    main.AddChild(&table, centred, 0);
    main.UpdateSize();
    main.Layout(Core::C2DPoint(0, 0), Core::C2DPoint(0, 0));
    // The table is a local object, so the group lets go of it before either of them is destroyed.
    main.Clear();
    // The content sits in the client area with margins of 10 pixels; the window fits the client area.
    constexpr int32_t kMargin = 10;
    const Core::C2DSize size = main.GetSize();
    content.SetSize(size);
    content.SetPosition(Core::C2DPoint(kMargin, kMargin));
    // A content of 400 by 60 gives a client area of 420 by 80, as the margin counts on both sides.
    client->SetSize(Core::C2DSize(size.width + 2 * kMargin, size.height + 2 * kMargin));
    return true;
}

} // namespace Pellit::Audio::Plugin
