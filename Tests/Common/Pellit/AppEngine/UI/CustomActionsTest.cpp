/*
 * Drives the built-in custom actions the way a skin would: each test builds a MODEL with string
 * and parameter objects, loads an ACTION element against it, executes it and checks the effects.
 * Input reaches an action through its attributes and the linked objects; output comes back through
 * those objects, the recorded dialog and message box calls, and the list of opened targets.
 * Scripts for dialogs have to be set before the action runs, because the run itself shows the
 * dialog. Table-driven tests clear the model for every case, so ids can be reused and no earlier
 * result leaks in. The last test calls the root folder helpers directly, without a model.
 */
#include "Common/Pellit/AppEngine/UI/CustomActions.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Pellit/AppEngine/UI/CustomActionFixture.h"
#include "Common/Pellit/Core/Command.h"
#include "Support/CountingNotify.h"

using namespace Pellit;
using namespace Pellit::AppEngine;
using Controls::Testing::FileDialogCall;

namespace {

// Makes the execution of an action visible by appending a name to a list shared with the test. The
// list is held by reference, so it has to outlive every execution, and the order of entries is the
// order in which the actions ran.
class CNoteCommand : public virtual Core::ICommand
{
public:
    CNoteCommand(std::vector<std::string>& notes, const char* name) : notes(notes), name(name) {}
    void Execute() override { notes.push_back(name); }

private:
    std::vector<std::string>& notes;
    std::string name;
};

class CustomActionsTest : public ZMTest::CustomActionFixture
{
protected:
    // Puts an action into the model whose id is also the text it notes. An expected list such as
    // {"a1"} therefore reads directly as the ids of the actions that ran.
    void AddNoteAction(const char* id)
    {
        model.AddAction(id, new DataModel::Objects::CAction(new CNoteCommand(notes, id), true), nullptr, 1);
    }
    std::vector<std::string> notes;
};

// The rejected type differs from a registered one in letter case alone, OpenURL against OpenUrl,
// which pins the lookup as case sensitive. The error is compared word for word, including the type
// name as it was written in the element.
TEST_F(CustomActionsTest, EveryBuiltInTypeIsRegisteredAndAnUnknownOneIsNot)
{
    for (const char* type : {"DisplayFileOpenDialog", "DisplayFileSaveDialog", "DisplayFolderSelectDialog",
                             "DisplayMessageBox", "OpenUrl", "OpenDirectory", "DisplayObjectLoadDialog",
                             "DisplayObjectSaveDialog", "CopyObject", "PasteObject", "LoadObject", "SaveObject"})
        EXPECT_NE(factory.FindCustomActionFactory(type), nullptr) << type;
    EXPECT_FALSE(Load("<ACTION type='OpenURL' id='u'/>"));
    EXPECT_EQ(ElementErrors(), std::vector<std::string>{"OpenURL: unkown action type"});
}

TEST_F(CustomActionsTest, LookupsReportMissingAndWrongObjectsAndOnlyTheOpenersStillLink)
{
    AddString("s");
    AddParam("p", 0, 1, 0);
    struct Case
    {
        // Attribute text spliced into the ACTION element, followed by the expected result of Load
        // and the expected errors in the order they are reported. A case with links true and
        // errors listed means that the problem is logged but the action is still created.
        const char* action;
        bool links;
        std::vector<std::string> errors;
    } cases[] = {
        {"type='OpenUrl' url_string_id='nothing'", true, {"nothing: Unknown identifier (object does not exist)."}},
        {"type='OpenUrl' url_string_id='p' root_path_index_param_id='s'",
         true,
         {"p: Unknown string identifier (wrong object type).", "s: Unknown parameter identifier (wrong object type)."}},
        {"type='OpenDirectory' url_string_id='p'", true, {"p: Unknown string identifier (wrong object type)."}},
        {"type='DisplayFileOpenDialog' file_path_string_id='p' result_param_id='s'",
         false,
         {"p: Unknown writable string identifier (wrong object type).",
          "s: Unknown writable parameter identifier (wrong object type)."}},
        {"type='DisplayFolderSelectDialog' file_path_string_id='none'",
         false,
         {"none: Unknown identifier (object does not exist)."}},
        {"type='DisplayMessageBox' button0='a' button0_action_id='p'",
         false,
         {"p: Unknown action identifier (wrong object type)."}},
        // Buttons beyond the labels are not looked up.
        {"type='DisplayMessageBox' button1='b' button1_action_id='none'", true, {}},
        {"type='SaveObject' object_id='none' file_path_string_id='p'",
         false,
         {"none: Unknown identifier (object does not exist).", "p: Unknown object identifier (wrong object type)."}},
    };
    // The string "s" and the parameter "p" are made anew after the clear, so each wrong-type case
    // finds an object that exists but has the other type. Load clears the log first, so the errors
    // compared belong to this case.
    for (const Case& c : cases) {
        model.Clear();
        AddString("s");
        AddParam("p", 0, 1, 0);
        EXPECT_EQ(Load(std::string("<ACTION id='a' ") + c.action + "/>"), c.links) << c.action;
        EXPECT_EQ(ElementErrors(), c.errors) << c.action;
    }
}

TEST_F(CustomActionsTest, TheSaveDialogTakesItsDefaultExtensionFromTheFirstFileType)
{
    struct Case
    {
        // A null pointer means the attribute is left out, while "" writes it with no content, and
        // the two differ: without the attribute the default extension is "*", with an empty one
        // there is none at all. For "*.preset;*.xml" the first pattern counts and gives "preset".
        const char* types;
        bool has;
        const char* extension;
    } cases[] = {{"*.preset;*.xml", true, "preset"}, {nullptr, true, "*"}, {"", false, ""}};
    AnswerFileDialogs(std::nullopt);
    for (const Case& c : cases) {
        model.Clear();
        const std::string types = c.types != nullptr ? std::string(" file_types='") + c.types + "'" : "";
        ASSERT_TRUE(Load("<ACTION id='save' type='DisplayFileSaveDialog'" + types + "/>"));
        // Drops the calls recorded for the previous case, so that exactly one is expected below.
        // The answer is scripted after the reset, directly before the run.
        Controls::Testing::ResetCommonDialogs();
        AnswerFileDialogs(std::nullopt);
        Run("save");
        ASSERT_EQ(Controls::Testing::FileDialogCalls().size(), 1u);
        const FileDialogCall call = Controls::Testing::FileDialogCalls()[0];
        EXPECT_TRUE(call.save);
        EXPECT_EQ(call.hasDefaultExtension, c.has) << types;
        EXPECT_EQ(call.defaultExtension, c.extension) << types;
    }
}

// Both root folders exist, but "sub\file.preset" is found under the second alone, so the dialog
// has to open there. The answer then lies under the first root, which shows that the root index is
// worked out again from the chosen path and not kept from the one the dialog started with.
TEST_F(CustomActionsTest, AFileDialogShowsTheExistingRootAndWritesThePathRelativeToTheFirstRootItLiesUnder)
{
    MakeFile("one/keep.txt");
    MakeFile("two/sub/file.preset");
    auto* path = AddString("path", "sub\\file.preset");
    auto* name = AddString("name");
    auto* result = AddParam("result", -1, 1, -1);
    // The range has to include -1, the value written when the chosen file lies under none of the
    // roots.
    auto* root = AddParam("root", -1, 5, 0);
    ASSERT_TRUE(Load("<ACTION id='open' type='DisplayFileOpenDialog' file_path_string_id='path' "
                     "file_name_string_id='name' result_param_id='result' root_path_index_param_id='root' "
                     "root_path='" +
                     In("one") + ";" + In("two") + "' title='Pick' file_types='*.preset'/>"));
    AnswerFileDialogs(In("one/deep/chosen.preset"));
    Run("open");
    ASSERT_EQ(Controls::Testing::FileDialogCalls().size(), 1u);
    const FileDialogCall call = Controls::Testing::FileDialogCalls()[0];
    EXPECT_EQ(call.file, In("two/sub/file.preset"));
    EXPECT_EQ(call.title, "Pick");
    // The filter is a label and a pattern, each ended by a null, with one more null closing the
    // list: 8 + 1 + 8 + 1 + 1 = 19 characters. The length is passed explicitly because a string
    // built from the bare literal would stop at the first null.
    EXPECT_EQ(call.filter, std::string("*.preset\0*.preset\0\0", 19));
    // Under root "one" the choice "one/deep/chosen.preset" loses the root prefix and is written
    // with backslashes. The name string gets the last component without its extension, and the
    // root parameter gets index 0.
    EXPECT_STREQ(path->GetValue(), "deep\\chosen.preset");
    EXPECT_STREQ(name->GetValue(), "chosen");
    EXPECT_EQ(root->GetValue(), 0.0);
    EXPECT_EQ(result->GetValue(), 1.0);

    // Outside every root the path stays absolute, with no root.
    AnswerFileDialogs(In("elsewhere.preset"));
    Run("open");
    EXPECT_EQ(std::string(path->GetValue()), In("elsewhere.preset"));
    EXPECT_EQ(root->GetValue(), -1.0);

    // A cancel changes nothing but the result.
    AnswerFileDialogs(std::nullopt);
    Run("open");
    EXPECT_EQ(std::string(path->GetValue()), In("elsewhere.preset"));
    EXPECT_STREQ(name->GetValue(), "elsewhere");
    EXPECT_EQ(result->GetValue(), 0.0);
}

// Folders matter to the dialog only together with a path string. Here the default and root path
// name the same missing folder, and it is neither offered as the initial one nor created. The name
// still comes from the answer: "a/b.txt" gives "b", although no such file exists on disk.
TEST_F(CustomActionsTest, WithoutAPathStringTheDialogIgnoresItsFoldersAndStillWritesNameAndResult)
{
    auto* name = AddString("name");
    auto* result = AddParam("result", -1, 1, -1);
    ASSERT_TRUE(Load("<ACTION id='open' type='DisplayFileOpenDialog' file_name_string_id='name' "
                     "result_param_id='result' default_path='" +
                     In("start") + "' root_path='" + In("start") + "'/>"));
    AnswerFileDialogs(In("a/b.txt"));
    Run("open");
    ASSERT_EQ(Controls::Testing::FileDialogCalls().size(), 1u);
    EXPECT_FALSE(Controls::Testing::FileDialogCalls()[0].hasInitialDir);
    EXPECT_FALSE(std::filesystem::exists(folder / "start"));
    EXPECT_STREQ(name->GetValue(), "b");
    EXPECT_EQ(result->GetValue(), 1.0);
}

// Guards against a skin creating folders wherever it likes. The third case begins with the text of
// the root but leaves it through "..", so a plain prefix comparison would wrongly create "escape".
// The last case has no root at all, and then nothing is created either.
TEST_F(CustomActionsTest, AMissingInitialFolderIsCreatedOnlyInsideTheRootFolders)
{
    AddString("path");
    struct Case
    {
        std::string defaultPath;
        std::string root;
        bool created;
    } cases[] = {
        {In("roots/new"), In("roots"), true},
        {In("outside/new"), In("roots"), false},
        {In("roots/../escape"), In("roots"), false},
        {In("alone"), "", false},
    };
    for (const Case& c : cases) {
        model.Clear();
        AddString("path");
        // The root is removed at the end of each case and made again here, so that "new" is
        // missing whenever the action runs.
        std::filesystem::create_directories(folder / "roots");
        ASSERT_TRUE(Load("<ACTION id='save' type='DisplayFileSaveDialog' file_path_string_id='path' default_path='" +
                         c.defaultPath + "' root_path='" + c.root + "'/>"));
        Controls::Testing::ResetCommonDialogs();
        AnswerFileDialogs(std::nullopt);
        Run("save");
        // The attribute holds the system form of the path with backslashes; the standard library
        // is asked with forward slashes instead. The check has to come before the root is removed,
        // since "roots/../escape" is looked up through that folder.
        std::string os = c.defaultPath;
        std::replace(os.begin(), os.end(), '\\', '/');
        EXPECT_EQ(std::filesystem::is_directory(os), c.created) << c.defaultPath;
        ASSERT_EQ(Controls::Testing::FileDialogCalls().size(), 1u);
        // An initial folder is handed to the dialog in every case, including those where it was
        // not created.
        EXPECT_TRUE(Controls::Testing::FileDialogCalls()[0].hasInitialDir) << c.defaultPath;
        std::filesystem::remove_all(folder / "roots");
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "outside"));
    EXPECT_FALSE(std::filesystem::exists(folder / "escape"));
    EXPECT_FALSE(std::filesystem::exists(folder / "alone"));
}

