// The "Edit" control's clipboard commands as a user gives them: Ctrl and a letter (the characters they
// type), the Shift/Ctrl with Insert and Delete keys, and the messages themselves.
#include "Platform/Controls/WinControls.h"
#include "Platform/GDI/Gdi.h"
#include "Platform/Kernel/Clipboard.h"
#include "Platform/Kernel/GlobalMemory.h"
#include "Platform/User/UserTesting.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Notification codes the parent received, in order of arrival. The list is global because the
// window procedure has no link to the fixture, so tests clear it just before the action they
// measure.
std::vector<WORD> g_notes;

// For a control's WM_COMMAND the high word of wParam is the notification code and the low word is
// the control's id.
LRESULT CALLBACK ParentProc(HWND h, UINT msg, WPARAM w, LPARAM l)
{
    if (msg == WM_COMMAND)
        g_notes.push_back(HIWORD(w));
    return DefWindowProcA(h, msg, w, l);
}

// Gives each test a visible parent with a focused edit control holding "Gain 3 dB", and an empty
// clipboard. The helpers act through messages, simulated input and the clipboard functions, never
// on the control's internals.
class EditClipboard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitCommonControls();
        User::Testing::Reset();
        g_notes.clear();
        WNDCLASSA wc{};
        wc.lpfnWndProc = ParentProc;
        wc.lpszClassName = "ZMEditParent";
        RegisterClassA(&wc);
        parent = CreateWindowExA(0, "ZMEditParent", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 100, nullptr,
                                 nullptr, nullptr, nullptr);
        edit = CreateWindowExA(0, "Edit", "Gain 3 dB", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10, 10, 200, 23, parent,
                               reinterpret_cast<HMENU>(7), nullptr, nullptr);
        ASSERT_TRUE(parent && edit);
        // Type and Chord name no window, so their input reaches the control only while it has the
        // focus.
        SetFocus(edit);
        PutText("");
    }
    void TearDown() override
    {
        // Undone here as well as in the test that sets it, so that a test which stops early cannot
        // block the clipboard for the next one.
        ZMSetClipboardHeldByOtherProcess(false);
        User::Testing::Reset();
    }

    std::string Text() const
    {
        // Holds at most 255 characters and cuts longer text, so the text limit test asks for the
        // length by message instead.
        char buffer[256] = {};
        GetWindowTextA(edit, buffer, sizeof buffer);
        return buffer;
    }
    // Equal positions place a bare caret, and 0 with -1 selects everything.
    void Select(int from, int to) const { SendMessageA(edit, EM_SETSEL, from, to); }
    std::pair<DWORD, DWORD> Selection() const
    {
        DWORD from = 0, to = 0;
        SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
        return {from, to};
    }
    static void Type(char c)
    {
        // The character is the one the keyboard would produce, so a Ctrl chord is passed as its
        // control code. Pumping afterwards lets the control handle it before the test looks at the
        // result.
        User::Testing::TypeChar(c);
        User::Testing::PumpUntilIdle();
    }
    static void Chord(int modifier, int key)
    {
        User::Testing::KeyDown(modifier);
        User::Testing::PressKey(key);
        User::Testing::KeyUp(modifier);
        User::Testing::PumpUntilIdle();
    }

    // The clipboard's contents in one format; "<none>" when it has none.
    static std::string Clipboard(UINT format = CF_TEXT)
    {
        if (!OpenClipboard(nullptr))
            return "<closed>";
        std::string out = "<none>";
        // The clipboard keeps ownership of this block, so it is locked, copied and unlocked but
        // never freed. The copy must be finished before the clipboard is closed.
        if (HANDLE block = GetClipboardData(format)) {
            const void* p = GlobalLock(block);
            if (format == CF_UNICODETEXT) {
                out.clear();
                // Anything beyond ASCII becomes '#', so that the result can be compared as a plain
                // string.
                for (const char16_t* c = static_cast<const char16_t*>(p); *c; ++c)
                    out += *c < 0x80 ? static_cast<char>(*c) : '#';
            } else {
                out = static_cast<const char*>(p);
            }
            GlobalUnlock(block);
        }
        CloseClipboard();
        return out;
    }
    static void PutText(const std::string& text, UINT format = CF_TEXT)
    {
        // A fatal assertion leaves only this function, and the calling test runs on.
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        if (!text.empty()) {
            // The terminator is part of the block: "-12" takes 4 bytes as CF_TEXT and 8 as
            // CF_UNICODETEXT.
            const std::size_t size = format == CF_UNICODETEXT ? (text.size() + 1) * 2 : text.size() + 1;
            HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
            char* p = static_cast<char*>(GlobalLock(block));
            // Going through unsigned char keeps a byte such as 0xE9 at U+00E9, where a signed char
            // would be extended to 0xFFE9.
            if (format == CF_UNICODETEXT)
                for (std::size_t i = 0; i <= text.size(); ++i)
                    reinterpret_cast<char16_t*>(p)[i] = static_cast<unsigned char>(text.c_str()[i]);
            else
                std::memcpy(p, text.c_str(), size);
            GlobalUnlock(block);
            // On success the system owns the block, so it is not freed here.
            SetClipboardData(format, block);
        }
        CloseClipboard();
    }

    HWND parent = nullptr;
    HWND edit = nullptr;
};

