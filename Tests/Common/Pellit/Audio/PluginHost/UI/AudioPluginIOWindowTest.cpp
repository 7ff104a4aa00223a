/*
 * Opens the plug-in channel dialog on a simulated window system and checks that its lists, rows
 * and titles agree with the channel map it edits. The fixture owns both the map and the window: a
 * test fills the map, opens the window on it with a fake processor and host channel counts, then
 * picks entries and reads the map back. Two offsets run through the tests: in a count list entry e
 * means e - 1 channels, with -1 for automatic, and in a channel list entry e means zero-based
 * channel e - 1, with -1 for none. Tests that loop over cases close the window before the map is
 * replaced for the next round.
 */
#include "Common/Pellit/Audio/PluginHost/UI/AudioPluginIOWindow.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <memory>
#include <string>

#include "Common/Pellit/GUI/FrameWindow.h"
#include "Platform/Paint/PaintTesting.h"
#include "Platform/User/UserTesting.h"
#include "Platform/User/WinDialog.h"
#include "Platform/User/WinUser.h"
#include "Support/FakeProcessor.h"
#include "Support/PngImage.h"

using namespace Pellit;
using Audio::DSP::CProcessorIOMap;
using Audio::PluginHost::CAudioPluginIOWindow;

namespace {

// A processor whose current configuration has fewer channels than its full layout.
class CConfiguredProcessor : public DSPTest::CFakeProcessor
{
public:
    // The base class gets the full layout, and only the current configuration is narrower, so a
    // test can tell which of the two the dialog used.
    CConfiguredProcessor(int32_t inputs, int32_t outputs, int32_t currentInputs, int32_t currentOutputs)
        : CFakeProcessor(inputs, outputs),
          current(currentInputs, currentOutputs, "Current", nullptr, nullptr)
    {}
    const Audio::DSP::IIOConfiguration* GetCurrentIOConfiguration() const override { return &current; }

    Audio::DSP::CIOConfiguration current;
};

std::string ItemText(GUI::Widgets::CDropDownListWidgetBase& list, int32_t index)
{
    // Zeroed first, so an entry that writes nothing reads back as an empty string.
    char text[64] = {};
    list.GetItemText(index, text, sizeof text);
    return text;
}

// What the user does when picking an entry: the list selects it and tells its handler.
void Pick(GUI::Widgets::CDropDownListWidgetBase& list, int32_t index)
{
    list.SetSelectedIndex(index);
    // Notified after the selection is set, so a handler that looks at the list finds the new
    // entry.
    list.GetEventsHandler()->OnSelectionChanged(index);
}

class AudioPluginIOWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clears what an earlier test left behind, then fixes the clock and screen size so that
        // layout does not depend on the machine.
        User::Testing::Reset();
        User::Testing::UseManualClock(true);
        User::Testing::SetScreenSize(1000, 800);
    }
    void TearDown() override
    {
        // The window goes first, while the simulated window system still knows its handle.
        window.reset();
        User::Testing::Reset();
    }
    CAudioPluginIOWindow& Open(Audio::Plugin::IAudioProcessor* processor, int32_t hostInputs, int32_t hostOutputs)
    {
        // The new window is constructed before the assignment destroys a previous one, so a caller
        // that wants only one alive resets it beforehand.
        window = std::make_unique<CAudioPluginIOWindow>(map, processor, hostInputs, hostOutputs);
        window->SetTitle("Delay Audio I/O");
        EXPECT_TRUE(window->Create(nullptr));
        window->SetVisible(true);
        // Lets queued messages run, so the checks see a settled layout.
        User::Testing::PumpUntilIdle();
        return *window;
    }

    // Declared before the window, so it is destroyed after it.
    CProcessorIOMap map;
    std::unique_ptr<CAudioPluginIOWindow> window;
};

