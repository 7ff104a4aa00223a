/*
 * Tests how COLLECTION and FOREACH elements of a skin document build, rebuild and drop their
 * items. A test parses a document into the model, looks objects up by their expanded ids such as
 * bands[0].gain, then changes a count parameter and looks again. A collection's content is first
 * replayed into a throw-away item with an empty index (bands[]), which brings out content errors,
 * and then once per real item. The fixture's MARK element records those replays, and the fixture's
 * log shows which messages got through. Objects lent to the model from a test's stack have to
 * leave it, through Clear, before the test returns.
 */
#include "Common/Pellit/SkinEngine/SkinModelFactory.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Pellit/CoreUtilities/MemMessageLog.h"
#include "Common/Pellit/DataModel/Objects/CaptureParam.h"
#include "Common/Pellit/Runtime/DynamicObject.h"
#include "Common/Pellit/SkinEngine/SkinCollection.h"
#include "Common/Pellit/SkinEngine/SkinModelCollectionItemFactory.h"
#include "Common/Pellit/SkinEngine/SkinParser.h"
#include "Support/TestPaths.h"

using namespace Pellit;
using namespace Pellit::AppEngine;
using DataModel::Objects::CCaptureParam;
using DataModel::Objects::ICaptureParam;
using DataModel::Objects::IConstCaptureParam;

namespace {

// <MARK id="..."/>: records the id, so that a test sees which items replayed their content. Registered
// through the factory's item setup, it also shows that the setup reaches every item's factory.
class MarkHandler : public Core::TIArgReturnCommand<bool, const Containers::IConstNamedAttributes&>
{
public:
    // The list belongs to the fixture and is held by reference, so handlers registered with
    // different item factories append to one record. It must outlive them.
    explicit MarkHandler(std::vector<std::string>& made) : made(made) {}
    bool Execute(const Containers::IConstNamedAttributes& attributes) override
    {
        const char* id = attributes.GetValue("id");
        // A MARK without an id is recorded as an empty string instead of being skipped, so the
        // list's size stays equal to the number of replayed marks.
        made.emplace_back(id != nullptr ? id : "");
        return true;
    }

private:
    std::vector<std::string>& made;
};

class CollectionElementsTest : public ::testing::Test
{
public:
    CollectionElementsTest()
    {
        // Set before a test can parse, so item factories made later already know MARK. The fixture
        // registers the element through this path only, so the tests place it inside collection
        // content.
        factory.SetItemFactorySetup(
            [this](CSkinModelFactory& item) { item.GetParser()->RegisterOpenHandler("MARK", new MarkHandler(made)); });
    }
    // Runs before the members are destroyed. Otherwise the items would stay in the model after
    // made and factory are gone, since members go in reverse order of declaration.
    ~CollectionElementsTest() override { model.Clear(); }

    bool Parse(const std::string& content)
    {
        return factory.ParseModelBuffer(("<MODEL>" + content + "</MODEL>").c_str(), false);
    }
    static std::vector<std::string> Messages(const CoreUtilities::CMemMessageLog& from, uint32_t level)
    {
        std::vector<std::string> texts;
        for (int32_t i = 0; i < from.GetRecordCount(); ++i)
            if (from.GetRecord(i).level == level)
                texts.emplace_back(from.GetRecord(i).text.c_str());
        return texts;
    }
    std::vector<std::string> Errors() const { return Messages(log, Core::IMessageLog::Error); }
    bool Has(const char* id) const { return model.GetObjects().Find(id) != nullptr; }
    template <class T>
    T* Find(const char* id)
    {
        // Gives null for an object of another kind. Tests use this to show that a parameter is
        // read only: IConstCaptureParam is found, ICaptureParam is not.
        return Runtime::GetDynamicInterface<T>(model.GetObjects().Find(id));
    }
    double Count(const char* id)
    {
        auto* param = Find<IConstCaptureParam>((std::string(id) + ".count").c_str());
        // -1 cannot be a number of items, so a missing count parameter fails the comparison
        // instead of passing for an empty collection.
        return param != nullptr ? param->GetValue() : -1.0;
    }
    void SetCount(const char* id, double value)
    {
        auto* param = Find<ICaptureParam>((std::string(id) + ".count").c_str());
        // Asks for the writable interface, so a FOREACH's count would fail here. The fatal
        // assertion ends this helper, not the test that called it.
        ASSERT_NE(nullptr, param);
        param->SetValue(value);
    }