TEST_F(EditClipboard, CtrlLettersSelectAllCopyCutAndPaste)
{
    // Ctrl with a letter types the letter's place in the alphabet: A is 1, C is 3, V is 22 (0x16)
    // and X is 24 (0x18).
    Type(0x01); // Ctrl+A
    EXPECT_EQ(Selection(), (std::pair<DWORD, DWORD>{0, 9}));
    Type(0x03); // Ctrl+C
    EXPECT_EQ(Clipboard(CF_TEXT), "Gain 3 dB");
    EXPECT_EQ(Clipboard(CF_UNICODETEXT), "Gain 3 dB");
    EXPECT_EQ(Text(), "Gain 3 dB");

    // Position 5 is the "3", and cutting it leaves the blanks on both sides next to each other.
    Select(5, 6);
    g_notes.clear();
    Type(0x18); // Ctrl+X
    EXPECT_EQ(Text(), "Gain  dB");
    EXPECT_EQ(Clipboard(), "3");
    // One cut sends exactly one pair, with EN_UPDATE ahead of EN_CHANGE.
    EXPECT_EQ(g_notes, (std::vector<WORD>{EN_UPDATE, EN_CHANGE}));

    // The paste replaces the selection and leaves the caret after it.
    PutText("-12");
    // The caret stands between the two blanks, so three pasted characters move it from 5 to 8.
    Select(5, 5);
    Type(0x16); // Ctrl+V
    EXPECT_EQ(Text(), "Gain -12 dB");
    EXPECT_EQ(Selection(), (std::pair<DWORD, DWORD>{8, 8}));
}

TEST_F(EditClipboard, InsertAndDeleteChordsCopyPasteAndCut)
{
    Select(0, 4);
    Chord(VK_CONTROL, VK_INSERT);
    EXPECT_EQ(Clipboard(), "Gain");
    Select(9, 9);
    Chord(VK_SHIFT, VK_INSERT);
    EXPECT_EQ(Text(), "Gain 3 dBGain");
    // Shift+Delete cuts the selection, not the character after the caret.
    Select(0, 5);
    Chord(VK_SHIFT, VK_DELETE);
    EXPECT_EQ(Text(), "3 dBGain");
    EXPECT_EQ(Clipboard(), "Gain ");
}

TEST_F(EditClipboard, PastedTextIsTheUnicodeTextInTheCodePageUpToItsFirstLineBreak)
{
    // A character the code page has becomes its byte; one it lacks becomes '?'.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    const std::u16string wide = u"\u00E9\u4E00 x\r\nsecond line";
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (wide.size() + 1) * 2);
    // c_str() ends with a terminator, and the extra element in the size copies it along.
    std::memcpy(GlobalLock(block), wide.c_str(), (wide.size() + 1) * 2);
    GlobalUnlock(block);
    SetClipboardData(CF_UNICODETEXT, block);
    CloseClipboard();
    Select(0, -1);
    SendMessageA(edit, WM_PASTE, 0, 0);
    // U+00E9 becomes byte 0xE9, U+4E00 becomes '?', the blank and the x are kept, and the carriage
    // return ends the paste.
    EXPECT_EQ(Text(), "\xE9? x");
}

