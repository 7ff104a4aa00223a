/*
 * Runs the slot action's load, relocate, remove, cut, copy and paste commands as plain method
 * calls and compares what they leave in the slot, the name strings, the mapping table and the
 * clipboard. The commands open their modal dialogs inside the call, so a test first declares the
 * action, then queues the file answers and any drop-down keys, and only then calls the command.
 * Message boxes and file dialogs are recorded and read back afterwards. Clipboard blocks are also
 * written and read directly, under the same format names as the action's, to give paste contents
 * that a copy would not produce. The tests with an installed plug-in skip themselves where its
 * file is absent.
 */
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Pellit/Audio/PluginHost/UI/LoadAudioPluginAction.h"
#include "Common/Pellit/GUI/Dialogs/DropDownDialog.h"
#include "Common/Pellit/GUI/Win32/WindowSystem.h"
#include "Common/Pellit/Serialization/ObjectClipboard.h"
#include "SlotActionFixture.h"

namespace {

using Pellit::Audio::PluginHost::CLoadAudioPluginAction;
using Pellit::Audio::VST3Host::CVST3PluginPropertyValue;
using Pellit::Audio::VSTHost::CVSTPluginPropertyValue;

// Goes into the name of each clipboard format used here. It must equal the identifier the action
// uses, or the blocks put here would go unseen by a paste.
constexpr const char* SlotClipboardId = "{A4DF3AE3-ED5B-4804-9290-FDBC9350A708}";
// The data type of the block that holds the hosted plug-in's record. The custom name and the
// parameter map lie beside it as "PluginName" and "PluginParamsMap".
constexpr const char* ValueType = "{1CB9A905-C305-400d-8779-1D74B17255AB}";

std::string Format(const char* dataType)
{
    // The returned array belongs to the caller, so it is held here and copied into the string
    // before it is freed.
    std::unique_ptr<char[]> name(Pellit::Serialization::CObjectClipboard::MakeFormatName(SlotClipboardId, dataType));
    return name.get();
}

// Puts a block on the system clipboard as any other program could.
void PutClipboard(const std::string& dataType, const std::string& bytes, bool clear = true)
{
    auto& clipboard = Pellit::System::CClipboard::GetInstance();
    clipboard.Open();
    // With clear false the block joins those already present, for example a map added to a record
    // the action has just copied. With clear true it is the only block left.
    if (clear)
        clipboard.Clear();
    // The size leaves out the string's terminating NUL, so the block holds exactly the given
    // bytes. The case of a name without its NUL relies on this.
    clipboard.SetData(bytes.data(), static_cast<int32_t>(bytes.size()), Format(dataType.c_str()).c_str());
    clipboard.Close();
}

// The text of a clipboard block, up to its first NUL.
std::string ClipboardText(const char* dataType)
{
    auto& clipboard = Pellit::System::CClipboard::GetInstance();
    clipboard.Open();
    std::unique_ptr<Pellit::Core::IConstBuffer> data(clipboard.GetData(Format(dataType).c_str()));
    std::string text;
    // A format that is not on the clipboard gives an empty text. The length is bounded by the
    // block's size, so a block without a NUL is not read past its end.
    if (data != nullptr)
        text.assign(static_cast<const char*>(data->GetData()),
                    strnlen(static_cast<const char*>(data->GetData()), data->GetSize()));
    clipboard.Close();
    return text;
}

// A real plug-in from Debian's dpf-plugins-vst.
constexpr const char* kThreeBandEQ = "/usr/lib/vst/3BandEQ-vst.so";

class LoadActionCommands : public ZMTest::SlotActionFixture
{
protected:
    // The next modal loop reads the drop-down dialog's title into title, then presses keys.
    void AnswerDropDown(std::vector<int> keys, std::string& title)
    {
        // The keys are captured by value because the callback runs after this method has returned.
        // The title is captured by reference, so the caller's string must live until the command's
        // modal loop is over.
        WhenModal([keys, &title] {
            // The dialog is recognised by the class of its window object, not by its caption. If
            // no such dialog is open, title stays empty and the caller's comparison fails.
            for (HWND top : User::Testing::TopLevelWindows())
                if (dynamic_cast<Pellit::GUI::Dialogs::CDropDownDialog*>(
                        Pellit::GUI::Win32::GetWindowObjectProperty(top)) != nullptr) {
                    char text[128] = {};
                    GetWindowTextA(top, text, sizeof text);
                    title = text;
                }
            // The keys come after the title is read, since Return or Escape ends the dialog.
            for (int key : keys)
                User::Testing::PressKey(key);
        });
    }
};

TEST_F(LoadActionCommands, LoadVSTAsksForAModuleInTheFolderAndInstallsItWithAFreshNameAndMapping)
{
    struct Case
    {
        const char* what;
        std::string extra;
        std::string folder;
    } cases[] = {
        {"the VST path string", "vst_path_string_id='vst_path'", "/chosen/folder"},
        {"the default folder", "", "/usr/lib/vst"},
    };
    for (const Case& c : cases) {
        CLoadAudioPluginAction* action = Declare(c.extra);
        ASSERT_NE(action, nullptr);
        // The string is filled in both cases, but the second does not name it in the action's
        // attributes, so there the dialog must open in the default folder in spite of it.
        Find<Pellit::DataModel::Objects::ICaptureString>("vst_path")->SetValue("/chosen/folder");
        Find<Pellit::DataModel::Objects::ICaptureString>("custom")->SetValue("Old Name");
        // A table item is a pair of slot number and parameter index, and this slot is number 3. So
        // {3, 0} is its own mapping and {1, 0} another slot's; a free control reads {-1, -1}.
        SetTable({{1, 0}, {3, 0}});
        // Drops the calls recorded in the previous round, so that the count below is this round's
        // alone.
        Controls::Testing::ResetCommonDialogs();
        AnswerFileDialogs({ZMTest::TestVSTModule("ZMTestGain")});
        action->LoadVSTPlugin();
        const auto calls = Controls::Testing::FileDialogCalls();
        ASSERT_EQ(calls.size(), 1u) << c.what;
        EXPECT_EQ(calls[0].title, "Open VST Plug-In (64-bit)") << c.what;
        EXPECT_EQ(calls[0].initialDir, ZMTest::SystemPath(c.folder)) << c.what;
        // The filter has NULs inside it, so the length is given: 20 characters and a NUL, 4 for
        // the pattern, then two closing NULs make 27. Without it the string would end at the first
        // NUL.
        EXPECT_EQ(calls[0].filter, std::string("VST Plug-In (64-bit)\0*.so\0\0", 27)) << c.what;
        EXPECT_EQ(LoadedName(), "ZM Test Gain") << c.what;
        // The old custom name belonged to the previous content. It has to go, or the name string
        // below would show "Old Name" instead of the plug-in's own name.
        EXPECT_EQ(Text("custom"), "") << c.what;
        EXPECT_EQ(Text("name"), "ZM Test Gain") << c.what;
        EXPECT_EQ(Value("loaded"), 1.0) << c.what;
        // The editor is asked for at once (this plug-in has none, so no window opens).
        EXPECT_EQ(Value("show"), 1.0) << c.what;
        // Another slot's mapping stays; this slot's is reset.
        EXPECT_EQ(Table(), (std::vector<std::pair<int32_t, int32_t>>{{1, 0}, {-1, -1}})) << c.what;
        EXPECT_TRUE(Boxes().empty()) << c.what;
    }
}

TEST_F(LoadActionCommands, LoadingTheModuleTheSlotHoldsInstallsANewValueAllTheSame)
{
    CLoadAudioPluginAction* action = Declare();
    AnswerFileDialogs({ZMTest::TestVSTModule("ZMTestGain")});
    action->LoadVSTPlugin();
    const auto* first = SlotValue();
    ASSERT_NE(first, nullptr);
    // Kept for comparison only. The second load replaces the value, so this pointer must not be
    // dereferenced after it.
    const auto* firstPlugin = first->GetPlugin();
    Find<Pellit::DataModel::Objects::ICaptureString>("custom")->SetValue("Mine");
    SetTable({{3, 0}});
    AnswerFileDialogs({ZMTest::TestVSTModule("ZMTestGain")});
    action->LoadVSTPlugin();
    ASSERT_NE(SlotValue(), nullptr);
    // Choosing the same file is a full load and no shortcut: there is a new instance, and the
    // custom name and the mapping are reset as for a different module.
    EXPECT_NE(SlotValue()->GetPlugin(), firstPlugin);
    EXPECT_EQ(Text("custom"), "");
    EXPECT_EQ(Table(), (std::vector<std::pair<int32_t, int32_t>>{{-1, -1}}));
}

TEST_F(LoadActionCommands, ShellModulesLetTheUserPickASubPluginOrCancel)
{
    struct Case
    {
        const char* what;
        std::vector<int> keys;
        int32_t id; // 0: nothing loaded
    } cases[] = {
        {"Cancel", {VK_ESCAPE}, 0},
        {"the first entry", {VK_RETURN}, 0x100},
        {"the second entry", {VK_DOWN, VK_RETURN}, 0x200},
    };
    for (const Case& c : cases) {
        CLoadAudioPluginAction* action = Declare();
        // Empties the slot, so that whatever is found after the command was put there in this
        // round.
        slot->SetValue(Pellit::DataModel::Objects::CEmptyDynamicPropertyValue());
        AnswerFileDialogs({ZMTest::TestVSTModule("ZMTestShell")});
        std::string title;
        // Must be set before the command: the drop-down opens inside LoadVSTPlugin, once the file
        // dialog has been answered.
        AnswerDropDown(c.keys, title);
        action->LoadVSTPlugin();
        EXPECT_EQ(title, "VST Plug-In Shell - Select") << c.what;
        // On Cancel the title was still read, which proves that the choice was offered, but the
        // slot stays empty.
        if (c.id == 0) {
            EXPECT_EQ(SlotValue(), nullptr) << c.what;
            continue;
        }
        ASSERT_NE(SlotVST(), nullptr) << c.what;
        // Both entries give the same plug-in name, so only the ID tells which was picked. The list
        // opens on its first entry: Return alone takes 0x100, Down and Return take 0x200.
        EXPECT_EQ(SlotVST()->GetPluginID(), c.id) << c.what;
        EXPECT_EQ(LoadedName(), "ZM Test") << c.what;
    }
}

// A VST3 bundle with two audio classes: the drop-down lists them in the bundle's order, and the class
// picked is the one loaded.
TEST_F(LoadActionCommands, AVST3BundleWithSeveralAudioClassesLetsTheUserPickOneOrCancel)
{
    const std::string bundle = ZMTest::TestVST3Bundle("ZMTestVST3Self");
    const auto classes = Pellit::Audio::VST3Host::ListVST3Classes(bundle.c_str());
    // The cases below refer to the classes by index, so their number and order are settled first.
    ASSERT_EQ(classes.size(), 2u);
    EXPECT_STREQ(classes[0].name.c_str(), "ZM Test VST3 Self");
    EXPECT_STREQ(classes[1].name.c_str(), "ZM Test VST3 Self Twin");
    struct Case
    {
        const char* what;
        std::vector<int> keys;
        int loaded; // the class's index, -1: nothing loaded
    } cases[] = {
        {"Cancel", {VK_ESCAPE}, -1},
        {"the first entry", {VK_RETURN}, 0},
        {"the second entry", {VK_DOWN, VK_RETURN}, 1},
    };
    for (const Case& c : cases) {
        CLoadAudioPluginAction* action = Declare();
        slot->SetValue(Pellit::DataModel::Objects::CEmptyDynamicPropertyValue());
        AnswerFileDialogs({bundle});
        std::string title;
        AnswerDropDown(c.keys, title);
        action->LoadVST3Plugin();
        EXPECT_EQ(title, "VST3 Plug-In Shell - Select") << c.what;
        // The cancelled case leaves here, before its index of -1 could be converted to size_t and
        // used on the class list.
        if (c.loaded < 0) {
            EXPECT_EQ(SlotValue(), nullptr) << c.what;
            continue;
        }
        // The object is asked for by the VST3 value's class id, which is what makes the static
        // cast valid. A slot holding another kind of value would fail the assertion below.
        const auto* value =
            static_cast<const CVST3PluginPropertyValue*>(slot->GetValue().GetObject(CVST3PluginPropertyValue::ClassId));
        ASSERT_NE(value, nullptr) << c.what;
        EXPECT_TRUE(value->GetClassIdentifier() == classes[static_cast<size_t>(c.loaded)].classId) << c.what;
        EXPECT_EQ(LoadedName(), classes[static_cast<size_t>(c.loaded)].name.c_str()) << c.what;
    }
}

TEST_F(LoadActionCommands, AFailedLoadSaysSoAndLeavesTheSlotAsItWas)
{
    CLoadAudioPluginAction* action = Declare();
    PutVST(ZMTest::TestVSTModule("ZMTestGain"));
    // Remembers the running instance. Comparing its address afterwards shows that a failed load
    // left it alone, and did not unload it and load it again.
    const auto* before = SlotValue()->GetPlugin();
    struct Case
    {
        // The command is a member pointer, so that both plug-in formats go through the same loop
        // and differ only in path and text.
        void (CLoadAudioPluginAction::*command)();
        std::string path;
        std::string box;
    } cases[] = {
        {&CLoadAudioPluginAction::LoadVSTPlugin, ZMTest::TestVSTModule("ZMTestNoEntry"),
         "Error Loading the Plug-In: Could not load \"ZMTestNoEntry\"\n\nPlease check that this is a compatible "
         "64-bit VST plug-in."},
        {&CLoadAudioPluginAction::LoadVST3Plugin, ZMTest::TestVST3Bundle("ZMTestVST3Refuses"),
         "Error Loading the Plug-In: Could not load \"ZMTestVST3Refuses\"\n\nPlease check that this is a "
         "compatible 64-bit VST3 plug-in."},
    };
    for (const auto& c : cases) {
        // Clears the recorded boxes, since each case expects exactly one.
        User::Testing::ResetDialogs();
        AnswerFileDialogs({c.path});
        (action->*c.command)();
        EXPECT_EQ(Boxes(), std::vector<std::string>{c.box});
        ASSERT_NE(SlotValue(), nullptr);
        EXPECT_EQ(SlotValue()->GetPlugin(), before);
    }
}

TEST_F(LoadActionCommands, ACancelledDialogChangesNothing)
{
    CLoadAudioPluginAction* action = Declare();
    for (auto command : {&CLoadAudioPluginAction::LoadVSTPlugin, &CLoadAudioPluginAction::LoadVST3Plugin}) {
        // An answer of nullopt stands for a dialog the user cancelled.
        AnswerFileDialogs({std::nullopt});
        (action->*command)();
        EXPECT_EQ(SlotValue(), nullptr);
    }
    // Cancelling is not a failed load, so it brings up no error box either.
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(LoadActionCommands, LoadVST3OpensInTheVST3FolderAndLoadsTheBundlesOnlyClass)
{
    // The path string is named to the action here as well, yet the folder expected below is the
    // VST3 value's own default: the string serves the VST command only.
    CLoadAudioPluginAction* action = Declare("vst_path_string_id='vst_path'");
    AnswerFileDialogs({ZMTest::TestVST3Bundle("ZMTestVST3Gain")});
    action->LoadVST3Plugin();
    const auto calls = Controls::Testing::FileDialogCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].title, "Open VST3 Plug-In (64-bit)");
    EXPECT_EQ(calls[0].initialDir, ZMTest::SystemPath(CVST3PluginPropertyValue::GetDefaultPluginsFolder()));
    // The length counts the inner NULs again: 22 characters and NUL, 6 for the pattern and two
    // closing NULs make 30.
    EXPECT_EQ(calls[0].filter, std::string("VST3 Plug-In (64-bit)\0*.vst3\0\0", 30));
    ASSERT_NE(SlotValue(), nullptr);
    // The slot must hold a VST3 value, not just any value with a plug-in in it.
    EXPECT_NE(slot->GetValue().GetObject(CVST3PluginPropertyValue::ClassId), nullptr);
    EXPECT_EQ(LoadedName(), "ZM Test VST3");
}