TEST_F(AudioPluginIOWindowTest, CountListsOfferAutomaticThenEveryCountInTheSingularForOne)
{
    struct Case
    {
        int32_t full, current, mapCount;
        const char* automatic;
        int32_t entries;
        int32_t rows;
    };
    // Entries are the full count plus two: 8 channels give automatic and then 0 to 8, ten in all.
    // The current count appears in the automatic label only while the map is automatic, as in
    // "Automatic (2)" for -1 against plain "Automatic" for 3.
    for (const Case& c : {Case{8, 2, -1, "Automatic (2)", 10, 8}, Case{8, 2, 3, "Automatic", 10, 8},
                          Case{0, 0, -1, "Automatic (0)", 2, 0}, Case{1, 1, 0, "Automatic", 3, 1}}) {
        map = CProcessorIOMap();
        map.SetInputsCount(c.mapCount);
        map.SetOutputsCount(c.mapCount);
        CConfiguredProcessor processor(c.full, c.full, c.current, c.current);
        Open(&processor, 2, 2);
        for (auto* list : {window->GetInputsCountList(), window->GetOutputsCountList()}) {
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->GetItemsCount(), c.entries) << c.full;
            EXPECT_EQ(ItemText(*list, 0), c.automatic);
            // Entry e stands for the count e - 1.
            EXPECT_EQ(list->GetSelectedIndex(), c.mapCount + 1);
        }
        EXPECT_EQ(ItemText(*window->GetInputsCountList(), 1), "0 Inputs");
        EXPECT_EQ(ItemText(*window->GetOutputsCountList(), 1), "0 Outputs");
        // Entry 3 exists only from two channels up; a layout of one has just entries 0 to 2.
        if (c.full >= 2) {
            EXPECT_EQ(ItemText(*window->GetInputsCountList(), 2), "1 Input");
            EXPECT_EQ(ItemText(*window->GetOutputsCountList(), 2), "1 Output");
            EXPECT_EQ(ItemText(*window->GetInputsCountList(), 3), "2 Inputs");
        }
        // Rows follow the full layout, not the current one: 8 full with 2 current still gives 8
        // rows.
        EXPECT_EQ(window->GetInputRowsCount(), c.rows);
        EXPECT_EQ(window->GetInputsCountParam().GetInfo().GetMax(), c.full);
        EXPECT_EQ(window->GetInputsCountParam().GetInfo().GetMin(), -1.0);
        window.reset();
    }
}

TEST_F(AudioPluginIOWindowTest, TitlesAndRowsShowOnlyForMappedChannels)
{
    struct Case
    {
        int32_t inputsCount, outputsCount;
    };
    // Both -1 (automatic) and 0 must hide a side's title and rows, and the two sides are varied
    // independently.
    for (const Case& c : {Case{-1, -1}, Case{0, 2}, Case{3, -1}, Case{8, 1}}) {
        map = CProcessorIOMap();
        map.SetInputsCount(c.inputsCount);
        map.SetOutputsCount(c.outputsCount);
        DSPTest::CFakeProcessor processor(8, 2);
        Open(&processor, 2, 2);
        EXPECT_EQ(window->IsInputsTitleShown(), c.inputsCount >= 1) << c.inputsCount;
        EXPECT_EQ(window->IsOutputsTitleShown(), c.outputsCount >= 1) << c.outputsCount;
        for (int32_t i = 0; i < 8; ++i) {
            EXPECT_EQ(window->IsInputRowShown(i), i < c.inputsCount) << c.inputsCount << " row " << i;
            // Asks the list's real window as well as the dialog's own answer. IsWindowVisible also
            // needs every parent visible, which holds because Open shows the dialog.
            EXPECT_EQ(IsWindowVisible(window->GetInputChannelList(i).GetHandle()) != 0, i < c.inputsCount);
        }
        for (int32_t i = 0; i < 2; ++i)
            EXPECT_EQ(window->IsOutputRowShown(i), i < c.outputsCount) << c.outputsCount << " row " << i;
        window.reset();
    }
}

