/*
 * Opens small skins given as XML strings and checks that COLLECTION and FOREACH build their
 * content once per item. A test opens a skin through OpenContent, changes the number of items
 * through an exposed count parameter and measures the coloured pixels that the window shows. SetUp
 * writes the red and blue pictures into the test folder before any skin names them. Other tests
 * look at the load report, at the model's persistent objects, or at the open list held by the
 * factory that makes the items.
 */
#include <cstdint>
#include <string>
#include <vector>

#include "ElementTestKit.h"

#include "Common/Pellit/AppEngine/UI/UICollectionItemFactory.h"
#include "Common/Pellit/DataModel/Objects/CaptureParam.h"
#include "Common/Pellit/GUI/CustomWidget.h"
#include "Common/Pellit/SkinEngine/SkinCollection.h"

namespace {

using SkinUITest::CFound;
using SkinUITest::CShownPixels;
using SkinUITest::kBlue;
using SkinUITest::kRed;
using SkinUITest::SkinUIFixture;

// An open list that records the keys it is asked to withdraw.
class CRecordingOpenList : public Pellit::AppEngine::ISkinWidgetOpenList
{
public:
    // The command is deleted without being executed, so a widget handed to this list is noted but
    // not opened.
    void Add(const void* key, Pellit::Core::ICommand* command) override
    {
        added.push_back(key);
        delete command;
    }
    // Keys are kept in order and with duplicates, so a comparison with a one-key vector also shows
    // that nothing was withdrawn twice.
    void Remove(const void* key) override { removed.push_back(key); }
    bool IsHandlerList() const override { return false; }

    // The keys are addresses for comparison only; the widget behind one may already be gone.
    std::vector<const void*> added;
    std::vector<const void*> removed;
};

class UICollectionElementsTest : public SkinUIFixture
{
protected:
    // The UI item factory of the collection of that id.
    Pellit::AppEngine::CSkinUICollectionItemFactory* FactoryOf(const char* id)
    {
        // The lookup goes from the data-model interface to the concrete base class, because the
        // item factory is reached through the latter. A failed cast at either step ends in
        // nullptr, which callers must assert against.
        auto* collection = dynamic_cast<Pellit::AppEngine::CSkinCollectionBase*>(
            Pellit::Runtime::GetDynamicInterface<Pellit::DataModel::ICollection>(Find(id)));
        return collection != nullptr
                   ? dynamic_cast<Pellit::AppEngine::CSkinUICollectionItemFactory*>(collection->GetItemFactory())
                   : nullptr;
    }

