// What a user sees of static texts: the message box's message and a dialog's labels, compared with
// reference pictures, and the labels' alignment, colours and repainting.

#include "Common/Pellit/GUI/Dialogs/XDialogTemplate.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <utility>

#include "Platform/GDI/Gdi.h"
#include "Platform/Paint/PaintTesting.h"
#include "Platform/Paint/WinPaint.h"
#include "Platform/User/DialogTemplateWriter.h"
#include "Platform/User/DialogTesting.h"
#include "Platform/User/UserTesting.h"
#include "Support/PngImage.h"
#include "Support/ModalTimeLimit.h"

namespace {

using namespace Pellit;

// Style bits common to the labels below; each item ORs its alignment and other flags onto them.
constexpr DWORD Label = WS_CHILD | WS_VISIBLE;
// Follows the ids 10 to 15 of the other labels, so LabelsProc can pick out this one label by id
// alone.
constexpr WORD ColouredId = 16;
constexpr COLORREF ColouredInk = RGB(0, 0, 200);

// Answers WM_CTLCOLORSTATIC for one label with its own ink on a white background.
INT_PTR LabelsProc(HWND, UINT msg, WPARAM w, LPARAM l)
{
    // For this message the lParam is the control's window and the wParam its device context. FALSE
    // leaves the message, and with it the colours of the other labels, to default handling.
    if (msg != WM_CTLCOLORSTATIC || GetDlgCtrlID(reinterpret_cast<HWND>(l)) != ColouredId)
        return FALSE;
    SetTextColor(reinterpret_cast<HDC>(w), ColouredInk);
    // For the colour messages a dialog procedure returns the brush itself as its result. A stock
    // brush is never deleted, so handing it out on every paint leaks nothing.
    return reinterpret_cast<INT_PTR>(GetStockObject(WHITE_BRUSH));
}

class StaticText : public ::testing::Test
{
protected:
    // A box or dialog that a missed click leaves open fails the test instead of hanging the run.
    ZMTest::CModalTimeLimit modalTimeLimit{"modal UI opened by the test"};

