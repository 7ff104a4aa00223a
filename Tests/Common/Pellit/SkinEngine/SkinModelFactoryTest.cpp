/*
 * Checks how a skin model is built: the order of the build steps and their messages, the commands
 * that run while the model closes, the attribute parsing helpers, id lists and the registry of
 * custom actions. Fixture tests drive a shared factory, parser, log and model, then read the
 * outcome back from the log or the model. A build starts either from XML text through
 * ParseModelBuffer or by hand, as OpenModel, added commands and CloseModel. Several tests clear
 * the model at their end because it outlives the locals its parameters refer to. The tests at the
 * end load model files from disk without the fixture.
 */
#include "Common/Pellit/SkinEngine/SkinModelFactory.h"

#include <cfloat>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Pellit/AppEngine/Model/ModelImports.h"
#include "Common/Pellit/CoreUtilities/MemMessageLog.h"
#include "Common/Pellit/DataModel/Objects/CaptureObjects.h"
#include "Common/Pellit/DataModel/Objects/ParamValueToText.h"
#include "Common/Pellit/Runtime/DynamicObject.h"
#include "Common/Pellit/SkinEngine/SkinModelFactoryFixture.h"

using namespace Pellit;
using namespace Pellit::AppEngine;

namespace {

class SkinModelFactoryTest : public ZMTest::SkinModelFactoryFixture
{
public:
    SkinModelFactoryTest() : TSkinModelFactoryFixture(Services{.timers = false}) {}

