/*
 * Checks the message box and the log entry that ReportSkinLoadingMessages makes out of a message
 * log, an owner window, two flags and a path. Tests fill a CMemMessageLog, call the function and
 * read back the recorded message box calls, which a script answers so that no real box waits for a
 * click. Errors take precedence over warnings, and warnings over the success text; the first flag
 * asks for warnings, the second for infos. OnlyBox expects exactly one recorded call, so a test
 * that shows several boxes resets the dialogs in between.
 */
#include "Common/Pellit/GUI/SkinLoadingReport.h"

#include <gtest/gtest.h>

#include <string>

#include "Common/Pellit/CoreUtilities/MemMessageLog.h"
#include "Platform/User/DialogTesting.h"
#include "Platform/User/UserTesting.h"
#include "Platform/User/WinUser.h"

namespace Pellit::GUI {
namespace {

// These equal MB_ICONERROR, MB_ICONWARNING and MB_ICONINFORMATION. MB_OK is zero, so comparing a
// box's whole type with one of them also shows that it has just an OK button.
constexpr UINT IconError = 0x10;
constexpr UINT IconWarning = 0x30;
constexpr UINT IconInfo = 0x40;

class SkinLoadingReport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        User::Testing::ResetDialogs();
        // Answers with 1, the value of IDOK, so that the report returns without a user.
        User::Testing::SetMessageBoxScript([](const User::Testing::MessageBoxCall&) { return 1; });
    }
    void TearDown() override
    {
        User::Testing::ResetDialogs();
        User::Testing::Reset();
    }

    // The one box the report showed.
    static User::Testing::MessageBoxCall OnlyBox()
    {
        const auto calls = User::Testing::MessageBoxCalls();
        // EXPECT, because ASSERT cannot be used in a function that returns a value. With no call
        // recorded, the default one returned below lets the caller's comparisons fail instead of
        // reading the front of an empty list.
        EXPECT_EQ(calls.size(), 1u);
        return calls.empty() ? User::Testing::MessageBoxCall{} : calls.front();
    }

    // An error, a warning, an info and a plain message, in that order.
    void FillMixed()
    {
        // The first argument is the level, from 0 for an error to 3 for a plain message, and the
        // last is the nesting depth. Depths 1 and 2 show that nested messages are listed while the
        // test sets no limit.
        log.AddMessage(0, "bad attribute", 0);
        log.AddMessage(1, "unknown element", 1);
        log.AddMessage(2, "font replaced", 2);
        log.AddMessage(3, "plain", 0);
    }

    // GoogleTest builds a new fixture object for each test, so the log starts out empty.
    CoreUtilities::CMemMessageLog log;
};

TEST_F(SkinLoadingReport, ErrorsListTheLevelsAskedForInLogOrder)
{
    struct Case
    {
        bool warnings;
        bool info;
        const char* lines;
    };
    // Errors are listed even with both flags off, and the plain message of level 3 appears in none
    // of the four texts.
    const Case cases[] = {
        {false, false, "\n- error: bad attribute"},
        {true, false, "\n- error: bad attribute\n- warning: unknown element"},
        {false, true, "\n- error: bad attribute\n- info: font replaced"},
        {true, true, "\n- error: bad attribute\n- warning: unknown element\n- info: font replaced"},
    };
    FillMixed();
    for (const Case& c : cases) {
        // Without this the second pass would find two recorded calls and OnlyBox would fail.
        User::Testing::ResetDialogs();
        ReportSkinLoadingMessages(log, nullptr, c.warnings, c.info, "C:\\skins\\main.txt");
        const auto box = OnlyBox();
        EXPECT_EQ(box.text, std::string("There were errors while loading main.txt:") + c.lines);
        EXPECT_EQ(box.caption, "PSML Loading Error");
        EXPECT_EQ(box.type, IconError);
    }
    EXPECT_EQ(log.GetRecordCount(), 4) << "an error report adds nothing to the log";
}

TEST_F(SkinLoadingReport, WarningsWithoutErrorsShowOnlyWhenAskedFor)
{
    // The info goes in before the warning, so the expected text proves log order rather than
    // grouping by level.
    log.AddMessage(2, "font replaced", 0);
    log.AddMessage(1, "unknown element", 0);
    ReportSkinLoadingMessages(log, nullptr, true, true, "skins/sub/panel.xml");
    auto box = OnlyBox();
    EXPECT_EQ(box.text,
              "There were warnings while loading panel.xml:\n- info: font replaced\n- warning: unknown element");
    EXPECT_EQ(box.caption, "PSML Warning");
    EXPECT_EQ(box.type, IconWarning);
    EXPECT_EQ(log.GetRecordCount(), 2);

    // Warnings not asked for: the load counts as a success; with info, only the infos are listed.
    User::Testing::ResetDialogs();
    ReportSkinLoadingMessages(log, nullptr, false, true, "panel.xml");
    box = OnlyBox();
    EXPECT_EQ(box.text, "Information logged while loading panel.xml:\n- font replaced\n- Skin loading successful");
    EXPECT_EQ(box.caption, "PSML Info");
    EXPECT_EQ(box.type, IconInfo);
}

