/*
 * Checks a drop-down list over a real combo box: its creation, its items, its selection and what
 * it reports. One list type logs each handler call with its argument, and the ready list is
 * watched through a counter on its selection event. Changes made by code must stay silent while
 * those of the user are reported, so the tests look at the log or counter after each kind. The
 * items live in the window alone, hence a list is created before it is filled.
 */
#include "Common/Pellit/GUI/Widgets/DropDownList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../HostWindowFixture.h"
#include "Common/Pellit/GUI/CustomWidget.h"
#include "Platform/Controls/WinControls.h"
#include "Platform/GDI/Gdi.h"
#include "Support/CountingNotify.h"

namespace {

using namespace Pellit;
using GUI::Widgets::CDropDownList;
using GUI::Widgets::CDropDownListWidgetBase;

using Log = std::vector<std::string>;

// The list is its own handler, so its notifications land in the log in the order in which they
// arrive.
class CLoggingList : public CDropDownListWidgetBase, public IDropDownListEventsHandler
{
public:
    explicit CLoggingList(Log& log) : log(log) {}
    IDropDownListEventsHandler* GetEventsHandler() override { return this; }
    void OnSelectionEndOk() override { log.push_back("end ok"); }
    void OnSelectionChanged(int32_t index) override { log.push_back("changed " + std::to_string(index)); }
    void OnSelectionEndCancel() override { log.push_back("end cancel"); }
    Log& log;
};

class DropDownListTest : public GUITest::HostWindowFixture
{
protected:
    void SetUp() override
    {
        HostWindowFixture::SetUp();
        // Stops when the base setup failed, as its fatal assertion does not end this function and
        // host is dereferenced below.
        if (HasFatalFailure())
            return;
        parent.SetSize(Core::C2DSize(300, 200));
        ASSERT_TRUE(parent.CreateInWidget(*host));
    }

    // The list must already have its window, as AddItem otherwise answers -1 and drops the text.
    // Afterwards alpha, beta and gamma have the indices 0, 1 and 2.
    static void Fill(CDropDownListWidgetBase& list)
    {
        list.ReserveItems(3, 32);
        for (const char* item : {"alpha", "beta", "gamma"})
            list.AddItem(item);
    }

    static void Key(int key)
    {
        User::Testing::PressKey(key);
        User::Testing::PumpUntilIdle();
    }