TEST_F(LoadActionCommands, ARealDebianPluginLoadsIntoTheSlot)
{
    if (!std::filesystem::exists(kThreeBandEQ))
        GTEST_SKIP() << "dpf-plugins-vst is not installed";
    CLoadAudioPluginAction* action = Declare();
    AnswerFileDialogs({kThreeBandEQ});
    action->LoadVSTPlugin();
    EXPECT_EQ(LoadedName(), "3 Band EQ");
    EXPECT_EQ(Value("loaded"), 1.0);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(LoadActionCommands, ARealDebianPluginTravelsThroughTheClipboardWithItsMap)
{
    if (!std::filesystem::exists(kThreeBandEQ))
        GTEST_SKIP() << "dpf-plugins-vst is not installed";
    CLoadAudioPluginAction* action = Declare();
    AnswerFileDialogs({kThreeBandEQ});
    action->LoadVSTPlugin();
    ASSERT_EQ(LoadedName(), "3 Band EQ");
    Pellit::Audio::Plugin::IProcessorParams* params = SlotValue()->GetPlugin()->GetValue()->GetProcessor()->GetParams();
    ASSERT_NE(params, nullptr);
    // The test works with the parameter at index 2, so the plug-in needs at least three.
    ASSERT_GE(params->GetCount(), 3);
    // The name is copied into a string now, because the cut below takes this plug-in out of the
    // slot.
    const std::string third = params->GetItem(2)->GetInfo().GetName();
    // Moves the parameter to its maximum, a value that can be recognised after the paste and that
    // has to travel in the copied state.
    params->GetItem(2)->SetValue(params->GetItem(2)->GetInfo().GetMax());
    SetTable({{3, 2}});
    action->CutPlugin();
    ASSERT_EQ(SlotValue(), nullptr);
    action->PastePluginWithMap();
    ASSERT_EQ(LoadedName(), "3 Band EQ");
    // Fetched anew from the slot: params belongs to the instance that was cut, while the paste has
    // made another one.
    Pellit::Audio::Plugin::IProcessorParam* pasted =
        SlotValue()->GetPlugin()->GetValue()->GetProcessor()->GetParams()->GetItem(2);
    EXPECT_EQ(pasted->GetValue(), pasted->GetInfo().GetMax());
    EXPECT_EQ(Table(), (std::vector<std::pair<int32_t, int32_t>>{{3, 2}}));
    // The map came along too: control 0 follows the third parameter again, so its string reads the
    // name taken before the cut.
    EXPECT_EQ(Text("n0"), third);
    EXPECT_EQ(Value("i0"), 1.0);
}

TEST_F(LoadActionCommands, RelocateAsksAgainUntilTheFileHoldsTheSamePlugin)
{
    CLoadAudioPluginAction* action = Declare();
    // A delay plug-in whose module has gone.
    PutVST(folder.string() + "/gone/ZMTestDelay.so", 0x5A4D7464);
    // A value whose module cannot be loaded still sits in the slot and keeps its path and ID, only
    // without a plug-in. Relocating needs that ID to recognise the right file.
    ASSERT_NE(SlotVST(), nullptr);
    ASSERT_EQ(SlotValue()->GetPlugin(), nullptr);
    // The first file is a working plug-in but not the one sought, so it is refused with a box and
    // the dialog opens again. The second matches and ends the loop, which makes two dialogs and
    // one box.
    AnswerFileDialogs({ZMTest::TestVSTModule("ZMTestGain"), ZMTest::TestVSTModule("ZMTestDelay")});
    action->RelocateVSTPlugin();
    const auto calls = Controls::Testing::FileDialogCalls();
    ASSERT_EQ(calls.size(), 2u);
    // The title names the missing plug-in by its file name, without folder or extension:
    // "/gone/ZMTestDelay.so" becomes "ZMTestDelay".
    EXPECT_EQ(calls[0].title, "Locate ZMTestDelay (64-bit)");
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Error Relocating the Plug-In: Could not reload \"ZMTestDelay "
                                                "(64-bit)\" from this file.\n\nPlease select a compatible plug-in."});
    EXPECT_EQ(LoadedName(), "ZM Test Delay");
    // The value now carries the path of the file that was found, and the error parameter goes back
    // to 0.
    EXPECT_EQ(SlotVST()->GetPath(), ZMTest::TestVSTModule("ZMTestDelay").c_str());
    EXPECT_EQ(Value("error"), 0.0);
}