TEST_F(SkinLoadingReport, SuccessIsLoggedAndShownOnlyWithInfo)
{
    // A warning nobody asked for does not prevent success: the success text follows it as record 1
    // with the info level 2, although no box is shown.
    log.AddMessage(1, "unknown element", 0);
    ReportSkinLoadingMessages(log, nullptr, false, false, "main.txt");
    EXPECT_TRUE(User::Testing::MessageBoxCalls().empty());
    // ASSERT, because GetRecord(1) below needs the second record to exist.
    ASSERT_EQ(log.GetRecordCount(), 2);
    EXPECT_EQ(log.GetRecord(1).level, 2u);
    EXPECT_STREQ(log.GetRecord(1).text.c_str(), "Skin loading successful");

    CoreUtilities::CMemMessageLog empty;
    ReportSkinLoadingMessages(empty, nullptr, false, true, nullptr);
    const auto box = OnlyBox();
    EXPECT_EQ(box.text, "Information logged while loading the skin:\n- Skin loading successful");
    EXPECT_EQ(box.caption, "PSML Info");
}

TEST_F(SkinLoadingReport, SubjectIsTheFileNameOrTheSkin)
{
    struct Case
    {
        const char* path;
        const char* subject;
    };
    // Both slash directions separate, and a separator at the end is dropped: "skins\sub\" gives
    // "sub", not an empty name. A null and an empty path share the general wording.
    const Case cases[] = {
        {nullptr, "the skin"},    {"", "the skin"},           {"main.txt", "main.txt"},
        {"a\\b\\c.xml", "c.xml"}, {"/home/u/c.xml", "c.xml"}, {"skins\\sub\\", "sub"},
    };
    for (const Case& c : cases) {
        User::Testing::ResetDialogs();
        // A new log for each path keeps the list at one line; the fixture's log would gain an
        // error with each pass.
        CoreUtilities::CMemMessageLog errors;
        errors.AddMessage(0, "x", 0);
        ReportSkinLoadingMessages(errors, nullptr, false, false, c.path);
        EXPECT_EQ(OnlyBox().text, std::string("There were errors while loading ") + c.subject + ":\n- error: x")
            << (c.path ? c.path : "(null)");
    }
}

TEST_F(SkinLoadingReport, SkinTextsAreShownAsTheyAreNeverAsFormats)
{
    // Used as a printf format, these specifiers would reach for arguments that do not exist. Both
    // the message and the file name have to come through character by character.
    log.AddMessage(0, "%s%n%p in <%d>", 0);
    ReportSkinLoadingMessages(log, nullptr, false, false, "%s%n.txt");
    EXPECT_EQ(OnlyBox().text, "There were errors while loading %s%n.txt:\n- error: %s%n%p in <%d>");
}

TEST_F(SkinLoadingReport, ErrorsBeyondTheLogDepthDoNotCount)
{
    log.AddMessage(0, "deep error", 5);
    // The limit is set after the message was added, so what counts is the limit at the time of the
    // report.
    log.SetMaxDepth(2);
    ReportSkinLoadingMessages(log, nullptr, false, false, "main.txt");
    EXPECT_TRUE(User::Testing::MessageBoxCalls().empty());
    // Reading the last record instead of a fixed index keeps the check independent of whether
    // GetRecordCount includes the deep error.
    EXPECT_STREQ(log.GetRecord(log.GetRecordCount() - 1).text.c_str(), "Skin loading successful");

    // A warning box lists warnings and infos only, never the uncounted error.
    User::Testing::ResetDialogs();
    log.AddMessage(1, "unknown element", 0);
    ReportSkinLoadingMessages(log, nullptr, true, false, "main.txt");
    EXPECT_EQ(OnlyBox().text, "There were warnings while loading main.txt:\n- warning: unknown element");
}

TEST_F(SkinLoadingReport, BoxGoesToTheOwner)
{
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &DefWindowProcA;
    wc.lpszClassName = "SkinReportOwner";
    ASSERT_NE(RegisterClassExA(&wc), 0);
    HWND owner = CreateWindowExA(0, "SkinReportOwner", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                 nullptr, nullptr);
    // With a null owner the comparison below could pass without proving that the handle was handed
    // on.
    ASSERT_NE(owner, nullptr);
    log.AddMessage(0, "x", 0);
    ReportSkinLoadingMessages(log, owner, false, false, "main.txt");
    EXPECT_EQ(OnlyBox().owner, owner);
    DestroyWindow(owner);
}

} // namespace
} // namespace Pellit::GUI