    // Gives -1.0 for a missing parameter, so that absence can't pass for the 0 or 1 the tests
    // expect. It makes no assertion itself, which lets a command call it in the middle of a build.
    double Value(const char* id)
    {
        auto* param = Find<DataModel::Objects::ICaptureParam>(id);
        return param != nullptr ? param->GetValue() : -1.0;
    }
};

// The Info messages that follow the parse, in order. They are compared as an exact list, so
// adding, renaming or moving a build step means changing this one too.
const std::vector<std::string> kCloseSequence = {
    "Pre-Linking objects (managing dynamic collections)...",
    "Pre-Compiling Collections...",
    "Storing objects information...",
    "Setting up collections count...",
    "Linking objects...",
    "Executing Post Build Commands",
    "Cleaning...",
};

TEST_F(SkinModelFactoryTest, AnEmptyModelLogsTheBuildSequenceAndEndsEnabled)
{
    // The second argument asks for a pre-parse; without it the parse message comes first.
    EXPECT_TRUE(factory.ParseModelBuffer("<MODEL id='m'/>", false));
    std::vector<std::string> expected = {"Parsing the model..."};
    expected.insert(expected.end(), kCloseSequence.begin(), kCloseSequence.end());
    EXPECT_EQ(expected, Messages(Core::IMessageLog::Info));
    EXPECT_TRUE(model.IsEnabled());
    EXPECT_STREQ("m", model.GetName());
    // Without a pre-parse the required set says yes to an id that nothing in the document names.
    EXPECT_TRUE(model.GetRequiredSet().IsExposed("anything"));
    EXPECT_FALSE(factory.IsPreParsed());
}

TEST_F(SkinModelFactoryTest, ASelfPreParsingParseAddsNoStarAndAFailedPreParseSkipsTheParse)
{
    EXPECT_TRUE(factory.ParseModelBuffer("<MODEL id='m'/>", true));
    const auto infos = Messages(Core::IMessageLog::Info);
    ASSERT_GE(infos.size(), 2u);
    EXPECT_EQ("Pre-Parsing the model...", infos[0]);
    EXPECT_EQ("Parsing the model...", infos[1]);
    // After a pre-parse the set holds no such wildcard, and this document names no ids.
    EXPECT_FALSE(model.GetRequiredSet().IsExposed("anything"));

    // The log is shared with the second factory, so the messages of the first parse have to go
    // before the error and the absence of a message are checked.
    log.Clear();
    CSkinModel other(nullptr, nullptr);
    CSkinModelFactory second(&log, &parser, &other);
    // The element is never closed, so the text is malformed and the pre-parse already fails.
    EXPECT_FALSE(second.ParseModelBuffer("<MODEL><broken></MODEL>", true));
    const auto errors = Messages(Core::IMessageLog::Error);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ("Fatal error: model parsing failed", errors.back());
    // Whole strings are compared, so "Pre-Parsing the model..." doesn't count as a match. What
    // must be absent is the message of the second pass.
    for (const std::string& info : Messages(Core::IMessageLog::Info))
        EXPECT_NE("Parsing the model...", info);
}

TEST_F(SkinModelFactoryTest, RefreshTimesOfPublishedObjectsComeFromTheModelElement)
{
    struct CPoll : Core::IRefreshTime
    {
        void SetRefreshTime(unsigned int ms) override { period = ms; }
        unsigned int GetRefreshTime() const override { return period; }
        // Neither model below sets 7, so finding it afterwards means the period was left alone.
        unsigned int period = 7;
    } meter, other, untouched;
    for (auto [id, poll] : {std::pair{"meter", &meter}, std::pair{"other", &other}}) {
        auto* object = new Runtime::CDynamicObject();
        object->AddRefreshTime(poll, false);
        ASSERT_TRUE(model.GetObjects().Add(id, object, true));
    }
    // The plain attribute is the period for published objects, and one prefixed with an object's
    // id overrides it: "meter" gets 200 while "other" falls back to 50.
    EXPECT_TRUE(factory.ParseModelBuffer("<MODEL refresh_time_ms='50' meter_refresh_time='200'/>", false));
    EXPECT_EQ(200u, meter.period);
    EXPECT_EQ(50u, other.period);

    CSkinModel second(nullptr, nullptr);
    auto* object = new Runtime::CDynamicObject();
    object->AddRefreshTime(&untouched, false);
    second.GetObjects().Add("u", object, true);
    CSkinModelFactory secondFactory(&log, &parser, &second);
    // A value of -1 sets nothing, in the general form as well as in the one for a single id, so
    // the period stays at 7.
    EXPECT_TRUE(secondFactory.ParseModelBuffer("<MODEL refresh_time_ms='-1' u_refresh_time='-1'/>", false));
    EXPECT_EQ(7u, untouched.period);
}

TEST_F(SkinModelFactoryTest, AliveReadsZeroWhileTheModelIsBuiltAndDrivesTheEnabledState)
{
    // The parameter is published because its id is required, so this has to come before the model
    // is opened.
    model.GetRequiredSet().Expose("alive");
    // Starts at -1 to tell "never read" from a reading of 0. Since Value also gives -1 for a
    // missing parameter, a final 0 proves that the probe ran and that the parameter existed by
    // then.
    double duringBuild = -1.0;
    // Link command that reads the parameter while CloseModel is still at work.
    struct CProbe : Core::TIReturnCommand<bool>
    {
        CProbe(SkinModelFactoryTest& test, double& seen) : test(test), seen(seen) {}
        bool Execute() override
        {
            seen = test.Value("alive");
            return false; // a failing link makes the build fail but goes on
        }
        SkinModelFactoryTest& test;
        double& seen;
    };
    struct CCount : Core::TIReturnCommand<bool>
    {
        explicit CCount(int& runs) : runs(runs) {}
        // Counts the run and reports success, since the incremented number is above zero.
        bool Execute() override { return ++runs > 0; }
        int& runs;
    };
    int countRuns = 0;
    // The link command is added first, yet the count command runs before it. The failure of the
    // probe therefore can't keep the count from running.
    factory.AddLinkCommand(new CProbe(*this, duringBuild));
    factory.AddCollectionCountCommand(new CCount(countRuns));
    ASSERT_TRUE(factory.OpenModel(Containers::CNamedAttributes(), false));
    EXPECT_FALSE(factory.CloseModel());
    EXPECT_EQ(0.0, duringBuild);
    EXPECT_EQ(1, countRuns); // counts come before the links
    // The failed build still ends with the model enabled, and the parameter follows from 0 to 1.
    EXPECT_EQ(1.0, Value("alive"));
    // The connection works in the other direction as well: writing 0 to the parameter disables the
    // model.
    Runtime::GetDynamicInterface<DataModel::Objects::ICaptureParam>(model.GetObjects().Find("alive"))->SetValue(0);
    EXPECT_FALSE(model.IsEnabled());

    CSkinModel item(nullptr, nullptr);
    // This factory is also given the first model, and the item built by it gets no "alive"
    // parameter of its own.
    CSkinModelFactory itemFactory(&log, &parser, &item, &model);
    ASSERT_TRUE(itemFactory.OpenModel(Containers::CNamedAttributes(), false));
    EXPECT_EQ(nullptr, item.GetObjects().Find("alive"));
    EXPECT_TRUE(itemFactory.CloseModel());
    model.Clear();
}

TEST_F(SkinModelFactoryTest, CollectionCountsAreSetOnlyWhenNothingFailedBefore)
{
    // Command with a chosen result that counts its runs, so that a skipped step can be told from a
    // failed one.
    struct CResult : Core::TIReturnCommand<bool>
    {
        CResult(bool result, int& runs) : result(result), runs(runs) {}
        bool Execute() override
        {
            ++runs;
            return result;
        }
        bool result;
        int& runs;
    };
    int preLinks = 0;
    int counts = 0;
    // Pre-links run before the counts. This one fails, so the count command is skipped and its
    // counter stays at 0, while a failure in the later link step would have come too late to stop
    // it.
    factory.AddPreLinkCommand(new CResult(false, preLinks));
    factory.AddCollectionCountCommand(new CResult(true, counts));
    ASSERT_TRUE(factory.OpenModel(Containers::CNamedAttributes(), false));
    EXPECT_FALSE(factory.CloseModel());
    EXPECT_EQ(1, preLinks);
    EXPECT_EQ(0, counts);
    // A failed step makes CloseModel return false but doesn't leave the model disabled.
    EXPECT_TRUE(model.IsEnabled());
}

struct FormatCase
{
    const char* value;
    const char* format; // null: refused with a warning, the previous format kept
};

class ValueFormatTest : public SkinModelFactoryTest, public ::testing::WithParamInterface<FormatCase>
{};

TEST_P(ValueFormatTest, ValueFormatsAreCheckedByShapeAndSize)
{
    // The starting format is none of the results in the table, so a kept format can't be mistaken
    // for a newly set one.
    DataModel::Objects::CParamValueToText text("%.3f", false, "{value}");
    Containers::CNamedAttributes attributes;
    attributes.SetValue("value_format", GetParam().value);
    // A refused format is a warning and not an error, so the call succeeds in both branches.
    EXPECT_TRUE(factory.ParseValueFormat(&text, attributes));
    if (GetParam().format != nullptr) {
        EXPECT_STREQ(GetParam().format, text.GetFormat());
        EXPECT_TRUE(Messages(Core::IMessageLog::Warning).empty());
    } else {
        EXPECT_STREQ("%.3f", text.GetFormat());
        EXPECT_EQ(std::vector<std::string>{std::string(", '") + GetParam().value +
                                           "' : Invalid value format. Using default."},
                  Messages(Core::IMessageLog::Warning));
    }
}

// The attribute holds what stands between "%" and "f", so "+08.1" becomes "%+08.1f" and an empty
// value becomes "%f". Letters, a second point and a trailing space are refused because they break
// that shape. Size counts too: width 64 with precision 32 passes, while a precision of 99 or a
// width of 999999999 is refused.
INSTANTIATE_TEST_SUITE_P(Formats, ValueFormatTest,
                         ::testing::Values(FormatCase{".2", "%.2f"}, FormatCase{"", "%f"},
                                           FormatCase{"+08.1", "%+08.1f"}, FormatCase{"#.0", "%#.0f"},
                                           FormatCase{"x", nullptr}, FormatCase{".2x", nullptr},
                                           FormatCase{"1.2.3", nullptr}, FormatCase{"999999999", nullptr},
                                           FormatCase{".99", nullptr}, FormatCase{"64.32", "%64.32f"},
                                           FormatCase{"5 ", nullptr}));

TEST_F(SkinModelFactoryTest, UnsetValueFormatFlagsAreTurnedOff)
{
    // The flags start switched on, so the parse has to turn them off actively when their
    // attributes are missing.
    DataModel::Objects::CParamValueToText text("%.1f", true, "{value}");
    text.SetDropTrailingZeros(true);
    Containers::CNamedAttributes attributes;
    attributes.SetValue("content", "{value} dB");
    // The leading digits are used and the rest is dropped, so "3x" reads as 3.
    attributes.SetValue("significant_digits", "3x");
    EXPECT_TRUE(factory.ParseValueFormat(&text, attributes));
    EXPECT_FALSE(text.GetDropTrailingZeros());
    EXPECT_FALSE(text.GetValueSuffix());
    EXPECT_EQ(3, text.GetSignificantDigits());
    EXPECT_STREQ("{value} dB", text.GetTemplate());
    // A missing value_format leaves the format as it was, unlike an empty one, which gives "%f".
    EXPECT_STREQ("%.1f", text.GetFormat());
}

TEST_F(SkinModelFactoryTest, EnabledIsOffOnlyForTheExactWordAndIsPublishedOnlyWhenRequired)
{
    Core::CEnable object(true);
    Containers::CNamedAttributes attributes;
    // The comparison is case-sensitive: "False" isn't the exact word, so the object stays enabled.
    attributes.SetValue("enabled", "False");
    EXPECT_TRUE(factory.BindEnabledAttribute(&object, attributes));
    EXPECT_TRUE(object.IsEnabled());
    attributes.SetValue("enabled", "false");
    attributes.SetValue("id", "link");
    EXPECT_TRUE(factory.BindEnabledAttribute(&object, attributes));
    EXPECT_FALSE(object.IsEnabled());
    // The attribute was applied, but the required set doesn't name this id, so no parameter was
    // published.
    EXPECT_EQ(nullptr, model.GetObjects().Find("link.enabled"));

    model.GetRequiredSet().Expose("link.enabled");
    EXPECT_TRUE(factory.BindEnabledAttribute(&object, attributes));
    EXPECT_EQ(0.0, Value("link.enabled"));
    // The published parameter is tied to the object, so writing 1 enables it again.
    Runtime::GetDynamicInterface<DataModel::Objects::ICaptureParam>(model.GetObjects().Find("link.enabled"))
        ->SetValue(1);
    EXPECT_TRUE(object.IsEnabled());
    EXPECT_FALSE(factory.BindEnabledAttribute(&object, attributes)); // the id is taken now
    // The published parameter acts on the local object, which is gone before the fixture's model
    // is destroyed.
    model.Clear();
}

TEST_F(SkinModelFactoryTest, RefreshTimeBindingPublishesThePreviousPeriodAndRefusesNegativeOnes)
{
    struct CPoll : Core::IRefreshTime
    {
        void SetRefreshTime(unsigned int ms) override { period = ms; }
        unsigned int GetRefreshTime() const override { return period; }
        unsigned int period = 100;
    } poll;
    Containers::CNamedAttributes attributes;
    attributes.SetValue("id", "t");
    attributes.SetValue("refresh_time_ms", "30");
    model.GetRequiredSet().Expose("t.refresh_time_ms");
    // Sets the new period and publishes a parameter whose default is the one read before, so 30 is
    // applied while 100 remains as the default.
    EXPECT_TRUE(factory.BindRefreshTimeAttribute(&poll, attributes));
    EXPECT_EQ(30u, poll.period);
    auto* published =
        Runtime::GetDynamicInterface<DataModel::Objects::ICaptureParam>(model.GetObjects().Find("t.refresh_time_ms"));
    ASSERT_NE(nullptr, published);
    EXPECT_EQ(100.0, published->GetInfo().GetDefault());
    EXPECT_STREQ("ms", published->GetInfo().GetUnit());
    attributes.SetValue("id", "");
    attributes.SetValue("refresh_time_ms", "-5");
    EXPECT_TRUE(factory.BindRefreshTimeAttribute(&poll, attributes));
    // A negative period ends as 0. It neither keeps the earlier 30 nor wraps to 4294967291, as a
    // plain conversion of -5 to unsigned would.
    EXPECT_EQ(0u, poll.period);
    model.Clear();
}

TEST_F(SkinModelFactoryTest, IdListsKeepTheirFieldsAndTheLargestNumberIsADefine)
{
    // The empty field between the semicolons is passed over, and "b.c" exposes its owner "b" as
    // well as itself.
    factory.ExposeIdList("a;;b.c");
    for (const char* id : {"a", "b", "b.c"})
        EXPECT_TRUE(model.GetRequiredSet().IsExposed(id)) << id;
    // A null list is accepted and does nothing that this test would notice.
    factory.ExposeIdList(nullptr);
    const char* largest = factory.GetDefines().GetValue("_PARAM_MAX_");
    ASSERT_NE(nullptr, largest);
    const std::string text(largest);
    // DBL_MAX is about 1.8e308, which takes 309 digits before the point; the point and six
    // decimals add 7 more characters.
    EXPECT_EQ(309u + 7u, text.size());
    EXPECT_EQ(".000000", text.substr(309));
    // The text converts back to exactly the same number, so no digit that matters was lost.
    EXPECT_EQ(DBL_MAX, std::strtod(largest, nullptr));
}

TEST_F(SkinModelFactoryTest, ACustomActionTypeKeepsItsFirstFactory)
{
    // Counts its living instances through the caller's number, which shows when the registry
    // deletes one.
    struct CFactory : ICustomActionFactory
    {
        explicit CFactory(int& live) : live(live) { ++live; }
        ~CFactory() override { --live; }
        Core::IMessageLog* SetMessageLog(Core::IMessageLog* newLog) override
        {
            Core::IMessageLog* previous = log;
            log = newLog;
            return previous;
        }
        ICustomAction* Create(const Containers::IConstNamedAttributes&) const override { return nullptr; }
        int& live;
        Core::IMessageLog* log = nullptr;
    };
    int live = 0;
    auto* first = new CFactory(live);
    EXPECT_TRUE(factory.RegisterCustomActionFactory("OpenUrl", first, true));
    // Registering also gives the action factory the log of the model factory.
    EXPECT_EQ(&log, first->log);
    // The refused duplicate was handed over with ownership, so it is deleted at once: the count
    // goes from 1 to 2 and back to 1.
    EXPECT_FALSE(factory.RegisterCustomActionFactory("OpenUrl", new CFactory(live), true));
    EXPECT_EQ(1, live);
    EXPECT_EQ(first, factory.FindCustomActionFactory("OpenUrl"));
    // Type names are matched case-sensitively.
    EXPECT_EQ(nullptr, factory.FindCustomActionFactory("openurl"));
    EXPECT_FALSE(factory.UnregisterCustomActionFactory("Unknown"));
    // Lives on the stack, so it is registered without ownership; the registry must not delete it
    // when it is unregistered.
    CFactory kept(live);
    EXPECT_TRUE(factory.RegisterCustomActionFactory("Kept", &kept, false));
    EXPECT_TRUE(factory.UnregisterCustomActionFactory("OpenUrl"));
    EXPECT_TRUE(factory.UnregisterCustomActionFactory("Kept"));
    EXPECT_EQ(1, live); // only the owned one went
    EXPECT_EQ(nullptr, factory.FindCustomActionFactory("OpenUrl"));
}

TEST_F(SkinModelFactoryTest, AStarDotMinListKeepsAndExposesEveryMinButNoOwner)
{
    auto param = std::make_unique<DataModel::Objects::CCaptureParam>();
    ASSERT_TRUE(model.AddConstParam("p", param.get(), nullptr, 0));
    // "*.min" picks the minimum of each parameter without picking the parameter itself. So "p.min"
    // is persistent while "p" and "p.max" are not, and "*.max" does the same for the exposed set.
    EXPECT_TRUE(factory.ParseModelBuffer(
        "<MODEL id='m'><PERSISTENT_OBJECTS object_ids='*.min'/><EXPOSED_OBJECTS object_ids='*.max'/></MODEL>", true));
    EXPECT_NE(nullptr, model.GetPersistentObjects().Find("p.min"));
    EXPECT_EQ(nullptr, model.GetPersistentObjects().Find("p"));
    EXPECT_EQ(nullptr, model.GetPersistentObjects().Find("p.max"));
    EXPECT_NE(nullptr, model.GetExposedObjects().Find("p.max"));
    EXPECT_EQ(nullptr, model.GetExposedObjects().Find("p"));
    EXPECT_EQ(nullptr, model.GetExposedObjects().Find("p.min"));
    // The parameter belongs to the unique_ptr, which is destroyed before the fixture's model, so
    // the model has to let go of it here.
    model.Clear();
}

TEST(LoadSkinModelFileTest, AMissingFileFailsWithTheFatalMessage)
{
    CoreUtilities::CMemMessageLog log;
    CSkinModel model(nullptr, nullptr);
    EXPECT_FALSE(LoadSkinModelFile("/nonexistent/zm/model.model", model, &log));
    // Guards the index below, which would be -1 with an empty log.
    ASSERT_GE(log.GetRecordCount(), 1);
    EXPECT_STREQ("Fatal error: model parsing failed", log.GetRecord(log.GetRecordCount() - 1).text.c_str());
}

} // namespace

