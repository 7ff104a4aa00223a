/*
 * Builds the routing dialog's content and keeps it in step with the borrowed map. The constructor
 * makes the count parameters, channel lists and listeners; OnCreate later arranges the controls in
 * a tree of cells, and DestroyContent takes that tree down while the channel lists and their
 * listeners stay. A count change passes through its parameter into the map and then to
 * UpdateVisibility and FillChannelLists, whereas a channel choice goes from the row's list
 * straight into the map. The refilling flag shuts that second path while the lists are rebuilt.
 * OnOk and OnCancel set the result that ShowModal returns.
 */
#include "Common/Pellit/Audio/PluginHost/UI/AudioPluginIOWindow.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "Common/Pellit/GUI/Dialogs/DialogCells.h"
#include "Common/Pellit/GUI/Win32/WindowUtilities.h"
#include "Common/Pellit/Layout/LayoutOptions.h"
#include "Common/Pellit/Layout/WidgetLayoutCells.h"
#include "Common/Pellit/System/AsyncCommand.h"
#include "Platform/Paint/WinPaint.h"

namespace Pellit::Audio::PluginHost {

using Core::Align::EHAlign;
using Core::Align::EVAlign;
using DataModel::GUIWidgets::CGUISysParamDropDownList;
using DataModel::Objects::CParamInfo;
using DSP::CProcessorIOMap;
using GUI::Dialogs::CDialogCells;
using Layout::Aligned;
using Layout::CGroupLayoutCell;
using Layout::CLayoutOptions;
using Layout::ELayoutType;

// A selection listener of one channel list, carrying its row.
class CAudioPluginIOWindow::CListNotify : public CListListener, public Core::INotify
{
public:
    using CListListener::CListListener;
    void Notify() override { Execute(); }
};

// "Ok" and "Cancel" end the dialog after the click has been handled, through the window's invoker.
class CAudioPluginIOWindow::COkCancelNotify : public System::TAsyncCommand<CAudioPluginIOWindow>, public Core::INotify
{
public:
    using TAsyncCommand::TAsyncCommand;
    void Notify() override { Execute(); }
};

namespace {

constexpr int32_t kCountListWidth = 140;
constexpr int32_t kListHeight = 22;
constexpr int32_t kLabelWidth = 120;
constexpr int32_t kRowWidth = 140;
constexpr int32_t kChannelsHeight = 420;

int32_t Bounded(int32_t count) { return std::clamp(count, 0, CProcessorIOMap::MaxChannels); }
int32_t BoundedRows(int32_t count) { return std::clamp(count, 0, CAudioPluginIOWindow::MaxRows); }

// Yields 0 when there is no processor or it has no configurations; a plug-in announcing 200 inputs
// gets 128 rows.
int32_t FullInputs(const Plugin::IAudioProcessor* processor)
{
    const DSP::IProcessInfo* info = processor ? processor->GetIOConfigurations() : nullptr;
    return info ? BoundedRows(info->GetInputs().GetCount()) : 0;
}

int32_t FullOutputs(const Plugin::IAudioProcessor* processor)
{
    const DSP::IProcessInfo* info = processor ? processor->GetIOConfigurations() : nullptr;
    return info ? BoundedRows(info->GetOutputs().GetCount()) : 0;
}

// The range starts at -1 because that value stands for "Automatic"; 0 is a real choice meaning no
// channels.
CParamInfo CountInfo(int32_t max, const char* name)
{
    return CParamInfo(DataModel::Objects::ParamTypeInteger, -1.0, static_cast<double>(max), -1.0, name);
}

std::string Format(const char* format, int32_t value)
{
    // Text that does not fit in 64 bytes is cut short by snprintf, not written past the buffer.
    char text[64];
    std::snprintf(text, sizeof text, format, static_cast<int>(value));
    return text;
}

// The cell pointers are null while the window has no content, so visibility updates may run then
// and do nothing.
void ShowCell(Layout::ILayoutCell* cell, bool shown)
{
    if (cell != nullptr)
        cell->SetVisible(shown);
}

bool IsCellShown(const Layout::ILayoutCell* cell) { return cell != nullptr && cell->IsShown(); }

} // namespace

CAudioPluginIOWindow::CAudioPluginIOWindow(CProcessorIOMap& map, Plugin::IAudioProcessor* processor,
                                           int32_t hostInputsCount, int32_t hostOutputsCount)
    : CWidgetEventsTarget(&CWindow::GetEventsTarget()),
      map(&map),
      processor(processor),
      hostInputsCount(Bounded(hostInputsCount)),
      hostOutputsCount(Bounded(hostOutputsCount)),
      inputsCountParam(&map, &CProcessorIOMap::GetInputsCount, &CProcessorIOMap::SetInputsCount, nullptr, nullptr,
                       nullptr, nullptr, nullptr),
      outputsCountParam(&map, &CProcessorIOMap::GetOutputsCount, &CProcessorIOMap::SetOutputsCount, nullptr, nullptr,
                        nullptr, nullptr, nullptr)
{
    // These counts are taken once and fix the number of rows for the life of the window; a later
    // change in the processor's configurations does not add or remove any.
    const int32_t inputs = FullInputs(processor);
    const int32_t outputs = FullOutputs(processor);
    inputsCountParam.GetInfoObject().CopyFrom(CountInfo(inputs, "Audio Inputs"));
    outputsCountParam.GetInfoObject().CopyFrom(CountInfo(outputs, "Audio Outputs"));

    // Only the slots are made here. OnCreate fills them with cells and DestroyContent sets them
    // back to null, but the size stays and serves as the row count.
    inputRows.assign(static_cast<size_t>(inputs), nullptr);
    outputRows.assign(static_cast<size_t>(outputs), nullptr);
    // The arrays are never resized, so list i keeps its address and stays paired with listener i.
    inputLists = std::make_unique<GUI::Widgets::CDropDownList[]>(static_cast<size_t>(inputs));
    outputLists = std::make_unique<GUI::Widgets::CDropDownList[]>(static_cast<size_t>(outputs));
    for (int32_t i = 0; i < inputs; ++i) {
        // Each listener carries its row index, which is how the shared handler knows which list
        // and which map entry are meant.
        inputListListeners.push_back(std::make_unique<CListNotify>(this, &CAudioPluginIOWindow::OnInputSelected, i));
        inputLists[static_cast<size_t>(i)].GetSelectionChangedEventProvider().AddNotify(
            inputListListeners.back().get());
    }
    for (int32_t i = 0; i < outputs; ++i) {
        outputListListeners.push_back(std::make_unique<CListNotify>(this, &CAudioPluginIOWindow::OnOutputSelected, i));
        outputLists[static_cast<size_t>(i)].GetSelectionChangedEventProvider().AddNotify(
            outputListListeners.back().get());
    }
    inputsCountParam.GetValueChangedEventProvider().AddNotify(&inputsCountListener);
    outputsCountParam.GetValueChangedEventProvider().AddNotify(&outputsCountListener);

    // The thread invoker lets OnOk and OnCancel run after the click has returned, since they
    // destroy the window whose button is still handling it.
    okHandler = std::make_unique<COkCancelNotify>(this, &CAudioPluginIOWindow::OnOk, &GetThreadInvoker());
    cancelHandler = std::make_unique<COkCancelNotify>(this, &CAudioPluginIOWindow::OnCancel, &GetThreadInvoker());
    okButton.GetClickEventProvider().AddNotify(okHandler.get());
    cancelButton.GetClickEventProvider().AddNotify(cancelHandler.get());
    okButton.SetText("Ok");
    cancelButton.SetText("Cancel");
    GetDefaultButtonManager().RegisterButton(&okButton);
    SetCloseOnEscape(true);
}

// Listeners are detached before the window is destroyed, so nothing that happens during the
// teardown can call back into handlers of a half-destroyed object.
CAudioPluginIOWindow::~CAudioPluginIOWindow()
{
    GetDefaultButtonManager().RemoveButton(&okButton);
    okButton.GetClickEventProvider().RemoveNotify(okHandler.get());
    cancelButton.GetClickEventProvider().RemoveNotify(cancelHandler.get());
    inputsCountParam.GetValueChangedEventProvider().RemoveNotify(&inputsCountListener);
    outputsCountParam.GetValueChangedEventProvider().RemoveNotify(&outputsCountListener);
    for (size_t i = 0; i < inputListListeners.size(); ++i)
        inputLists[i].GetSelectionChangedEventProvider().RemoveNotify(inputListListeners[i].get());
    for (size_t i = 0; i < outputListListeners.size(); ++i)
        outputLists[i].GetSelectionChangedEventProvider().RemoveNotify(outputListListeners[i].get());
    Destroy();
    // Clears the cells and widgets even if the window was never created or is already gone;
    // repeating it has no effect.
    DestroyContent();
}

bool CAudioPluginIOWindow::ShowModal(GUI::IObject* owner)
{
    // Reset on each run, so a dialog that ends in some way other than OnOk reports false, even if
    // an earlier run ended with "Ok".
    result = false;
    // The owner's own top-level window: a window's root window handle is its owner's.
    HWND ownerHandle = nullptr;
    if (auto* window = dynamic_cast<GUI::IWindow*>(owner))
        ownerHandle = GUI::Win32::GetTopLevelHandle(*window);
    else if (auto* widget = dynamic_cast<GUI::IWidget*>(owner))
        ownerHandle = GUI::Win32::GetTopLevelHandle(*widget);
    // A window that already exists is reused with the owner it was created with; the handle found
    // above matters only for a new one.
    if (!IsCreated() && !Create(ownerHandle))
        return false;
    GUI::Win32::CenterWindow(*this);
    SetVisible(true);
    BringToFront();
    RunModal(true);
    // Read after the modal loop has ended, by which time OnOk or OnCancel may have changed it.
    return result;
}

bool CAudioPluginIOWindow::IsInputsTitleShown() const { return IsCellShown(inputsTitleCell); }
bool CAudioPluginIOWindow::IsOutputsTitleShown() const { return IsCellShown(outputsTitleCell); }

bool CAudioPluginIOWindow::IsInputRowShown(int32_t i) const
{
    // The range is checked before the element is touched, so an index of -1 or one past the last
    // row gives false.
    return i >= 0 && i < GetInputRowsCount() && IsCellShown(inputRows[static_cast<size_t>(i)]);
}

bool CAudioPluginIOWindow::IsOutputRowShown(int32_t i) const
{
    return i >= 0 && i < GetOutputRowsCount() && IsCellShown(outputRows[static_cast<size_t>(i)]);
}

// Builds the content in three steps: the count rows, the channel columns and the buttons.
// Visibility and list contents are set once the rows exist and before the layout is made, so the
// first layout already fits the map.
bool CAudioPluginIOWindow::OnCreate(const GUI::IWindowCreateEvent& event)
{
    if (!CWidgetEventsTarget::OnCreate(event))
        return false;
    GUI::IWidget* client = GetContent();
    // Without a client widget the window still counts as created, but it has no cells and the
    // count list pointers stay null.
    if (client == nullptr)
        return true;
    // Drops anything left from an earlier creation, so the cell pointers set below never mix with
    // old ones.
    DestroyContent();

    CDialogCells cells(*client, createdWidgets);
    const Graphics::CColor face = Graphics::CColor::FromColorRef(GetSysColor(COLOR_BTNFACE));
    auto label = [&](const std::string& text, int32_t horizontalAlignment) {
        return cells.NativeLabel(text.c_str(), horizontalAlignment, face);
    };
    const CLayoutOptions centred;
    const CLayoutOptions leftMiddle = Aligned(EHAlign::Left, EVAlign::Center);
    const CLayoutOptions top = Aligned(EHAlign::Center, EVAlign::Top);
    CLayoutOptions flexible;
    flexible.SetFlex(1.0f);

    rootCell = std::make_unique<GUI::CWidgetLayoutCell>(client, 15, 10, 4, ELayoutType::Vertical);
    rootCell->SetFit(true);
    // Notifications stay off while the tree grows; the earlier setting is put back just before the
    // layout.
    const bool notifying = rootCell->EnableNotifications(false);

    // The count rows: entry e of a count list stands for the count e - 1.
    auto countRow = [&](const char* title, CCountParam& param, int32_t current, int32_t full, const char* format,
                        CGUISysParamDropDownList*& list) {
        CGroupLayoutCell* row = CDialogCells::Row(0);
        GUI::CWidgetLayoutCell* titleCell = label(title, 0);
        titleCell->SetFixedWidth(Core::C2DSize(kLabelWidth, 0));
        row->AddChild(titleCell, leftMiddle, 1);
        list = &cells.Keep(new CGUISysParamDropDownList(param, false));
        row->AddChild(cells.Fixed(*list, Core::C2DSize(kCountListWidth, kListHeight)), centred, 1);
        // "Automatic" plus the counts 0 to full make full + 2 entries. With full = 2 these are
        // "Automatic", "0 Inputs", "1 Input" and "2 Inputs".
        list->ReserveItems(full + 2, 16 * (full + 2));
        // The number in use now is added only if the parameter is on automatic at creation. The
        // text is not rebuilt later, so it does not follow changes made while the dialog is open.
        list->AddItem(param.GetValue() < 0 ? Format("Automatic (%d)", current).c_str() : "Automatic");
        for (int32_t k = 0; k <= full; ++k) {
            std::string text = Format(format, k);
            // Drops the plural "s", turning "1 Inputs" into "1 Input". This relies on the format
            // ending in that letter.
            if (k == 1)
                text.pop_back();
            list->AddItem(text.c_str());
        }
        // Has to follow the loop, as the entry for the parameter's value must exist before it can
        // be selected.
        list->UpdateFromParam();
        rootCell->AddChild(row, centred, 1);
    };
    // The current configuration supplies only the number shown beside "Automatic"; the choices
    // offered come from the full row counts.
    const DSP::IIOConfiguration* currentConfiguration = processor ? processor->GetCurrentIOConfiguration() : nullptr;
    const int32_t currentInputs = currentConfiguration ? currentConfiguration->GetInputs().GetCount() : 0;
    const int32_t currentOutputs = currentConfiguration ? currentConfiguration->GetOutputs().GetCount() : 0;
    countRow("Audio Inputs:", inputsCountParam, currentInputs, GetInputRowsCount(), "%d Inputs", inputsCountList);
    countRow("Audio Outputs:", outputsCountParam, currentOutputs, GetOutputRowsCount(), "%d Outputs", outputsCountList);
    rootCell->AddChild(CDialogCells::Gap(8), centred, 1);

    // The channel columns; rows beyond the column's height flow into further columns.
    CGroupLayoutCell* channels = CDialogCells::Row(4);
    // Used once for each side. It writes the heading and row cells through its reference arguments
    // into the members that UpdateVisibility works on.
    auto column = [&](const char* title, GUI::Widgets::CDropDownList* lists, std::vector<Layout::ILayoutCell*>& rows,
                      Layout::ILayoutCell*& titleCell) {
        CGroupLayoutCell* group = CDialogCells::Column(0);
        GUI::CWidgetLayoutCell* heading = label(title, 1);
        titleCell = heading;
        group->AddChild(heading, centred, 1);
        auto* rowsCell = new CGroupLayoutCell(Core::C2DSize(0, 0), 4, 4, 0, ELayoutType::Vertical);
        rowsCell->SetReflow(true);
        rowsCell->SetMaxSize(Core::C2DSize(-1, kChannelsHeight));
        for (size_t i = 0; i < rows.size(); ++i) {
            auto* row = new CGroupLayoutCell(Core::C2DSize(kRowWidth, 0), 0, 0, 1, ELayoutType::Horizontal);
            row->SetHorizontalFit(false);
            // Labels count from 1 while rows count from 0, so row 0 reads "01." and row 9 reads
            // "10.".
            row->AddChild(label(Format("%02d.", static_cast<int32_t>(i) + 1), 1), centred, 1);
            row->AddChild(cells.Fixed(lists[i], Core::C2DSize(0, kListHeight)), flexible, 1);
            // A borrowed pointer: the row belongs to the layout tree, so it is valid only until
            // rootCell is reset.
            rows[i] = row;
            rowsCell->AddChild(row, centred, 1);
        }
        group->AddChild(rowsCell, centred, 1);
        channels->AddChild(group, top, 1);
    };
    column("Input Channels", inputLists.get(), inputRows, inputsTitleCell);
    column("Output Channels", outputLists.get(), outputRows, outputsTitleCell);
    rootCell->AddChild(channels, centred, 1);

    // Needs the row and title cells stored by the two column calls above; any earlier and it would
    // find null pointers.
    UpdateVisibility();
    FillChannelLists();
    rootCell->AddChild(CDialogCells::Gap(4), centred, 1);

    CGroupLayoutCell* buttons = CDialogCells::Row(4);
    buttons->AddChild(cells.Show(okButton), centred, 1);
    buttons->AddChild(cells.Show(cancelButton), centred, 1);
    rootCell->AddChild(buttons, Aligned(EHAlign::Right, EVAlign::Center), 1);
    GetDefaultButtonManager().SetDefaultButton(&okButton);

    rootCell->EnableNotifications(notifying);
    // One layout for the finished tree, after hidden rows have been marked, so they are settled
    // before positions are worked out.
    rootCell->LayoutAt(Core::C2DPoint(0, 0));
    rootCell->SetUpdatesEnabled(true);
    return true;
}

void CAudioPluginIOWindow::OnDestroy(const GUI::IEvent& event)
{
    CWidgetEventsTarget::OnDestroy(event);
    DestroyContent();
}

// Removes what OnCreate built. The channel lists, the two buttons and the listeners are members
// and survive, so the window can be created again without registering anything twice.
void CAudioPluginIOWindow::DestroyContent()
{
    // The cells go before the widgets they place, and the raw pointers into both are nulled so
    // that later calls see no content.
    rootCell.reset();
    inputsTitleCell = nullptr;
    outputsTitleCell = nullptr;
    std::fill(inputRows.begin(), inputRows.end(), nullptr);
    std::fill(outputRows.begin(), outputRows.end(), nullptr);
    inputsCountList = nullptr;
    outputsCountList = nullptr;
    createdWidgets.clear();
}

// Shows the first rows up to the map's count: with 2 inputs and 4 rows, rows 0 and 1 appear. A
// count of 0 or -1 hides the title and all rows of that side, so "Automatic" shows no channel
// lists.
void CAudioPluginIOWindow::UpdateVisibility()
{
    // One layout for all the changes, not one per row.
    const bool updating = rootCell != nullptr && rootCell->AreUpdatesEnabled();
    // Updates are switched off only if they were on, and only then switched back on, so a caller
    // that had disabled them keeps that state.
    if (updating)
        rootCell->SetUpdatesEnabled(false);
    const int32_t inputs = map->GetInputsCount();
    ShowCell(inputsTitleCell, inputs >= 1);
    for (int32_t i = 0; i < GetInputRowsCount(); ++i)
        ShowCell(inputRows[static_cast<size_t>(i)], i < inputs);
    const int32_t outputs = map->GetOutputsCount();
    ShowCell(outputsTitleCell, outputs >= 1);
    for (int32_t i = 0; i < GetOutputRowsCount(); ++i)
        ShowCell(outputRows[static_cast<size_t>(i)], i < outputs);
    if (updating)
        rootCell->SetUpdatesEnabled(true);
}

void CAudioPluginIOWindow::FillChannelLists()
{
    // Refilling a list can change its selection. While this flag is set the selection handlers
    // return at once, so the temporary states are not written into the map.
    refilling = true;
    auto fill = [](GUI::Widgets::CDropDownList& list, int32_t hostCount, int32_t mapped) {
        list.RemoveAllItems();
        list.ReserveItems(hostCount + 1, 12 * (hostCount + 1));
        list.AddItem("None");
        for (int32_t h = 1; h <= hostCount; ++h)
            list.AddItem(Format("Channel %d", h).c_str());
        // Entry 0 is "None", so a mapping of -1 gives entry 0 and host channel 0 gives entry 1,
        // "Channel 1". With 2 host channels, a mapping of 5 gives entry 6, which is out of range:
        // the list shows "None" while the map keeps its 5.
        const int32_t entry = mapped + 1;
        list.SetSelectedIndex(entry >= 0 && entry < hostCount + 1 ? entry : 0);
    };
    for (int32_t i = 0; i < GetInputRowsCount(); ++i)
        fill(inputLists[static_cast<size_t>(i)], hostInputsCount, map->GetInputMap(i));
    for (int32_t i = 0; i < GetOutputRowsCount(); ++i)
        fill(outputLists[static_cast<size_t>(i)], hostOutputsCount, map->GetOutputMap(i));
    refilling = false;
}

void CAudioPluginIOWindow::OnInputsCountChanged()
{
    // The parameter has already stored the new count in the map, so both calls read it from there.
    // The lists are refilled as well, to show the routing the map holds after the change.
    UpdateVisibility();
    FillChannelLists();
}

void CAudioPluginIOWindow::OnOutputsCountChanged()
{
    UpdateVisibility();
    FillChannelLists();
}

// The inverse of the fill step: "None", entry 0, is stored as -1 and "Channel 2", entry 2, as host
// channel 1. The row comes from the listener and always lies within the array.
void CAudioPluginIOWindow::OnInputSelected(int32_t row)
{
    if (refilling)
        return;
    // A list without a selection names no entry.
    if (const int32_t entry = inputLists[static_cast<size_t>(row)].GetSelectedIndex(); entry >= 0)
        map->SetInputMap(row, entry - 1);
}

// Same conversion for the other direction: the stored value is the host channel that receives this
// plug-in output.
void CAudioPluginIOWindow::OnOutputSelected(int32_t row)
{
    if (refilling)
        return;
    // A list without a selection names no entry.
    if (const int32_t entry = outputLists[static_cast<size_t>(row)].GetSelectedIndex(); entry >= 0)
        map->SetOutputMap(row, entry - 1);
}

void CAudioPluginIOWindow::OnOk()
{
    // Set before Destroy, because ShowModal returns this value once the window's modal loop is
    // over.
    result = true;
    Destroy();
}

// Edits already made to the map are not undone here; the false result is what tells the caller not
// to use them.
void CAudioPluginIOWindow::OnCancel()
{
    result = false;
    Destroy();
}

} // namespace Pellit::Audio::PluginHost