TEST_F(AudioPluginIOWindowTest, PickingACountSetsTheMapAndTheRowsAndListsFollow)
{
    DSPTest::CFakeProcessor processor(4, 4);
    Open(&processor, 2, 2);
    RECT before{};
    GetWindowRect(window->GetHandle(), &before);

    // Leaving automatic mode starts from the one-to-one mapping; host channel 3 is not offered.
    Pick(*window->GetInputsCountList(), 4);
    // Entry 4 stands for a count of 3.
    EXPECT_EQ(map.GetInputsCount(), 3);
    EXPECT_TRUE(window->IsInputsTitleShown());
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(window->IsInputRowShown(i), i < 3) << i;
    EXPECT_EQ(window->GetInputChannelList(0).GetSelectedIndex(), 1);
    EXPECT_EQ(window->GetInputChannelList(1).GetSelectedIndex(), 2);
    // The third row maps to zero-based channel 2, but two host inputs give only entries 0 to 2,
    // for none and channels 0 and 1. The list falls back to entry 0 while the map keeps its 2.
    EXPECT_EQ(window->GetInputChannelList(2).GetSelectedIndex(), 0);
    EXPECT_EQ(map.GetInputMap(2), 2);
    RECT grown{};
    GetWindowRect(window->GetHandle(), &grown);
    EXPECT_GT(grown.bottom - grown.top, before.bottom - before.top);

    Pick(*window->GetInputsCountList(), 2);
    EXPECT_EQ(map.GetInputsCount(), 1);
    EXPECT_TRUE(window->IsInputRowShown(0));
    EXPECT_FALSE(window->IsInputRowShown(1));

    // Entry 0 goes back to automatic, stored as -1, which hides the title along with the rows.
    Pick(*window->GetInputsCountList(), 0);
    EXPECT_EQ(map.GetInputsCount(), -1);
    EXPECT_FALSE(window->IsInputsTitleShown());
    EXPECT_FALSE(window->IsInputRowShown(0));

    Pick(*window->GetOutputsCountList(), 1);
    EXPECT_EQ(map.GetOutputsCount(), 0);
    EXPECT_FALSE(window->IsOutputsTitleShown());
    // Picking on the output side must leave the input count alone.
    EXPECT_EQ(map.GetInputsCount(), -1);
}

TEST_F(AudioPluginIOWindowTest, ChannelListsOfferNoneAndTheHostChannelsAndShowTheMapWithoutWritingIt)
{
    // Covers an offered channel, an explicit none, and a channel the host lacks.
    map.SetInputsCount(3);
    map.SetInputMap(0, 1);
    map.SetInputMap(1, -1);
    map.SetInputMap(2, 4);
    map.SetOutputsCount(1);
    // A copy taken before opening, to prove later that showing the map did not alter it.
    const CProcessorIOMap stored = map;
    DSPTest::CFakeProcessor processor(3, 1);
    Open(&processor, 2, 0);
    GUI::Widgets::CDropDownList& first = window->GetInputChannelList(0);
    ASSERT_EQ(first.GetItemsCount(), 3);
    EXPECT_EQ(ItemText(first, 0), "None");
    EXPECT_EQ(ItemText(first, 1), "Channel 1");
    EXPECT_EQ(ItemText(first, 2), "Channel 2");
    // Zero-based channel 1 is shown as "Channel 2", which is entry 2.
    EXPECT_EQ(first.GetSelectedIndex(), 2);
    EXPECT_EQ(window->GetInputChannelList(1).GetSelectedIndex(), 0);
    // Host channel 5 is not offered: "None" shows and the map keeps it.
    EXPECT_EQ(window->GetInputChannelList(2).GetSelectedIndex(), 0);
    // With no host outputs the list holds only "None", though the map still routes output 0 to
    // channel 0.
    EXPECT_EQ(window->GetOutputChannelList(0).GetItemsCount(), 1);
    EXPECT_EQ(window->GetOutputChannelList(0).GetSelectedIndex(), 0);
    EXPECT_TRUE(map == stored);
    EXPECT_EQ(map.GetInputMap(2), 4);
    EXPECT_EQ(map.GetOutputMap(0), 0);
}

