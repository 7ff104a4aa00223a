/*
 * Runs small skin documents through the factory's pre-parse pass and checks which ids end up in
 * the model's required set. A document body goes through PreParse, which wraps it in a MODEL
 * element; Required then asks the model about one id, and the log supplies the messages to
 * compare. Two parameterized suites carry tables of accepted and failing documents, while single
 * tests cover replayed collection content, replay bounds and a parse that runs its own pre-parse
 * first. Tests that run several passes in one body clear the log in between, because messages
 * accumulate.
 */
#include "Common/Pellit/SkinEngine/SkinModelFactory.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Pellit/Runtime/DynamicObject.h"
#include "Common/Pellit/SkinEngine/SkinModelFactoryFixture.h"

using namespace Pellit;
using namespace Pellit::AppEngine;

namespace {

// The factory, model, log and Messages used below come from the base fixture. GoogleTest builds a
// new fixture object for each test, so required ids from one test cannot leak into another.
class PreParseTest : public ZMTest::SkinModelFactoryFixture
{
public:
    PreParseTest() : TSkinModelFactoryFixture(Services{.timers = false}) {}

    bool PreParse(const std::string& content)
    {
        // The id 'm' given here is what the model's name is later compared with. The concatenated
        // string is a temporary that lives until the call returns, so the pointer from c_str must
        // not be needed after that.
        return factory.PreParseModelBuffer(("<MODEL id='m'>" + content + "</MODEL>").c_str());
    }
    // Takes full dotted ids as well as plain ones, and an indexed id can be answered by a wildcard
    // entry: 'bands[3].gain' counts as required once 'bands[*].gain' is.
    bool Required(const char* id) { return model.GetRequiredSet().IsExposed(id); }
};

struct RequiredCase
{
    // Becomes the suffix of the generated test name, so it must be unique in the table and use
    // only letters, digits and underscores.
    const char* name;
    const char* content;
    std::vector<const char*> required;
    // Ids that appear in or near the content but must stay out of the set, such as an element's
    // own id when only its source is referenced.
    std::vector<const char*> notRequired;
};

class PreParseRequiredTest : public PreParseTest, public ::testing::WithParamInterface<RequiredCase>
{};

TEST_P(PreParseRequiredTest, ThePassRequiresExactlyTheIdsTheElementRefersTo)
{
    // Stops the test at a failed pass, since the set would then say nothing about the references.
    ASSERT_TRUE(PreParse(GetParam().content));
    for (const char* id : GetParam().required)
        EXPECT_TRUE(Required(id)) << id;
    for (const char* id : GetParam().notRequired)
        EXPECT_FALSE(Required(id)) << id;
    // A reference to an id that no element declares is not an error here: most rows name targets
    // such as 't' that their content never defines.
    EXPECT_TRUE(Messages(Core::IMessageLog::Error).empty());
    // Nothing is created in this pass.
    std::unique_ptr<Containers::IConstValueIterator<const char*>> ids(model.GetObjects().GetIdsIterator());
    // The iterator has to be positioned with First before IsDone is asked; being done at once
    // means that the object map is empty.
    ids->First();
    EXPECT_TRUE(ids->IsDone());
}

// Each row isolates one rule. For instance from='a.b' requires both 'a' and 'a.b' but not 'b',
// since the owner must exist for its sub-object to be reached, and the list 'n1;;n2' yields two
// ids because the empty entry is dropped. Flags count only as the exact word 'true', so 'TRUE',
// 'True' and 'yes' leave an object unrequired. Collection items are written with the index '[*]',
// as their number is not known in this pass.
INSTANTIATE_TEST_SUITE_P(
    Elements, PreParseRequiredTest,
    ::testing::Values(
        RequiredCase{"ObjectFlagsAreExactWords",
                     "<PARAM id='p' persistent='true'/><CURVE id='c' exposed='true'/><STRING id='s'/>"
                     "<SURFACE id='u' persistent='TRUE'/><PROPERTY id='q' exposed='yes'/>",
                     {"p", "c"},
                     {"s", "u", "q"}},
        RequiredCase{"LinksRequireBothEnds",
                     "<PARAM_LINK from='a.b' to='t'/><STRING_LINK from='s1' to='s2'/>"
                     "<PARAM_CONNECTION id1='c1' id2='c2'/>",
                     {"a", "a.b", "t", "s1", "s2", "c1", "c2"},
                     {"b"}},
        RequiredCase{"MultiLinksRequireEveryListEntry",
                     "<PARAM_MULTI_LINK from='m1;m2' to='n1;;n2'/>",
                     {"m1", "m2", "n1", "n2"},
                     {"m1;m2"}},
        RequiredCase{"OnlyAnUnquotedOpenUrlArgumentIsAnId",
                     "<FUNCTION_INVOKE_ACTION id='f1' function='OpenUrl' arg_url=\"'http://x'\"/>"
                     "<FUNCTION_INVOKE_ACTION id='f2' function='OpenUrl' arg_url=\"'half\"/>"
                     "<FUNCTION_INVOKE_ACTION id='f3' function='OpenUrl' arg_url='site'/>"
                     "<FUNCTION_INVOKE_ACTION id='f4' function='openurl' arg_url='other'/>",
                     {"'half", "site"},
                     {"'http://x'", "http://x", "other", "f1", "f3"}},
        RequiredCase{"SourcesOfDerivedObjects",
                     "<PARAM_ANIMATOR id='an' param_id='p1'/><CURVE_FROM_PARAM_OVER_TIME id='h' param_id='p2'/>"
                     "<SURFACE_FROM_CURVE_OVER_TIME id='w' curve_id='c1' persistent='true'/>"
                     "<CURVE_VALUE_PARAM id='v' curve_id='c2' x_param_id='x1'/>"
                     "<SURFACE_VALUE_PARAM id='sv' surface_id='s1' x_param_id='x2' y_param_id='y2'/>",
                     {"p1", "p2", "c1", "w", "c2", "x1", "s1", "x2", "y2"},
                     {"an", "h", "v", "sv"}},
        RequiredCase{"IdListsOfPersistentAndExposedObjects",
                     "<PERSISTENT_PARAMS param_ids='a;b' object_ids='c'/><PERSISTENT_OBJECTS object_ids='d'/>"
                     "<EXPOSED_OBJECTS object_ids='e.f'/>",
                     {"a", "b", "c", "d", "e", "e.f"},
                     {}},
        RequiredCase{"FormulasRequireTheParamsCurvesAndSurfacesTheyName",
                     "<FORMULA_PARAM id='fp' formula='gain * 2 + shape(level)'/>"
                     "<FORMULA_CURVE id='fc' formula='x * slope'/>"
                     "<FORMULA_SURFACE id='fs' formula='field(x, y) + bias' exposed='true'/>",
                     {"gain", "shape", "level", "slope", "field", "bias", "fs"},
                     {"fp", "fc", "x", "y"}},
        RequiredCase{"ScriptsTriggersAndGroupsRequireWhatTheyName",
                     "<ACTION type='Script' id='run' requires='r1;r2'/><SCRIPT src='a.as' requires='r3'/>"
                     "<ACTION_TRIGGER action_id='act' event_ids='e1;e2' event_id='e3' condition_formula='armed > 0'"
                     " requires='r4'/>"
                     "<GROUP id='g' object_ids='m1;m2' persistent='true'/>",
                     {"r1", "r2", "r3", "r4", "act", "e1", "e2", "e3", "armed", "m1", "m2", "g"},
                     {"run"}},
        RequiredCase{"ACollectionMarkedPersistentRequiresItsCount",
                     "<COLLECTION id='bands' persistent='true'/><COLLECTION id='rows' exposed='True'/>",
                     {"bands", "bands.count"},
                     {"rows", "rows.count"}},
        RequiredCase{"CollectionContentRequiresIdsUnderTheWildcardItem",
                     "<COLLECTION id='bands'><PARAM_LINK from='$item_id$.gain' to='master'/></COLLECTION>",
                     {"bands", "bands[*]", "bands[*].gain", "bands[3].gain", "master"},
                     {"bands.gain", "bands[3].mute"}},
        RequiredCase{"AForEachNamesEachSourceItem",
                     "<FOREACH id='rows' collection_id='a;b'>"
                     "<PARAM_LINK from='$item_id$.x' to='$a_item_id$.y'/><STRING_LINK from='$b_item_id$.z' to='t'/>"
                     "</FOREACH>",
                     {"rows[*].x", "a[*].y", "b[*].z", "rows", "a", "b"},
                     {"rows.x", "a.y"}},
        RequiredCase{"ANamedItemAndANestedCollection",
                     "<COLLECTION id='outer' item_name='o'>"
                     "<COLLECTION id='$o$.inner' item_name='i'><PARAM_LINK from='$i$.v' to='$o$.w'/></COLLECTION>"
                     "</COLLECTION>",
                     {"outer[*].inner[*].v", "outer[*].w", "outer[*].inner"},
                     {"$i$.v", "$o$.w", "item_id"}}),
    [](const ::testing::TestParamInfo<RequiredCase>& info) { return std::string(info.param.name); });

// The formula is met while the content is recorded and again when it is replayed; comparing the
// whole error list catches a second report.
TEST_F(PreParseTest, RecordedContentIsReplayedOnceThroughThePassHandlers)
{
    // The replay goes through the pass's handlers: a bad formula inside the content fails the pass once.
    EXPECT_FALSE(PreParse("<COLLECTION id='c'><FORMULA_PARAM id='$item_id$.f' formula='1 +'/></COLLECTION>"));
    // The id in the message already has '$item_id$' replaced by 'c[*]', which shows that the error
    // comes from the replay and not from the recorded text.
    EXPECT_EQ(std::vector<std::string>{"c[*].f: cannot create object (invalid formula)"},
              Messages(Core::IMessageLog::Error));
}

TEST_F(PreParseTest, MissingLinkEndsAreReportedWithoutFailingThePass)
{
    ASSERT_TRUE(PreParse("<PARAM_LINK from='a'/><CURVE_MULTI_LINK to='b'/><PARAM_CONNECTION id2='c'/>"));
    EXPECT_EQ((std::vector<std::string>{"PARAM_LINK: invalid link, missing to attribute.",
                                        "CURVE_MULTI_LINK: invalid link, missing from attribute.",
                                        "PARAM_CONNECTION: invalid connection, missing id1 attribute."}),
              Messages(Core::IMessageLog::Error));
    // A plain link with one end missing requires neither end, so the 'from' that was present is
    // dropped too.
    EXPECT_FALSE(Required("a"));
    EXPECT_TRUE(Required("b")); // a multi link requires what it has
    EXPECT_FALSE(Required("c"));
}

struct FailureCase
{
    const char* content;
    // The first error expected, word for word; the fatal error that follows is the same for all
    // rows and is added by the test.
    const char* error;
};

class PreParseFailureTest : public PreParseTest, public ::testing::WithParamInterface<FailureCase>
{};

TEST_P(PreParseFailureTest, AFailedPreParseSkipsTheParse)
{
    // The valid PARAM after the failing element gives the document something that could be parsed
    // if the failure did not stop the work.
    const std::string document = std::string("<MODEL>") + GetParam().content + "<PARAM id='p'/></MODEL>";
    // With true as second argument the factory does the pre-parse itself before parsing, so a
    // single call covers both passes.
    EXPECT_FALSE(factory.ParseModelBuffer(document.c_str(), true));
    EXPECT_EQ((std::vector<std::string>{GetParam().error, "Fatal error: model parsing failed"}),
              Messages(Core::IMessageLog::Error));
    // The parse proper announces itself with this info line, so its absence shows that the second
    // pass did not start.
    for (const std::string& info : Messages(Core::IMessageLog::Info))
        EXPECT_NE("Parsing the model...", info);
    EXPECT_FALSE(factory.IsPreParsed());
}

// The text before the colon varies with what is known: the object's id for formulas, the tag for
// an ACTION_TRIGGER, which has no id here, and the type for an ACTION. An ACTION without a type
// therefore gives a message that starts with the colon.
INSTANTIATE_TEST_SUITE_P(
    Failures, PreParseFailureTest,
    ::testing::Values(FailureCase{"<FORMULA_PARAM id='f' formula='2 +'/>", "f: cannot create object (invalid formula)"},
                      FailureCase{"<FORMULA_CURVE id='c'/>", "c: cannot create object (invalid formula)"},
                      FailureCase{"<FORMULA_SURFACE id='s' formula='x y'/>",
                                  "s: cannot create object (invalid formula)"},
                      FailureCase{"<ACTION_TRIGGER action_id='a' condition_formula='(('/>",
                                  "ACTION_TRIGGER: cannot create object (invalid formula)"},
                      FailureCase{"<ACTION type='Bogus' id='b'/>", "Bogus: unkown action type"},
                      FailureCase{"<ACTION id='b'/>", ": unkown action type"}));

TEST_F(PreParseTest, AFormulaWithoutIdIsNotCompiled)
{
    // The formula '((' is one that fails when compiled, as the failure table shows, so a clean
    // pass means it was not looked at. A missing id and an empty one are treated alike.
    EXPECT_TRUE(PreParse("<FORMULA_PARAM formula='(('/><FORMULA_CURVE id='' formula='(('/>"));
    EXPECT_TRUE(Messages(Core::IMessageLog::Error).empty());
}

TEST_F(PreParseTest, ATimerIsAnUnknownTagInThisPassAndTheModelIsNamed)
{
    EXPECT_TRUE(PreParse("<TIMER id='t'><PARAM id='p' exposed='true'/></TIMER>"));
    const auto infos = Messages(Core::IMessageLog::Info);
    // Guards the indexing below, and also pins that the skipped TIMER adds one info line and its
    // PARAM child none.
    ASSERT_EQ(2u, infos.size());
    EXPECT_EQ("Pre-Parsing the model...", infos[0]);
    EXPECT_NE(std::string::npos, infos[1].find("Skipping 'TIMER': unknown tag")) << infos[1];
    EXPECT_TRUE(Required("p")); // the children still count
    EXPECT_FALSE(Required("t"));
    EXPECT_STREQ("m", model.GetName());
    EXPECT_TRUE(factory.IsPreParsed());
}

TEST_F(PreParseTest, ASelfPreParsingParseCreatesOnlyReferencedObjects)
{
    // The link from 'used' to itself is the only reference in the document, so it alone decides
    // which of the two strings is created.
    EXPECT_TRUE(factory.ParseModelBuffer("<MODEL><STRING id='used'/><STRING id='unused'/>"
                                         "<STRING_LINK from='used' to='used'/></MODEL>",
                                         true));
    EXPECT_NE(nullptr, model.GetObjects().Find("used"));
    EXPECT_EQ(nullptr, model.GetObjects().Find("unused"));
    EXPECT_EQ(nullptr, model.GetObjects().Find("used.length")); // sub-objects only when referenced
    model.Clear();
}

TEST_F(PreParseTest, AnUnclosedCollectionLeavesNothingBehindForTheNextPass)
{
    // The collection is still being recorded when the closing MODEL tag fails to match, so the
    // pass ends with a recording open.
    EXPECT_FALSE(PreParse("<COLLECTION id='c'><PARAM id='p' persistent='true'/>"));
    log.Clear();
    // If that recording survived, this PARAM would be captured instead of handled, and 'q' would
    // not become required.
    EXPECT_TRUE(PreParse("<PARAM id='q' persistent='true'/>"));
    EXPECT_TRUE(Required("q"));
    EXPECT_TRUE(Messages(Core::IMessageLog::Error).empty());
}

TEST_F(PreParseTest, ReplaysOfNestedCollectionsAreBounded)
{
    // Wraps the inner text in collections c0, c1 and so on, with c0 outermost; nested(2, X) gives
    // c0 around c1 around X.
    const auto nested = [](int levels, const std::string& inner) {
        std::string text;
        for (int i = 0; i < levels; ++i)
            text += "<COLLECTION id='c" + std::to_string(i) + "'>";
        text += inner;
        for (int i = 0; i < levels; ++i)
            text += "</COLLECTION>";
        return text;
    };
    // One item name for every level: the outermost replay fills it in first.
    EXPECT_TRUE(PreParse(nested(20, "<PARAM_LINK from='deep' to='$item_id$.v'/>")));
    // All twenty levels use the default name 'item_id', so the replay of c0 replaces the
    // placeholder with 'c0[*]' and the inner levels find nothing left to fill in.
    EXPECT_TRUE(Required("c0[*].v"));
    EXPECT_FALSE(Required("c19[*].v"));

    log.Clear();
    // 300 levels exceed the 256 allowed although the content is empty, so depth alone triggers
    // this stop.
    EXPECT_FALSE(PreParse(nested(300, "")));
    const std::string message =
        "COLLECTION: content replay stopped: more than 200000 elements, 1000000 attribute values or 256 nested levels";
    EXPECT_EQ(std::vector<std::string>{message}, Messages(Core::IMessageLog::Error));

    // Each level replays what it holds, so wide content under a few levels adds up.
    log.Clear();
    // 50000 elements per level reach the bound of 200000 after four replays, so six levels go over
    // it while the depth stays far below 256.
    std::string wide;
    for (int i = 0; i < 50000; ++i)
        wide += "<PARAM id='p'/>";
    EXPECT_FALSE(PreParse(nested(6, wide)));
    EXPECT_EQ(std::vector<std::string>{message}, Messages(Core::IMessageLog::Error));

    log.Clear();
    EXPECT_TRUE(PreParse(nested(2, "<PARAM id='q' exposed='true'/>"))); // each pass has its own bound
}

} // namespace