TEST_F(LoadActionCommands, RelocateVST3LooksInTheVST3FolderForABundleOfTheSameClass)
{
    const auto classes = Pellit::Audio::VST3Host::ListVST3Classes(ZMTest::TestVST3Bundle("ZMTestVST3Gain").c_str());
    ASSERT_EQ(classes.size(), 1u);
    CLoadAudioPluginAction* action = Declare();
    CVST3PluginPropertyValue gone;
    // There is no such bundle, so this load cannot succeed and its result is not checked. It only
    // gives the value a path and the class to look for.
    gone.LoadPlugin((folder / "gone" / "Gain.vst3").c_str(), classes[0].classId);
    slot->SetValue(gone);
    // The expected name is asked of the value itself, so the test does not depend on how a missing
    // VST3 plug-in is named. Dialog title and error box add the same " (64-bit)" to it.
    Pellit::Core::CCharString name;
    gone.GetPluginName(name);
    const std::string nameText = std::string(name.c_str()) + " (64-bit)";
    // The first bundle has two audio classes, but not the one wanted, so it is refused. The second
    // holds that class and is loaded.
    AnswerFileDialogs({ZMTest::TestVST3Bundle("ZMTestVST3Self"), ZMTest::TestVST3Bundle("ZMTestVST3Gain")});
    action->RelocateVST3Plugin();
    const auto calls = Controls::Testing::FileDialogCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].title, "Locate " + nameText);
    EXPECT_EQ(calls[0].initialDir, ZMTest::SystemPath(CVST3PluginPropertyValue::GetDefaultPluginsFolder()));
    EXPECT_EQ(calls[0].filter, std::string("VST3 Plug-In (64-bit)\0*.vst3\0\0", 30));
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Error Relocating the Plug-In: Could not reload \"" + nameText +
                                                "\" from this file.\n\nPlease select a compatible plug-in."});
    EXPECT_EQ(LoadedName(), "ZM Test VST3");
}