// The stored value "presets" is relative, so the dialog can start in "root/presets" only if the
// action resolves it against the root. On the way back the root is stripped again, leaving
// "other". That folder does not exist, so the choice is written without its presence being
// required.
TEST_F(CustomActionsTest, TheFolderDialogStartsInTheResolvedFolderAndWritesTheChoiceRelativeToItsRoot)
{
    std::filesystem::create_directories(folder / "root/presets");
    auto* path = AddString("path", "presets");
    ASSERT_TRUE(Load("<ACTION id='pick' type='DisplayFolderSelectDialog' file_path_string_id='path' root_path='" +
                     In("root") + "'/>"));
    Controls::Testing::SetFolderDialogScript(
        [this](const Controls::Testing::FolderDialogCall&) { return std::optional<std::string>(In("root/other")); });
    Run("pick");
    ASSERT_EQ(Controls::Testing::FolderDialogCalls().size(), 1u);
    EXPECT_EQ(Controls::Testing::FolderDialogCalls()[0].selection, ZMTest::SystemPath(folder / "root/presets"));
    EXPECT_STREQ(path->GetValue(), "other");
}

// Closing the box counts as pressing the button named by close_button. "button1" therefore yields
// 1 and runs a1, while "Button1" is not recognised and yields -1 with no action run.
TEST_F(CustomActionsTest, TheMessageBoxWritesThePressedOrClosingButtonAndRunsItsAction)
{
    for (const char* id : {"a0", "a1"})
        AddNoteAction(id);
    struct Case
    {
        const char* attributes;
        int press; // the button index pressed, -1 to close the box
        double result;
        std::vector<std::string> notes;
    } cases[] = {
        {"button0='Yes' button1='No' button0_action_id='a0' button1_action_id='a1'", 1, 1, {"a1"}},
        {"button0='Yes' button1='No' close_button='button1' button1_action_id='a1'", -1, 1, {"a1"}},
        {"button0='Yes' button1='No' close_button='Button1' button1_action_id='a1'", -1, -1, {}},
        {"button0='Only' button0_action_id='a0'", 0, 0, {"a0"}},
    };
    for (const Case& c : cases) {
        model.Clear();
        notes.clear();
        for (const char* id : {"a0", "a1"})
            AddNoteAction(id);
        // Starts at 3, which no case expects, so a result that was not written would show.
        auto* result = AddParam("result", -1, 3, 3);
        ASSERT_TRUE(Load(std::string("<ACTION id='box' type='DisplayMessageBox' title='T' message='M' "
                                     "result_param_id='result' ") +
                         c.attributes + "/>"))
            << c.attributes;
        // The hook runs when the dialog is created. The messages are posted and not sent, so they
        // wait in the queue until the box processes its messages. Button 0 has control id 23 and
        // button 1 has 24.
        User::Testing::SetDialogCreatedHook([press = c.press](HWND dialog) {
            if (press < 0)
                PostMessageA(dialog, WM_CLOSE, 0, 0);
            else
                PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(23 + press, BN_CLICKED), 0);
        });
        Run("box");
        EXPECT_EQ(result->GetValue(), c.result) << c.attributes;
        EXPECT_EQ(notes, c.notes) << c.attributes;
    }
}