    // The order matters: parser, model and factory take the addresses of members declared before
    // them, and the log is destroyed last.
    CoreUtilities::CMemMessageLog log;
    CSkinParser parser{&log};
    CSkinModel model{nullptr, nullptr, &log};
    CSkinModelFactory factory{&log, &parser, &model};
    std::vector<std::string> made;
};

// The limits are strings, so negative and very large values go through the skin's own attribute
// parsing. $item_id$ becomes the item's id, as in bands[1].gain.
const char* const kBands = "<COLLECTION id='bands' count='%s' min_count='%s' max_count='%s'>"
                           "<PARAM id='$item_id$.gain' default='1'/></COLLECTION>";

std::string Bands(const char* count, const char* min, const char* max)
{
    char text[512];
    std::snprintf(text, sizeof text, kBands, count, min, max);
    return text;
}

TEST_F(CollectionElementsTest, TheInitialCountIsRaisedToMinCountThenLoweredToMaxCount)
{
    struct Case
    {
        const char* count;
        const char* min;
        const char* max;
        int items;
    };
    // The minimum is applied first and the maximum last, so the maximum wins a conflict: 0 with
    // limits 4 and 3 goes up to 4, then down to 3. -5 with limits -9 and 3 passes both unchanged
    // and still ends as 0 items.
    for (const Case& c : {Case{"5", "2", "3", 3}, Case{"1", "2", "3", 2}, Case{"0", "4", "3", 3},
                          Case{"-5", "-9", "3", 0}, Case{"2", "0", "2147483647", 2}}) {
        SCOPED_TRACE(std::string(c.count) + " " + c.min + " " + c.max);
        ASSERT_TRUE(Parse(Bands(c.count, c.min, c.max)));
        EXPECT_EQ(c.items, Count("bands"));
        auto* count = Find<IConstCaptureParam>("bands.count");
        ASSERT_NE(nullptr, count);
        EXPECT_LE(count->GetInfo().GetMin(), c.items);
        EXPECT_GE(count->GetInfo().GetMax(), c.items);
        // Runs one index past the last item: with 3 items, 0 to 2 must be present and 3 absent.
        for (int i = 0; i <= c.items; ++i)
            EXPECT_EQ(i < c.items, Has(("bands[" + std::to_string(i) + "].gain").c_str())) << i;
        EXPECT_FALSE(Has("bands[].gain")) << "the pre-compilation item is gone";
        model.Clear();
    }
}

TEST_F(CollectionElementsTest, TheCountParameterSpansTheRangeAndDrivesTheItems)
{
    ASSERT_TRUE(Parse("<COLLECTION id='bands'><PARAM id='$item_id$.gain'/></COLLECTION>"));
    auto* count = Find<ICaptureParam>("bands.count");
    ASSERT_NE(nullptr, count);
    EXPECT_EQ(0.0, count->GetValue());
    EXPECT_EQ(0.0, count->GetInfo().GetMin());
    EXPECT_EQ(CSkinCollectionBase::MaxItemCount, count->GetInfo().GetMax());
    EXPECT_STREQ("bands.count", count->GetInfo().GetName());

    struct Step
    {
        double value;
        int items;
    };
    // The steps build on one another: 2.6 rounds to 3, and NaN keeps the 3 of the step before it,
    // so reordering them changes the expected counts. Negative values are held at 0. -1e300 is far
    // outside the integer range, where a plain conversion would be undefined, so it has to be
    // limited first.
    for (const Step& step : {Step{2.0, 2}, Step{0.0, 0}, Step{2.0, 2}, Step{-3.0, 0}, Step{2.6, 3},
                             Step{std::nan(""), 3}, Step{-1e300, 0}}) {
        SCOPED_TRACE(step.value);
        count->SetValue(step.value);
        EXPECT_EQ(step.items, count->GetValue());
        for (int i = 0; i <= step.items; ++i)
            EXPECT_EQ(i < step.items, Has(("bands[" + std::to_string(i) + "].gain").c_str())) << i;
    }
}

TEST_F(CollectionElementsTest, ItemsAreBuiltAfreshAndNeverShareAnObject)
{
    ASSERT_TRUE(Parse("<COLLECTION id='bands' count='2'><PARAM id='$item_id$.gain'/><MARK id='$item_id$.gain'/>"
                      "</COLLECTION>"));
    auto* first = Find<ICaptureParam>("bands[0].gain");
    auto* second = Find<ICaptureParam>("bands[1].gain");
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_NE(first, second);
    // The first entry comes from the throw-away item, whose index is empty; the two real items
    // follow in index order.
    EXPECT_EQ((std::vector<std::string>{"bands[].gain", "bands[0].gain", "bands[1].gain"}), made);

    SetCount("bands", 0);
    EXPECT_FALSE(Has("bands[0].gain"));
    EXPECT_FALSE(Has("bands[1].gain"));
    SetCount("bands", 2);
    EXPECT_TRUE(Has("bands[0].gain"));
    EXPECT_TRUE(Has("bands[1].gain"));
    // Three replays from the parse plus two for the rebuilt items. Dropping to 0 replays nothing,
    // and going back to 2 runs the content again instead of reviving old objects.
    EXPECT_EQ(5u, made.size());
    EXPECT_TRUE(Errors().empty());
}

TEST_F(CollectionElementsTest, RemovingAnItemLeavesAnotherObjectUnderTheSameIdInPlace)
{
    CCaptureParam own;
    // Put in before the parse, so that item 1 finds the id of its gain already taken.
    ASSERT_TRUE(model.AddCaptureParam("bands[1].gain", &own, nullptr, 0));
    Runtime::IDynamicObject* ownEntry = model.GetObjects().Find("bands[1].gain");

    ASSERT_TRUE(Parse("<COLLECTION id='bands' count='2'><PARAM id='$item_id$.gain' persistent='true'/>"
                      "</COLLECTION>"));
    const auto errors = Errors();
    EXPECT_NE(std::find(errors.begin(), errors.end(),
                        "'bands[1].gain' : this object identifier already exists, use another identifier."),
              errors.end());
    EXPECT_EQ(ownEntry, model.GetObjects().Find("bands[1].gain"));
    EXPECT_NE(nullptr, model.GetPersistentObjects().Find("bands[0].gain"));

    SetCount("bands", 0);
    // Item 1 leaves here without having published its gain. Removal has to go by the object, not
    // the id, or it would take own out of the model.
    EXPECT_EQ(ownEntry, model.GetObjects().Find("bands[1].gain"));
    EXPECT_EQ(&own, Find<ICaptureParam>("bands[1].gain"));
    EXPECT_EQ(nullptr, model.GetPersistentObjects().Find("bands[1].gain"));
    EXPECT_EQ(nullptr, model.GetPersistentObjects().Find("bands[0].gain"));
    EXPECT_FALSE(Has("bands[0].gain"));
    own.SetValue(3.0);
    // own lives on this stack frame.
    model.Clear();
}

TEST_F(CollectionElementsTest, ForEachFollowsItsSourcesWithTheirItemIds)
{
    // A FOREACH steps through its sources side by side and is as long as the shortest: 4 and 2
    // items give 2 rows. $row$ is the row's own id and $a_row$ that of the matching item of a, so
    // row 1 publishes rows[1].x, a[1].y and b[1].z.
    ASSERT_TRUE(Parse("<COLLECTION id='a' count='4'/><COLLECTION id='b' count='2'/>"
                      "<FOREACH id='rows' collection_id='a;b' item_name='row'>"
                      "<PARAM id='$row$.x'/><PARAM id='$a_row$.y'/><PARAM id='$b_row$.z'/><MARK id='$a_row$.y'/>"
                      "</FOREACH>"));
    EXPECT_EQ(2.0, Count("rows"));
    for (const char* id : {"rows[0].x", "rows[1].x", "a[1].y", "b[1].z"})
        EXPECT_TRUE(Has(id)) << id;
    EXPECT_EQ(nullptr, Find<ICaptureParam>("rows.count")) << "read only";
    EXPECT_NE(nullptr, Find<IConstCaptureParam>("rows.count"));
    EXPECT_FALSE(Has("rows[2].x"));
    // The throw-away row is paired with the throw-away item of its source, hence the empty index
    // in a[].
    EXPECT_TRUE(std::find(made.begin(), made.end(), "a[].y") != made.end());

    SetCount("b", 1);
    EXPECT_EQ(1.0, Count("rows"));
    EXPECT_FALSE(Has("rows[1].x"));
    EXPECT_TRUE(Has("rows[0].x"));
    SetCount("b", 0);
    EXPECT_EQ(0.0, Count("rows"));
    EXPECT_FALSE(Has("rows[0].x"));
}

TEST_F(CollectionElementsTest, ForEachWithoutIdStillBuildsItsItems)
{
    // item_name is left out as well, so the source's item goes by the default name with the
    // source's id in front: $a_item_id$.
    ASSERT_TRUE(Parse("<COLLECTION id='a' count='2'/><FOREACH collection_id='a'><PARAM id='$a_item_id$.p'/>"
                      "</FOREACH>"));
    EXPECT_TRUE(Has("a[0].p"));
    EXPECT_TRUE(Has("a[1].p"));
    EXPECT_FALSE(Has(".count"));
    SetCount("a", 1);
    EXPECT_FALSE(Has("a[1].p"));
}

TEST_F(CollectionElementsTest, ForEachSourcesThatAreMissingOrOfAnotherKindFailTheModel)
{
    // The list names a missing object, one of the wrong kind and a valid collection. The first two
    // are reported in list order, and the valid one does not save the element.
    EXPECT_FALSE(Parse("<COLLECTION id='a' count='2'><PARAM id='$item_id$.p'/></COLLECTION>"
                       "<FOREACH id='f' collection_id='nosuch;a.count;a'/>"));
    const auto errors = Errors();
    ASSERT_GE(errors.size(), 2u);
    EXPECT_EQ("nosuch: Unknown identifier (object does not exist).", errors[0]);
    EXPECT_EQ("a.count: Unknown read only collection identifier (wrong object type).", errors[1]);
    EXPECT_FALSE(Has("a[0].p")) << "no collection gets its initial count after a failure";
}

TEST_F(CollectionElementsTest, MissingIdsFailTheirElementAndMakeNoCollection)
{
    // The element is refused before its content is replayed, so not even a throw-away item leaves
    // a mark.
    EXPECT_FALSE(Parse("<COLLECTION count='2'><MARK id='x'/></COLLECTION>"));
    EXPECT_EQ(
        (std::vector<std::string>{"Cannot create collection, id field is empty.", "Fatal error: model parsing failed"}),
        Errors());
    EXPECT_TRUE(made.empty());

    log.Clear();
    model.Clear();
    EXPECT_FALSE(Parse("<FOREACH id='f'><MARK id='y'/></FOREACH>"));
    EXPECT_EQ((std::vector<std::string>{"Cannot create \"foreach\" collection, collection_id field is empty.",
                                        "Fatal error: model parsing failed"}),
              Errors());
    EXPECT_FALSE(Has("f"));
    EXPECT_TRUE(made.empty());
}

TEST_F(CollectionElementsTest, ExposedAndPersistentFlagsReachTheirSets)
{
    // The flag has to be 'true' in lower case: 'True' on plain counts as unset.
    ASSERT_TRUE(Parse("<COLLECTION id='c' exposed='true' persistent='true'/>"
                      "<FOREACH id='f' collection_id='c' exposed='true' persistent='true'/>"
                      "<COLLECTION id='plain' exposed='True'/>"));
    ISkinModelExposure& exposed = model.GetExposedSet();
    EXPECT_TRUE(exposed.IsExposed("c"));
    EXPECT_TRUE(exposed.IsExposed("c.count"));
    EXPECT_TRUE(exposed.IsExposed("f.count"));
    EXPECT_FALSE(exposed.IsExposed("plain"));
    EXPECT_NE(nullptr, model.GetPersistentObjects().Find("c"));
    // The flag does not put a FOREACH into the persistent set; its length is derived from its
    // sources.
    EXPECT_EQ(nullptr, model.GetPersistentObjects().Find("f"));
}

TEST_F(CollectionElementsTest, AnItemObjectUnderARefusedIdIsNeitherPersistentNorExposed)
{
    // The document already owns x and y when the item brings its own. The item's refused copies
    // carry both flags, so applying flags by id alone would mark the document's x as persistent,
    // which it did not ask for.
    EXPECT_TRUE(Parse("<PARAM id='x' default='1'/><PARAM id='y' default='1' persistent='true' exposed='true'/>"
                      "<COLLECTION id='c' count='1'><PARAM id='x' default='7' persistent='true' exposed='true'/>"
                      "<PARAM id='y' default='7' persistent='true' exposed='true'/>"
                      "<PARAM id='$item_id$.z' persistent='true' exposed='true'/></COLLECTION>"));
    Runtime::IDynamicObject* x = model.GetObjects().Find("x");
    ASSERT_NE(nullptr, x);
    EXPECT_EQ(nullptr, model.GetPersistentObjects().Find("x"));
    Runtime::IDynamicObject* exposed = model.GetExposedObjects().Find("x");
    EXPECT_TRUE(exposed == nullptr || exposed == x);
    EXPECT_EQ(model.GetObjects().Find("y"), model.GetPersistentObjects().Find("y"));
    EXPECT_EQ(model.GetObjects().Find("y"), model.GetExposedObjects().Find("y"));
    // What the parent took stays listed.
    EXPECT_NE(nullptr, model.GetPersistentObjects().Find("c[0].z"));
    EXPECT_NE(nullptr, model.GetExposedObjects().Find("c[0].z"));
}

TEST_F(CollectionElementsTest, NestedCollectionsPublishIntoTheTopModelAndLeaveWithTheirItem)
{
    // The outer item fills $item_id$ and the inner one $sub$, so the two levels stay apart: inner
    // item 1 of outer item 0 publishes outer[0].inner[1].p.
    ASSERT_TRUE(Parse("<COLLECTION id='outer' count='2'>"
                      "<COLLECTION id='$item_id$.inner' item_name='sub' count='2'><PARAM id='$sub$.p'/>"
                      "</COLLECTION>"
                      "</COLLECTION>"));
    for (const char* id : {"outer[0].inner", "outer[1].inner.count", "outer[0].inner[1].p", "outer[1].inner[0].p"})
        EXPECT_TRUE(Has(id)) << id;
    EXPECT_TRUE(Errors().empty());
    SetCount("outer[1].inner", 1);
    EXPECT_FALSE(Has("outer[1].inner[1].p"));
    // Removing outer item 1 takes its inner collection and that collection's remaining item along.
    SetCount("outer", 1);
    EXPECT_FALSE(Has("outer[1].inner"));
    EXPECT_FALSE(Has("outer[1].inner[0].p"));
    EXPECT_TRUE(Has("outer[0].inner[1].p"));
}

TEST_F(CollectionElementsTest, AForEachInAnItemThatFollowsAnotherItemsCollectionGoesBeforeIt)
{
    ASSERT_TRUE(Parse("<COLLECTION id='a' count='1'><COLLECTION id='$item_id$.inner' count='2'/></COLLECTION>"
                      "<COLLECTION id='b' count='1'><FOREACH id='$item_id$.f' collection_id='a[0].inner' "
                      "item_name='row'><PARAM id='$row$.p'/></FOREACH></COLLECTION>"));
    EXPECT_EQ(2.0, Count("b[0].f"));
    EXPECT_TRUE(Has("b[0].f[1].p"));
    SetCount("a[0].inner", 1);
    EXPECT_FALSE(Has("b[0].f[1].p"));
    // The source is destroyed while the FOREACH in b still stands. It has to let go of the source
    // and drop to 0 rows, not keep a pointer to it.
    SetCount("a", 0);
    EXPECT_EQ(0.0, Count("b[0].f"));
    EXPECT_FALSE(Has("b[0].f[0].p"));
    SetCount("a", 1);
    EXPECT_EQ(0.0, Count("b[0].f")) << "a new collection under the same id is another source";
}

TEST_F(CollectionElementsTest, AnItemMayFollowItsOwnCollection)
{
    // Each item of a holds a FOREACH over a itself, so a count of n gives n lists of n rows: 2
    // items make 4 parameters, 3 make 9.
    ASSERT_TRUE(Parse("<COLLECTION id='a' count='2'><FOREACH id='$item_id$.f' collection_id='a' item_name='row'>"
                      "<PARAM id='$row$.p'/></FOREACH></COLLECTION>"));
    EXPECT_EQ(2.0, Count("a[0].f"));
    EXPECT_TRUE(Has("a[1].f[1].p"));
    SetCount("a", 3);
    EXPECT_EQ(3.0, Count("a[0].f"));
    EXPECT_TRUE(Has("a[2].f[2].p"));
    SetCount("a", 1);
    EXPECT_EQ(1.0, Count("a[0].f"));
    EXPECT_FALSE(Has("a[0].f[1].p"));
    EXPECT_FALSE(Has("a[1].f"));
}

TEST_F(CollectionElementsTest, AContentErrorFailsThePreCompilationAndHoldsTheCounts)
{
    // The inner COLLECTION has no id, which fails the throw-away item after its MARK has run. The
    // single recorded mark shows that the real items were not started, although count asks for
    // two.
    EXPECT_FALSE(Parse("<COLLECTION id='bands' count='2'><MARK id='$item_id$.gain'/><COLLECTION/>"
                       "</COLLECTION>"));
    EXPECT_FALSE(Has("bands[0].gain"));
    EXPECT_EQ((std::vector<std::string>{"bands[].gain"}), made);
}

TEST_F(CollectionElementsTest, AnItemsErrorsReachTheDocumentsLogFromAnyDepth)
{
    // Both documents expect the same two lines: the error is reported once, not again per item or
    // per level of nesting.
    const std::vector<std::string> expected{"Cannot create collection, id field is empty.",
                                            "Fatal error: model parsing failed"};
    for (const char* content : {"<COLLECTION id='c' count='2'><COLLECTION/></COLLECTION>",
                                "<COLLECTION id='outer' count='1'><COLLECTION id='$item_id$.inner' count='1'>"
                                "<COLLECTION/></COLLECTION></COLLECTION>"}) {
        SCOPED_TRACE(content);
        log.Clear();
        EXPECT_FALSE(Parse(content));
        EXPECT_EQ(expected, Errors());
        model.Clear();
    }
}

TEST_F(CollectionElementsTest, ItemWarningsReachTheDocumentsLogThenTheModelsOnceTheParseIsOver)
{
    CoreUtilities::CMemMessageLog modelLog;
    model.SetMessageLog(&modelLog);
    // Three names against a range of 1 to 10 give one warning per item built.
    ASSERT_TRUE(Parse("<COLLECTION id='bands' count='2'>"
                      "<PARAM id='$item_id$.mode' type='enumeration' enum_values='A;B;C' min='1' max='10'/>"
                      "</COLLECTION>"));
    const std::string warning =
        "the number of values in the enumeration list is different from specified min/max range";
    // The pre-compilation item and the two items; their infos stay behind.
    EXPECT_EQ(std::vector<std::string>(3, warning), Messages(log, Core::IMessageLog::Warning));
    const std::vector<std::string> infos = Messages(log, Core::IMessageLog::Info);
    EXPECT_EQ(1, std::count(infos.begin(), infos.end(), "Cleaning..."));
    EXPECT_EQ(0, modelLog.GetRecordCount());
    // Builds one more item after the parse. Its warning goes to the model's log, and the
    // document's log stays at three.
    SetCount("bands", 3);
    EXPECT_EQ(std::vector<std::string>{warning}, Messages(modelLog, Core::IMessageLog::Warning));
    EXPECT_EQ(3u, Messages(log, Core::IMessageLog::Warning).size());
    // modelLog is a local, while the fixture clears the model later, so the model must stop
    // pointing to it before the test ends.
    model.SetMessageLog(&log);
}

TEST_F(CollectionElementsTest, ItemMessagesPassedOnStopAtTheirBoundWithOneLine)
{
    // 400 warnings from each of the pre-compilation item and the three items.
    ASSERT_TRUE(Parse("<COLLECTION id='bands' count='3'><REPEAT count='400'>"
                      "<PARAM id='$item_id$.m$index$' type='enumeration' enum_values='A;B' max='10'/>"
                      "</REPEAT></COLLECTION>"));
    const std::vector<std::string> warnings = Messages(log, Core::IMessageLog::Warning);
    // Four items with 400 warnings make 1600, more than the bound lets through; the one on top is
    // the closing line.
    ASSERT_EQ(size_t{CCollectionItemContext::MaxPassedOnMessages} + 1, warnings.size());
    EXPECT_EQ("Further messages of collection items are left out.", warnings.back());
    // The bound cuts messages, not objects: the last parameter of the last item is still built.
    EXPECT_TRUE(Has("bands[2].m399"));
}

TEST_F(CollectionElementsTest, ItemsPastTheLiveReplayBoundStayEmptyUntilOthersGo)
{
    // Items of other collections of the document are taken to hold nearly all of the bound.
    const std::shared_ptr<CCollectionItemContext> context = factory.GetCollectionItemContext();
    context->liveReplayedElements = CCollectionItemContext::MaxLiveReplayedElements - 5;
    ASSERT_TRUE(Parse("<COLLECTION id='c' count='4'><PARAM id='$item_id$.p'/><REPEAT count='2'><MARK/></REPEAT>"
                      "</COLLECTION>"));
    // An item's replay takes 5 elements (PARAM, REPEAT, the REPEAT's body and its two MARKs). The
    // throw-away item took them and went; item 0 takes them again and fills the bound.
    EXPECT_TRUE(Has("c[0].p"));
    for (const char* id : {"c[1].p", "c[2].p", "c[3].p"})
        EXPECT_FALSE(Has(id)) << id;
    // Items that stayed empty add nothing to the tally, so it stands exactly at the bound.
    EXPECT_EQ(CCollectionItemContext::MaxLiveReplayedElements, context->liveReplayedElements);
    SetCount("c", 0);
    EXPECT_EQ(CCollectionItemContext::MaxLiveReplayedElements - 5, context->liveReplayedElements);
    // Stands for the other collections having gone. Now four items fit, at 5 elements each.
    context->liveReplayedElements = 0;
    SetCount("c", 4);
    EXPECT_TRUE(Has("c[3].p"));
    EXPECT_EQ(20, context->liveReplayedElements);
}

TEST_F(CollectionElementsTest, ItemsResolveFilesAgainstTheDocumentsFolder)
{
    const std::filesystem::path folder = ZMTest::MakePrivateFolder("collection-files");
    // The streams are temporaries, so each file is flushed and closed at the end of its statement,
    // before the parse opens it.
    std::ofstream(folder / "included.xml") << "<BODY><PARAM id='included'/><MARK id='included'/></BODY>";
    std::ofstream(folder / "model.xml") << "<MODEL><COLLECTION id='c' count='1'><INCLUDE file='included.xml'/>"
                                           "</COLLECTION></MODEL>";
    EXPECT_TRUE(factory.ParseModelFile((folder / "model.xml").string().c_str(), false));
    EXPECT_TRUE(Has("included"));
    EXPECT_EQ((std::vector<std::string>{"included", "included"}), made) << "the pre-compilation item, then item 0";
    EXPECT_TRUE(Errors().empty());
    // Once the document's parse is over, an item still reads its files.
    SetCount("c", 0);
    // Replays the content for the item alone, without another throw-away item, which brings the
    // marks from two to three.
    SetCount("c", 1);
    EXPECT_TRUE(Has("included"));
    EXPECT_EQ(3u, made.size());

    model.Clear();
    std::filesystem::remove_all(folder);
}

TEST_F(CollectionElementsTest, FilesIncludedByItemsReadTheItemIds)
{
    const std::filesystem::path folder = ZMTest::MakePrivateFolder("collection-item-ids");
    std::ofstream(folder / "band.xml")
        << "<BODY><PARAM id='$item_id$.gain' exposed='true'/><MARK id='$item_id$'/></BODY>";
    std::ofstream(folder / "meter.xml")
        << "<BODY><PARAM id='$item_id$.level' exposed='true'/><MARK id='$c_item_id$'/></BODY>";
    std::ofstream(folder / "model.xml") << "<MODEL><COLLECTION id='c' count='2'><INCLUDE file='band.xml'/>"
                                           "</COLLECTION><FOREACH id='m' collection_id='c'>"
                                           "<INCLUDE file='meter.xml'/></FOREACH></MODEL>";
    for (const bool preParse : {false, true}) {
        SCOPED_TRACE(preParse ? "with the pre-parse" : "without the pre-parse");
        made.clear();
        log.Clear();
        EXPECT_TRUE(factory.ParseModelFile((folder / "model.xml").string().c_str(), preParse));
        EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(Errors());
        for (const char* id : {"c[0].gain", "c[1].gain", "m[0].level", "m[1].level"})
            EXPECT_TRUE(Has(id)) << id;
        EXPECT_FALSE(Has("$item_id$.gain"));
        // Sorted, because the number of replays matters here and not their order. Each id occurs
        // twice: once from the collection's file and once from the FOREACH's, which marks the id
        // of its source item.
        std::sort(made.begin(), made.end());
        EXPECT_EQ((std::vector<std::string>{"c[0]", "c[0]", "c[1]", "c[1]", "c[]", "c[]"}), made);
        model.Clear();
    }
    std::filesystem::remove_all(folder);
}

} // namespace