TEST_F(LoadActionCommands, RelocateDoesNothingForAnotherKindOfValueOrOnCancel)
{
    CLoadAudioPluginAction* action = Declare();
    PutVST(folder.string() + "/gone/ZMTestDelay.so", 0x5A4D7464);
    AnswerFileDialogs({});
    // The slot holds a VST value, so the VST3 command must return without even opening a dialog.
    action->RelocateVST3Plugin();
    EXPECT_TRUE(Controls::Testing::FileDialogCalls().empty());
    // With no answers queued the dialog counts as cancelled. Exactly one call shows that a cancel
    // ends the search, whereas a wrong file makes the command ask again.
    action->RelocateVSTPlugin();
    EXPECT_EQ(Controls::Testing::FileDialogCalls().size(), 1u);
    EXPECT_EQ(SlotValue()->GetPlugin(), nullptr);
}

TEST_F(LoadActionCommands, RemoveEmptiesTheSlotItsNameAndItsMappingsOnly)
{
    CLoadAudioPluginAction* action = Declare();
    PutVST(ZMTest::TestVSTModule("ZMTestGain"));
    Find<Pellit::DataModel::Objects::ICaptureString>("custom")->SetValue("Mine");
    // This slot's item comes first here, which shows that it is freed in place: the table keeps
    // its length, and the other slot's {1, 0} stays at index 1.
    SetTable({{3, 0}, {1, 0}});
    action->RemovePlugin();
    EXPECT_EQ(SlotValue(), nullptr);
    EXPECT_EQ(Text("custom"), "");
    // With both the plug-in and the custom name gone, the name string falls back to the text for
    // an empty slot.
    EXPECT_EQ(Text("name"), "No Plug-in");
    EXPECT_EQ(Table(), (std::vector<std::pair<int32_t, int32_t>>{{-1, -1}, {1, 0}}));
}

