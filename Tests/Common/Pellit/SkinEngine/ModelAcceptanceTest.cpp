// One MODEL document that uses the whole model vocabulary, built as a skin loads it, driven, saved and
// restored into a freshly built model.
#include "Common/Pellit/SkinEngine/SkinModelFactory.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Pellit/AppEngine/Model/ModelState.h"
#include "Common/Pellit/CoreUtilities/MemMessageLog.h"
#include "Common/Pellit/DataModel/Objects/Action.h"
#include "Common/Pellit/DataModel/Objects/CaptureObjects.h"
#include "Common/Pellit/Math/ConstantFunction.h"
#include "Common/Pellit/Runtime/DynamicObject.h"
#include "Common/Pellit/Serialization/XmlDataObject.h"
#include "Common/Pellit/SkinEngine/RecordingScriptEngine.h"
#include "Common/Pellit/SkinEngine/SkinParser.h"
#include "Support/ManualTimerProvider.h"
#include "Support/ManualThreadInvoker.h"
#include "Support/TestPaths.h"

using namespace Pellit;
using namespace Pellit::AppEngine;
using namespace Pellit::DataModel::Objects;

namespace {

// Every element kind once or more; "unused" and the objects only it would need are referenced by nothing.
const char* const kDocument = R"(<MODEL id='acceptance'>
  <PARAM id='gain' min='0' max='10' default='2' unit='dB' name='Gain' persistent='true'/>
  <PARAM id='mode' type='enumeration' min='0' max='2' enum_values='Low;Mid;High' persistent='true'/>
  <PARAM id='unused' max='5'/>
  <PARAM id='mirror' max='10'/>
  <PARAM id='smooth' max='10'/>
  <PARAM id='loudest' max='10'/>
  <PARAM id='left' max='1'/>
  <PARAM id='right' max='1'/>
  <PARAM id='target' max='10'/>
  <FORMULA_PARAM id='double_gain' formula='gain*2' max='20'/>
  <PARAM_ANIMATOR id='glide' param_id='target' enabled='false'/>
  <CURVE id='shape' y_default='0.5' y_max='1' persistent='true'/>
  <CURVE id='shape_copy' y_max='1'/>
  <CURVE id='shape_sum' y_max='2'/>
  <SURFACE id='field' z_default='0.25' persistent='true'/>
  <SURFACE id='field_copy'/>
  <FORMULA_CURVE id='ramp' formula='x*gain' y_max='100'/>
  <FORMULA_SURFACE id='plane' formula='x+y' z_max='100'/>
  <CURVE_VALUE_PARAM id='ramp_at' curve_id='ramp' x_param_id='mode'/>
  <SURFACE_VALUE_PARAM id='plane_at' surface_id='plane' x_param_id='gain' y_param_id='mode'/>
  <CURVE_FROM_PARAM_OVER_TIME id='history' param_id='gain'/>
  <SURFACE_FROM_CURVE_OVER_TIME id='waterfall' curve_id='shape'/>
  <STRING id='title' default='Band' persistent='true'/>
  <STRING id='copy'/>
  <STRING id='joined'/>
  <STRING id='gain_text'/>
  <PROPERTY id='slot'/>
  <PROPERTY id='slot_copy'/>
  <GROUP id='bundle' object_ids='gain;title' object_aliases='level'/>
  <PERSISTENT_PARAMS param_ids='mirror'/>
  <PERSISTENT_OBJECTS object_ids='slot;bundle'/>
  <EXPOSED_OBJECTS object_ids='gain;title'/>
  <PARAM_LINK id='follow' from='gain' to='mirror'/>
  <PARAM_ANIMATED_LINK from='gain' to='smooth' duration_ms='0'/>
  <PARAM_TO_STRING_LINK from='gain' to='gain_text'/>
  <CURVE_LINK from='shape' to='shape_copy'/>
  <SURFACE_LINK from='field' to='field_copy'/>
  <STRING_LINK from='title' to='copy'/>
  <PROPERTY_LINK from='slot' to='slot_copy'/>
  <PARAM_MULTI_LINK from='gain;mirror' to='loudest' mux_function='max'/>
  <CURVE_MULTI_LINK from='shape;shape_copy' to='shape_sum' mux_function='+'/>
  <STRING_MULTI_LINK from='title;copy' to='joined' separator=' / '/>
  <PARAM_CONNECTION id='pair' id1='left' id2='right'/>
  <SCRIPT src='acceptance.as'/>
  <ACTION type='Script' id='bump' script='Bump();'/>
  <FUNCTION_INVOKE_ACTION id='help' function='OpenUrl' arg_url='title'/>
  <TIMER id='tick' refresh_time_ms='25'/>
  <COLLECTION id='bands' count='2' min_count='1' max_count='4' persistent='true'>
    <PARAM id='$item_id$.gain' max='10' default='1' persistent='true'/>
    <PARAM id='$item_id$.shown' max='10'/>
    <PARAM id='$item_id$.master' max='10'/>
    <PARAM_LINK from='$item_id$.gain' to='$item_id$.shown'/>
    <PARAM_LINK from='gain' to='$item_id$.master'/>
  </COLLECTION>
  <FOREACH id='rows' collection_id='bands' item_name='row'>
    <STRING id='$row$.label'/>
    <STRING_LINK from='title' to='$row$.label'/>
    <PARAM_LINK from='$bands_row$.gain' to='$row$.echo'/>
    <PARAM id='$row$.echo' max='10'/>
  </FOREACH>
  <ACTION_TRIGGER action_id='bump' event_id='tick.elapsed' condition_formula='mode &gt; 1'/>
</MODEL>
)";