// The second parse's FOREACH pre-compiles the first parse's collection, which no pass of the second parse
// owns: its throw-away item, with a link into the second parse's throw-away item, must go with the
// FOREACH's, or the link reaches a destroyed object when the model is cleared.
TEST_F(CollectionElementsTest, ASourceFromAnEarlierParseKeepsNoThrowAwayItem)
{
    // The link joins a parameter outside the collection to one inside an item, so dropping an item
    // also has to undo its link.
    const char* const document = "<MODEL><PARAM id='master'/>"
                                 "<COLLECTION id='bands' count='3' min_count='1' max_count='8'>"
                                 "<PARAM id='$item_id$.gain'/><PARAM_LINK from='master' to='$item_id$.gain'/>"
                                 "</COLLECTION>"
                                 "<FOREACH collection_id='bands' id='meters'>"
                                 "<FORMULA_PARAM id='$item_id$.level' formula='$bands_item_id$.gain+1'/>"
                                 "</FOREACH></MODEL>";
    factory.ParseModelBuffer(document, false);
    auto* first = dynamic_cast<CSkinCollectionBase*>(Find<DataModel::IConstCollection>("bands"));
    ASSERT_NE(nullptr, first);
    ASSERT_FALSE(first->IsPreCompiled());

    // A new factory on the same model: bands is already taken there, so the second FOREACH finds
    // the first parse's collection as its source.
    CSkinModelFactory again(&log, &parser, &model);
    again.ParseModelBuffer(document, false);
    EXPECT_EQ(first, dynamic_cast<CSkinCollectionBase*>(Find<DataModel::IConstCollection>("bands")));
    EXPECT_FALSE(first->IsPreCompiled());
    EXPECT_EQ(nullptr, model.GetObjects().Find("bands[].gain"));
}