TEST_F(LoadActionCommands, CutAndPasteCarryThePluginItsStateItsNameAndItsMap)
{
    CLoadAudioPluginAction* action = Declare();
    PutVST(ZMTest::TestVSTModule("ZMTestDelay"));
    Find<Pellit::DataModel::Objects::ICaptureString>("custom")->SetValue("My Delay");
    SetTable({{1, 0}, {3, 0}});
    EXPECT_FALSE(action->CanPastePlugin());
    // Cut empties the slot and frees its controls as removing does, but first puts the record, the
    // custom name and the map on the clipboard.
    action->CutPlugin();
    EXPECT_EQ(SlotValue(), nullptr);
    EXPECT_TRUE(action->CanPastePlugin());
    EXPECT_TRUE(action->CanPasteParamsMap());
    EXPECT_EQ(Table(), (std::vector<std::pair<int32_t, int32_t>>{{1, 0}, {-1, -1}}));

    action->PastePlugin();
    EXPECT_EQ(LoadedName(), "ZM Test Delay");
    EXPECT_EQ(SlotVST()->GetPluginID(), 0x5A4D7464);
    EXPECT_EQ(Text("custom"), "My Delay");
    // A custom name takes the place of the plug-in's own name in the string the skin shows.
    EXPECT_EQ(Text("name"), "My Delay");
    // A plain paste maps nothing.
    EXPECT_EQ(Table(), (std::vector<std::pair<int32_t, int32_t>>{{1, 0}, {-1, -1}}));

    // The same clipboard serves a second paste, so pasting does not use it up. Control 0 belongs
    // to another slot, so parameter 0 goes to the free control at index 1, giving {3, 0} there.
    action->PastePluginWithMap();
    EXPECT_EQ(Table(), (std::vector<std::pair<int32_t, int32_t>>{{1, 0}, {3, 0}}));
    EXPECT_EQ(Text("n1"), "Gain");
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(LoadActionCommands, CopyWithoutNameOrMappingsLeavesNoneAndPasteEmptiesTheName)
{
    CLoadAudioPluginAction* action = Declare();
    PutVST(ZMTest::TestVSTModule("ZMTestGain"));
    // An item of this slot that names no parameter is no mapping.
    SetTable({{3, -1}});
    action->CopyPlugin();
    EXPECT_TRUE(action->CanPastePlugin());
    // The plug-in can be pasted but no map is offered: {3, -1} did not count as a mapping, so the
    // copy had none to carry.
    EXPECT_FALSE(action->CanPasteParamsMap());
    // Set after the copy, so the clipboard carries no name. The paste must then clear this one and
    // not leave it on the new plug-in.
    Find<Pellit::DataModel::Objects::ICaptureString>("custom")->SetValue("Stale");
    action->PastePlugin();
    EXPECT_EQ(Text("custom"), "");
    EXPECT_EQ(LoadedName(), "ZM Test Gain");
}

TEST_F(LoadActionCommands, PasteWithMapStopsWhenTheControlsRunOutAndSaysSo)
{
    CLoadAudioPluginAction* action = Declare();
    PutVST(ZMTest::TestVSTModule("ZMTestGain"));
    action->CopyPlugin();
    // Three mapped parameters, two controls, one of them another slot's.
    PutClipboard("PluginParamsMap",
                 "<ClipboardData><Data itemCount=\"3\" item0=\"0\" item1=\"1\" item2=\"2\"/>"
                 "</ClipboardData>",
                 false);
    // One control is taken, so a single one is free. Entry 0 gets it as {3, 0}, entry 1 finds
    // none, and the paste stops there with one box in all, not one for each parameter left over.
    // The plug-in itself stays pasted.
    SetTable({{1, 0}});
    action->PastePluginWithMap();
    EXPECT_EQ(Table(), (std::vector<std::pair<int32_t, int32_t>>{{1, 0}, {3, 0}}));
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Incomplete Parameter Mapping: Could not map all parameters: all "
                                                "controls are already assigned."});
}