    bool OpenContent(const std::string& content)
    {
        // The background is white, so a search for red or blue finds only what the content draws.
        return Open(R"(<SKIN width="200" height="120" background_color="#FFFFFF">)" + content + "</SKIN>");
    }
    void SetUp() override
    {
        SkinUIFixture::SetUp();
        WriteImage("red.png", 0xFF0000);
        WriteImage("blue.png", 0x0000FF);
    }
    // A picture of 10 x 10 pixels of one colour (0x00RRGGBB) in the test's folder.
    void WriteImage(const char* name, uint32_t colour)
    {
        // OR-ing 0xFF000000 makes each pixel opaque: 0xFF0000 becomes 0xFFFF0000. The 100 entries
        // are the 10 x 10 pixels that CreateBitmap reads.
        std::vector<uint32_t> pixels(100, 0xFF000000u | colour);
        HBITMAP bitmap = CreateBitmap(10, 10, 1, 32, pixels.data());
        // A fatal failure leaves only this helper, but since it happens during SetUp, GoogleTest
        // then skips the test body.
        ASSERT_NE(bitmap, nullptr);
        EXPECT_TRUE(GdiSaveBitmapAsPng(bitmap, (folder / name).string().c_str(), FALSE));
        DeleteObject(bitmap);
    }
    // Every call looks at the window anew, so a call after SetCount sees the new layout. A
    // negative right edge in the result means that the colour is not shown.
    CFound Shown(COLORREF colour) { return CShownPixels(widget->GetHandle()).Find(colour); }
    void SetCount(const char* id, double count)
    {
        Pellit::DataModel::Objects::ICaptureParam* param = Param(id);
        ASSERT_NE(param, nullptr);
        // The tests measure straight after this call, so the items must be built or destroyed by
        // the time the new picture is taken.
        param->SetValue(count);
    }
};

TEST_F(UICollectionElementsTest, EveryItemBuildsTheContentWhereTheElementStands)
{
    struct Case
    {
        const char* count;
        int width; // of the red boxes, 10 wide and 2 apart
    };
    // A row of n pictures is 10n + 2(n - 1) wide: 10 for one, 30 + 4 = 34 for three.
    const Case cases[] = {{"1", 10}, {"3", 34}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // The blue box follows the collection in the same row. Its place shows that the items
        // stand where their element stands and are not appended at the end of the row.
        ASSERT_TRUE(OpenContent(std::string(R"(<ROW spacing="2"><COLLECTION id="bands" count=")") + c.count +
                                R"("><IMAGE image="red.png"/></COLLECTION><BOX color="#0000FF"/></ROW>)"));
        const CFound red = Shown(kRed);
        const CFound blue = Shown(kBlue);
        EXPECT_EQ(red.Width(), c.width);
        // Edges are inclusive pixel positions. If a single red picture covers 0 to 9, the gap
        // takes 10 and 11 and blue starts at 12, so the difference is 3 for a spacing of 2.
        EXPECT_EQ(blue.left - red.right, 3);
        widget->Destroy();
    }
}

TEST_F(UICollectionElementsTest, ItemsFollowTheCountAndTakeTheirWidgetsAlong)
{
    ASSERT_TRUE(
        OpenContent(R"(<EXPOSED_OBJECTS object_ids="bands.count"/><ROW spacing="2"><COLLECTION id="bands" count="2">)"
                    R"(<IMAGE image="red.png"/></COLLECTION></ROW>)"));
    // Two pictures and one gap give 22; four pictures and three gaps give 46 below.
    EXPECT_EQ(Shown(kRed).Width(), 22);
    SetCount("bands.count", 4);
    EXPECT_EQ(Shown(kRed).Width(), 46);
    SetCount("bands.count", 0);
    // With no items left there is no red pixel at all.
    EXPECT_LT(Shown(kRed).right, 0);
}

// The TABLE_ROW inside the item starts a new row per item, so the pictures stack and the height is
// measured: 3 x 10 + 2 x 2 = 34.
TEST_F(UICollectionElementsTest, ATableRowOfAnItemGoesWithTheItem)
{
    ASSERT_TRUE(OpenContent(R"(<EXPOSED_OBJECTS object_ids="rows.count"/><TABLE v_spacing="2">)"
                            R"(<COLLECTION id="rows" count="3"><TABLE_ROW/><IMAGE image="red.png"/></COLLECTION>)"
                            R"(</TABLE>)"));
    EXPECT_EQ(Shown(kRed).Height(), 34);
    SetCount("rows.count", 1);
    EXPECT_EQ(Shown(kRed).Height(), 10);
}

TEST_F(UICollectionElementsTest, ForEachBuildsOneItemPerSourceItem)
{
    // The source collection has no content and stands outside the row, so the three blue pictures
    // can only come from the FOREACH.
    ASSERT_TRUE(OpenContent(R"(<COLLECTION id="bands" count="3"/><ROW spacing="2">)"
                            R"(<FOREACH collection_id="bands" id="views"><IMAGE image="blue.png"/></FOREACH></ROW>)"));
    EXPECT_EQ(Shown(kBlue).Width(), 34);
}

// Two items without content are no error and show nothing. In the second skin the collection
// "more" holds a TABLE_ROW without a TABLE around it, and the open as a whole must return false.
TEST_F(UICollectionElementsTest, AnEmptyElementBuildsNothingAndAnItemErrorFailsTheSkin)
{
    EXPECT_TRUE(OpenContent(R"(<COLLECTION id="bands" count="2"></COLLECTION>)"));
    EXPECT_LT(Shown(kRed).right, 0);
    widget->Destroy();
    EXPECT_FALSE(OpenContent(R"(<TABLE><COLLECTION id="bands" count="2"><COLUMN/><TABLE_ROW/></COLLECTION></TABLE>)"
                             R"(<COLLECTION id="more" count="1"><TABLE_ROW/></COLLECTION>)"));
}

// ITEM_ERROR, an element of this test: logs the error "item <item>" unless its "item" is in "except".
bool OpenItemError(Pellit::AppEngine::CSkinUIElementsHandler& handler,
                   const Pellit::Containers::IConstNamedAttributes& attributes)
{
    // A missing attribute is read as an empty string, since a std::string must not be built from a
    // null pointer.
    const std::string item = attributes.GetValue("item") != nullptr ? attributes.GetValue("item") : "";
    const std::string except = attributes.GetValue("except") != nullptr ? attributes.GetValue("except") : "";
    // The list ends each name with a semicolon. With except "bands[];" the item "bands[0]" is
    // searched as "bands[0];", is not found and is logged; with "bands[];bands[0];" it is found
    // and stays silent.
    if (except.find(item + ";") == std::string::npos && handler.GetMessageLog() != nullptr)
        handler.GetMessageLog()->AddMessage(Pellit::Core::IMessageLog::Error, ("item " + item).c_str(), 0);
    // Success is returned even after an error was logged, so the failure of the skin must come
    // from the message log and not from this result.
    return true;
}

TEST_F(UICollectionElementsTest, ItemErrorsReachTheLoadingReportAndLaterItemsReportOncePerCountChange)
{
    // The element must be known before the first open parses it. The registration also serves the
    // second open, after Destroy.
    widget->GetUIFactory().GetElementsHandler().RegisterHostElement("ITEM_ERROR", &OpenItemError, nullptr);
    auto open = [this](const char* except) {
        return OpenContent(std::string(R"(<EXPOSED_OBJECTS object_ids="bands.count"/><ROW><COLLECTION id="bands")"
                                       R"( count="1"><ITEM_ERROR item="$item_id$" except=")") +
                           except + R"("/></COLLECTION></ROW>)");
    };
    widget->SetShowReport(true);
    // A failing item while the skin loads: in the load's one report.
    EXPECT_FALSE(open("bands[];"));
    ASSERT_EQ(User::Testing::MessageBoxCalls().size(), 1u);
    EXPECT_EQ(CountLines(LastReport(), "- error: item bands[0]"), 1u) << ::testing::PrintToString(LastReport().lines);
    widget->Destroy();
    // Clearing the recorded boxes lets the counts below start from zero for the second skin.
    User::Testing::ResetDialogs();

    // Two failing items of a later count change: one report naming both.
    ASSERT_TRUE(open("bands[];bands[0];"));
    EXPECT_EQ(User::Testing::MessageBoxCalls().size(), 0u);
    // Going from 1 to 3 makes the items 1 and 2. Both fail, yet one message box must carry both
    // lines.
    SetCount("bands.count", 3);
    ASSERT_EQ(User::Testing::MessageBoxCalls().size(), 1u);
    EXPECT_EQ(CountLines(LastReport(), "- error: item bands[1]"), 1u) << ::testing::PrintToString(LastReport().lines);
    EXPECT_EQ(CountLines(LastReport(), "- error: item bands[2]"), 1u);
    // Without reports, none.
    widget->SetShowReport(false);
    // The new item bands[3] is not excepted either, but the number of boxes since the reset stays
    // 1.
    SetCount("bands.count", 4);
    EXPECT_EQ(User::Testing::MessageBoxCalls().size(), 1u);
}

TEST_F(UICollectionElementsTest, TheItemsPersistentValuesLeaveTheSkinsStateWithTheirItems)
{
    // The item id is replaced inside the PARAM id, so the two items own "bands[0].gain" and
    // "bands[1].gain".
    ASSERT_TRUE(OpenContent(R"(<EXPOSED_OBJECTS object_ids="bands.count"/><ROW><COLLECTION id="bands" count="2">)"
                            R"(<IMAGE image="red.png"/><PARAM id="$item_id$.gain" min="0" max="1" default="0.5")"
                            R"( persistent="true"/></COLLECTION></ROW>)"));
    // Bound by reference, so that the lookups after each count change see the current set.
    const auto& persistent = Model().GetPersistentObjects();
    EXPECT_NE(persistent.Find("bands[0].gain"), nullptr);
    EXPECT_NE(persistent.Find("bands[1].gain"), nullptr);
    SetCount("bands.count", 1);
    EXPECT_NE(persistent.Find("bands[0].gain"), nullptr);
    EXPECT_EQ(persistent.Find("bands[1].gain"), nullptr);
    Pellit::AppEngine::CModelState state;
    Model().SaveState(state);
    SetCount("bands.count", 0);
    // This save runs after the last item is gone, so it must not meet a value whose item no longer
    // exists.
    Model().SaveState(state);
    EXPECT_EQ(persistent.Find("bands[0].gain"), nullptr);
}

TEST_F(UICollectionElementsTest, ASmallSkinOfCollectionsLooksAsBefore)
{
    // Four items each put a blue picture over a red one, and a FOREACH over the same collection
    // adds a row of four small red squares, so both kinds of element are in one reference picture.
    ASSERT_TRUE(Open(R"(<SKIN width="100" height="50" background_color="#181818">
        <COLUMN spacing="4"><ROW spacing="3">
          <COLLECTION id="bands" count="4"><COLUMN spacing="1"><IMAGE image="blue.png"/>
          <IMAGE image="red.png" width="6"/></COLUMN></COLLECTION></ROW>
          <ROW spacing="2"><FOREACH collection_id="bands"><IMAGE image="red.png" width="4" height="4" stretch="true"/></FOREACH></ROW>
        </COLUMN></SKIN>)"));
    EXPECT_EQ(MatchReference("Collections"), 0);
}

TEST_F(UICollectionElementsTest, TheBuildTakesItsOwnOpenListBackAndAWindowKeepsLendingItsOwn)
{
    ASSERT_TRUE(OpenContent(R"(<EXPOSED_OBJECTS object_ids="bands.count;inner.count"/>
        <ROW><COLLECTION id="bands" count="1"><IMAGE image="red.png"/></COLLECTION></ROW>
        <WINDOW id="win" visible="false"><COLLECTION id="inner" count="1"><IMAGE image="blue.png"/></COLLECTION>
        </WINDOW>)"));
    Pellit::AppEngine::CSkinUICollectionItemFactory* outer = FactoryOf("bands");
    Pellit::AppEngine::CSkinUICollectionItemFactory* windowed = FactoryOf("inner");
    ASSERT_NE(outer, nullptr);
    ASSERT_NE(windowed, nullptr);
    // The elements handler's list ends with its build: items made later are built without one.
    EXPECT_EQ(outer->GetOpenList(), nullptr);
    // Items 1 and 2 are made while the factory has no open list. The width of 30, three pictures
    // without spacing, shows that their widgets are opened all the same.
    SetCount("bands.count", 3);
    EXPECT_EQ(Shown(kRed).Width(), 30);
    // A window's controller lives as long as the skin and keeps receiving.
    ASSERT_NE(windowed->GetOpenList(), nullptr);
    EXPECT_FALSE(windowed->GetOpenList()->IsHandlerList());
}

TEST_F(UICollectionElementsTest, DestroyingAnItemWithdrawsItsWidgetsFromTheOpenList)
{
    ASSERT_TRUE(OpenContent(R"(<EXPOSED_OBJECTS object_ids="bands.count"/>
        <ROW><COLLECTION id="bands" count="2"><IMAGE image="red.png"/></COLLECTION></ROW>)"));
    Pellit::AppEngine::CSkinUICollectionItemFactory* factory = FactoryOf("bands");
    ASSERT_NE(factory, nullptr);
    CRecordingOpenList list;
    // The list is set after loading, so it records only what happens from here on.
    factory->SetOpenList(&list);
    // The skin data of the last item gets a widget of its own, as a native element of it would register.
    auto* item = dynamic_cast<Pellit::AppEngine::CSkinUICollectionItem*>(factory->GetItem(1));
    ASSERT_NE(item, nullptr);
    Pellit::GUI::IWidget* own = new Pellit::GUI::CCustomWidget(false);
    // The address is kept because the widget is destroyed before the comparison.
    const void* key = own;
    item->GetSkinData().AddWidgetRoot(own);
    // The item and its widget go.
    SetCount("bands.count", 1);
    // Equality with exactly one key also demands that the item's picture is not withdrawn through
    // this list.
    EXPECT_EQ(list.removed, (std::vector<const void*>{key}));
    // The list is a local variable while the factory stays with the skin, so it is detached before
    // the test ends.
    factory->SetOpenList(nullptr);
}

} // namespace
