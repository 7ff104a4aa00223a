/*
 * Drives the popup menu of a plug-in slot's load action and checks both its text and what a pick
 * does to the slot. Open installs a script, runs the action's Execute and turns the menu into
 * comparable lines, while the script picks an item or dismisses the menu. Tests first fill the
 * slot, the mapping table or the MIDI routing through the fixture, then open the menu and read the
 * resulting properties back. Picks that lead to a modal window need their answer registered with
 * WhenModal before the menu opens, because Open does not return until that window has closed.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Pellit/Audio/PluginHost/UI/AudioPluginIOWindow.h"
#include "Common/Pellit/Audio/PluginHost/UI/LoadAudioPluginAction.h"
#include "Common/Pellit/DataModel/GUIWidgets/StringFineEditDialog.h"
#include "Common/Pellit/GUI/Win32/WindowSystem.h"
#include "SlotActionFixture.h"
#include "Support/CountingNotify.h"

namespace {

using Pellit::Audio::PluginHost::CAudioPluginIOWindow;
using Pellit::Audio::PluginHost::CLoadAudioPluginAction;
using Pellit::Audio::PluginHost::CMIDIRoutingTable;
using Lines = std::vector<std::string>;

// One line per item: its text, " >" for a sub-menu, " [x]" when checked, " (off)" when disabled; "-" for
// a separator.
Lines Describe(HMENU menu)
{
    Lines lines;
    for (const User::Testing::MenuItemView& item : User::Testing::MenuItems(menu)) {
        if ((item.type & MFT_SEPARATOR) != 0) {
            lines.emplace_back("-");
            continue;
        }
        // The suffixes are added in a fixed order, so a checked sub-menu reads "Params Map > [x]"
        // and a disabled item "Paste (off)". Expected lines must keep that order.
        std::string line = item.text;
        if (item.subMenu != nullptr)
            line += " >";
        if ((item.state & MFS_CHECKED) != 0)
            line += " [x]";
        if ((item.state & MFS_GRAYED) != 0)
            line += " (off)";
        lines.push_back(line);
    }
    return lines;
}

// The sub-menu of the item with the text, depth first.
HMENU SubMenu(HMENU menu, const std::string& text)
{
    for (const User::Testing::MenuItemView& item : User::Testing::MenuItems(menu)) {
        if (item.subMenu == nullptr)
            continue;
        // The comparison uses the bare item text, so callers name "Presets", not "Presets >". An
        // item is tested before its own sub-menu is searched, which lets an outer match win over a
        // nested one with the same text.
        if (item.text == text)
            return item.subMenu;
        if (HMENU found = SubMenu(item.subMenu, text))
            return found;
    }
    return nullptr;
}

// Helpers that open and answer the menu and that write and read the routing as plain numbers. The
// slot under test has index 3, which is why 3 marks its own entries in mapping tables and routes.
class LoadActionMenu : public ZMTest::SlotActionFixture
{
protected:
    // Opens the slot menu and answers it: picks the item with the text (depth first) or, with none,
    // dismisses it. Answers the menu's lines, or those of the named sub-menu.
    Lines Open(CLoadAudioPluginAction& action, const std::string& pick = "", const std::string& subMenu = "")
    {
        Lines lines;
        // The script runs inside Execute, at the moment the menu would be shown. The menu has to
        // be described here, while its handle is being presented, and the result is carried out
        // through the captured locals.
        User::Testing::SetPopupMenuScript([&](const User::Testing::PopupMenuCall& call) {
            // A sub-menu name that is not found leaves the lines empty, so the caller's comparison
            // fails instead of the script crashing.
            HMENU shown = subMenu.empty() ? call.menu : SubMenu(call.menu, subMenu);
            if (shown != nullptr)
                lines = Describe(shown);
            User::Testing::MenuChoice choice;
            if (!pick.empty()) {
                // The text to pick carries no state suffix: a checked entry is picked as "Gain
                // (Control B)", without " [x]". A missing item is reported as a test failure, and
                // the run goes on with the choice as it stands.
                EXPECT_TRUE(User::Testing::FindMenuItem(call.menu, pick, choice)) << pick;
            }
            return choice;
        });
        action.Execute();
        // The script holds references to this call's locals, so it must be removed before they go
        // out of scope.
        User::Testing::SetPopupMenuScript(nullptr);
        return lines;
    }

    void SetRoutes(const std::vector<CMIDIRoutingTable::MIDIConnection>& connections)
    {
        // The table is filled first and written with one SetValue, so listeners of the routing
        // property see a single change.
        CMIDIRoutingTable table;
        for (const auto& c : connections)
            table.AddConnection(c);
        routing->SetValue(table);
    }
    // Once the Audio I/O window runs: notes its title, writes the inputs count (-2: leaves it) and presses
    // the key.
    void AnswerAudioIO(std::string& title, int32_t inputs, int key)
    {
        // Must be called before the menu item is picked. The title is captured by reference and
        // filled in later, so the caller's string has to outlive the modal window.
        WhenModal([&title, inputs, key] {
            for (HWND top : User::Testing::TopLevelWindows()) {
                // Other top-level windows, such as the host's, fail the cast and are passed over.
                // If the Audio I/O window never appears, the title stays empty and the caller's
                // title check fails.
                auto* window = dynamic_cast<CAudioPluginIOWindow*>(Pellit::GUI::Win32::GetWindowObjectProperty(top));
                if (window == nullptr)
                    continue;
                char text[128] = {};
                GetWindowTextA(top, text, sizeof text);
                title = text;
                if (inputs != -2) {
                    // The value is written inside a capture and release pair, the same gesture
                    // form a user's edit of a control takes.
                    window->GetInputsCountParam().Capture();
                    window->GetInputsCountParam().SetValue(inputs);
                    window->GetInputsCountParam().Release();
                }
            }
            // The key is pressed after the loop, so the edit is in place before Enter or Escape
            // ends the window.
            User::Testing::PressKey(key);
        });
    }

    std::vector<std::vector<int32_t>> Routes() const
    {
        // A route reads as source type, source index, destination type, destination index,
        // channel. Type 0 is a MIDI port and type 1 a plug-in slot: {0, 1, 1, 5, 0} leads from the
        // second input port to slot 5 on all channels. The routing property must hold a table when
        // this is called.
        std::vector<std::vector<int32_t>> all;
        const auto* table =
            static_cast<const CMIDIRoutingTable*>(routing->GetValue().GetObject(CMIDIRoutingTable::ClassId));
        for (const auto& c : table->GetConnections())
            all.push_back({c.sourceType, c.sourceIndex, c.destinationType, c.destinationIndex, c.channel});
        return all;
    }
};

// The cases share one slot and one clipboard, so their order matters. Those that expect "Paste
// (off)" come before the two that copy a plug-in, since a copy stays on the clipboard for the
// cases after it.
TEST_F(LoadActionMenu, TheMenuFollowsTheSlotsState)
{
    CLoadAudioPluginAction* action = Declare();
    struct Case
    {
        const char* what;
        std::function<void()> fill;
        Lines lines;
    } cases[] = {
        {"an empty slot",
         [this] { slot->SetValue(Pellit::DataModel::Objects::CEmptyDynamicPropertyValue()); },
         {"Load VST...", "Load VST3...", "Paste (off)", "Paste with Map (off)", "-", "Track Undo [x]"}},
        {"a loaded plug-in",
         [this] { PutVST(ZMTest::TestVSTModule("ZMTestGain")); },
         {"Show Editor", "Bypass", "Presets >", "Cut", "Copy", "Center Editor", "-", "Load VST...", "Load VST3...",
          "Paste (off)", "Paste with Map (off)", "No Plug-in", "-", "Params Map >", "Audio I/O...", "-", "Rename...",
          "Track Undo [x]"}},
        {"a loaded plug-in with its editor shown",
         [this] {
             PutVST(ZMTest::TestVSTModule("ZMTestGain"));
             Find<Pellit::DataModel::Objects::ICaptureParam>("show")->SetValue(1.0);
         },
         {"Hide Editor", "Bypass", "Presets >", "Cut", "Copy", "Center Editor", "-", "Load VST...", "Load VST3...",
          "Paste (off)", "Paste with Map (off)", "No Plug-in", "-", "Params Map >", "Audio I/O...", "-", "Rename...",
          "Track Undo [x]"}},
        {"a missing VST 2 plug-in",
         [this] { PutVST(folder.string() + "/gone/Gone.so", 0x1234); },
         {"More Info", "Relocate...", "Bypass (off)", "-", "Load VST...", "Load VST3...", "Paste (off)",
          "Paste with Map (off)", "No Plug-in", "-", "Track Undo [x]"}},
        {"a missing VST3 plug-in",
         [this] {
             Pellit::Audio::VST3Host::CVST3PluginPropertyValue value;
             value.LoadPlugin((folder.string() + "/gone/Gone.vst3").c_str(), Steinberg::FUID());
             slot->SetValue(value);
         },
         {"More Info", "Relocate...", "Bypass (off)", "-", "Load VST...", "Load VST3...", "Paste (off)",
          "Paste with Map (off)", "No Plug-in", "-", "Track Undo [x]"}},
        {"an empty slot after a copy with a map",
         [this, action] {
             PutVST(ZMTest::TestVSTModule("ZMTestGain"));
             // The pair names slot 3 and parameter 0. It has to be in the table before CopyPlugin
             // runs, because the copy takes the slot's mapping along, and that is what enables
             // "Paste with Map".
             SetTable({{3, 0}});
             action->CopyPlugin();
             // Emptying the slot after the copy shows that the paste items depend on the clipboard
             // and not on what the slot still holds.
             slot->SetValue(Pellit::DataModel::Objects::CEmptyDynamicPropertyValue());
         },
         {"Load VST...", "Load VST3...", "Paste", "Paste with Map", "-", "Track Undo [x]"}},
        {"an empty slot after a copy without a map",
         [this, action] {
             PutVST(ZMTest::TestVSTModule("ZMTestGain"));
             // An empty table gives the copy no map, so "Paste" is enabled while "Paste with Map"
             // stays listed but disabled.
             SetTable({});
             action->CopyPlugin();
             slot->SetValue(Pellit::DataModel::Objects::CEmptyDynamicPropertyValue());
         },
         {"Load VST...", "Load VST3...", "Paste", "Paste with Map (off)", "-", "Track Undo [x]"}},
    };
    for (const Case& c : cases) {
        c.fill();
        EXPECT_EQ(Open(*action), c.lines) << c.what;
    }
    // Without a mapping table the paste with map is not offered.
    Pellit::System::CClipboard::GetInstance().Clear();
    Declare("", false);
    slot->SetValue(Pellit::DataModel::Objects::CEmptyDynamicPropertyValue());
    // The menu is opened on the action of the second declaration; the pointer taken at the start
    // belongs to the first one.
    EXPECT_EQ(Open(*actionFactory.last), (Lines{"Load VST...", "Load VST3...", "Paste (off)", "-", "Track Undo [x]"}));
}

TEST_F(LoadActionMenu, TheMenuOpensAtTheMouseOverTheHostWidget)
{
    CLoadAudioPluginAction* action = Declare();
    SetCursorPos(250, 180);
    Open(*action);
    const auto calls = User::Testing::PopupMenuCalls();
    // This test opens the menu once, so exactly one call must be recorded.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].owner, content.GetHandle());
    EXPECT_EQ(calls[0].point.x, 250);
    EXPECT_EQ(calls[0].point.y, 180);
}

TEST_F(LoadActionMenu, PresetsListThePluginsProgramsAndSelectOne)
{
    CLoadAudioPluginAction* action = Declare();
    PutVST(ZMTest::TestVSTModule("ZMTestGain"));
    EXPECT_EQ(Open(*action, "", "Presets"), (Lines{"Prog A", "Prog B"}));
    Open(*action, "Prog B");
    AEffect* effect = SlotVST()->GetAdapter()->GetEffect();
    // The plug-in itself is asked for its program, not the menu. Programs count from 0, so "Prog
    // B" is 1.
    EXPECT_EQ(effect->dispatcher(effect, effGetProgram, 0, 0, nullptr, 0.0f), 1);
}

TEST_F(LoadActionMenu, BypassAndTrackUndoToggleAndShowTheirState)
{
    CLoadAudioPluginAction* action = Declare();
    PutVST(ZMTest::TestVSTModule("ZMTestGain"));
    Pellit::Audio::Plugin::IAudioProcessor* processor = SlotValue()->GetPlugin()->GetValue()->GetProcessor();
    // Bypass starts off and Track Undo starts on, so the first pick of the one sets its parameter
    // to 1 and of the other to 0.
    Open(*action, "Bypass");
    EXPECT_TRUE(processor->IsBypassed());
    EXPECT_EQ(Value("bypass"), 1.0);
    Open(*action, "Track Undo");
    EXPECT_FALSE(action->IsTrackingUndo());
    EXPECT_EQ(Value("undo"), 0.0);
    const Lines lines = Open(*action);
    // With a plug-in loaded "Bypass" is the second line, after "Show Editor", and "Track Undo" the
    // last.
    EXPECT_EQ(lines[1], "Bypass [x]");
    EXPECT_EQ(lines.back(), "Track Undo");
    Open(*action, "Bypass");
    EXPECT_FALSE(processor->IsBypassed());
    EXPECT_EQ(Value("bypass"), 0.0);
}

TEST_F(LoadActionMenu, ParamsMapShowsEachParametersControlOrItemAndTogglesIt)
{
    CLoadAudioPluginAction* action = Declare();
    PutVST(ZMTest::TestVSTModule("ZMTestGain"));
    // A table item's position selects the control it drives. In {{1, 0}, {3, 0}} slot 3's item is
    // at position 1, the second control, so its name is shown. At position 7 there is no control
    // to name, and the entry falls back to the position, counted from 0.
    struct Case
    {
        std::vector<std::pair<int32_t, int32_t>> table;
        std::string entry;
    } cases[] = {
        {{}, "Gain"},
        {{{1, 0}, {3, 0}}, "Gain (Control B) [x]"},
        {{{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {3, 0}}, "Gain (Assign # 7) [x]"},
    };
    for (const Case& c : cases) {
        SetTable(c.table);
        EXPECT_EQ(Open(*action, "", "Params Map"),
                  (Lines{"Map All Params", "Learn Mode (Off)", "Reset All Assignments", "-", c.entry}));
        const Lines top = Open(*action);
        EXPECT_NE(std::find(top.begin(), top.end(), c.table.empty() ? "Params Map >" : "Params Map > [x]"), top.end());
    }
    // Position 0 belongs to slot 1, so mapping "Gain" adds {3, 0} at position 1. The second pick
    // needs the changed text "Gain (Control B)" and blanks the item to {-1, -1}, leaving slot 1's
    // item as it was.
    SetTable({{1, 0}});
    Open(*action, "Gain");
    EXPECT_EQ(Table(), (std::vector<std::pair<int32_t, int32_t>>{{1, 0}, {3, 0}}));
    Open(*action, "Gain (Control B)");
    EXPECT_EQ(Table(), (std::vector<std::pair<int32_t, int32_t>>{{1, 0}, {-1, -1}}));
}

TEST_F(LoadActionMenu, MIDIMenusShowTheRoutingAndEditACopyInOneWrite)
{
    CLoadAudioPluginAction* action = Declare("midi_input_ports='In A;In B' midi_output_ports='Out A;Out B;Out C'");
    PutVST(ZMTest::TestVSTModule("ZMTestGain"));
    // Input 0 goes to slot 3 on channel 3, input 1 to slot 5 on all channels. Only the first
    // concerns this slot, so "In A" is checked and "In B" is not.
    SetRoutes({{0, 0, 1, 3, 3}, {0, 1, 1, 5, 0}});
    ZMTest::CCountingNotify writes;
    routing->GetValueChangedEventProvider().AddNotify(&writes);

    EXPECT_EQ(Open(*action, "", "MIDI Input"), (Lines{"None", "All Inputs", "-", "In A > [x]", "In B >"}));
    Lines channels{"None", "All Channels", "-"};
    for (int i = 1; i <= 16; ++i)
        channels.push_back("Channel " + std::to_string(i) + (i == 3 ? " [x]" : ""));
    EXPECT_EQ(Open(*action, "", "In A"), channels);
    EXPECT_EQ(Open(*action, "", "MIDI Output"), (Lines{"None [x]", "All Outputs", "-", "Out A", "Out B", "Out C"}));
    const Lines top = Open(*action);
    EXPECT_NE(std::find(top.begin(), top.end(), "MIDI Input > [x]"), top.end());
    EXPECT_NE(std::find(top.begin(), top.end(), "MIDI Output >"), top.end());
    // Drops whatever was counted so far, so that the steps start from zero.
    writes.Take();

    // Each step starts from the routes the step before left, so the order is part of the test. The
    // channel texts occur under both inputs, and the depth-first search takes those of "In A". A
    // new route is not simply put at the end: "All Inputs" places {0, 1, 1, 3, 0} ahead of slot
    // 5's route.
    struct Step
    {
        const char* pick;
        std::vector<std::vector<int32_t>> routes;
        int writes;
    } steps[] = {
        {"Channel 3", {{0, 1, 1, 5, 0}}, 1},
        {"All Channels", {{0, 0, 1, 3, 0}, {0, 1, 1, 5, 0}}, 1},
        {"All Inputs", {{0, 0, 1, 3, 0}, {0, 1, 1, 3, 0}, {0, 1, 1, 5, 0}}, 1},
        {"All Outputs",
         {{0, 0, 1, 3, 0}, {0, 1, 1, 3, 0}, {0, 1, 1, 5, 0}, {1, 3, 0, 0, 0}, {1, 3, 0, 1, 0}, {1, 3, 0, 2, 0}},
         1},
        // Nothing more to add: nothing is written.
        {"All Outputs",
         {{0, 0, 1, 3, 0}, {0, 1, 1, 3, 0}, {0, 1, 1, 5, 0}, {1, 3, 0, 0, 0}, {1, 3, 0, 1, 0}, {1, 3, 0, 2, 0}},
         0},
        {"Out B", {{0, 0, 1, 3, 0}, {0, 1, 1, 3, 0}, {0, 1, 1, 5, 0}, {1, 3, 0, 0, 0}, {1, 3, 0, 2, 0}}, 1},
    };
    for (const Step& s : steps) {
        Open(*action, s.pick);
        EXPECT_EQ(Routes(), s.routes) << s.pick;
        EXPECT_EQ(writes.Take(), s.writes) << s.pick;
    }
    // A port of -1 stands for every port. Both calls remove routes of slot 3 alone, which leaves
    // the one to slot 5.
    action->DisconnectMIDIInput({-1, 0});
    action->DisconnectMIDIOutput(-1);
    EXPECT_EQ(Routes(), (std::vector<std::vector<int32_t>>{{0, 1, 1, 5, 0}}));
    // A routing property that holds no table (a skin's new property) is edited as an empty one.
    routing->SetValue(Pellit::DataModel::Objects::CEmptyDynamicPropertyValue());
    writes.Take();
    // There is no route to remove, so the property must not be written, not even to replace its
    // empty value with an empty table.
    action->DisconnectMIDIOutput(1);
    EXPECT_EQ(writes.Take(), 0);
    Open(*action, "Out B");
    EXPECT_EQ(Routes(), (std::vector<std::vector<int32_t>>{{1, 3, 0, 1, 0}}));
    EXPECT_EQ(writes.Take(), 1);
    // The counter is a local object while the property belongs to the fixture, so it has to be
    // unregistered before the test returns.
    routing->GetValueChangedEventProvider().RemoveNotify(&writes);
}

TEST_F(LoadActionMenu, RenameEditsTheCustomNameAtTheMenuPosition)
{
    CLoadAudioPluginAction* action = Declare();
    PutVST(ZMTest::TestVSTModule("ZMTestGain"));
    SetCursorPos(300, 200);
    // Starts at a position the dialog is not expected to take, so a dialog that was never found
    // shows up as a failure.
    Pellit::Core::C2DPoint at{-1, -1};
    WhenModal([&at] {
        for (HWND top : User::Testing::TopLevelWindows())
            if (auto* dialog = dynamic_cast<Pellit::DataModel::GUIWidgets::CGUISysStringFineEditDialog*>(
                    Pellit::GUI::Win32::GetWindowObjectProperty(top))) {
                dialog->GetPosition(at);
                const HWND box = dialog->GetEditBox().GetHandle();
                // The characters are posted, not sent, so they wait in the queue in order and
                // reach the edit box once the dialog's own loop runs: first the text, then Enter,
                // then the close request.
                for (char ch : std::string("Hall"))
                    PostMessageA(box, WM_CHAR, static_cast<WPARAM>(ch), 1);
                PostMessageA(box, WM_CHAR, '\r', 1);
                // Ends the loop should Enter not have closed the window.
                PostMessageA(top, WM_CLOSE, 0, 0);
            }
    });
    Open(*action, "Rename...");
    EXPECT_EQ(at.x, 300);
    EXPECT_EQ(at.y, 200);
    EXPECT_EQ(Text("custom"), "Hall");
    // The custom name also replaces the plug-in's own name in the displayed one.
    EXPECT_EQ(Text("name"), "Hall");
}

TEST_F(LoadActionMenu, AudioIOInstallsARebuiltValueOnlyForAnEditedMapAndOk)
{
    CLoadAudioPluginAction* action = Declare();
    PutVST(ZMTest::TestVSTModule("ZMTestGain"));
    Find<Pellit::DataModel::Objects::ICaptureString>("custom")->SetValue("Mine");
    struct Case
    {
        const char* what;
        int32_t inputs; // written to the window's inputs count; -2: left as it is
        int key;
        bool installed;
    } cases[] = {
        {"Ok without a change", -2, VK_RETURN, false},
        {"a change and Escape", 1, VK_ESCAPE, false},
        {"a change and Ok", 1, VK_RETURN, true},
    };
    for (const Case& c : cases) {
        // Both pointers are read again on each pass, since an installed value replaces the slot's
        // value and with it the plug-in instance.
        const auto* before = SlotValue();
        const auto* plugin = before->GetPlugin();
        std::string title;
        AnswerAudioIO(title, c.inputs, c.key);
        Open(*action, "Audio I/O...");
        // The title uses the custom name when there is one; the next test, which sets none,
        // expects the plug-in's name there.
        EXPECT_EQ(title, "Mine Audio I/O") << c.what;
        ASSERT_NE(SlotValue(), nullptr) << c.what;
        EXPECT_EQ(SlotValue() != before, c.installed) << c.what;
        if (c.installed) {
            EXPECT_NE(SlotValue()->GetPlugin(), plugin) << c.what;
            EXPECT_EQ(SlotValue()->GetIOMap().GetInputsCount(), 1) << c.what;
            EXPECT_EQ(LoadedName(), "ZM Test Gain") << c.what;
        }
    }
}

TEST_F(LoadActionMenu, AudioIOKeepsTheSlotWhenTheRebuiltValueCannotLoadThePlugin)
{
    // The user picked a module outside the plug-in folders: stored data may not load it again.
    const std::filesystem::path outside = folder / "picked" / "Picked.so";
    // copy_file does not create missing folders, so the target's folder has to exist first.
    std::filesystem::create_directories(outside.parent_path());
    std::filesystem::copy_file(ZMTest::TestVSTModule("ZMTestGain"), outside);
    CLoadAudioPluginAction* action = Declare();
    // The answer must be queued before LoadVSTPlugin, which asks for the file in a dialog.
    AnswerFileDialogs({outside.string()});
    action->LoadVSTPlugin();
    ASSERT_EQ(LoadedName(), "ZM Test Gain");
    const auto* before = SlotValue();
    std::string title;
    // The same edit and key that install a new value in the test above. Here the rebuilt value
    // cannot load its module, so the slot must keep the very same value object and its running
    // plug-in.
    AnswerAudioIO(title, 1, VK_RETURN);
    Open(*action, "Audio I/O...");
    EXPECT_EQ(title, "ZM Test Gain Audio I/O");
    EXPECT_EQ(SlotValue(), before);
    EXPECT_EQ(LoadedName(), "ZM Test Gain");
}

} // namespace