TEST_F(LoadActionCommands, HostileClipboardDataIsRefusedOrReadSafely)
{
    CLoadAudioPluginAction* action = Declare();
    // The record of a plug-in as a copy writes it.
    PutVST(ZMTest::TestVSTModule("ZMTestGain"));
    action->CopyPlugin();
    // A genuine record, used by the cases that vary only the name or the map, so that any
    // difference in their result comes from that block.
    const std::string copied = ClipboardText(ValueType);
    ASSERT_FALSE(copied.empty());
    // An opening tag with the right class. Followed at once by the closing tag, it makes a record
    // that names a known kind of value but has no data for it.
    const std::string typed = std::string("<ClipboardData DataType=\"") + CVSTPluginPropertyValue::ClassId + "\">";
    struct Case
    {
        const char* what;
        std::string value; // the hosted value's block; empty: none
        // A name ends at its first NUL or at the end of the block, whichever comes first: "Ab"
        // without a NUL and "Ab", NUL, "cd" both give "Ab".
        std::string name;  // the name block's bytes; empty: none
        // A bad map does not stop the plug-in from being pasted. Entries -1, 1, 1, -7 map
        // parameter 1 once, as {3, 1}: negative ones are skipped, and so is the repeat. A count of
        // 2000000000 with a single entry maps nothing, not even that entry.
        std::string map;   // the map block; empty: none
        bool pasted;
        // A refused record leaves "Before" in place. An accepted one without a name block clears
        // the name.
        const char* customName;
        std::vector<std::pair<int32_t, int32_t>> table;
    } cases[] = {
        {"not XML", "<<<", "", "", false, "Before", {}},
        {"another kind of value",
         std::string("<ClipboardData DataType=\"") + Pellit::Audio::PluginHost::CMIDIRoutingTable::ClassId +
             "\"><Data/></ClipboardData>",
         "",
         "",
         false,
         "Before",
         {}},
        {"an unknown class",
         "<ClipboardData DataType=\"{00000000-0000-0000-0000-000000000000}\"><Data/></ClipboardData>",
         "",
         "",
         false,
         "Before",
         {}},
        {"no data", typed + "</ClipboardData>", "", "", false, "Before", {}},
        {"a name without its NUL", copied, std::string("Ab", 2), "", true, "Ab", {{1, 0}}},
        {"a name with bytes after its NUL", copied, std::string("Ab\0cd", 5), "", true, "Ab", {{1, 0}}},
        {"negative and repeated map entries",
         copied,
         "",
         "<ClipboardData><Data itemCount=\"4\" item0=\"-1\" item1=\"1\" item2=\"1\" item3=\"-7\"/></ClipboardData>",
         true,
         "",
         {{1, 0}, {3, 1}}},
        {"a map count beyond its entries",
         copied,
         "",
         "<ClipboardData><Data itemCount=\"2000000000\" item0=\"0\"/></ClipboardData>",
         true,
         "",
         {{1, 0}}},
    };
    for (const Case& c : cases) {
        slot->SetValue(Pellit::DataModel::Objects::CEmptyDynamicPropertyValue());
        Find<Pellit::DataModel::Objects::ICaptureString>("custom")->SetValue("Before");
        SetTable({{1, 0}});
        User::Testing::ResetDialogs();
        // Cleared once here, because the blocks below are added with clear false and have to lie
        // side by side. Without this, a name or map from the previous case would still be found.
        Pellit::System::CClipboard::GetInstance().Clear();
        if (!c.value.empty())
            PutClipboard(ValueType, c.value, false);
        if (!c.name.empty())
            PutClipboard("PluginName", c.name, false);
        if (!c.map.empty())
            PutClipboard("PluginParamsMap", c.map, false);
        action->PastePluginWithMap();
        EXPECT_EQ(SlotValue() != nullptr, c.pasted) << c.what;
        EXPECT_EQ(Text("custom"), c.customName) << c.what;
        // A refused paste may not touch the mappings, so those cases are compared with the table
        // set above and not with their own empty list.
        const std::vector<std::pair<int32_t, int32_t>> untouched{{1, 0}};
        EXPECT_EQ(Table(), c.pasted ? c.table : untouched) << c.what;
    }
}