TEST_F(EditClipboard, WhatTheControlOrTheClipboardRefusesChangesNothing)
{
    // One row of the table: an action on the control, and what the text and the clipboard must
    // hold afterwards.
    struct Case
    {
        const char* name;
        std::function<void(HWND)> act;
        std::string text;      // the control's text after it
        std::string clipboard; // CF_TEXT after it
    };
    const std::vector<Case> cases = {
        {"copying an empty selection leaves the clipboard",
         [](HWND e) {
             SendMessageA(e, EM_SETSEL, 2, 2);
             SendMessageA(e, WM_COPY, 0, 0);
         },
         "Gain 3 dB", "kept"},
        {"a read-only control copies but neither cuts nor pastes",
         [](HWND e) {
             SendMessageA(e, EM_SETREADONLY, TRUE, 0);
             // The selection has to outlast the refused cut, paste and clear, because the final
             // copy takes "Gain" from it.
             SendMessageA(e, EM_SETSEL, 0, 4);
             SendMessageA(e, WM_CUT, 0, 0);
             SendMessageA(e, WM_PASTE, 0, 0);
             SendMessageA(e, WM_CLEAR, 0, 0);
             SendMessageA(e, WM_COPY, 0, 0);
         },
         "Gain 3 dB", "Gain"},
        {"an empty clipboard pastes nothing",
         [](HWND e) {
             OpenClipboard(nullptr);
             EmptyClipboard();
             CloseClipboard();
             // With everything selected, a paste that replaced the selection with nothing would
             // wipe the text and show up.
             SendMessageA(e, EM_SETSEL, 0, -1);
             SendMessageA(e, WM_PASTE, 0, 0);
         },
         "Gain 3 dB", "<none>"},
        {"a cut that cannot reach the clipboard keeps the selection",
         [](HWND e) {
             ZMSetClipboardHeldByOtherProcess(true);
             SendMessageA(e, EM_SETSEL, 0, 4);
             SendMessageA(e, WM_CUT, 0, 0);
             // Must be lifted before the loop reads the clipboard, or Clipboard() would answer
             // "<closed>" instead of "kept".
             ZMSetClipboardHeldByOtherProcess(false);
         },
         "Gain 3 dB", "kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one control, so the read-only state left by an earlier case is cleared
        // before text and clipboard are set again.
        SendMessageA(edit, EM_SETREADONLY, FALSE, 0);
        SetWindowTextA(edit, "Gain 3 dB");
        PutText("kept");
        c.act(edit);
        EXPECT_EQ(Text(), c.text);
        EXPECT_EQ(Clipboard(), c.clipboard);
    }
}

TEST_F(EditClipboard, APasteStopsAtTheTextLimit)
{
    PutText(std::string(40000, 'x'));
    Select(0, 0);
    g_notes.clear();
    SendMessageA(edit, WM_PASTE, 0, 0);
    // The control already held 9 characters, so 32758 of the 40000 fit and the rest are dropped.
    EXPECT_EQ(static_cast<int>(SendMessageA(edit, WM_GETTEXTLENGTH, 0, 0)), 32767);
    EXPECT_EQ(g_notes.back(), EN_MAXTEXT);

    // Full: EM_REPLACESEL still replaces a selection with what fits.
    Select(0, 3);
    // Removing three characters makes room for three, so only "abc" of the six goes in.
    SendMessageA(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("abcdef"));
    char start[8] = {};
    GetWindowTextA(edit, start, sizeof start);
    EXPECT_STREQ(start, "abcxxxx");
}

// The mouse as a user uses it on "Gain 3 dB": a press puts the caret at the nearest character boundary,
// Shift with a press extends the selection, a drag selects what it passes over.
using EditMouse = EditClipboard;

// The alias gives this test its own suite name while it runs on the same fixture.
TEST_F(EditMouse, APressPutsTheCaretWhereItLandsAndADragOrShiftSelects)
{
    // Where the end of the text's first n characters is on the screen, in the control's font.
    auto at = [&](int n, int nudge = 0) {
        // Measures with a memory DC. The old font goes back in before the DC is deleted, so no
        // object is still selected at that point.
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        SIZE size{};
        GetTextExtentPoint32A(dc, "Gain 3 dB", n, &size);
        SelectObject(dc, old);
        DeleteDC(dc);
        POINT p{3 + size.cx + nudge, 11};
        // Simulated mouse input takes screen coordinates, while the point was worked out inside
        // the control.
        ClientToScreen(edit, &p);
        return p;
    };
    auto press = [](POINT p) {
        User::Testing::Click(User::Testing::Button::Left, p.x, p.y);
        User::Testing::PumpUntilIdle();
    };
    // One pixel to either side of a boundary must round to that same boundary.
    press(at(4, 1));
    EXPECT_EQ(Selection(), (std::pair<DWORD, DWORD>{4, 4})) << "just after \"Gain\"";
    press(at(4, -1));
    EXPECT_EQ(Selection(), (std::pair<DWORD, DWORD>{4, 4})) << "just before the blank";
    press(POINT{at(9).x + 40, at(9).y});
    EXPECT_EQ(Selection(), (std::pair<DWORD, DWORD>{9, 9})) << "past the end of the text";
    // Besides checking the left edge, this leaves the caret at 0, the fixed end from which the
    // Shift press extends to 6.
    press(at(0, -2));
    EXPECT_EQ(Selection(), (std::pair<DWORD, DWORD>{0, 0}));
    User::Testing::KeyDown(VK_SHIFT);
    press(at(6));
    User::Testing::KeyUp(VK_SHIFT);
    EXPECT_EQ(Selection(), (std::pair<DWORD, DWORD>{0, 6}));

    User::Testing::MouseMove(at(2).x, at(2).y);
    // Shift is up again by now, so this press starts a new selection at 2 instead of extending the
    // old one.
    User::Testing::MouseDown(User::Testing::Button::Left);
    User::Testing::MouseMove(at(7).x, at(7).y);
    User::Testing::PumpUntilIdle();
    EXPECT_EQ(Selection(), (std::pair<DWORD, DWORD>{2, 7})) << "while the drag goes on";
    User::Testing::MouseUp(User::Testing::Button::Left);
    // Moving on to 9 after the release shows that the drag is over, since the selection still ends
    // at 7.
    User::Testing::MouseMove(at(9).x, at(9).y);
    User::Testing::PumpUntilIdle();
    EXPECT_EQ(Selection(), (std::pair<DWORD, DWORD>{2, 7})) << "the release ends it";
    EXPECT_EQ(GetCapture(), nullptr);
    Type('x');
    // The typed character replaces positions 2 to 7, "in 3 ", leaving "Ga" before it and "dB"
    // after it.
    EXPECT_EQ(Text(), "GaxdB");
}

} // namespace