TEST_F(AudioPluginIOWindowTest, PickingAChannelRoutesThatRowOnly)
{
    map.SetInputsCount(2);
    map.SetOutputsCount(2);
    DSPTest::CFakeProcessor processor(2, 2);
    Open(&processor, 4, 4);
    // Starts from the one-to-one mapping; each pick changes its own row only.
    int32_t inputs[2] = {0, 1};
    int32_t outputs[2] = {0, 1};
    struct Case
    {
        bool input;
        int32_t row, entry, channel;
    };
    for (const Case& c : {Case{true, 1, 4, 3}, Case{true, 0, 0, -1}, Case{false, 0, 2, 1}, Case{false, 1, 0, -1}}) {
        Pick(c.input ? window->GetInputChannelList(c.row) : window->GetOutputChannelList(c.row), c.entry);
        (c.input ? inputs : outputs)[c.row] = c.channel;
        // Both sides are compared after each pick, so a pick written to the wrong side or row
        // would show.
        for (int32_t i = 0; i < 2; ++i) {
            EXPECT_EQ(map.GetInputMap(i), inputs[i]) << c.row << " " << c.entry;
            EXPECT_EQ(map.GetOutputMap(i), outputs[i]) << c.row << " " << c.entry;
        }
    }
}

// The owner is a window or a widget in it (the skin's host widget); either way its window is disabled.
TEST_F(AudioPluginIOWindowTest, EnterEndsLikeOkEscapeAndCancelEndWithoutIt)
{
    struct Case
    {
        int key;
        bool cancelButton;
        bool widgetOwner;
        bool result;
    };
    for (const Case& c : {Case{VK_RETURN, false, false, true}, Case{VK_ESCAPE, false, false, false},
                          Case{0, true, false, false}, Case{VK_RETURN, false, true, true}}) {
        GUI::Widgets::CButton hostWidget;
        GUI::CGenericWindow owner;
        ASSERT_TRUE(owner.Create(nullptr));
        ASSERT_TRUE(hostWidget.CreateInWindow(owner));
        DSPTest::CFakeProcessor processor(2, 2);
        CAudioPluginIOWindow dialog(map, &processor, 2, 2);
        HWND seenOwner = nullptr;
        bool ownerEnabled = true;
        // The user's gesture, once the modal loop runs.
        auto gesture = [&] {
            // Read inside the modal loop, because the dialog's window no longer exists once
            // ShowModal returns.
            seenOwner = GetWindow(dialog.GetHandle(), GW_OWNER);
            ownerEnabled = IsWindowEnabled(owner.GetHandle()) != 0;
            if (c.cancelButton)
                PostMessageA(dialog.GetCancelButton().GetHandle(), BM_CLICK, 0, 0);
            else
                User::Testing::PressKey(c.key);
        };
        // Queued while the window is created, it runs inside the modal loop.
        auto queue = [&] {
            dialog.GetThreadInvoker().InvokeAsync(new Core::TCallCommand<decltype(gesture)>(gesture), true);
        };
        // ShowModal blocks, so the gesture has to be arranged beforehand: the owner's queue runs
        // first and passes the gesture on to the dialog's queue. Both lambdas capture by reference
        // and stay in scope until ShowModal has returned.
        owner.GetThreadInvoker().InvokeAsync(new Core::TCallCommand<decltype(queue)>(queue), true);
        // The cast gives both branches one pointer type; a button pointer and a window pointer
        // have no common type of their own here.
        GUI::IObject* ownerObject = c.widgetOwner ? static_cast<GUI::IObject*>(&hostWidget) : &owner;
        EXPECT_EQ(dialog.ShowModal(ownerObject), c.result) << c.key;
        // With a widget as owner, the owning window is still the one that contains it.
        EXPECT_EQ(seenOwner, owner.GetHandle());
        EXPECT_FALSE(ownerEnabled);
        EXPECT_FALSE(dialog.IsCreated());
        EXPECT_TRUE(IsWindowEnabled(owner.GetHandle()));
    }
}