TEST_F(LoadActionCommands, APastedValueLoadsNoModuleFromOutsideThePluginFolders)
{
    // A copy of a test plug-in where no plug-in folder reaches.
    const std::filesystem::path outside = folder / "elsewhere" / "Planted.so";
    std::filesystem::create_directories(outside.parent_path());
    std::filesystem::copy_file(ZMTest::TestVSTModule("ZMTestGain"), outside);
    CLoadAudioPluginAction* action = Declare();
    // A copied record whose path another program pointed at the planted module.
    PutVST(ZMTest::TestVSTModule("ZMTestGain"));
    action->CopyPlugin();
    std::string record = ClipboardText(ValueType);
    // The search text is 6 characters long, so the search from start + 6 begins at the path's
    // first character and finds its closing quote. The replacement then covers the whole attribute
    // with both quotes.
    const size_t start = record.find("path=\"");
    ASSERT_NE(start, std::string::npos);
    const size_t end = record.find('"', start + 6);
    record.replace(start, end + 1 - start, "path=\"" + (outside.parent_path() / "Planted").string() + "\"");
    // The default clear removes the copied blocks, so the altered record is the only one left to
    // paste.
    PutClipboard(ValueType, record);
    slot->SetValue(Pellit::DataModel::Objects::CEmptyDynamicPropertyValue());
    action->PastePlugin();
    // The record is still accepted as a value, so the slot is not empty. It just has no plug-in,
    // which the name string reports as missing.
    ASSERT_NE(SlotVST(), nullptr);
    EXPECT_EQ(SlotValue()->GetPlugin(), nullptr);
    // A null plug-in would not be proof enough: loading a shared library already runs its
    // initialisers, so the file must not have been loaded into the process at all.
    EXPECT_FALSE(ZMTest::IsModuleLoaded(outside.string()));
    EXPECT_EQ(Text("name"), "Plug-In Missing!");
}