using ZMTest::Journal;

// The close of a model with a script engine.
const std::vector<std::string> kBuildSequence = {
    "Pre-Linking objects (managing dynamic collections)...",
    "Pre-Compiling Collections...",
    "Pre-Compiling Script Model...",
    "Storing objects information...",
    "Building Script Model...",
    "Compiling Scripts...",
    "Setting up collections count...",
    "Linking objects...",
    "Executing Post Build Commands",
    "Cleaning...",
};

// One loaded skin: a model with its own timers, parser and factory, built from the document in folder.
struct CLoadedModel
{
    explicit CLoadedModel(const std::filesystem::path& folder) : folder(folder) {}
    // Clearing happens in the destructor body, while the timers, the invoker and the log that the
    // model holds by address still exist.
    ~CLoadedModel() { model.Clear(); }

    // With preParse a first pass collects the ids in use, and the build then makes no object that
    // nothing refers to; without it every declared object is made. The factory is local to this
    // call, while the script engine factory is a member, so a test can still read what the engine
    // recorded after the load.
    bool Load(bool preParse)
    {
        CSkinModelFactory factory(&log, &parser, &model);
        factory.SetScriptEngineFactory(&engines);
        return factory.ParseModelFile(ZMTest::SystemPath(folder / "model.xml").c_str(), preParse);
    }

    // Keeps the records of exactly this level in log order. The texts are copied, so the result
    // stays valid after the log is cleared.
    std::vector<std::string> Messages(uint32_t level) const
    {
        std::vector<std::string> texts;
        for (int32_t i = 0; i < log.GetRecordCount(); ++i)
            if (log.GetRecord(i).level == level)
                texts.emplace_back(log.GetRecord(i).text.c_str());
        return texts;
    }

    // The id is looked up anew on each call, because a change of a collection count adds and
    // removes objects while a test runs. The result is null when the object does not offer T.
    template <class T>
    T* Find(const char* id)
    {
        return Runtime::GetDynamicInterface<T>(model.GetObjects().Find(id));
    }
    // -1.0 marks an id that cannot be read as a param. The values expected in these tests are zero
    // or more, so a missing object fails the comparison instead of stopping the run.
    double Value(const char* id)
    {
        auto* param = Find<IConstCaptureParam>(id);
        return param != nullptr ? param->GetValue() : -1.0;
    }
    // An object that is no string and a string without text give the same marker, which differs
    // from each text the tests expect.
    std::string Text(const char* id)
    {
        auto* text = Find<IConstCaptureString>(id);
        return text != nullptr && text->GetValue() != nullptr ? text->GetValue() : "(none)";
    }
    double CurveAt(const char* id, double x)
    {
        auto* curve = Find<IConstCaptureCurve>(id);
        return curve != nullptr ? curve->GetValue().Evaluate(x) : -1.0;
    }
    double SurfaceAt(const char* id, double x, double y)
    {
        auto* surface = Find<IConstCaptureSurface>(id);
        return surface != nullptr ? surface->GetValue().Evaluate(x, y) : -1.0;
    }
    // Unlike the readers above, this does not check the lookup: the id must name an existing,
    // writable param. An item such as bands[2].gain can be set once the count of bands is at least
    // 3.
    void Set(const char* id, double value) { Find<ICaptureParam>(id)->SetValue(value); }

