/*
 * Builds dialog templates in memory, turns them into windows and checks what the user sees and
 * what the dialog procedure is told. RecordingProc writes every observation into the global
 * g_seen, which the fixture clears before each test and the tests then compare. Input goes in
 * through User::Testing and takes effect only when Pump reads the queue and offers each message to
 * the dialog manager first. Templates that are cut short or malformed must be refused without
 * leaving a window behind. The message box tests run on the same fixture and take their answers
 * from a script or from the default button.
 */
#include "DialogTemplateWriter.h"
#include "UserFixture.h"

#include "Platform/GDI/Gdi.h"
#include "Platform/User/DialogTesting.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace UserTest;

namespace {

// WS_VISIBLE makes creation show the dialog, so the tests need no ShowWindow call.
constexpr DWORD kPopup = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
// WS_TABSTOP is what puts a button in the Tab order. The static text in Standard() is created
// without it.
constexpr DWORD kButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP;

// What the dialog procedure saw.
struct Seen
{
    // Whole wParam values, with the control id in the low word and the notification code in the
    // high word, so they compare directly with MAKEWPARAM.
    std::vector<WPARAM> commands;
    int initCount = 0;
    // The wParam of WM_INITDIALOG: the handle of the control that is about to get the focus.
    WPARAM initFocus = 0;
    LPARAM initParam = 0;
    // While false, RecordingProc declines WM_USER + 5, which shows the answer to an unhandled
    // message.
    bool answerUserMessage = false;
};
// Global because a dialog procedure is a plain function and cannot capture a test's locals. Tests
// that create several dialogs must clear it themselves between them.
Seen g_seen;

// The return value says only whether the message was handled. An actual result has to travel
// through DWLP_MSGRESULT, as the WM_USER + 5 case does.
INT_PTR RecordingProc(HWND h, UINT msg, WPARAM w, LPARAM l)
{
    switch (msg) {
    case WM_INITDIALOG:
        ++g_seen.initCount;
        g_seen.initFocus = w;
        g_seen.initParam = l;
        // FALSE would tell the dialog manager that the procedure had placed the focus itself.
        return TRUE;
    case WM_COMMAND:
        g_seen.commands.push_back(w);
        return TRUE;
    case WM_USER + 5:
        if (!g_seen.answerUserMessage)
            return FALSE;
        // Stored just before returning TRUE; without it the sender would not see 42, because TRUE
        // by itself is no result.
        SetWindowLongPtrA(h, DWLP_MSGRESULT, 42);
        return TRUE;
    default:
        return FALSE;
    }
}

class Dialogs : public UserFixture
{
protected:
    // The base fixture comes up first, then the dialog state is reset, so a test starts with no
    // records from an earlier one.
    void SetUp() override
    {
        UserFixture::SetUp();
        User::Testing::ResetDialogs();
        g_seen = Seen{};
    }
    // Undone in the reverse order of SetUp. The reset also drops a message box script, whose
    // lambda may refer to locals of the test that has just ended.
    void TearDown() override
    {
        User::Testing::ResetDialogs();
        UserFixture::TearDown();
    }
    // Text "Hello", a default button OK (1) and a plain button Other (7).
    static DialogTemplateWriter Standard()
    {
        // Sizes and positions are dialog units, not pixels. The accented letter makes the title
        // differ between UTF-16 and the ANSI code page.
        DialogTemplateWriter w(kPopup, 200, 100, u"Caf\u00e9");
        w.Item(WC_STATIC_ATOM, u"Hello", WS_CHILD | WS_VISIBLE, 1001, 10, 10, 100, 20)
            .Item(WC_BUTTON_ATOM, u"OK", kButton | BS_DEFPUSHBUTTON, IDOK, 10, 70, 50, 14)
            .Item(WC_BUTTON_ATOM, u"Other", kButton, 7, 70, 70, 50, 14);
        return w;
    }
    // Runs until the queue is empty. A message that IsDialogMessageA has processed must not be
    // dispatched again, or the control would handle the same key twice.
    static void Pump(HWND dialog)
    {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
            if (!IsDialogMessageA(dialog, &m)) {
                TranslateMessage(&m);
                DispatchMessageA(&m);
            }
    }
    // Holds at most 63 characters and the terminator; a longer text comes back cut.
    static std::string Text(HWND h)
    {
        char buffer[64];
        GetWindowTextA(h, buffer, sizeof buffer);
        return buffer;
    }
};

TEST_F(Dialogs, TemplateBecomesDialogWithControlsInDialogUnits)
{
    DialogTemplateWriter w = Standard();
    HWND d = CreateDialogIndirectParamA(nullptr, w.Get(), nullptr, &RecordingProc, 0x1234);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(IsWindowVisible(d));
    EXPECT_EQ(Text(d), "Caf\xE9"); // UTF-16 title in the ANSI code page
    char cls[32];
    GetClassNameA(d, cls, sizeof cls);
    // The name of the system's dialog class.
    EXPECT_STREQ(cls, "#32770");

    HWND text = GetDlgItem(d, 1001), ok = GetDlgItem(d, IDOK), other = GetDlgItem(d, 7);
    ASSERT_TRUE(text && ok && other);
    GetClassNameA(text, cls, sizeof cls);
    EXPECT_STREQ(cls, "Static");
    GetClassNameA(ok, cls, sizeof cls);
    EXPECT_STREQ(cls, "Button");
    EXPECT_EQ(Text(text), "Hello");
    EXPECT_EQ(Text(other), "Other");

    const LONG units = GetDialogBaseUnits();
    // One horizontal base unit is in the low word and one vertical in the high word. Four dialog
    // units make one horizontal base unit, eight make one vertical.
    const int bx = LOWORD(static_cast<DWORD>(units)), by = HIWORD(static_cast<DWORD>(units));
    RECT r;
    GetWindowRect(other, &r);
    // GetWindowRect answers in screen coordinates while the template places controls in the client
    // area, so the client origin is subtracted before comparing.
    POINT origin{0, 0};
    ClientToScreen(d, &origin);
    // Adding half the divisor rounds to the nearest pixel. With bx = 7, 70 units are 490 / 4 =
    // 122.5, and (490 + 2) / 4 gives 123.
    EXPECT_EQ(r.left - origin.x, (70 * bx + 2) / 4);
    EXPECT_EQ(r.top - origin.y, (70 * by + 4) / 8);
    EXPECT_EQ(r.right - r.left, (50 * bx + 2) / 4);
    RECT client;
    GetClientRect(d, &client);
    // The template's size describes the client area; caption and borders come on top of it.
    EXPECT_EQ(client.right, (200 * bx + 2) / 4);
    RECT mapped{0, 0, 200, 100};
    // MapDialogRect must round as creation did, or rectangles computed later would not line up
    // with the controls.
    ASSERT_TRUE(MapDialogRect(d, &mapped));
    EXPECT_EQ(mapped.right, client.right);
    EXPECT_EQ(mapped.bottom, client.bottom);

    // WM_INITDIALOG once, with the first tab stop and the caller's parameter; TRUE gives it the focus.
    EXPECT_EQ(g_seen.initCount, 1);
    // The static is first in the template but has no WS_TABSTOP, so OK is the first tab stop.
    EXPECT_EQ(g_seen.initFocus, reinterpret_cast<WPARAM>(ok));
    EXPECT_EQ(g_seen.initParam, 0x1234);
    EXPECT_EQ(GetFocus(), ok);
}

// Tries every prefix of a valid template, from zero bytes to one byte short. A refusal must come
// before any window exists or must take down what was already built.
TEST_F(Dialogs, EveryTruncationOfATemplateIsRefusedWithoutAWindowLeft)
{
    DialogTemplateWriter w = Standard();
    const std::vector<BYTE> whole = w.Bytes();
    const std::size_t before = User::Testing::WindowCount();
    for (std::size_t n = 0; n < whole.size(); ++n) {
        // An exact-size copy: the sanitizer sees any read past the end.
        std::vector<BYTE> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
        // An empty vector's data() need not be null, so the zero-length case passes null
        // explicitly.
        auto* t = reinterpret_cast<const DLGTEMPLATE*>(cut.empty() ? nullptr : cut.data());
        EXPECT_EQ(ZMCreateDialogIndirectParamSizedA(nullptr, t, n, nullptr, &RecordingProc, 0), nullptr) << n;
    }
    EXPECT_EQ(User::Testing::WindowCount(), before);
    // The full length succeeds, which shows that the refusals above came from the missing bytes
    // and not from the template or the arguments.
    HWND d = ZMCreateDialogIndirectParamSizedA(nullptr, w.Get(), whole.size(), nullptr, &RecordingProc, 0);
    EXPECT_NE(d, nullptr);
}

// Each case spoils one thing in an otherwise valid template, so a failure points at a single
// check.
TEST_F(Dialogs, MalformedTemplatesAreRefused)
{
    struct Case
    {
        // Printed with a failing expectation to tell which template was accepted.
        const char* what;
        std::vector<BYTE> bytes;
    };
    // One item whose class atom the caller chooses. The style parameter lets the DS_NOFAILCREATE
    // check below reuse the same bad control.
    auto withItem = [](WORD atom, DWORD dialogStyle = kPopup) {
        DialogTemplateWriter w(dialogStyle);
        w.Item(atom, u"x", WS_CHILD, 5);
        return w.Bytes();
    };
    std::vector<Case> cases;
    {
        DialogTemplateWriter w(kPopup);
        // The fixed DLGTEMPLATE header takes 18 bytes: two DWORDs, the item count and four
        // coordinates. The menu field therefore starts at offset 18, and 0xFFFF there announces an
        // ordinal.
        w.Bytes()[18] = 0xFF; // the menu becomes an ordinal
        w.Bytes()[19] = 0xFF;
        cases.push_back({"menu", w.Bytes()});
    }
    {
        std::vector<BYTE> ex = DialogTemplateWriter(kPopup).Bytes();
        // An extended template starts with version 1 and then 0xFFFF, where the plain form has its
        // style. In memory the bytes are 01 00 FF FF.
        const WORD signature[2] = {1, 0xFFFF};
        std::memcpy(ex.data(), signature, sizeof signature);
        cases.push_back({"extended form", ex});
    }
    cases.push_back({"unknown class atom", withItem(0x99)});
    {
        std::vector<BYTE> b = withItem(WC_STATIC_ATOM);
        // The item ends with its creation data size word, so the low byte of that word is second
        // from the end.
        b[b.size() - 2] = 1; // creation data of one byte cannot hold its own size word
        b.push_back(0);
        b.push_back(0);
        cases.push_back({"creation data size", b});
    }
    {
        DialogTemplateWriter w(kPopup);
        std::vector<BYTE> b = w.Bytes();
        // Without DS_SETFONT no font fields follow, so the title's terminator is the last word.
        // Replacing it with the UTF-16 letter x keeps the length and leaves a string that runs to
        // the end of the buffer.
        b.resize(b.size() - 2); // the title loses its terminator
        b.push_back('x');
        b.push_back(0);
        cases.push_back({"unterminated title", b});
    }
    const std::size_t before = User::Testing::WindowCount();
    for (const Case& c : cases) {
        auto* t = reinterpret_cast<const DLGTEMPLATE*>(c.bytes.data());
        EXPECT_EQ(ZMCreateDialogIndirectParamSizedA(nullptr, t, c.bytes.size(), nullptr, &RecordingProc, 0), nullptr)
            << c.what;
    }
    EXPECT_EQ(User::Testing::WindowCount(), before);
    // No WM_INITDIALOG either: a refused template never gets as far as the caller's procedure.
    EXPECT_EQ(g_seen.initCount, 0);

    // DS_NOFAILCREATE leaves the control out instead.
    std::vector<BYTE> lenient = withItem(0x99, kPopup | DS_NOFAILCREATE);
    HWND d = CreateDialogIndirectParamA(nullptr, reinterpret_cast<const DLGTEMPLATE*>(lenient.data()), nullptr,
                                        &RecordingProc, 0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(GetDlgItem(d, 5), nullptr);
}

// The template's font has three effects: it sets the size of the dialog units, it is handed to the
// controls, and the dialog owns it until it is destroyed.
TEST_F(Dialogs, TemplateFontSetsTheUnitsAndReachesTheControls)
{
    // DS_SETFONT announces the point size and face name that follow the title.
    DialogTemplateWriter w(kPopup | DS_SETFONT, 200, 100, u"F", 20, u"DejaVu Sans");
    w.Item(WC_BUTTON_ATOM, u"OK", kButton, IDOK, 0, 0, 40, 16);
    HWND d = CreateDialogIndirectParamA(nullptr, w.Get(), nullptr, &RecordingProc, 0);
    ASSERT_NE(d, nullptr);
    const HFONT font = reinterpret_cast<HFONT>(SendMessageA(d, WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    // The same handle, not an equal font: the control borrows the dialog's font, so the font must
    // live as long as the dialog does.
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(GetDlgItem(d, IDOK), WM_GETFONT, 0, 0)), font);
    const LONG system = GetDialogBaseUnits();
    // Four by eight dialog units are exactly one base unit each way, so the mapped bottom is the
    // vertical base unit of this dialog's own font.
    RECT big{0, 0, 4, 8};
    MapDialogRect(d, &big);
    EXPECT_GT(big.bottom, HIWORD(static_cast<DWORD>(system))); // a 20-point font is taller than the system one
    // Counted while the dialog still lives, so the difference after DestroyWindow is what its
    // destruction freed.
    const DWORD objects = GdiGetLiveObjectCount();
    DestroyWindow(d);
    EXPECT_EQ(GdiGetLiveObjectCount(), objects - 1); // the dialog deletes the font it made
}

// Each case gets a fresh dialog, because moving or disabling the default button changes state that
// the next case must not inherit.
TEST_F(Dialogs, DialogManagerKeys)
{
    struct Case
    {
        const char* what;
        int key;
        // Zero can mean "leave it" because no control in Standard() has that id.
        int focusId;   // 0: leave the focus where WM_INITDIALOG put it
        WORD setDefId; // 0: none
        bool disableDefault;
        std::vector<WPARAM> expected;
    };
    // BN_CLICKED is zero, so the expected values equal the bare ids: 1 for OK, 7 for Other and 2
    // for IDCANCEL. Escape reports IDCANCEL although the template has no such button.
    const std::vector<Case> cases = {
        {"Enter on the default button", VK_RETURN, 0, 0, false, {MAKEWPARAM(IDOK, BN_CLICKED)}},
        {"Enter on another push button", VK_RETURN, 7, 0, false, {MAKEWPARAM(7, BN_CLICKED)}},
        {"Enter on the text gives the default", VK_RETURN, 1001, 0, false, {MAKEWPARAM(IDOK, BN_CLICKED)}},
        {"DM_SETDEFID moves the default", VK_RETURN, 1001, 7, false, {MAKEWPARAM(7, BN_CLICKED)}},
        {"a disabled default does nothing", VK_RETURN, 1001, 0, true, {}},
        {"Escape", VK_ESCAPE, 7, 0, false, {MAKEWPARAM(IDCANCEL, BN_CLICKED)}},
        {"Space clicks the focused button", VK_SPACE, 7, 0, false, {MAKEWPARAM(7, BN_CLICKED)}},
    };
    for (const Case& c : cases) {
        // SetUp runs once per test, not once per case, so the record is cleared here.
        g_seen = Seen{};
        DialogTemplateWriter w = Standard();
        HWND d = CreateDialogIndirectParamA(nullptr, w.Get(), nullptr, &RecordingProc, 0);
        ASSERT_NE(d, nullptr) << c.what;
        if (c.focusId)
            SetFocus(GetDlgItem(d, c.focusId));
        if (c.setDefId)
            SendMessageA(d, DM_SETDEFID, c.setDefId, 0);
        if (c.disableDefault)
            EnableWindow(GetDlgItem(d, IDOK), FALSE);
        // The key comes after the focus, default and enabled state are in place, since the dialog
        // manager looks at them when Pump handles it.
        User::Testing::PressKey(c.key);
        Pump(d);
        EXPECT_EQ(g_seen.commands, c.expected) << c.what;
        // Removes the dialog so that it cannot keep the focus when the next case begins.
        DestroyWindow(d);
    }
}

TEST_F(Dialogs, TabCyclesTheTabStopsAndClicksAndCloseReachTheProcedure)
{
    DialogTemplateWriter w = Standard();
    HWND d = CreateDialogIndirectParamA(nullptr, w.Get(), nullptr, &RecordingProc, 0);
    ASSERT_NE(d, nullptr);
    HWND ok = GetDlgItem(d, IDOK), other = GetDlgItem(d, 7);
    ASSERT_EQ(GetFocus(), ok);
    User::Testing::PressKey(VK_TAB);
    Pump(d);
    EXPECT_EQ(GetFocus(), other);
    User::Testing::PressKey(VK_TAB);
    Pump(d);
    EXPECT_EQ(GetFocus(), ok); // wraps; the static is no tab stop
    // Tab only moves the focus. The empty list also means that the comparison at the end sees just
    // the click and the close.
    EXPECT_TRUE(g_seen.commands.empty());

    RECT r;
    GetWindowRect(other, &r);
    // The centre of the button in screen coordinates, as GetWindowRect reports them.
    User::Testing::Click(User::Testing::Button::Left, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    Pump(d);
    // Sent, not posted, so no Pump is needed. Default dialog processing turns WM_CLOSE into an
    // IDCANCEL command.
    SendMessageA(d, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(d)); // a dialog closes by its procedure, not by default processing
    EXPECT_EQ(g_seen.commands, (std::vector<WPARAM>{MAKEWPARAM(7, BN_CLICKED), MAKEWPARAM(IDCANCEL, BN_CLICKED)}));
}

// Another program, or another window, taking the keyboard and giving it back: the control that had the
// focus has it again, as a user coming back expects to type where they left off.
TEST_F(Dialogs, AReactivatedDialogGivesTheFocusBackToTheControlThatHadIt)
{
    DialogTemplateWriter w = Standard();
    HWND d = CreateDialogIndirectParamA(nullptr, w.Get(), nullptr, &RecordingProc, 0);
    ASSERT_NE(d, nullptr);
    HWND other = GetDlgItem(d, 7);
    // A second top-level window of this program that can take the activation.
    HWND elsewhere =
        CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 300, 300, 50, 50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(elsewhere, nullptr);
    // The null handle leaves this program without an active window, which stands for another
    // program being in front.
    for (HWND next : {HWND{}, elsewhere}) {
        SCOPED_TRACE(next ? "another window" : "another program");
        SetActiveWindow(d);
        // Set again on each pass, so the second does not depend on what the first restored.
        SetFocus(other);
        SetActiveWindow(next);
        // Without this the last check would pass even if the focus had never moved.
        EXPECT_NE(GetFocus(), other);
        SetActiveWindow(d);
        EXPECT_EQ(GetFocus(), other);
    }
    // Without a control to go back to: the first tab stop.
    DestroyWindow(other);
    // Deactivating first makes the next call a real activation. The remembered control is gone, so
    // a stale handle must not be used.
    SetActiveWindow(nullptr);
    SetActiveWindow(d);
    EXPECT_EQ(GetFocus(), GetDlgItem(d, IDOK));
    DestroyWindow(elsewhere);
}

TEST_F(Dialogs, ItemTextsMessageResultsAndEndDialog)
{
    DialogTemplateWriter w = Standard();
    HWND d = CreateDialogIndirectParamA(nullptr, w.Get(), nullptr, &RecordingProc, 0);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(SetDlgItemTextA(d, 1001, "Changed"));
    // Room for three characters and the terminator, so "Changed" is cut to "Cha". The returned
    // count leaves out the terminator.
    char buffer[4];
    EXPECT_EQ(GetDlgItemTextA(d, 1001, buffer, sizeof buffer), 3u);
    EXPECT_STREQ(buffer, "Cha");
    // No control has this id, so there is nothing to set.
    EXPECT_FALSE(SetDlgItemTextA(d, 4242, "x"));

    // The procedure returns FALSE here, and default processing answers 0.
    EXPECT_EQ(SendMessageA(d, WM_USER + 5, 0, 0), 0);
    g_seen.answerUserMessage = true;
    EXPECT_EQ(SendMessageA(d, WM_USER + 5, 0, 0), 42); // a handled message answers DWLP_MSGRESULT

    INT_PTR result = 0;
    // Asked before EndDialog as well, to show that the true answer below comes from that call.
    EXPECT_FALSE(User::Testing::DialogEnded(d, result));
    EXPECT_TRUE(EndDialog(d, 23));
    EXPECT_TRUE(User::Testing::DialogEnded(d, result));
    EXPECT_EQ(result, 23);
    // EndDialog hides the window and stores the result but does not destroy it.
    EXPECT_FALSE(IsWindowVisible(d));
    EXPECT_TRUE(IsWindow(d)); // a modeless dialog goes only with DestroyWindow
    DestroyWindow(d);
    // The handle is dead now and both calls answer FALSE, the second even with a null message
    // pointer.
    EXPECT_FALSE(EndDialog(d, 1));
    EXPECT_FALSE(IsDialogMessageA(d, nullptr));
}

// The hook must run after WM_INITDIALOG, so that a test using it finds the controls filled in.
TEST_F(Dialogs, CreatedHookSeesTheInitialisedDialogOnce)
{
    std::vector<HWND> seen;
    std::vector<int> initsAtHook;
    User::Testing::SetDialogCreatedHook([&](HWND h) {
        seen.push_back(h);
        // Records how many initialisations had happened by then: 0 would mean that the hook ran
        // too early.
        initsAtHook.push_back(g_seen.initCount);
    });
    DialogTemplateWriter w = Standard();
    HWND d = CreateDialogIndirectParamA(nullptr, w.Get(), nullptr, &RecordingProc, 0);
    EXPECT_EQ(seen, std::vector<HWND>{d});
    EXPECT_EQ(initsAtHook, std::vector<int>{1});
}

// ---- message boxes ----

class MessageBoxes : public Dialogs
{};

// With no script set, MessageBoxA returns at once with the default button, so code that shows a
// box cannot block a test.
TEST_F(MessageBoxes, DefaultAnswerIsTheDefaultButtonOfTheSet)
{
    struct Case
    {
        UINT type;
        int answer;
    };
    // The MB_DEFBUTTON flag counts within the chosen set. MB_YESNO has Yes and No, so
    // MB_DEFBUTTON2 gives IDNO.
    const Case cases[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO | MB_ICONEXCLAMATION, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_OK | MB_DEFBUTTON4, IDOK}, // beyond the set: the first button
        {MB_RETRYCANCEL, IDRETRY},
        {7, 0}, // no such button set
    };
    for (const Case& c : cases)
        EXPECT_EQ(MessageBoxA(nullptr, "t", "c", c.type), c.answer) << c.type;
}

// A script may answer only with a button the box has; otherwise the default stands.
TEST_F(MessageBoxes, ScriptAnswersAndEveryBoxIsRecorded)
{
    HWND owner = Top();
    std::vector<std::string> texts;
    // Captures a local by reference, so it must be dropped before the test ends; the ResetDialogs
    // call below does that.
    User::Testing::SetMessageBoxScript([&](const User::Testing::MessageBoxCall& call) {
        texts.push_back(call.text);
        return call.text == "bad" ? IDRETRY : IDNO;
    });
    EXPECT_EQ(MessageBoxA(owner, "Sure?", "Title", MB_YESNO | MB_ICONASTERISK), IDNO);
    EXPECT_EQ(MessageBoxA(nullptr, "bad", nullptr, MB_YESNO | MB_DEFBUTTON2), IDNO); // not a button: default
    EXPECT_EQ(MessageBoxA(reinterpret_cast<HWND>(0x7777), "gone", "x", MB_OK), 0);   // no such owner

    const auto calls = User::Testing::MessageBoxCalls();
    // Three calls but two records: the box with the invalid owner fails before it is recorded or
    // reaches the script.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].owner, owner);
    EXPECT_EQ(calls[0].text, "Sure?");
    EXPECT_EQ(calls[0].caption, "Title");
    EXPECT_EQ(calls[0].type, static_cast<UINT>(MB_YESNO | MB_ICONASTERISK));
    EXPECT_EQ(calls[1].caption, "Error"); // the system's caption for a null one
    EXPECT_EQ(texts, (std::vector<std::string>{"Sure?", "bad"}));

    User::Testing::ResetDialogs();
    EXPECT_TRUE(User::Testing::MessageBoxCalls().empty());
    // The script would have answered IDNO, so IDYES shows that the reset removed it along with the
    // records.
    EXPECT_EQ(MessageBoxA(nullptr, "t", "c", MB_YESNO), IDYES);
}

} // namespace