// The order of steps decides the final value. The outer box writes 0 for its button and then runs
// the action again; the nested box is closed and writes -1 last. Writing after the button's action
// would leave 0.
TEST_F(CustomActionsTest, ABoxWhoseButtonRunsItsOwnActionRunsNestedWithOneStartAndOneEnd)
{
    auto* result = AddParam("result", -1, 3, 3);
    ASSERT_TRUE(Load("<ACTION id='box' type='DisplayMessageBox' button0='Again' button0_action_id='box' "
                     "result_param_id='result'/>"));
    int boxes = 0;
    User::Testing::SetDialogCreatedHook([&boxes](HWND dialog) {
        // The first box asks again; the nested one is closed.
        if (++boxes == 1)
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(23, BN_CLICKED), 0);
        else
            PostMessageA(dialog, WM_CLOSE, 0, 0);
    });
    auto* action = Find<DataModel::Objects::IConstAction>("box");
    ASSERT_NE(action, nullptr);
    ZMTest::CCountingNotify signals;
    // The counter is a local object registered by pointer, so it is removed again before it goes
    // out of scope. Two boxes are shown but the count stays at 2, one start and one end, because
    // the nested run sends no signals of its own.
    action->GetExecuteEventProvider().AddNotify(&signals);
    action->Execute();
    action->GetExecuteEventProvider().RemoveNotify(&signals);
    EXPECT_EQ(boxes, 2);
    EXPECT_EQ(signals.count, 2);
    // The outer box wrote its answer before it ran the nested one.
    EXPECT_EQ(result->GetValue(), -1.0);
}