    // Returns the persistent state as XML text. A failure comes back as a marker text and not as
    // an assertion, since the fatal gtest assertions need a function that returns void; the
    // searches in the saved text then fail and print the marker.
    std::string SavedState()
    {
        Serialization::CXmlDataObject xml("state");
        if (!model.Serialize(xml))
            return "(not written)";
        char* text = nullptr;
        if (!xml.PrintToString(&text))
            return "(not printed)";
        // The printer hands over an array that the caller has to free, so the text is copied
        // first.
        std::string printed(text);
        delete[] text;
        return printed;
    }

    // A text that does not parse stops here and leaves the model as it was.
    bool RestoreSaved(const std::string& printed)
    {
        Serialization::CXmlDataObject xml("state");
        return xml.Parse(printed.data(), printed.size()) && model.DeSerialize(xml);
    }

    std::filesystem::path folder;
    // The order of the members matters. The journal comes before the engine factory that refers to
    // it, and the log, timers and invoker come before the parser and the model that hold their
    // addresses. Destruction runs the other way round, so the model goes first and its helpers
    // after it.
    Journal journal;
    ZMTest::CRecordingFactory engines{journal};
    CoreUtilities::CMemMessageLog log;
    ZMTest::ManualTimerProvider timers;
    ZMTest::ManualThreadInvoker invoker;
    CSkinParser parser{&log};
    CSkinModel model{&timers, &invoker, &log};
};