    void SetUp() override
    {
        User::Testing::Reset();
        User::Testing::UseManualClock(true);
        User::Testing::ResetDialogs();
        // Succeeds too when the folder already exists; the name depends only on the process, so
        // all tests in a run share it.
        std::filesystem::create_directories(folder);
    }
    void TearDown() override
    {
        User::Testing::ResetDialogs();
        User::Testing::Reset();
        // The overload with an error code keeps a failed removal from throwing out of the
        // teardown.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // Delivers the pending messages first, then has the dialog and each of its direct children
    // paint whatever is still invalid. Children of children are not visited.
    static void PaintAll(HWND dialog)
    {
        User::Testing::PumpUntilIdle();
        UpdateWindow(dialog);
        for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            UpdateWindow(c);
    }
    // Returns the path even if saving failed: the failure is recorded and the test goes on, so a
    // non-empty path only proves that this method ran.
    std::string Shot(HWND window, const char* name) const
    {
        const std::string path = (folder / name).string();
        EXPECT_TRUE(Paint::Testing::SaveWindowAsPng(window, path.c_str()));
        return path;
    }
    static std::string Reference(const char* name) { return std::string(ZM_DIALOGS_REFERENCE_DIR) + "/" + name; }

    // The first and last client columns of the control holding a pixel other than the background.
    static std::pair<int, int> InkColumns(HWND control, COLORREF background)
    {
        RECT r{};
        GetClientRect(control, &r);
        // Stays {-1, -1} when no pixel differs from the background, which is how the callers
        // recognise an empty control.
        std::pair<int, int> columns{-1, -1};
        // Columns are scanned from left to right, so first is set once and second moves on with
        // each inked column: ink in columns 3, 4 and 9 gives {3, 9}.
        for (int x = 0; x < r.right; ++x)
            for (int y = 0; y < r.bottom; ++y)
                if (Paint::Testing::GetComposedPixel(control, x, y) != background) {
                    if (columns.first < 0)
                        columns.first = x;
                    columns.second = x;
                    // One inked pixel settles a column; this leaves only the inner loop and goes
                    // on with the next column.
                    break;
                }
        return columns;
    }

    // The process id keeps test processes running at the same time out of each other's pictures.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zm-static-text-" + std::to_string(::getpid()));
};

// Shows the box once per look. The hook measures and photographs it while it is open, and the
// checks follow once Run has returned.
TEST_F(StaticText, TheMessageBoxShowsItsMessageAsItsReference)
{
    const struct
    {
        bool modern;
        const char* picture;
        COLORREF background; // of the message and around the icon
    } cases[] = {{true, "MessageBox.png", GetSysColor(COLOR_WINDOW)},
                 {false, "MessageBoxClassic.png", GetSysColor(COLOR_BTNFACE)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        // These start with values that fail the checks below, so a hook that never ran cannot pass
        // unnoticed.
        std::string shot;
        std::pair<int, int> ink{-1, -1};
        COLORREF corner = CLR_INVALID, iconCorner = CLR_INVALID;
        // The hook refers to the locals of this round, so it must not run after the round ends;
        // the next round installs its own before it opens a box.
        User::Testing::SetDialogCreatedHook([&](HWND dialog) {
            PaintAll(dialog);
            shot = Shot(dialog, c.picture);
            HWND message = GetDlgItem(dialog, 1001);
            corner = Paint::Testing::GetComposedPixel(message, 0, 0);
            // Ink is measured against the message's own corner, so finding text does not depend on
            // that corner having the expected colour, which is checked separately.
            ink = InkColumns(message, corner);
            HWND icon = GetDlgItem(dialog, 1000);
            RECT r{};
            GetClientRect(icon, &r);
            // The right and bottom edges of a client rectangle are exclusive, so the last pixel
            // lies one before them.
            iconCorner = Paint::Testing::GetComposedPixel(icon, r.right - 1, r.bottom - 1);
            // Comes last, because this key is what should close the box: the controls must still
            // exist while they are measured.
            User::Testing::PressKey(VK_RETURN);
        });
        GUI::CMessageBoxOptions options;
        options.customCaptions = "Retry\nCancel";
        options.modernLook = c.modern;
        GUI::CXDialogTemplate box(nullptr, "The preset could not be read.\nIts file ends before its last band.",
                                  "Presets", 0x30, options);
        box.Run();
        ASSERT_FALSE(shot.empty());
        // The message lies on the box's background, and its text shows.
        EXPECT_EQ(corner, c.background);
        EXPECT_EQ(iconCorner, c.background);
        EXPECT_GE(ink.first, 0);
        ZMTest::ExpectSamePicture(shot, Reference(c.picture), "the message box");
    }
}

TEST_F(StaticText, LabelsAlignByTheirStyleInTheDialogsFontAndColours)
{
    UserTest::DialogTemplateWriter w(WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_SETFONT, 150, 104, u"Labels", 8,
                                     u"DejaVu Sans");
    // Positions and sizes are in dialog units. This label is 18 high, twice the others, to hold a
    // second line; it ends at 5 + 18 = 23, above the next one at 26.
    w.Item(WC_STATIC_ATOM, u"A left label long enough to wrap onto a second line", Label | SS_LEFT, 10, 5, 5, 90, 18);
    w.Item(WC_STATIC_ATOM, u"Centred", Label | SS_CENTER, 11, 5, 26, 90, 9);
    w.Item(WC_STATIC_ATOM, u"Right", Label | SS_RIGHT, 12, 5, 38, 90, 9);
    w.Item(WC_STATIC_ATOM, u"&Mnemonic", Label | SS_LEFT, 13, 5, 50, 90, 9);
    // SS_NOPREFIX shows the ampersand as a character, where the label before turns it into an
    // underlined mnemonic.
    w.Item(WC_STATIC_ATOM, u"Tom & Jerry", Label | SS_LEFT | SS_NOPREFIX, 14, 5, 62, 90, 9);
    w.Item(WC_STATIC_ATOM, u"Disabled", Label | SS_LEFT | WS_DISABLED, 15, 5, 74, 90, 9);
    w.Item(WC_STATIC_ATOM, u"Coloured", Label | SS_LEFT, ColouredId, 5, 86, 90, 9);
    // Creates a modeless dialog and returns at once, so the test itself pumps, paints and destroys
    // it.
    HWND dialog = CreateDialogIndirectParamA(nullptr, w.Get(), nullptr, &LabelsProc, 0);
    ASSERT_NE(dialog, nullptr);
    PaintAll(dialog);

    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const auto left = InkColumns(GetDlgItem(dialog, 13), face);
    const auto centred = InkColumns(GetDlgItem(dialog, 11), face);
    const auto right = InkColumns(GetDlgItem(dialog, 12), face);
    RECT box{};
    GetClientRect(GetDlgItem(dialog, 12), &box);
    // A label without ink gives -1, which would satisfy the upper bound on the next line, so that
    // case is ruled out first.
    ASSERT_GE(left.first, 0);
    EXPECT_LE(left.first, 1);
    // Compares the middle of the ink with the middle of the control: ink from 70 to 109 in a
    // control 180 wide gives 89 against 90, within the tolerance of 2.
    EXPECT_NEAR((centred.first + centred.second) / 2, box.right / 2, 2);
    // The last column is box.right - 1, so at most one blank column may follow the text.
    EXPECT_GE(right.second, box.right - 2);
    // The corner holds no text, so its white can be traced to the brush that LabelsProc returns.
    EXPECT_EQ(Paint::Testing::GetComposedPixel(GetDlgItem(dialog, ColouredId), 0, 0), RGB(255, 255, 255));
    ZMTest::ExpectSamePicture(Shot(dialog, "Labels.png"), Reference("Labels.png"), "the labels");
    DestroyWindow(dialog);
}

TEST_F(StaticText, ANewTextRepaintsTheLabel)
{
    UserTest::DialogTemplateWriter w(WS_POPUP | WS_VISIBLE, 100, 30, u"");
    w.Item(WC_STATIC_ATOM, u"", Label | SS_LEFT, 10, 5, 5, 90, 12);
    // LabelsProc answers FALSE throughout here, since the only label has id 10, so the label keeps
    // the default colours.
    HWND dialog = CreateDialogIndirectParamA(nullptr, w.Get(), nullptr, &LabelsProc, 0);
    ASSERT_NE(dialog, nullptr);
    PaintAll(dialog);
    HWND label = GetDlgItem(dialog, 10);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(InkColumns(label, face).first, -1) << "an empty label shows only its background";
    SetWindowTextA(label, "Changed");
    // No UpdateWindow call follows, unlike in PaintAll: the new ink has to come from a repaint
    // that the text change itself brought about.
    User::Testing::PumpUntilIdle();
    EXPECT_GE(InkColumns(label, face).first, 0);
    DestroyWindow(dialog);
}

} // namespace