// The icon is checked through the beep recorded with the box, exactly one per box. "Info" with a
// capital gives the same 0 as "none", so the style words are case sensitive.
TEST_F(CustomActionsTest, OnlyTheExactStyleWordsGiveTheMessageBoxAnIcon)
{
    struct Case
    {
        const char* style;
        UINT beep;
    } cases[] = {{"info", 0x40}, {"Info", 0}, {"warning", 0x30}, {"error", 0x10}, {"none", 0}};
    for (const Case& c : cases) {
        model.Clear();
        User::Testing::ResetDialogs();
        ASSERT_TRUE(
            Load(std::string("<ACTION id='box' type='DisplayMessageBox' button0='Ok' style='") + c.style + "'/>"));
        User::Testing::SetDialogCreatedHook([](HWND dialog) { PostMessageA(dialog, WM_CLOSE, 0, 0); });
        Run("box");
        EXPECT_EQ(User::Testing::MessageBeeps(), std::vector<UINT>{c.beep}) << c.style;
    }
}

// Covers what may reach the shell. Web addresses pass unchanged, even with a root path set; other
// schemes and an address followed by a space and an option open nothing. A file is not opened
// itself: OpenDirectory, or OpenUrl with explorer.exe as the application, opens the folder
// containing it, and OpenUrl alone opens nothing. Any refusal is silent at this level, as the
// element still loads and runs.
TEST_F(CustomActionsTest, TheOpenersOpenOnlyWebPagesAndExistingFolders)
{
    MakeFile("root/docs/manual.txt");
    const std::string docs = ZMTest::SystemPath(folder / "root/docs");
    const std::string manual = In("root/docs/manual.txt");
    struct Case
    {
        std::string attributes;
        // Targets the launcher is expected to receive; an empty list means the action ran without
        // opening anything. Folders are written as host paths, not in the system form that In()
        // gives.
        std::vector<std::string> opened;
    } cases[] = {
        {"type='OpenUrl' url='https://example.com/a?b=c'", {"https://example.com/a?b=c"}},
        {"type='OpenUrl' url='https://example.com/x' root_path='" + In("root") + "'", {"https://example.com/x"}},
        {"type='OpenUrl' url='mailto:help@example.com'", {}},
        {"type='OpenUrl' url='file:///etc/passwd'", {}},
        {"type='OpenUrl' url='https://example.com --new-window'", {}},
        {"type='OpenUrl' url='" + manual + "'", {}},
        {"type='OpenUrl' url='docs' root_path='" + In("root") + "'", {std::filesystem::path(folder / "root/docs")}},
        {"type='OpenUrl' url='" + manual + "' application='calc.exe'", {}},
        {"type='OpenUrl' application='calc.exe'", {}},
        {"type='OpenUrl' url='" + manual + "' application='explorer.exe'",
         {std::filesystem::path(folder / "root/docs")}},
        {"type='OpenUrl' url='\"" + manual + "\" /x' application='explorer.exe'", {}},
        {"type='OpenDirectory' url='" + manual + "'", {std::filesystem::path(folder / "root/docs")}},
        {"type='OpenDirectory' url='docs' root_path='" + In("root") + "'",
         {std::filesystem::path(folder / "root/docs")}},
        {"type='OpenDirectory' url=''", {}},
        {"type='OpenDirectory' url='" + In("missing/file.txt") + "'", {}},
    };
    for (const Case& c : cases) {
        model.Clear();
        opened.clear();
        ASSERT_TRUE(Load("<ACTION id='go' " + c.attributes + "/>")) << c.attributes;
        Run("go");
        EXPECT_EQ(opened, c.opened) << c.attributes;
    }
    EXPECT_FALSE(docs.empty());
}