// Writes the document and its script to a folder for each test. Models are locals of the test
// bodies, so they are gone before the folder is removed.
class ModelAcceptanceTest : public ::testing::Test
{
protected:
    ModelAcceptanceTest() : folder(ZMTest::MakePrivateFolder("acceptance"))
    {
        // The unnamed stream closes at the end of the statement, so the whole text is on disk
        // before a test loads it.
        std::ofstream(folder / "model.xml") << kDocument;
        std::ofstream(folder / "acceptance.as") << "void Bump() {}\n";
    }
    ~ModelAcceptanceTest() override { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
};

// The ids every load makes: what the document refers to, and what is saved or exposed.
const char* const kReferenced[] = {"gain",        "mode",          "mirror",        "smooth",         "loudest",
                                   "left",        "right",         "target",        "shape",          "shape_copy",
                                   "shape_sum",   "field",         "field_copy",    "ramp",           "plane",
                                   "title",       "copy",          "joined",        "gain_text",      "slot",
                                   "slot_copy",   "bundle",        "bump",          "tick.elapsed",   "bands",
                                   "bands.count", "bands[0].gain", "bands[1].gain", "bands[1].shown", "bands[1].master",
                                   "rows",        "rows[0].label", "rows[1].label", "rows[1].echo"};
// The ids only a full load makes: nothing refers to them.
const char* const kUnreferenced[] = {"help",    "unused",    "double_gain", "glide",     "ramp_at", "plane_at",
                                     "history", "waterfall", "follow.mode", "pair.mode", "gain.min"};

// Compares the complete list of info messages, so an extra, missing or reordered build step fails
// the test as well as any warning or error.
TEST_F(ModelAcceptanceTest, AFullLoadMakesEveryObjectAndLogsOnlyTheBuildSequence)
{
    CLoadedModel loaded(folder);
    ASSERT_TRUE(loaded.Load(false));
    std::vector<std::string> infos = {"Parsing the model..."};
    infos.insert(infos.end(), kBuildSequence.begin(), kBuildSequence.end());
    EXPECT_EQ(infos, loaded.Messages(Core::IMessageLog::Info));
    EXPECT_TRUE(loaded.Messages(Core::IMessageLog::Error).empty());
    EXPECT_TRUE(loaded.Messages(Core::IMessageLog::Warning).empty());
    for (const char* id : kReferenced)
        EXPECT_NE(nullptr, loaded.model.GetObjects().Find(id)) << id;
    for (const char* id : kUnreferenced)
        EXPECT_NE(nullptr, loaded.model.GetObjects().Find(id)) << id;
    // The item template leaves no object with an empty index. The count of 2 makes the items 0 and
    // 1, so index 2 is absent in the collection and in the FOREACH that follows it.
    for (const char* id : {"bands[].gain", "bands[2].gain", "rows[].label", "rows[2].label"})
        EXPECT_EQ(nullptr, loaded.model.GetObjects().Find(id)) << id;
    EXPECT_TRUE(loaded.model.IsEnabled());
    EXPECT_STREQ("acceptance", loaded.model.GetName());
    ASSERT_NE(nullptr, loaded.engines.last);
    // The document has one SCRIPT element. The recorded name is searched, not compared, because it
    // may carry the folder in front.
    ASSERT_EQ(1u, loaded.engines.last->files.size());
    EXPECT_NE(std::string::npos, loaded.engines.last->files[0].find("acceptance.as"));

    // Initial values: defaults, and what the links gave at connect.
    EXPECT_EQ(2.0, loaded.Value("gain"));
    // The formula gain*2 is already evaluated at load: 2 * 2 = 4.
    EXPECT_EQ(4.0, loaded.Value("double_gain"));
    EXPECT_EQ("Band", loaded.Text("title"));
    // A curve with y_default starts as a constant, so any x gives 0.5. The surface below does the
    // same with z_default.
    EXPECT_EQ(0.5, loaded.CurveAt("shape", 3.0));
    EXPECT_EQ(0.25, loaded.SurfaceAt("field", 1.0, 2.0));
    // x*gain at x = 3 with gain at 2 gives 6; the plane below gives 1 + 2 = 3.
    EXPECT_EQ(6.0, loaded.CurveAt("ramp", 3.0));
    EXPECT_EQ(3.0, loaded.SurfaceAt("plane", 1.0, 2.0));

    // Objects become persistent in two ways: by their own persistent attribute, as gain and shape
    // do, or by a list element, as mirror does through PERSISTENT_PARAMS and slot and bundle do
    // through PERSISTENT_OBJECTS.
    for (const char* id : {"gain", "mode", "mirror", "shape", "field", "title", "slot", "bundle"})
        EXPECT_NE(nullptr, loaded.model.GetPersistentObjects().Find(id)) << id;
    for (const char* id : {"gain", "title"})
        EXPECT_NE(nullptr, loaded.model.GetExposedObjects().Find(id)) << id;
    // A string with neither the attribute nor a list entry is not saved. Its text comes back
    // through the link from title.
    EXPECT_EQ(nullptr, loaded.model.GetPersistentObjects().Find("copy"));
}

TEST_F(ModelAcceptanceTest, ALoadThatPreParsesMakesOnlyTheReferencedIds)
{
    CLoadedModel loaded(folder);
    ASSERT_TRUE(loaded.Load(true));
    // The first pass has no use for TIMER and says so at info level. The second pass still makes
    // the timer, since tick.elapsed is among the ids found below.
    std::vector<std::string> infos = {"Pre-Parsing the model...", "Skipping 'TIMER': unknown tag",
                                      "Parsing the model..."};
    infos.insert(infos.end(), kBuildSequence.begin(), kBuildSequence.end());
    EXPECT_EQ(infos, loaded.Messages(Core::IMessageLog::Info));
    EXPECT_TRUE(loaded.Messages(Core::IMessageLog::Error).empty());
    EXPECT_TRUE(loaded.Messages(Core::IMessageLog::Warning).empty());
    for (const char* id : kReferenced)
        EXPECT_NE(nullptr, loaded.model.GetObjects().Find(id)) << id;
    // The same ids that a full load makes are absent here. This goes down to sub-objects: gain
    // itself exists, but gain.min does not, as nothing refers to it.
    for (const char* id : kUnreferenced)
        EXPECT_EQ(nullptr, loaded.model.GetObjects().Find(id)) << id;
    EXPECT_FALSE(loaded.model.GetRequiredSet().IsExposed("unused"));
    EXPECT_TRUE(loaded.model.IsEnabled());
}

// The steps build on each other: a value set early, such as gain at 4 or mode at 2, is the input
// of checks much further down.
TEST_F(ModelAcceptanceTest, SetValuesReachEveryLinkedObjectAndTheTimerRunsTheTriggeredScript)
{
    CLoadedModel loaded(folder);
    ASSERT_TRUE(loaded.Load(false));

    // One write has to pass through several kinds of link: mirror copies 4, loudest takes max(4,
    // 4), and double_gain becomes 8.
    loaded.Set("gain", 4.0);
    EXPECT_EQ(4.0, loaded.Value("mirror"));
    EXPECT_EQ(4.0, loaded.Value("loudest"));
    EXPECT_EQ(8.0, loaded.Value("double_gain"));
    // The text carries the unit that the gain element declares.
    EXPECT_EQ("4.0 dB", loaded.Text("gain_text"));
    EXPECT_EQ(12.0, loaded.CurveAt("ramp", 3.0));
    // mode still holds 0 here, so the sum is 4 + 0.
    EXPECT_EQ(4.0, loaded.Value("plane_at")); // gain + mode
    // A PARAM_LINK runs one way. mirror can be moved on its own while gain stays at 4, and loudest
    // becomes max(4, 7) = 7.
    loaded.Set("mirror", 7.0);
    EXPECT_EQ(7.0, loaded.Value("loudest"));

    loaded.Set("mode", 2.0);
    EXPECT_EQ(8.0, loaded.Value("ramp_at")); // ramp(2) = 2 * gain
    // plane_at takes gain as x and mode as y, so the new mode gives 4 + 2.
    EXPECT_EQ(6.0, loaded.Value("plane_at"));

    // A PARAM_CONNECTION runs both ways, so each side is written once and the other side is read.
    loaded.Set("left", 1.0);
    EXPECT_EQ(1.0, loaded.Value("right"));
    loaded.Set("right", 0.25);
    EXPECT_EQ(0.25, loaded.Value("left"));

    loaded.Set("glide", 6.0); // disabled: written through at once
    EXPECT_EQ(6.0, loaded.Value("target"));

    loaded.Find<ICaptureString>("title")->SetValue("Low band");
    EXPECT_EQ("Low band", loaded.Text("copy"));
    // The new title reaches joined twice, once directly and once through copy, with the separator
    // between the two.
    EXPECT_EQ("Low band / Low band", loaded.Text("joined"));

    // Both inputs of the sum are linked to this one curve: 0.75 + 0.75 = 1.5. These fractions are
    // exact in binary, so plain equality is enough.
    loaded.Find<ICaptureCurve>("shape")->SetValue(Math::CConstantFunction(0.75));
    EXPECT_EQ(0.75, loaded.CurveAt("shape_copy", 1.0));
    EXPECT_EQ(1.5, loaded.CurveAt("shape_sum", 1.0));
    loaded.Find<ICaptureSurface>("field")->SetValue(Math::CConstantBinaryFunction(0.125));
    EXPECT_EQ(0.125, loaded.SurfaceAt("field_copy", 0.0, 1.0));

    // A new item links inside itself and to the model; the FOREACH follows with its own items.
    loaded.Set("bands.count", 3.0);
    // The FOREACH declares no count of its own and takes that of bands.
    EXPECT_EQ(3.0, loaded.Value("rows.count"));
    loaded.Set("bands[2].gain", 5.0);
    EXPECT_EQ(5.0, loaded.Value("bands[2].shown"));
    // In the template $bands_row$ stands for the item of bands with the same index as the row, so
    // rows[2] echoes bands[2].
    EXPECT_EQ(5.0, loaded.Value("rows[2].echo"));
    // Each item has its own params: a write to item 2 leaves item 1 at its default of 1.
    EXPECT_EQ(1.0, loaded.Value("bands[1].shown"));
    // gain was set to 4 before this item existed, so the link must pass on the current value when
    // the item is made, not wait for the next change.
    EXPECT_EQ(4.0, loaded.Value("bands[2].master"));
    EXPECT_EQ("Low band", loaded.Text("rows[2].label"));
    loaded.Set("gain", 3.0);
    for (const char* id : {"bands[0].master", "bands[1].master", "bands[2].master"})
        EXPECT_EQ(3.0, loaded.Value(id)) << id;
    // Shrinking takes the items from the end, with their sub-objects and the matching rows.
    loaded.Set("bands.count", 1.0);
    for (const char* id : {"bands[1].gain", "bands[2].shown", "rows[1].label", "rows[2].echo"})
        EXPECT_EQ(nullptr, loaded.model.GetObjects().Find(id)) << id;
    // gain changes from 3 to 4 after items went away, so its remaining links have to work without
    // the removed targets.
    loaded.Set("gain", 4.0);
    EXPECT_EQ(4.0, loaded.Value("bands[0].master"));

    // The timer fires its event on every tick; the trigger runs the script action while mode > 1.
    loaded.timers.Tick();
    // With a duration of 0 the animated link has reached gain's value by the first tick.
    EXPECT_EQ(4.0, loaded.Value("smooth"));
    // mode is still 2 from above, and 2 > 1 lets the script run once.
    EXPECT_EQ((Journal{"Bump();"}), loaded.journal);
    // The comparison is strict: at exactly 1 the tick adds nothing to the journal.
    loaded.Set("mode", 1.0);
    loaded.timers.Tick();
    EXPECT_EQ((Journal{"Bump();"}), loaded.journal);
    // The condition is evaluated again for each event, so raising mode lets the next tick run the
    // script a second time.
    loaded.Set("mode", 2.0);
    loaded.timers.Tick();
    EXPECT_EQ((Journal{"Bump();", "Bump();"}), loaded.journal);
}

// Saves one model, destroys it, and restores the text into a second one, so nothing can come over
// except through the text.
TEST_F(ModelAcceptanceTest, ThePersistentObjectsComeBackByteExactInAFreshlyBuiltModel)
{
    std::string saved;
    {
        CLoadedModel first(folder);
        ASSERT_TRUE(first.Load(true));
        // 1/3 has no finite form in binary or decimal. The 20 digits expected below are enough to
        // read back the same double.
        first.Set("gain", 1.0 / 3.0);
        first.Set("mode", 2.0);
        // These characters have a meaning in XML, so they must be escaped on writing and restored
        // on reading.
        first.Find<ICaptureString>("title")->SetValue("a <b> & \"c\"");
        first.Find<ICaptureCurve>("shape")->SetValue(Math::CConstantFunction(0.1));
        first.Find<ICaptureSurface>("field")->SetValue(Math::CConstantBinaryFunction(0.7));
        // The count has to grow first: bands[2].gain does not exist while there are two items.
        first.Set("bands.count", 3.0);
        first.Set("bands[2].gain", 5.0);
        saved = first.SavedState();
    }
    // A group stores its members by alias where there is one, so gain appears inside bundle as
    // level.
    for (const char* expected : {"name=\"gain\" value=\"0.33333333333333331483\"", "name=\"mode\" value=\"2\"",
                                 "name=\"title\" value=\"a &lt;b&gt; &amp; &quot;c&quot;\"", "name=\"bundle\"",
                                 "name=\"slot\"", "name=\"level\"", "name=\"mirror\"",
                                 "name=\"bands.count\" value=\"3\"", "name=\"bands[2].gain\" value=\"5\""})
        EXPECT_NE(std::string::npos, saved.find(expected)) << expected << "\n" << saved;
    EXPECT_EQ(std::string::npos, saved.find("name=\"copy\"")) << saved;

    CLoadedModel second(folder);
    ASSERT_TRUE(second.Load(true));
    // The new model starts at the document's default, which shows that the later 1/3 comes from
    // the saved text.
    EXPECT_EQ(2.0, second.Value("gain"));
    // Drops the build messages, so the check for zero records covers the restore alone.
    second.log.Clear();
    ASSERT_TRUE(second.RestoreSaved(saved));
    EXPECT_EQ(0, second.log.GetRecordCount());
    EXPECT_EQ(1.0 / 3.0, second.Value("gain"));
    EXPECT_EQ(1.0 / 3.0, second.Value("mirror")); // the link followed the restored value
    EXPECT_EQ(2.0, second.Value("mode"));
    EXPECT_EQ("a <b> & \"c\"", second.Text("title"));
    EXPECT_EQ("a <b> & \"c\"", second.Text("copy"));
    EXPECT_EQ(0.1, second.CurveAt("shape", 5.0));
    EXPECT_EQ(0.1, second.CurveAt("shape_copy", 5.0));
    EXPECT_EQ(0.7, second.SurfaceAt("field", 5.0, 6.0));
    EXPECT_EQ(3.0, second.Value("bands.count")); // counts go first, so the item's value has its object
    EXPECT_EQ(5.0, second.Value("bands[2].gain"));
    EXPECT_EQ(5.0, second.Value("bands[2].shown"));
    EXPECT_EQ(5.0, second.Value("rows[2].echo"));
    EXPECT_EQ(1.0, second.Value("bands[1].gain"));
    // Saving the restored model must give the same text again, including order and number format.
    EXPECT_EQ(saved, second.SavedState());
}

// Edits the count in a saved text and restores it. The document allows 1 to 4 items.
TEST_F(ModelAcceptanceTest, AStoredCountOutsideTheCollectionRangeIsClampedToIt)
{
    std::string saved;
    {
        CLoadedModel first(folder);
        ASSERT_TRUE(first.Load(true));
        saved = first.SavedState();
    }
    // The edit depends on this exact form of the entry. The assertion below stops the test if the
    // writer changes it.
    const std::string stored = "name=\"bands.count\" value=\"2\"";
    const size_t at = saved.find(stored);
    ASSERT_NE(std::string::npos, at) << saved;
    // 99 ends at max_count 4 and -3 at min_count 1. Both pairs need the same types, or the list
    // has no common element type.
    for (auto [count, items] : {std::pair{"99", 4.0}, std::pair{"-3", 1.0}}) {
        std::string edited = saved;
        // Each pass edits a new copy of the saved text, so the position found once stays right.
        edited.replace(at, stored.size(), std::string("name=\"bands.count\" value=\"") + count + "\"");
        CLoadedModel second(folder);
        ASSERT_TRUE(second.Load(true));
        ASSERT_TRUE(second.RestoreSaved(edited)) << count;
        EXPECT_EQ(items, second.Value("bands.count")) << count;
        // With four items index 3 is the last one, so bands[3] exists for the upper case alone and
        // bands[4] in neither.
        EXPECT_EQ(items == 4.0, second.model.GetObjects().Find("bands[3].gain") != nullptr) << count;
        EXPECT_EQ(nullptr, second.model.GetObjects().Find("bands[4].gain")) << count;
    }
}

// The document declares no objects, so the ids checked here are those a model has without being
// asked.
TEST_F(ModelAcceptanceTest, ParsingAgainIntoTheSameModelReplacesTheAliveFlagWithItsSubObjects)
{
    CoreUtilities::CMemMessageLog log;
    // Parser and model are shared by both passes, while the factory is new in each.
    CSkinParser parser(&log);
    CSkinModel model(nullptr, nullptr, &log);
    for (int pass = 0; pass < 2; ++pass) {
        log.Clear();
        CSkinModelFactory factory(&log, &parser, &model);
        EXPECT_TRUE(factory.ParseModelBuffer("<MODEL id='m'/>", false)) << pass;
        for (int32_t i = 0; i < log.GetRecordCount(); ++i)
            EXPECT_NE(Core::IMessageLog::Error, log.GetRecord(i).level)
                << pass << ": " << log.GetRecord(i).text.c_str();
        for (const char* id : {"alive", "alive.info", "alive.min", "alive.capturing", "alive.value_changed"})
            EXPECT_NE(nullptr, model.GetObjects().Find(id)) << pass << ": " << id;
        // Looked up again in each pass, as a pointer from the first pass would refer to the flag
        // that the second parse replaced.
        auto* alive = Runtime::GetDynamicInterface<ICaptureParam>(model.GetObjects().Find("alive"));
        ASSERT_NE(nullptr, alive);
        EXPECT_EQ(1.0, alive->GetValue());
        // The new flag drives the model, and its sub-objects describe it.
        alive->SetValue(0.0);
        // The flag is the model's on/off switch. It is set back to 1 before the pass ends.
        EXPECT_FALSE(model.IsEnabled());
        alive->SetValue(1.0);
        EXPECT_TRUE(model.IsEnabled());
        auto* max = Runtime::GetDynamicInterface<IConstCaptureParam>(model.GetObjects().Find("alive.max"));
        ASSERT_NE(nullptr, max);
        EXPECT_EQ(1.0, max->GetValue());
    }
    model.Clear();
}

} // namespace