    GUI::CCustomWidget parent{false};
    Log log;
};

TEST_F(DropDownListTest, CreatesADropDownListComboBoxAndActsOnlyOnItsWindow)
{
    CLoggingList list(log);
    EXPECT_EQ(list.GetSize(), Core::C2DSize(75, 23));
    EXPECT_EQ(list.AddItem("lost"), -1);
    EXPECT_EQ(list.GetSelectedIndex(), -1);
    ASSERT_TRUE(list.CreateInWidget(parent));
    char name[16] = {};
    GetClassNameA(list.GetHandle(), name, sizeof name);
    EXPECT_STREQ(name, "ComboBox");
    // The mask drops the visible bit and bits 8 to 15 before comparing, so a difference in those
    // does not fail the test; every other style bit has to match.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(list.GetHandle(), GWL_STYLE)) & ~DWORD(WS_VISIBLE) & 0xFFFF00FFu,
              0x40210003u);
    EXPECT_TRUE(GetWindowLongA(list.GetHandle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    EXPECT_EQ(reinterpret_cast<HGDIOBJ>(SendMessageA(list.GetHandle(), WM_GETFONT, 0, 0)),
              GetStockObject(DEFAULT_GUI_FONT));
    EXPECT_EQ(list.GetItemsCount(), 0) << "items given before creation are not kept";
}

TEST_F(DropDownListTest, TheFieldFillsItsFrameForTheScrollBarIsTheDroppedLists)
{
    CLoggingList list(log);
    list.SetSize(Core::C2DSize(110, 23));
    ASSERT_TRUE(list.CreateInWidget(parent));
    HWND h = list.GetHandle();
    // The premise of the test: the window does carry the scroll bar style, and yet the field may
    // lose no width to it.
    ASSERT_TRUE(GetWindowLongA(h, GWL_STYLE) & WS_VSCROLL);
    SetWindowPos(h, nullptr, 0, 0, 110, 23, SWP_NOZORDER | SWP_NOMOVE);
    RECT client{}, window{};
    GetClientRect(h, &client);
    GetWindowRect(h, &window);
    // Only the client edge (2 pixels a side) lies between the window and the field.
    EXPECT_EQ(client.right, window.right - window.left - 4);
    EXPECT_EQ(client.bottom, window.bottom - window.top - 4);
    // The right edge of a window rectangle is exclusive, so right - 1 is the last column that
    // belongs to the window. The hit test takes screen coordinates, which GetWindowRect already
    // gives.
    POINT edge{window.right - 1, (window.top + window.bottom) / 2};
    EXPECT_EQ(SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(edge.x, edge.y)), HTBORDER);
}

TEST_F(DropDownListTest, ItemsAreAppendedRemovedAndSelectedWithoutNotifying)
{
    CLoggingList list(log);
    ASSERT_TRUE(list.CreateInWidget(parent));
    Fill(list);
    EXPECT_EQ(list.GetItemsCount(), 3);
    // AddItem answers the index of the new item, 3 after the three that are there.
    EXPECT_EQ(list.AddItem("delta"), 3);
    EXPECT_EQ(list.SetSelectedIndex(2), 2);
    EXPECT_EQ(list.GetSelectedIndex(), 2);
    // RemoveItem answers how many items are left: four minus one is 3.
    EXPECT_EQ(list.RemoveItem(0), 3);
    // Gamma was selected at index 2 and moves to 1 when alpha goes.
    EXPECT_EQ(list.GetSelectedIndex(), 1) << "the selection follows its item";
    // An index out of range removes nothing and answers -1.
    EXPECT_EQ(list.RemoveItem(7), -1);
    // Here -1 is both the request to select nothing and the answer to it, not a sign of failure.
    EXPECT_EQ(list.SetSelectedIndex(-1), -1);
    EXPECT_EQ(list.GetSelectedIndex(), -1);
    // An item is selected again first, so that RemoveAllItems has a real selection to clear.
    list.SetSelectedIndex(0);
    list.RemoveAllItems();
    EXPECT_EQ(list.GetItemsCount(), 0);
    EXPECT_EQ(list.GetSelectedIndex(), -1);
    EXPECT_TRUE(log.empty());
}

TEST_F(DropDownListTest, GetItemTextNeverWritesBeyondTheGivenSizeAndAlwaysTerminates)
{
    CLoggingList list(log);
    ASSERT_TRUE(list.CreateInWidget(parent));
    Fill(list);
    struct Case
    {
        // The answer is the full length of the text even when less fits: gamma into 4 bytes gives
        // "gam" and still 5. A size of 1 leaves room for the terminator only, and a bad index
        // gives -1 with an empty text.
        int32_t index;
        size_t size;
        int32_t answer;
        const char* text;
    };
    for (const Case& c : {Case{2, 16, 5, "gamma"}, Case{2, 6, 5, "gamma"}, Case{2, 4, 5, "gam"}, Case{1, 1, 4, ""},
                          Case{5, 16, -1, ""}, Case{-1, 16, -1, ""}}) {
        SCOPED_TRACE(std::to_string(c.index) + " into " + std::to_string(c.size));
        // The largest size in the table is 16, so the byte just behind the given size always lies
        // within these 20.
        char buffer[20];
        // The filler makes a missing terminator or a write too far visible.
        std::fill(std::begin(buffer), std::end(buffer), '#');
        EXPECT_EQ(list.GetItemText(c.index, buffer, c.size), c.answer);
        EXPECT_STREQ(buffer, c.text);
        EXPECT_EQ(buffer[c.size], '#') << "nothing written past the buffer";
    }
    EXPECT_EQ(list.GetItemText(0, nullptr, 8), -1);
}

TEST_F(DropDownListTest, UserGesturesReachTheHandlerAsTheControlNotifiesThem)
{
    CLoggingList list(log);
    ASSERT_TRUE(list.CreateInWidget(parent));
    Fill(list);
    // Selecting by code logs nothing, so the first entry is that of the Down key, which moves from
    // 0 to 1.
    list.SetSelectedIndex(0);
    SetFocus(list.GetHandle());
    Key(VK_DOWN);
    EXPECT_EQ(log, (Log{"changed 1"}));

    log.clear();
    SendMessageA(list.GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5)); // drops the list
    Key(VK_DOWN);
    // Return confirms beta's successor, already reported as "changed 2", so it adds "end ok" but
    // no second change.
    Key(VK_RETURN);
    // The list is dropped once more only to be left with Escape, which must log the cancel alone.
    SendMessageA(list.GetHandle(), CB_SHOWDROPDOWN, TRUE, 0);
    Key(VK_ESCAPE);
    EXPECT_EQ(log, (Log{"changed 2", "end ok", "end cancel"}));
}

TEST_F(DropDownListTest, TheReadyListNotifiesOncePerSelectionChangeOnly)
{
    CDropDownList list;
    ZMTest::CCountingNotify counter;
    list.GetSelectionChangedEventProvider().AddNotify(&counter);
    ASSERT_TRUE(list.CreateInWidget(parent));
    Fill(list);
    HWND window = list.GetHandle();
    const int id = GetDlgCtrlID(window);
    // Of the four codes only CBN_SELCHANGE may count; the confirm, the cancel and the opening
    // leave the counter at 1.
    for (int code : {CBN_SELENDOK, CBN_SELCHANGE, CBN_SELENDCANCEL, CBN_DROPDOWN})
        SendMessageA(parent.GetHandle(), WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(window));
    EXPECT_EQ(counter.count, 1);
    list.SetSelectedIndex(1);
    EXPECT_EQ(counter.count, 1);
    // The counter is destroyed before the list, so it must be off the provider by then.
    list.GetSelectionChangedEventProvider().RemoveNotify(&counter);
}

} // namespace