// The string is read at each run and not copied when the action is linked: the value set between
// the two runs takes effect without loading again. Its scheme is refused, so the list keeps the
// single entry from the first run, and the url attribute is not used as a fallback.
TEST_F(CustomActionsTest, AStringReplacesTheUrlWhenItIsFound)
{
    auto* url = AddString("url", "https://from.string");
    ASSERT_TRUE(Load("<ACTION id='go' type='OpenUrl' url='https://from.attribute' url_string_id='url'/>"));
    Run("go");
    url->SetValue("javascript:alert(1)");
    Run("go");
    EXPECT_EQ(opened, std::vector<std::string>{"https://from.string"});
}

TEST(RootFolders, ListsAreNormalisedAndRelativePathsResolveInOrder)
{
    // Covers one normalising step per piece: slashes become backslashes, "b/.." folds away, the
    // empty entry between the two semicolons is dropped and "." disappears. Two roots remain.
    const CRootFolders roots = ReadRootFolders("a/b/../c;;\\d\\.\\e\\");
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_STREQ(roots[0].c_str(), "a\\c");
    // Searching backwards from position 0 tests for a prefix, so the check leaves open what
    // follows "\d\e".
    EXPECT_EQ(std::string(roots[1].c_str()).rfind("\\d\\e", 0), 0u);
    std::vector<std::string> tried;
    // Refuses every candidate, which forces the search through all of them and records their
    // order.
    auto record = [&](const char* p) {
        tried.emplace_back(p);
        return false;
    };
    // The start index 1 makes the second root the first candidate, after which the whole list is
    // tried from the beginning. That gives root 1, root 0, root 1, hence three attempts for two
    // roots, with the first and third equal. No value comes back when all are refused.
    EXPECT_FALSE(ResolveAgainstRoots(roots, System::CPath("x\\..\\y"), 1, record).has_value());
    ASSERT_EQ(tried.size(), 3u);
    EXPECT_EQ(tried[1], "a\\c\\y");
    EXPECT_EQ(tried[0], tried[2]);
    // Matching for the purpose of shortening ignores case: "A\C" matches the root "a\c", index 0
    // is returned and the path is cut in place.
    System::CPath path("A\\C\\deep\\f.txt");
    EXPECT_EQ(MakeRelativeToRoots(roots, path), 0);
    EXPECT_STREQ(path.c_str(), "deep\\f.txt");

    // Being inside is judged more strictly than shortening. The path is folded first, so
    // "\r\..\x.xml" is outside; the root itself does not count; "\rx" merely shares its first
    // letters with "\r"; and "\R" fails on case. A relative path is outside too, even with a
    // relative root in the list.
    struct Case
    {
        const char* path;
        bool inside;
    } cases[] = {{"\\r\\x.xml", true},   {"\\r\\sub\\..\\x.xml", true}, {"\\r\\..\\x.xml", false}, {"\\r", false},
                 {"\\rx\\y.xml", false}, {"\\R\\x.xml", false},         {"\\elsewhere\\x", false}, {"x.xml", false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsInsideRoots(ReadRootFolders("\\r;..\\up"), c.path), c.inside) << c.path;
}

} // namespace
