/*
 * Drives the object actions as a skin does: a test adds parameters or strings to the model, loads
 * ACTION elements from markup, runs them by id and then compares the object's value, the files on
 * disk and the message boxes. File actions work on real files in the fixture's private folder,
 * dialog actions take an answer given beforehand, and paste actions depend on the process
 * clipboard and on timers that are ticked by hand. State carries over between runs, so the tests
 * move values away from the expected result and reset the dialogs before the run that is to be
 * judged.
 */
#include "Common/Pellit/AppEngine/UI/ObjectActions.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Pellit/AppEngine/UI/CustomActionFixture.h"
#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Serialization/ObjectClipboard.h"
#include "Common/Pellit/System/Clipboard.h"

using namespace Pellit;
using namespace Pellit::AppEngine;

namespace {

// Identifiers that stand in the data_type attribute of an export file. A saved parameter carries
// the first; the second marks a file that a parameter has to refuse.
constexpr const char* ParamType = "{99671D9A-E4F3-4fd8-BCCD-6F28E23A6B3F}";
constexpr const char* CurveType = "{AAFF14E1-90D5-4e7b-96A5-FB6FE8A42F04}";

class ObjectActionsTest : public ZMTest::CustomActionFixture
{
protected:
    // Returns the whole file as text. A file that cannot be opened gives an empty string rather
    // than a failure, so assert Exists first where the difference matters.
    std::string Read(const std::string& relative) const
    {
        std::ifstream file(folder / relative);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    bool Exists(const std::string& relative) const { return std::filesystem::exists(folder / relative); }
};

TEST_F(ObjectActionsTest, ASavedParameterIsAnExportDocumentThatLoadsBackUnderTheSameRoot)
{
    auto* p = AddParam("p", 0, 1, 0.25);
    std::filesystem::create_directories(folder / "first");
    std::filesystem::create_directories(folder / "second");
    // Both actions share these attributes, so the load looks where the save wrote. The roots are
    // separated by semicolons, and without an index parameter the first one is used.
    const std::string common = "object_id='p' applicative_type='Mixer' file_path='saved.xml' root_path='" +
                               In("first") + ";" + In("second") + "'";
    ASSERT_TRUE(Load("<ACTION id='save' type='SaveObject' " + common + "/><ACTION id='load' type='LoadObject' " +
                     common + "/>"));
    Run("save");
    ASSERT_TRUE(Exists("first/saved.xml"));
    const std::string text = Read("first/saved.xml");
    // The searched text stops after 0.25 without the closing quote, so a value written with more
    // digits, such as 0.250000, matches as well.
    EXPECT_NE(
        text.find("<Export applicative_type=\"Mixer\" data_type=\"" + std::string(ParamType) + "\" content=\"0.25"),
        std::string::npos)
        << text;
    // Without this change the check for 0.25 would pass even if the load did nothing.
    p->SetValue(0.75);
    Run("load");
    EXPECT_EQ(p->GetValue(), 0.25);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ObjectActionsTest, StringsAndCurvesRoundTripAndTheIndexParameterPicksTheRoot)
{
    auto* s = AddString("s", "first text");
    // The index counts from zero: the value 1 picks the second root, b, and nothing may be written
    // to a.
    AddParam("root", 0, 3, 1);
    std::filesystem::create_directories(folder / "a");
    std::filesystem::create_directories(folder / "b");
    const std::string common =
        "object_id='s' file_path='t.xml' root_path_index_param_id='root' root_path='" + In("a") + ";" + In("b") + "'";
    ASSERT_TRUE(Load("<ACTION id='save' type='SaveObject' " + common + "/><ACTION id='load' type='LoadObject' " +
                     common + "/>"));
    Run("save");
    EXPECT_FALSE(Exists("a/t.xml"));
    ASSERT_TRUE(Exists("b/t.xml"));
    s->SetValue("changed");
    Run("load");
    EXPECT_STREQ(s->GetValue(), "first text");
}

TEST_F(ObjectActionsTest, ALoadChecksTypesAndContentAndLeavesTheObjectAsItWasWhenRefused)
{
    AddParam("p", 0, 1, 0.5);
    // One file content for each row. The value is what the parameter holds after the run: 0.5
    // means untouched, and 7 is accepted but ends at 1.0, the top of the range 0 to 1.
    struct Case
    {
        const char* what;
        std::string file; // written as it stands; empty: no file at all
        // Also decides the message box: a refused file shows exactly one, an accepted file none.
        bool loads;
        double value;
    } cases[] = {
        {"any root name", "<Root content=\"0.25\"/>", true, 0.25},
        {"no applicative type", "<Export data_type=\"" + std::string(ParamType) + "\" content=\"0.25\"/>", true, 0.25},
        {"other applicative type", "<Export applicative_type=\"Other\" content=\"0.25\"/>", false, 0.5},
        {"a curve's file", "<Export data_type=\"" + std::string(CurveType) + "\" content=\"0.25\"/>", false, 0.5},
        {"beyond the range", "<Export content=\"7\"/>", true, 1.0},
        {"no content", "<Export applicative_type=\"Mine\"/>", false, 0.5},
        {"unreadable content", "<Export content=\"loud\"/>", false, 0.5},
        {"not a number", "<Export content=\"nan\"/>", false, 0.5},
        {"infinite", "<Export content=\"1e999\"/>", false, 0.5},
        {"not XML", "content=0.25", false, 0.5},
        {"no element", "<?xml version=\"1.0\"?>", false, 0.5},
        {"no file", "", false, 0.5},
    };
    // One action serves all rows, since it reads the file anew on every run. It asks for the type
    // Mine, so a file that names Other is refused while a file that names no type is taken.
    ASSERT_TRUE(Load("<ACTION id='load' type='LoadObject' object_id='p' applicative_type='Mine' file_path='" +
                     In("in.xml") + "'/>"));
    auto* p = Find<DataModel::Objects::ICaptureParam>("p");
    for (const Case& c : cases) {
        // Each row starts from 0.5 and without the file of the row before; otherwise the "no file"
        // row would read old content. Removing a file that does not exist is no error, which
        // covers the first row.
        p->SetValue(0.5);
        std::filesystem::remove(folder / "in.xml");
        if (!c.file.empty())
            MakeFile("in.xml", c.file);
        // Boxes of earlier rows would otherwise be counted again in the comparison below.
        User::Testing::ResetDialogs();
        Run("load");
        EXPECT_EQ(p->GetValue(), c.value) << c.what;
        EXPECT_EQ(Boxes(), c.loads ? std::vector<std::string>{}
                                   : std::vector<std::string>{"Load File Error: Could not load data from file."})
            << c.what;
    }
}

// A save is accepted only for a path that ends up inside a root folder, whether it is given as
// relative or absolute. Unlike the load in the test above, which reads an absolute path without
// any root_path, a save without a root is refused.
TEST_F(ObjectActionsTest, ASaveStaysInsideTheRootFoldersAndSaysWhenItFails)
{
    AddParam("p", 0, 1, 0.5);
    std::filesystem::create_directories(folder / "root");
    struct Case
    {
        // The path is judged after its dots are resolved: in sub\..\..\escaped.xml the first step
        // back returns to the root and the second leaves it. The last row stays inside the root
        // but names a folder that does not exist, and the save does not create it.
        std::string attributes;
        const char* written; // relative to the private folder, or null
    } cases[] = {
        {"file_path='in.xml' root_path='" + In("root") + "'", "root/in.xml"},
        {"file_path='" + In("root/abs.xml") + "' root_path='" + In("root") + "'", "root/abs.xml"},
        {"file_path='..\\escaped.xml' root_path='" + In("root") + "'", nullptr},
        {"file_path='sub\\..\\..\\escaped.xml' root_path='" + In("root") + "'", nullptr},
        {"file_path='" + In("escaped.xml") + "' root_path='" + In("root") + "'", nullptr},
        {"file_path='" + In("escaped.xml") + "'", nullptr},
        {"file_path='missing\\in.xml' root_path='" + In("root") + "'", nullptr},
    };
    for (const Case& c : cases) {
        // Drops the objects and the action of the row before, so that the ids p and save can be
        // used again.
        model.Clear();
        AddParam("p", 0, 1, 0.5);
        User::Testing::ResetDialogs();
        ASSERT_TRUE(Load("<ACTION id='save' type='SaveObject' object_id='p' " + c.attributes + "/>"));
        Run("save");
        if (c.written != nullptr) {
            EXPECT_TRUE(Exists(c.written)) << c.attributes;
            EXPECT_TRUE(Boxes().empty()) << c.attributes;
        } else {
            EXPECT_EQ(Boxes(), std::vector<std::string>{"Save File Error: Could not save data to file."})
                << c.attributes;
        }
    }
    // The refused rows that point outside the root all lead to this one name in the private
    // folder, so a single check after the loop covers them.
    EXPECT_FALSE(Exists("escaped.xml"));
    EXPECT_FALSE(Exists("root/missing"));
}

TEST_F(ObjectActionsTest, TheSaveDialogWritesWhereTheUserChoseAndReportsOnlyASavedFileAsSuccess)
{
    AddParam("p", 0, 1, 0.5);
    // Starts at -1, a value that no outcome writes: 1 stands for a saved file, 0 for a failed or
    // cancelled save.
    auto* result = AddParam("result", -1, 1, -1);
    ASSERT_TRUE(Load("<ACTION id='save' type='DisplayObjectSaveDialog' object_id='p' result_param_id='result' "
                     "file_types='*.mix;*.xml' title='Export' default_path='" +
                     In("nowhere") + "'/>"));
    // The answer has to be in place before the run, because the action asks for the file while it
    // runs.
    AnswerFileDialogs(In("chosen.mix"));
    Run("save");
    ASSERT_EQ(Controls::Testing::FileDialogCalls().size(), 1u);
    const Controls::Testing::FileDialogCall call = Controls::Testing::FileDialogCalls()[0];
    // Taken from the first pattern of file_types: "*.mix;*.xml" gives "mix", without the star and
    // the dot.
    EXPECT_EQ(call.defaultExtension, "mix");
    EXPECT_EQ(call.title, "Export");
    // The default path only tells the dialog where to start; the folder must not be created for
    // it.
    EXPECT_FALSE(std::filesystem::exists(folder / "nowhere"));
    EXPECT_TRUE(Exists("chosen.mix"));
    EXPECT_EQ(result->GetValue(), 1.0);

    // A file was chosen, but its folder does not exist: the write fails, so the result is 0 and a
    // box tells why.
    AnswerFileDialogs(In("missing/chosen.mix"));
    Run("save");
    EXPECT_EQ(result->GetValue(), 0.0);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Save File Error: Could not save data to file."});

    // No value stands for a dialog closed without a choice. The result is already 0 from the
    // failed save, so it is raised to 1 first to prove that this run writes it.
    AnswerFileDialogs(std::nullopt);
    result->SetValue(1.0);
    Run("save");
    EXPECT_EQ(result->GetValue(), 0.0);
}

// The result means something else here than for the save dialog: 1 says that the user chose a
// file, even if that file is then refused.
TEST_F(ObjectActionsTest, TheLoadDialogTellsThatAFileWasChosenEvenWhenItDoesNotLoad)
{
    auto* p = AddParam("p", 0, 1, 0.5);
    auto* result = AddParam("result", -1, 1, -1);
    MakeFile("good.xml", "<Export content=\"0.125\"/>");
    MakeFile("bad.xml", "<Export content=\"x\"/>");
    ASSERT_TRUE(Load("<ACTION id='load' type='DisplayObjectLoadDialog' object_id='p' result_param_id='result'/>"));
    AnswerFileDialogs(In("good.xml"));
    Run("load");
    EXPECT_EQ(p->GetValue(), 0.125);
    EXPECT_EQ(result->GetValue(), 1.0);
    // With this flag the system dialog accepts only names of existing files.
    EXPECT_TRUE(Controls::Testing::FileDialogCalls()[0].flags & OFN_FILEMUSTEXIST);

    // Cleared so that the 1 below comes from the second run. The parameter keeps 0.125 from the
    // good file, which shows that the refused one left it alone.
    result->SetValue(0.0);
    AnswerFileDialogs(In("bad.xml"));
    Run("load");
    EXPECT_EQ(p->GetValue(), 0.125);
    EXPECT_EQ(result->GetValue(), 1.0);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Load File Error: Could not load data from file."});
}

TEST_F(ObjectActionsTest, APasteTakesOnlyEntriesOfItsDataAndApplicativeType)
{
    // Filled anew in each row after the model is cleared; the steps behind the loop go on with the
    // objects of the last row.
    DataModel::Objects::CCaptureString* to = nullptr;
    DataModel::Objects::CCaptureParam* number = nullptr;
    // A paste without a type takes an entry of any applicative type, while a paste with one needs
    // the same type on the entry: B refuses both A and an entry without a type. The first row has
    // equal types and still fails, because a string does not fit a parameter.
    struct Case
    {
        const char* copyType;
        const char* pasteType;
        const char* target;
        bool pastes;
    } cases[] = {
        {"A", "A", "number", false}, {"A", "B", "to", false}, {"", "B", "to", false},
        {"A", "", "to", true},       {"", "", "to", true},    {"A", "A", "to", true},
    };
    for (const Case& c : cases) {
        model.Clear();
        AddString("from", "copied");
        to = AddString("to", "kept");
        number = AddParam("number", 0, 1, 0.5);
        ASSERT_TRUE(Load(std::string("<ACTION id='copy' type='CopyObject' object_id='from' applicative_type='") +
                         c.copyType + "'/><ACTION id='paste' type='PasteObject' object_id='" + c.target +
                         "' applicative_type='" + c.pasteType + "'/>"));
        Run("copy");
        // The tick makes the paste action look at the clipboard again, so that paste.enabled
        // speaks of the entry just copied.
        timers.Tick();
        EXPECT_EQ(Find<DataModel::Objects::ICaptureParam>("paste.enabled")->GetValue(), c.pastes ? 1.0 : 0.0)
            << c.copyType << "/" << c.pasteType;
        // Run in the refused rows too: the target has to stay as it was even when the action is
        // called while disabled.
        Run("paste");
        EXPECT_STREQ(to->GetValue(), c.pastes && std::string(c.target) == "to" ? "copied" : "kept")
            << c.copyType << "/" << c.pasteType;
        EXPECT_EQ(number->GetValue(), 0.5);
    }
    // The clipboard changed since the last poll: the paste runs and fails.
    System::CClipboard::GetInstance().Clear();
    // The last row did paste, so the string reads "copied" by now and the action is still enabled.
    // No tick may come between the clear and the run, or the action would be disabled and show no
    // box.
    to->SetValue("kept");
    User::Testing::ResetDialogs();
    Run("paste");
    EXPECT_STREQ(to->GetValue(), "kept");
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Paste Error: Could not paste data from clipboard."});
}

TEST_F(ObjectActionsTest, APasteKeepsItsEnabledParameterInStepWithTheClipboard)
{
    AddString("from", "copied");
    AddString("to");
    AddParam("number", 0, 1, 0.5);
    // The clipboard is one instance for the whole process and may still hold an entry from another
    // test, which would enable a paste too early.
    System::CClipboard::GetInstance().Clear();
    ASSERT_TRUE(Load("<ACTION id='copy' type='CopyObject' object_id='from'/>"
                     "<ACTION id='text' type='PasteObject' object_id='to'/>"
                     "<ACTION id='value' type='PasteObject' object_id='number'/>"));
    auto* text = Find<DataModel::Objects::ICaptureParam>("text.enabled");
    auto* value = Find<DataModel::Objects::ICaptureParam>("value.enabled");
    ASSERT_NE(text, nullptr);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(text->GetValue(), 0.0);
    // One timer for each of the two paste actions; the copy action takes none.
    ASSERT_EQ(timers.timers.size(), 2u);
    EXPECT_EQ(timers.timers[0].period, 500);
    Run("copy");
    timers.Tick();
    EXPECT_EQ(text->GetValue(), 1.0);
    EXPECT_EQ(value->GetValue(), 0.0);
    // Updating the parameter must not leave it captured.
    EXPECT_FALSE(text->IsCaptured());
    // A disabled paste action does not run.
    Find<DataModel::Objects::ICaptureString>("to")->SetValue("before");
    // The entry is a string, so the paste into the number is disabled. An attempt that ran and
    // failed would show the paste error, so the absence of a box proves that nothing was tried.
    Run("value");
    EXPECT_TRUE(Boxes().empty());
    // Disconnecting has to give back both timers, so that none fires for an action that is no
    // longer connected.
    model.DisconnectAll();
    EXPECT_TRUE(timers.timers.empty());
}

TEST_F(ObjectActionsTest, LoadingAndPastingPutTheModelToSleepWhileTheyWrite)
{
    auto* target = AddString("to");
    AddString("from", "copied");
    MakeFile("in.xml", "<Export content=\"loaded\"/>");
    ASSERT_TRUE(Load("<ACTION id='copy' type='CopyObject' object_id='from'/>"
                     "<ACTION id='paste' type='PasteObject' object_id='to'/>"
                     "<ACTION id='load' type='LoadObject' object_id='to' file_path='" +
                     In("in.xml") + "'/>"));
    // The parameter reads 1 while the model is awake and 0 while it sleeps, which makes the sleep
    // visible from inside a change notification.
    auto* alive = Find<DataModel::Objects::ICaptureParam>("alive");
    ASSERT_NE(alive, nullptr);
    // The model has to be awake first; otherwise the zeros collected below would prove nothing.
    model.SetEnabled(true);
    std::vector<double> seen;
    // Samples of the alive parameter, one for each change of the target string, taken at the
    // moment of the write.
    struct CListener : Core::INotify
    {
        std::function<void()> run;
        void Notify() override { run(); }
    } listener;
    listener.run = [&] { seen.push_back(alive->GetValue()); };
    target->GetValueChangedEventProvider().AddNotify(&listener);
    Run("load");
    Run("copy");
    timers.Tick();
    Run("paste");
    // The listener is a local whose address was registered, and the target outlives this function,
    // so it has to be removed before the end.
    target->GetValueChangedEventProvider().RemoveNotify(&listener);
    // Two writes reach the target, "loaded" from the file and "copied" from the clipboard, and
    // both happen during sleep. The copy only reads another string and adds no sample.
    EXPECT_EQ(seen, (std::vector<double>{0.0, 0.0}));
    EXPECT_EQ(alive->GetValue(), 1.0);
    EXPECT_STREQ(target->GetValue(), "copied");
}

} // namespace