// A skin without the host widget: nothing asks the user or reports to him, and nothing is refused for it.
class LoadActionWithoutHostWidget : public ZMTest::SlotActionFixture
{
protected:
    bool WithHostWidget() const override { return false; }
};

TEST_F(LoadActionWithoutHostWidget, CommandsRunWithoutMenusChoicesOrBoxes)
{
    CLoadAudioPluginAction* action = Declare();
    // With no host widget there is no window to open a menu on, so Execute must return without
    // one.
    action->Execute();
    EXPECT_TRUE(User::Testing::PopupMenuCalls().empty());
    // A shell loads without a choice.
    AnswerFileDialogs({ZMTest::TestVSTModule("ZMTestShell")});
    action->LoadVSTPlugin();
    ASSERT_NE(SlotVST(), nullptr);
    // No keys are queued for a drop-down, so the shell has to come up with a sub-plug-in without
    // asking.
    EXPECT_NE(SlotValue()->GetPlugin(), nullptr);
    // The next load fails, and with no window there is no box to tell of it. The unchanged slot
    // value is then the only visible result.
    const auto* loaded = SlotValue();
    AnswerFileDialogs({ZMTest::TestVSTModule("ZMTestNoEntry")});
    action->LoadVSTPlugin();
    EXPECT_EQ(SlotValue(), loaded);
    // Renaming has to ask for the new name, which it cannot do here. The call must come back
    // without a dialog or a box.
    action->RenamePlugin();
    action->CopyPlugin();
    PutClipboard("PluginParamsMap",
                 "<ClipboardData><Data itemCount=\"3\" item0=\"0\" item1=\"1\" item2=\"2\"/></ClipboardData>", false);
    // The same shortage of controls as in the test with a host widget: parameter 0 takes the one
    // free control and the rest are dropped. The mapping result is equal, only the message is left
    // out.
    SetTable({{1, 0}});
    action->PastePluginWithMap();
    EXPECT_EQ(Table(), (std::vector<std::pair<int32_t, int32_t>>{{1, 0}, {3, 0}}));
    EXPECT_TRUE(Boxes().empty());
}

} // namespace