// Counts beyond what a map can route, negative and huge host counts, and a map wider than the processor.
TEST_F(AudioPluginIOWindowTest, HostileCountsAreBoundedAndNeverIndexOutside)
{
    map.SetInputsCount(40);
    // Zero-based channels end at MaxChannels - 1, so this value is one past the last that a list
    // can offer.
    map.SetInputMap(39, CProcessorIOMap::MaxChannels);
    map.SetOutputsCount(3);
    map.SetOutputMap(2, 7);
    DSPTest::CFakeProcessor small(2, 2);
    // A host count of -5 acts as no channels, leaving only "None", and the huge one is cut to
    // MaxChannels entries plus "None".
    Open(&small, -5, INT32_MAX);
    EXPECT_EQ(window->GetInputRowsCount(), 2);
    EXPECT_EQ(window->GetInputChannelList(0).GetItemsCount(), 1);
    EXPECT_EQ(window->GetOutputChannelList(1).GetItemsCount(), CProcessorIOMap::MaxChannels + 1);
    // The map asks for 40 inputs but the processor has 2, so both rows show, and asking about row
    // 2 answers false.
    EXPECT_TRUE(window->IsInputRowShown(1));
    EXPECT_FALSE(window->IsInputRowShown(2));
    EXPECT_EQ(map.GetInputMap(39), CProcessorIOMap::MaxChannels);
    window.reset();

    // Without a processor there are no rows, and the count list keeps just automatic and 0. The
    // map still holds 40 inputs, so the automatic label carries no number.
    Open(nullptr, 2, 2);
    EXPECT_EQ(window->GetInputRowsCount(), 0);
    EXPECT_EQ(window->GetInputsCountList()->GetItemsCount(), 2);
    EXPECT_EQ(ItemText(*window->GetInputsCountList(), 0), "Automatic");
    window.reset();

    map = CProcessorIOMap();
    DSPTest::CFakeProcessor wide(CAudioPluginIOWindow::MaxRows + 40, 1);
    Open(&wide, 2, 2);
    EXPECT_EQ(window->GetInputRowsCount(), CAudioPluginIOWindow::MaxRows);
    EXPECT_EQ(window->GetInputsCountParam().GetInfo().GetMax(), CAudioPluginIOWindow::MaxRows);
    EXPECT_EQ(window->GetInputsCountList()->GetItemsCount(), CAudioPluginIOWindow::MaxRows + 2);
    // The last entry, MaxRows + 1, stands for exactly MaxRows channels and must show the final
    // row.
    Pick(*window->GetInputsCountList(), CAudioPluginIOWindow::MaxRows + 1);
    EXPECT_EQ(map.GetInputsCount(), CAudioPluginIOWindow::MaxRows);
    EXPECT_TRUE(window->IsInputRowShown(CAudioPluginIOWindow::MaxRows - 1));
}

// The dialog as a user sees it, against pictures our own build made: eight inputs flowing into a second
// column, and a side left automatic.
TEST_F(AudioPluginIOWindowTest, TheWindowLooksAsItsReference)
{
    // The process id keeps test runs at the same time from writing to each other's pictures.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zm-plugin-io-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    struct Case
    {
        int32_t inputs, outputs;
        const char* name;
    };
    for (const Case& c : {Case{20, 2, "AudioIOMapped.png"}, Case{-1, 1, "AudioIOAutomatic.png"}}) {
        map = CProcessorIOMap();
        map.SetInputsCount(c.inputs);
        map.SetOutputsCount(c.outputs);
        // One unrouted input puts "None" into the mapped picture; the automatic case leaves its
        // map alone.
        if (c.inputs > 0)
            map.SetInputMap(1, -1);
        // Twenty inputs in the full layout but two in the current one, so the row count and the
        // automatic label draw on different numbers.
        CConfiguredProcessor processor(20, 2, 2, 2);
        Open(&processor, 4, 4);
        const std::string shot = (folder / c.name).string();
        ASSERT_TRUE(Paint::Testing::SaveWindowAsPng(window->GetHandle(), shot.c_str()));
        ZMTest::ExpectSamePicture(shot, std::string(ZM_PLUGINHOSTUI_REFERENCE_DIR) + "/" + c.name, "the window");
        window.reset();
    }
    std::error_code ignored;
    // The error_code overload does not throw on a file system error, so a failed cleanup cannot
    // fail the test.
    std::filesystem::remove_all(folder, ignored);
}

} // namespace