TEST(FactoryModelFilesTest, TheirEnumerationsKeepTheirTextsWhenImported)
{
    struct Case
    {
        const char* file;
        const char* id;
        double value;
        const char* text;
    };
    // The texts are in the code page, where B1 is the plus-minus sign. The literals are split
    // after it because a hex escape takes in each hex digit that follows, so "\xB112" would be
    // read as one oversized escape.
    const Case cases[] = {
        {"model.model", "mixer.range", 0.0,
         "\xB1"
         "12 dB"},
        {"model.model", "mixer.range", 2.0,
         "\xB1"
         "48 dB"},
        {"global.model", "prefs.spectrum_fill", 0.0, "Line"},
        {"global.model", "prefs.spectrum_fill", 1.0, "Filled"},
    };
    // Each case loads its file anew into models of its own, so no state carries over between
    // cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.value));
        CoreUtilities::CMemMessageLog log;
        CSkinModel source(nullptr, nullptr);
        ASSERT_TRUE(LoadSkinModelFile((std::string(ZM_FACTORY_MODELS) + "/" + c.file).c_str(), source, &log));
        CSkinModel skin(nullptr, nullptr);
        ASSERT_TRUE(ImportModelObjects(skin, source));
        auto* param =
            Runtime::GetDynamicInterface<DataModel::Objects::IConstCaptureParam>(skin.GetObjects().Find(c.id));
        ASSERT_NE(param, nullptr);
        const DataModel::Objects::IParamValueToText* texts = param->GetInfo().GetValueToText();
        ASSERT_NE(texts, nullptr);
        // ValueToText allocates the text and leaves it to the caller, who frees it with delete[].
        char* shown = nullptr;
        texts->ValueToText(c.value, &shown);
        ASSERT_NE(shown, nullptr);
        EXPECT_STREQ(shown, c.text);
        delete[] shown;
        skin.Clear();
        source.Clear();
    }
}
