/*
 * Feeds documents to CSkinParser and compares the elements that reach the handlers, together with
 * the log, with expected lists. Trace registers recording handlers for a few element names; the
 * fixture ties one log, one parser and one Trace together, and Check runs a table row through
 * them. Later tests add their own handlers for recording, text preprocessing and saved state, or
 * write real files to a temporary folder for includes. The last part covers the stored template
 * and definition maps and the size bounds on substitution. One parser often serves several
 * documents in a test, so the results also depend on what a new parse resets and what it keeps.
 */
#include "Common/Pellit/CoreUtilities/MemMessageLog.h"
#include "Common/Pellit/Serialization/MemDataObject.h"
#include "Common/Pellit/SkinEngine/SkinParser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Pellit;
using namespace Pellit::AppEngine;

namespace {

using Lines = std::vector<std::string>;
using Attributes = const Containers::IConstNamedAttributes&;

// Records "name(a=1,b=2)" per open (attributes sorted) and "/name" per close of the elements it handles,
// under the name the dispatch reached; `written` keeps the name the parser reports for each open.
class Trace
{
public:
    // Each handler holds a reference to this Trace, so the Trace must be alive during any parse
    // that can reach them. Elements outside the given names get no handler here and show up in the
    // log as unknown tags instead.
    Trace(CSkinParser& parser, std::initializer_list<const char*> names) : parser(parser)
    {
        for (const char* name : names) {
            parser.RegisterOpenHandler(name, new Open(*this, name));
            parser.RegisterCloseHandler(name, new Close(*this, name));
        }
    }

    Lines lines;
    // Filled on opens only, so its entries do not line up with those of lines. Check leaves it
    // alone; tests that read it clear it first.
    Lines written;

private:
    struct Open : OpenHandler
    {
        Open(Trace& trace, const char* name) : trace(trace), name(name) {}
        bool Execute(Attributes attributes) override
        {
            Lines pairs;
            std::unique_ptr<Containers::IConstValueIterator<const char*>> names(attributes.GetNames());
            for (names->First(); !names->IsDone(); names->Next())
                pairs.push_back(std::string(names->GetValue()) + "=" + attributes.GetValue(names->GetValue()));
            // Makes the line independent of the order in which the iterator yields names, so b='x'
            // a='1' is recorded as 'a=1,b=x'.
            std::sort(pairs.begin(), pairs.end());
            std::string line = name + "(";
            for (size_t i = 0; i < pairs.size(); ++i)
                line += (i > 0 ? "," : "") + pairs[i];
            trace.lines.push_back(line + ")");
            // Asked during the open, while the parser's current element is the one being
            // dispatched. For an alias this differs from the registered name: B based on E is
            // recorded as 'E' in lines and as 'B' here.
            trace.written.push_back(trace.parser.GetCurrentElementName());
            return true;
        }
        Trace& trace;
        std::string name;
    };
    struct Close : CloseHandler
    {
        Close(Trace& trace, const char* name) : trace(trace), name(name) {}
        bool Execute() override
        {
            trace.lines.push_back("/" + name);
            return true;
        }
        Trace& trace;
        std::string name;
    };
    CSkinParser& parser;
};

// One document with everything it should produce. The lists are compared whole and in order, so an
// extra or repeated entry fails a row just as a missing one does.
struct Case
{
    const char* document;
    // The return value of ParseBuffer. It is independent of the messages being empty: rows with
    // warnings or infos, and even some with errors, still expect true.
    bool result;
    Lines trace;
    Lines messages;
};

class PreprocessorTest : public ::testing::Test
{
protected:
    Lines Messages() const
    {
        // Puts the level name before each text, as in 'Info: Skipping 'B': unknown tag', so a
        // message logged at the wrong level also fails the comparison.
        Lines out;
        for (int32_t i = 0; i < log.GetRecordCount(); ++i)
            out.push_back(std::string(CoreUtilities::CMemMessageLog::GetLevelName(log.GetRecord(i).level)) + ": " +
                          log.GetRecord(i).text.c_str());
        return out;
    }

    // The trace of one document: element names come from the document, so a trace line names the
    // element as the author wrote it.
    void Check(const Case& c)
    {
        // Only the log and the trace are emptied; the parser is kept. Many rows define a template
        // 'T' or an alias 'B' anew, so they also rely on each parse starting without the
        // definitions of the previous document.
        log.Clear();
        trace.lines.clear();
        EXPECT_EQ(parser.ParseBuffer(c.document), c.result) << c.document;
        EXPECT_EQ(Names(), c.trace) << c.document;
        EXPECT_EQ(Messages(), c.messages) << c.document;
    }

    // Trace lines with the attribute lists, the element named by the dispatch (not the document).
    Lines Names() const { return trace.lines; }

    // Members are built in declaration order: the parser takes the log's address and the trace
    // registers its handlers with the parser, so this order has to stay.
    CoreUtilities::CMemMessageLog log;
    CSkinParser parser{&log};
    Trace trace{parser, {"R", "E", "F"}};
};

} // namespace

// An alias reaches the handler of its base with base_type left among the attributes, which is why
// that value appears in the expected lines. For a chain the element nearest the use wins: C based
// on B based on E arrives as E with base_type=B.
TEST_F(PreprocessorTest, DefinesMakeAliasesWithPresetsThatChainAndGoWithUndefine)
{
    const Case cases[] = {
        // Presets fill what the element lacks; its own values win; the close goes to the base too.
        {"<R><DEFINE><B base_type='E' a='1' b='2'/></DEFINE><B b='x'/></R>",
         true,
         {"R()", "E(a=1,b=x,base_type=E)", "/E", "/R"},
         {}},
        // Definitions chain through another alias.
        {"<R><DEFINE><B base_type='E' a='1'/><C base_type='B' c='3'/></DEFINE><C/></R>",
         true,
         {"R()", "E(a=1,base_type=B,c=3)", "/E", "/R"},
         {}},
        {"<R><DEFINE><B base_type='E' a='1'/><B base_type='E' a='2'/></DEFINE><B/></R>",
         true,
         {"R()", "E(a=2,base_type=E)", "/E", "/R"},
         {"Warning: B: this element has already been defined. The new definition overrides the previous one."}},
        {"<R><DEFINE><B a='1'/><C base_type='C'/></DEFINE><B/></R>",
         true,
         {"R()", "/R"},
         {"Error: B: invalid definition, the mandatory 'base_type' attribute is not defined",
          "Error: C: base_type cannot be the same as the defined element name.", "Info: Skipping 'B': unknown tag"}},
        // A refused definition's close reaches no handler, and a nested DEFINE does not end the mode.
        {"<R><DEFINE><E base_type='F'/><DEFINE/><B base_type='E'/></DEFINE><B/></R>",
         false,
         {"R()", "E(base_type=E)", "/E", "/R"},
         {"Error: E: you cannot redefine reserved elements. Please choose another name for your definition",
          "Error: DEFINE: you cannot redefine reserved elements. Please choose another name for your definition"}},
        {"<R><DEFINE><B base_type='E'/></DEFINE><UNDEFINE><B/><NEVER/></UNDEFINE><B/></R>",
         true,
         {"R()", "/R"},
         {"Info: Skipping 'B': unknown tag"}},
        // A chain that loops back is refused, and its element's close stays balanced.
        {"<R><DEFINE><A base_type='B'/><B base_type='A'/></DEFINE><A/><E/></R>",
         false,
         {"R()", "E()", "/E", "/R"},
         {"Error: A: invalid definition, its base_type chain does not end"}},
    };
    for (const Case& c : cases)
        Check(c);
    // Handlers name an alias as the author wrote it.
    trace.written.clear();
    // The parse gives R and B in written although the handler that ran for the second element is
    // the one registered for E.
    parser.ParseBuffer("<R><DEFINE><B base_type='E'/></DEFINE><B/></R>");
    EXPECT_EQ(trace.written, (Lines{"R", "B"}));
}

// Formula results are written as text: 6/2 becomes '3', 7/2 becomes '3.5', and 0.1 shows twenty
// decimals of the nearest double. Sums beyond 32 bits do not wrap, and 1/0 gives 'inf'. A variable
// without a value is defined and empty, whereas one whose formula fails is not defined, so its
// '$f$' stays in the text as written.
TEST_F(PreprocessorTest, VariablesStoreValuesAndFormulaResultsAndLocalOnesDieWithTheirParent)
{
    const Case cases[] = {
        {"<R><VARIABLE id='a' formula='7/2'/><VARIABLE id='b' formula='6/2'/><VARIABLE id='c' formula='0.1'/>"
         "<VARIABLE id='d' value='x$a$'/><VARIABLE id='e'/><VARIABLE id='f' formula='3e9'/>"
         "<E v='$a$|$b$|$c$|$d$|$e$|$f$'/></R>",
         false,
         {"R()", "E(v=3.5|3|0.10000000000000000555|x3.5||$f$)", "/E", "/R"},
         {"Error: f:'3e9' is an invalid formula."}},
        {"<R><VARIABLE id='big' formula='2147483647+1'/><VARIABLE id='n' formula='-2147483647-1'/>"
         "<VARIABLE id='inf' formula='1/0'/><E v='$big$ $n$ $inf$'/></R>",
         true,
         {"R()", "E(v=2147483648 -2147483648 inf)", "/E", "/R"},
         {}},
        {"<R><VARIABLE id='a' value='1'/><VARIABLE id='a' value='2'/><VARIABLE id='a' value='3' override='true'/>"
         "<E v='$a$'/><VARIABLE value='1'/></R>",
         false,
         {"R()", "E(v=3)", "/E", "/R"},
         {"Warning: a variable already in use. New definition will overwrite previous one.",
          "Error: mandatory id for VARIABLE attribute empty or missing"}},
        {"<R><F><LOCAL_VARIABLE id='l' value='1'/><E v='$l$'/></F><E v='$l$'/></R>",
         true,
         {"R()", "F()", "E(v=1)", "/E", "/F", "E(v=$l$)", "/E", "/R"},
         {}},
        // A LOCAL_VARIABLE over an existing name replaces it for good.
        {"<R><VARIABLE id='g' value='1'/><F><LOCAL_VARIABLE id='g' value='2'/></F><E v='$g$'/></R>",
         true,
         {"R()", "F()", "/F", "E(v=2)", "/E", "/R"},
         {"Warning: g variable already in use. New definition will overwrite previous one."}},
    };
    for (const Case& c : cases)
        Check(c);
}

// The attributes of TEMPLATE are the defaults and those of the instance override them; a name that
// neither gives, such as '$q$' in the first instance, stays literal. When an id is defined twice
// the first definition stands: in the row with the empty 'T' followed by one holding an E, the
// instance yields nothing.
TEST_F(PreprocessorTest, TemplatesReplayWithParametersAndInnerContent)
{
    const Case cases[] = {
        {"<R><TEMPLATE id='T' p='d'><E v='$p$' w='$q$'/></TEMPLATE><T/><T p='x' q='y'/></R>",
         true,
         {"R()", "E(v=d,w=$q$)", "/E", "E(v=x,w=y)", "/E", "/R"},
         {}},
        // Children land at the placeholder, inside the replayed element that encloses it; the rest of the
        // template follows at the instance's close.
        {"<R><TEMPLATE id='T'><E a='1'><TEMPLATE_INNER_CONTENT/></E><F/></TEMPLATE><T><E a='in'/></T><T/></R>",
         true,
         {"R()", "E(a=1)", "E(a=in)", "/E", "/E", "F()", "/F", "E(a=1)", "/E", "F()", "/F", "/R"},
         {}},
        // Parameters go first, then defines; a parameter can carry a define reference.
        {"<R><VARIABLE id='X' value='vx'/><TEMPLATE id='T'><E v='$p$'/></TEMPLATE><T p='$X$'/></R>",
         true,
         {"R()", "E(v=vx)", "/E", "/R"},
         {}},
        {"<R><TEMPLATE><E/></TEMPLATE><TEMPLATE id='T'/><TEMPLATE id='T'><E/></TEMPLATE><T/></R>",
         false,
         {"R()", "/R"},
         {"Error: id attribute missing in template definition.", "Error: 'T': template already defined."}},
        {"<R><TEMPLATE id='T'><TEMPLATE_INNER_CONTENT/><TEMPLATE_INNER_CONTENT/></TEMPLATE><T/></R>",
         true,
         {"R()", "/R"},
         {"Warning: TEMPLATE_INNER_CONTENT: cannot be used multiple times within a TEMPLATE",
          "Info: Skipping 'TEMPLATE_INNER_CONTENT': unknown tag"}},
        // A TEMPLATE inside a body is defined when the body replays; a second replay defines it again.
        {"<R><TEMPLATE id='O'><TEMPLATE id='I'><E/></TEMPLATE></TEMPLATE><O/><I/><O/></R>",
         false,
         {"R()", "E()", "/E", "/R"},
         {"Error: 'I': template already defined."}},
    };
    for (const Case& c : cases)
        Check(c);
    // Replayed elements carry the name of the last element read from the document.
    trace.written.clear();
    parser.ParseBuffer("<R><TEMPLATE id='T'><E/></TEMPLATE><T/></R>");
    // Only two elements were opened with a handler, R and the replayed E; the E is reported as 'T'
    // because that was the tag last read from the text.
    EXPECT_EQ(trace.written, (Lines{"R", "T"}));
}

TEST_F(PreprocessorTest, ATemplateThatUsesItselfStopsAt128InstancesAndOneThatDoublesStopsAtTheLimit)
{
    // Each instance opens one E before using itself again, so the number of E lines equals the
    // number of instances made.
    EXPECT_FALSE(parser.ParseBuffer("<R><TEMPLATE id='T'><E/><T/></TEMPLATE><T/></R>"));
    EXPECT_EQ(std::count(trace.lines.begin(), trace.lines.end(), "E()"), 128);
    EXPECT_EQ(Messages(),
              (Lines{"Warning: Recursion detected: 'T has been recursively instantiated more than 128 times."}));

    // Two uses per body would make 2^128 elements without the total limit; opens and closes stay paired.
    log.Clear();
    trace.lines.clear();
    EXPECT_FALSE(parser.ParseBuffer("<R><TEMPLATE id='T'><E/><T/><T/></TEMPLATE><T/></R>"));
    const auto opens = std::count(trace.lines.begin(), trace.lines.end(), "E()");
    // Far more than the 128 of the single chain, which shows that the expansion went on after the
    // depth limit first applied and was ended by the total.
    EXPECT_GT(opens, 1000);
    EXPECT_LE(opens, CReplayLimit::MaxElements);
    // Elements already opened when the bound is met must still be closed, or handlers that keep a
    // stack would be left unbalanced.
    EXPECT_EQ(std::count(trace.lines.begin(), trace.lines.end(), "/E"), opens);
    const Lines messages = Messages();
    // The bound is reported once however many leaves of the tree meet it.
    EXPECT_EQ(messages, (Lines{"Warning: Recursion detected: 'T has been recursively instantiated more than 128 times.",
                               "Error: Template and REPEAT expansion stopped: more than 200000 elements, 1000000 "
                               "attribute values or 256 nested levels"}));

    // Each parse reports it again.
    log.Clear();
    // The warning is limited to one per parse and not one per parser, so the flag behind it has to
    // be reset when a parse starts.
    EXPECT_FALSE(parser.ParseBuffer("<R><TEMPLATE id='T'><E/><T/></TEMPLATE><T/></R>"));
    EXPECT_EQ(Messages(),
              (Lines{"Warning: Recursion detected: 'T has been recursively instantiated more than 128 times."}));
}

TEST_F(PreprocessorTest, TheValuesCopiedForReplaysCountTowardsTheLimit)
{
    // Builds 250 attributes, p0 to p249, so the bound on values is met long before the one on
    // elements.
    std::string values;
    for (int i = 0; i < 250; ++i)
        values += " p" + std::to_string(i) + "='v'";
    // Each replayed element copies 250 values: the template's defaults, or its own attributes (G has no
    // handler, so each one replayed logs that it is skipped).
    const std::string parameters =
        "<R><TEMPLATE id='T'" + values + "><E/></TEMPLATE>" + "<REPEAT count='100000'><T/></REPEAT></R>";
    const std::string attributes = "<R><REPEAT count='100000'><G" + values + "/></REPEAT></R>";
    const std::string stopped =
        "Error: Template and REPEAT expansion stopped: more than 200000 elements, 1000000 attribute values or 256 "
        "nested levels";
    // Pointers are used so that the body can tell the two documents apart by address. The first is
    // counted by its E lines, the second by the log entries for the unhandled G.
    for (const std::string* document : {&parameters, &attributes}) {
        log.Clear();
        trace.lines.clear();
        EXPECT_FALSE(parser.ParseBuffer(document->c_str()));
        const Lines messages = Messages();
        const auto replayed = document == &parameters
                                  ? std::count(trace.lines.begin(), trace.lines.end(), "E()")
                                  : std::count(messages.begin(), messages.end(), "Info: Skipping 'G': unknown tag");
        // With 1000000 values allowed and 250 copied per element, 4000 replays fit at most. The
        // lower limit of 3846, from dividing by 260, leaves room for a few other values being
        // counted.
        EXPECT_GT(replayed, CReplayLimit::MaxValues / 260);
        EXPECT_LE(replayed, CReplayLimit::MaxValues / 250);
        // Looks at the last entry only, since the G document logs thousands of skipped elements
        // before the stop.
        EXPECT_EQ(messages.back(), stopped);
    }
}

TEST_F(PreprocessorTest, AParserMayBeGivenLowerReplayBoundsForAllItsParses)
{
    // The first argument bounds elements and the second attribute values, as the message below
    // repeats them. The nesting bound of 256 is not affected.
    parser.SetReplayBounds(100, 1000);
    // Running the document twice shows that the bounds stay set while the count starts again: the
    // second parse also gets its full 100 elements.
    for (int parse = 0; parse < 2; ++parse) {
        log.Clear();
        trace.lines.clear();
        EXPECT_FALSE(parser.ParseBuffer("<R><REPEAT count='1000'><E/></REPEAT></R>"));
        EXPECT_EQ(100, std::count(trace.lines.begin(), trace.lines.end(), "E()"));
        EXPECT_EQ(Messages(), (Lines{"Error: Template and REPEAT expansion stopped: more than 100 elements, 1000 "
                                     "attribute values or 256 nested levels"}));
    }
    // Bounds above the defaults are the defaults.
    parser.SetReplayBounds(CReplayLimit::MaxElements * 2, -1);
    log.Clear();
    // The outer count of 100000 is itself allowed, but three E per round would make 300000, above
    // the default of 200000. The -1 passed for the values also ends in the default, as the message
    // shows 1000000.
    EXPECT_FALSE(parser.ParseBuffer("<R><REPEAT count='100000'><REPEAT count='3'><E/></REPEAT></REPEAT></R>"));
    EXPECT_EQ(Messages().back(), "Error: Template and REPEAT expansion stopped: more than 200000 elements, 1000000 "
                                 "attribute values or 256 nested levels");
}

// Counts and starts are formulas, the index begins at 0 unless start is given, and index_name
// replaces '$index$' instead of adding a second name. A list is split at each semicolon with empty
// entries kept, so 'a;b;' runs three times. Infinite counts are first clamped to 2147483647 and
// then refused by the limit of 100000; NaN and negative counts simply run zero times.
TEST_F(PreprocessorTest, RepeatReplaysOverCountsAndListsWithClampedNumbers)
{
    const Case cases[] = {
        {"<R><REPEAT count='3' start='1'><E i='$index$'/></REPEAT></R>",
         true,
         {"R()", "E(i=1)", "/E", "E(i=2)", "/E", "E(i=3)", "/E", "/R"},
         {}},
        {"<R><REPEAT index_list='a;b;' index_name='i'><E i='$i$' j='$index$'/></REPEAT></R>",
         true,
         {"R()", "E(i=a,j=$index$)", "/E", "E(i=b,j=$index$)", "/E", "E(i=,j=$index$)", "/E", "/R"},
         {}},
        {"<R><REPEAT count='2*1' index_list=';x'><E i='$index$'/></REPEAT></R>",
         true,
         {"R()", "E(i=)", "/E", "E(i=x)", "/E", "/R"},
         {"Warning: REPEAT: index_list attribute overrides count attribute"}},
        {"<R><REPEAT><E/></REPEAT><REPEAT count='-5'><E/></REPEAT></R>", true, {"R()", "/R"}, {}},
        // Nested REPEATs run the inner one per outer iteration; a LOCAL_VARIABLE lives for one iteration.
        {"<R><REPEAT count='2' index_name='o'><LOCAL_VARIABLE id='v' value='$o$'/>"
         "<REPEAT count='2' index_name='n'><E v='$v$$n$'/></REPEAT></REPEAT><E v='$v$'/></R>",
         true,
         {"R()", "E(v=00)", "/E", "E(v=01)", "/E", "E(v=10)", "/E", "E(v=11)", "/E", "E(v=$v$)", "/E", "/R"},
         {}},
        {"<R><REPEAT count='x+'><E/></REPEAT></R>",
         false,
         {"R()", "/R"},
         {"Error: Line 1:'x+' is an invalid formula."}},
        // The index never leaves 32 bits, and counts of 1/0, NaN or beyond 32 bits are clamped.
        {"<R><REPEAT count='2' start='2147483647'><E i='$index$'/></REPEAT></R>",
         true,
         {"R()", "E(i=2147483647)", "/E", "E(i=2147483647)", "/E", "/R"},
         {}},
        {"<R><REPEAT count='0/0'><E/></REPEAT></R>", true, {"R()", "/R"}, {}},
        {"<R><REPEAT count='99999999999999999999'/></R>",
         false,
         {"R()", "/R"},
         {"Error: REPEAT: count 2147483647 is above the limit of 100000"}},
        {"<R><REPEAT count='1/0'/></R>",
         false,
         {"R()", "/R"},
         {"Error: REPEAT: count 2147483647 is above the limit of 100000"}},
    };
    for (const Case& c : cases)
        Check(c);
}

TEST_F(PreprocessorTest, RecordingKeepsTheContentOfAnElementForItsCloseHandler)
{
    // Records the content of its element between open and close. The handlers below hold its
    // address, so it must outlive the parse that uses them.
    struct Collector
    {
        CSkinParser* parser;
        std::unique_ptr<IParsedTemplate> recorded;
        void* cookie = nullptr;
        // Only its address matters: it is handed to BeginRecording and has to come back unchanged
        // from EndRecording.
        int marker = 0;
        bool Open(Attributes)
        {
            parser->BeginRecording(&marker);
            return true;
        }
        bool Close()
        {
            // EndRecording hands over the recorded tree, and the unique_ptr deletes it when the
            // test ends. The call belongs in the close handler, after all the content has been
            // seen.
            recorded.reset(parser->EndRecording(&cookie));
            return true;
        }
    } collector{&parser, nullptr};
    parser.RegisterOpenHandler("C",
                               new Core::TArgReturnCommand<Collector, bool, Attributes>(&collector, &Collector::Open));
    parser.RegisterCloseHandler("C", new Core::TReturnCommand<Collector, bool>(&collector, &Collector::Close));
    EXPECT_TRUE(parser.ParseBuffer("<R><TEMPLATE id='T'><E t='$p$'/></TEMPLATE><C><E a='$x$'><T p='1'/></E>"
                                   "<REPEAT count='2'><F/></REPEAT></C><E/></R>"));
    // Nothing inside C reaches the E and F handlers while the recording is open; the E here is the
    // one that follows C.
    EXPECT_EQ(trace.lines, (Lines{"R()", "E()", "/E", "/R"}));
    ASSERT_NE(collector.recorded, nullptr);
    EXPECT_EQ(collector.cookie, &collector.marker);

    // The replay dispatches what was recorded: the template instance as replayed, REPEAT as written.
    trace.lines.clear();
    Containers::CNamedAttributes parameters;
    parameters.SetValue("x", "X");
    // Parameters are applied at replay, so '$x$' becomes 'X' only now and the same recording could
    // be replayed with other values. Nothing is dispatched until Continue is called.
    std::unique_ptr<IParsedTemplateInstance> replay(collector.recorded->CreateInstance(parameters, parser));
    EXPECT_TRUE(replay->Continue());
    // The template instance inside C was resolved during recording, so its E already carries t=1,
    // while the REPEAT runs now and gives two F.
    EXPECT_EQ(trace.lines, (Lines{"E(a=X)", "E(t=1)", "/E", "/E", "F()", "/F", "F()", "/F"}));
    // With no recording open the result is null, which also confirms that the close handler ended
    // the one it began.
    EXPECT_EQ(parser.EndRecording(), nullptr);
}

TEST_F(PreprocessorTest, PreprocessTextAppliesTemplateAndRepeatParametersThenDefines)
{
    struct Script
    {
        CSkinParser* parser;
        Lines texts;
        bool Open(Attributes)
        {
            char* out = nullptr;
            // Preprocesses text from within an open handler, where the surrounding template
            // instance and REPEAT are still active and supply their values.
            parser->PreprocessText("$u$ $index$ $D$ $p$ $none$", &out);
            texts.push_back(out);
            // The buffer comes from the parser as an array that the caller must free with
            // delete[]; the text has been copied into the list before that.
            delete[] out;
            return true;
        }
    } script{&parser, {}};
    parser.RegisterOpenHandler("S", new Core::TArgReturnCommand<Script, bool, Attributes>(&script, &Script::Open));
    // Set before the parse and still visible in it, unlike definitions made by a document.
    parser.SetDefine("D", "def");
    EXPECT_TRUE(parser.ParseBuffer("<R><TEMPLATE id='T'><REPEAT count='1'><S/></REPEAT></TEMPLATE>"
                                   "<T u='x' p='P'/><S/></R>"));
    // Inside the instance all four known names resolve, with 0 as the first index. The second S
    // stands outside both, so only the define 'D' is replaced and the rest stays as written.
    EXPECT_EQ(script.texts, (Lines{"x 0 def P $none$", "$u$ $index$ def $p$ $none$"}));
    char* out = nullptr;
    // Null text still yields an allocated empty string, so callers can free the result in the same
    // way.
    parser.PreprocessText(nullptr, &out);
    EXPECT_STREQ(out, "");
    delete[] out;
}

TEST_F(PreprocessorTest, AStateLeftByACutShortParseIsGoneAtTheNextParse)
{
    // A fatal error inside a TEMPLATE, a REPEAT and an open template instance.
    parser.ParseBuffer("<R><TEMPLATE id='T'><E>");
    // The REPEAT is still collecting its content when the text ends, so no iteration has run.
    parser.ParseBuffer("<R><REPEAT count='2'><E>");
    parser.ParseBuffer("<R><TEMPLATE id='T'><TEMPLATE_INNER_CONTENT/></TEMPLATE><T><E>");
    trace.lines.clear();
    // An open template or REPEAT left from before would swallow this E, and a surviving 'T' would
    // replay content. The expected trace has neither: T is just an unknown tag.
    EXPECT_TRUE(parser.ParseBuffer("<R><E/><T/></R>"));
    EXPECT_EQ(trace.lines, (Lines{"R()", "E()", "/E", "/R"}));
}

namespace {

class IncludeTest : public PreprocessorTest
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time apart. Tests within one
        // process share the path one after another, which works because TearDown removes the
        // folder.
        dir = std::filesystem::temp_directory_path() / ("skin-include-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "sub");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // The stream is a temporary, so the file is flushed and closed at the end of the statement and
    // can be parsed right after.
    void Write(const char* name, const char* text) { std::ofstream(dir / name) << text; }
    bool Parse(const char* name) { return parser.ParseFile((dir / name).c_str()); }

    std::filesystem::path dir;
};

} // namespace

TEST_F(IncludeTest, IncludesResolveAgainstTheRootFolderAndRestoreTheFileDefines)
{
    // The last E of the root reads '$_FILE_$' after the include has returned, so it checks that
    // the root's own path is put back.
    Write("root.xml", "<R><INCLUDE file='sub/a.xml'/><E f='$_FILE_$'/></R>");
    // Names b.xml by its path from the root's folder although a.xml itself lies in sub; resolving
    // against the including file would look for sub/sub/b.xml.
    Write("sub/a.xml", "<X><E f='$_FILE_$' d='$_DIR_$'/><INCLUDE file='sub/b.xml'/></X>");
    Write("sub/b.xml", "<E b='1'/>");
    EXPECT_TRUE(Parse("root.xml"));
    const std::string root = dir.string();
    // '$_DIR_$' ends with a slash, so a file name can be appended to it directly.
    EXPECT_EQ(trace.lines, (Lines{"R()", "E(d=" + root + "/sub/,f=" + root + "/sub/a.xml)", "/E", "E(b=1)", "/E",
                                  "E(f=" + root + "/root.xml)", "/E", "/R"}));
    EXPECT_EQ(Messages(), (Lines{"Info: Skipping 'X': unknown tag"}));
}

TEST_F(IncludeTest, IncludeOnceParsesAFileOnceAndMissingOrSelfIncludesFail)
{
    // 'e.xml' and './e.xml' are the same file, so the two INCLUDE_ONCE elements parse it once; the
    // plain INCLUDE ignores that and parses it again, which gives two E. An INCLUDE without a file
    // attribute is reported with an empty path.
    Write("root.xml", "<R><INCLUDE_ONCE file='e.xml'/><INCLUDE_ONCE file='./e.xml'/><INCLUDE file='e.xml'/>"
                      "<INCLUDE file='none.xml'/><INCLUDE/><INCLUDE file='self.xml'/></R>");
    Write("e.xml", "<E/>");
    // The outer E is opened before the file meets itself, and it is still closed after the inner
    // include is refused.
    Write("self.xml", "<E s='1'><INCLUDE file='self.xml'/></E>");
    EXPECT_FALSE(Parse("root.xml"));
    EXPECT_EQ(trace.lines, (Lines{"R()", "E()", "/E", "E()", "/E", "E(s=1)", "/E", "/R"}));
    const std::string root = dir.string();
    EXPECT_EQ(Messages(), (Lines{"Error: " + root + "/none.xml: file does not exist", "Error: : file does not exist",
                                 "Error: " + root + "/self.xml: file includes itself"}));
}

TEST_F(IncludeTest, OneParseReadsABoundedNumberOfIncludedFilesAndSaysSoOnce)
{
    // A REPEAT around an INCLUDE, and files that each include the next twice (2^20 reads otherwise).
    Write("repeat.xml", "<R><REPEAT count='3000'><INCLUDE file='e.xml'/></REPEAT></R>");
    Write("e.xml", "<E/>");
    std::string fan;
    // f0 includes f1 twice, f1 includes f2 twice, and so on down to f20, so the reads double at
    // each level although only 21 small files exist.
    for (int i = 0; i < 20; ++i) {
        const std::string next = "f" + std::to_string(i + 1) + ".xml";
        Write(("f" + std::to_string(i) + ".xml").c_str(),
              ("<X><INCLUDE file='" + next + "'/><INCLUDE file='" + next + "'/></X>").c_str());
    }
    Write("f20.xml", "<E/>");
    Write("fan.xml", "<R><INCLUDE file='f0.xml'/></R>");
    for (const char* root : {"repeat.xml", "fan.xml"}) {
        SCOPED_TRACE(root);
        log.Clear();
        trace.lines.clear();
        EXPECT_FALSE(Parse(root));
        const Lines messages = Messages();
        const auto refusals = std::count_if(messages.begin(), messages.end(), [](const std::string& m) {
            return m.find(": not included, the parse has read 1024 included files") != std::string::npos;
        });
        // The refusal is logged once, even though the REPEAT alone asks for 3000 files and 1976 of
        // those requests come after the limit of 1024.
        EXPECT_EQ(1, refusals);
        // Each E comes from one read of a file that holds just that element, so their number
        // cannot exceed the files read.
        EXPECT_LE(std::count(trace.lines.begin(), trace.lines.end(), "E()"), CSkinParser::MaxIncludedFiles);
        // The next parse reads its files again.
        log.Clear();
        trace.lines.clear();
        Write("small.xml", "<R><INCLUDE file='e.xml'/></R>");
        // Succeeds on the same parser that has just used up its files, so the count starts again
        // with each parse.
        EXPECT_TRUE(Parse("small.xml"));
        EXPECT_EQ(trace.lines, (Lines{"R()", "E()", "/E", "/R"}));
    }
}

TEST_F(IncludeTest, TheFileCacheKeepsItsAnswersUntilCleared)
{
    Write("root.xml", "<R><INCLUDE file='late.xml'/></R>");
    // The lookup of late.xml fails, and the parser remembers that the file does not exist.
    EXPECT_FALSE(Parse("root.xml"));
    Write("late.xml", "<E/>");
    // Still fails although the file is there now: the cached answer outlives the parse, so a
    // caller whose files change must clear the cache.
    EXPECT_FALSE(Parse("root.xml"));
    parser.ClearFileCache();
    trace.lines.clear();
    EXPECT_TRUE(Parse("root.xml"));
    EXPECT_EQ(trace.lines, (Lines{"R()", "E()", "/E", "/R"}));
}

TEST_F(IncludeTest, APublicStateCarriesPathsDefinesTemplatesAndVariablesToAnotherParser)
{
    Write("e.xml", "<E inc='1'/>");
    Write("root.xml", "<R><DEFINE><B base_type='E' b='1'/></DEFINE><TEMPLATE id='T'><E t='$p$'/></TEMPLATE>"
                      "<VARIABLE id='v' value='V'/><S/></R>");
    // The state is written while the parse runs, as a sub-skin element does.
    Serialization::CMemDataObject data;
    // Saves the parser's state from inside an open handler, when the alias, the template and the
    // variable read so far are all still defined.
    struct Writer
    {
        CSkinParser* parser;
        Serialization::CMemDataObject* data;
        bool Open(Attributes)
        {
            // SaveState returns an object that works in both directions: here it writes the
            // parser's state, and further down one from the child reads the same data into the
            // child.
            std::unique_ptr<Serialization::ISerializable> state(parser->SaveState(CSkinParser::kAll));
            return state->Serialize(*data);
        }
    } writer{&parser, &data};
    parser.RegisterOpenHandler("S", new Core::TArgReturnCommand<Writer, bool, Attributes>(&writer, &Writer::Open));
    ASSERT_TRUE(Parse("root.xml"));

    CoreUtilities::CMemMessageLog childLog;
    CSkinParser child(&childLog);
    Trace childTrace(child, {"R", "E"});
    std::unique_ptr<Serialization::ISerializable> state(child.SaveState(CSkinParser::kAll));
    ASSERT_TRUE(state->DeSerialize(data));
    // The child parses a buffer and so has no folder of its own; 'e.xml' can only be found through
    // the path carried over. That B, T and 'v' resolve also shows that starting a parse keeps a
    // state that was loaded beforehand.
    EXPECT_TRUE(child.ParseBuffer("<R><B/><T p='x'/><E v='$v$'/><INCLUDE file='e.xml'/></R>"));
    EXPECT_EQ(childTrace.lines,
              (Lines{"R()", "E(b=1,base_type=E)", "/E", "E(t=x)", "/E", "E(v=V)", "/E", "E(inc=1)", "/E", "/R"}));
}

TEST_F(PreprocessorTest, BuiltInDefinesNameTheProgramAndDocumentsFoldersAsTheShellGivesThem)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("skin-folders-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "programs");
    // Copied into a string because setenv may invalidate the pointer that getenv returned. An
    // empty value and an unset variable are both restored as unset.
    const std::string saved = std::getenv("XDG_DOCUMENTS_DIR") != nullptr ? std::getenv("XDG_DOCUMENTS_DIR") : "";
    setenv("ZM_PROGRAM_FILES", (dir / "programs").c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", (dir / "documents").c_str(), 1);
    EXPECT_TRUE(parser.ParseBuffer("<E a='$_PROGRAM_FILES_PATH_$' b='$_PROGRAM_FILES_PATH_X86_$' "
                                   "c='$_PROGRAM_FILES_PATH_X64_$' d='$_USER_DOCUMENTS_PATH_$' "
                                   "e='$_SYSTEM_TYPE_$ $_PROCESSOR_ARCHITECTURE_$'/>"));
    // The environment belongs to the whole process, so it is put back before the results are
    // compared.
    unsetenv("ZM_PROGRAM_FILES");
    if (saved.empty())
        unsetenv("XDG_DOCUMENTS_DIR");
    else
        setenv("XDG_DOCUMENTS_DIR", saved.c_str(), 1);
    std::string programs = (dir / "programs").string();
    std::string documents = (dir / "documents").string();
    // The defines use backslashes as Windows paths do, so the expected paths are converted before
    // they go into the line.
    for (std::string* s : {&programs, &documents})
        std::replace(s->begin(), s->end(), '/', '\\');
    EXPECT_EQ(
        trace.lines,
        (Lines{"E(a=" + programs + ",b=" + programs + ",c=" + programs + ",d=" + documents + ",e=Windows x64)", "/E"}));
    // The documents folder is made when missing, as the shell's create flag asks.
    EXPECT_TRUE(std::filesystem::is_directory(dir / "documents"));
    std::filesystem::remove_all(dir);
}

TEST(StoredPreprocessorStateTest, BadCountsAreRefusedAndPresentEntriesKept)
{
    CTemplatesMap templates;
    CDefineParser definitions(nullptr);
    // One value below the allowed range and one just above it: 1 << 20 is 1048576, so 1048577 is
    // tried.
    for (int32_t count : {-1, (1 << 20) + 1}) {
        Serialization::CMemDataObject data;
        data.WriteInt32("itemsCount", count);
        EXPECT_FALSE(templates.DeSerialize(data)) << count;
        EXPECT_FALSE(definitions.DeSerialize(data)) << count;
    }
    // A missing item fails the read; what was read before it stays, and an existing id keeps its entry.
    Containers::CNamedAttributes defaults;
    defaults.SetValue("p", "old");
    templates.Insert(new CTemplateRootNode("T", defaults));
    CTemplatesMap source;
    Containers::CNamedAttributes fresh;
    fresh.SetValue("p", "new");
    source.Insert(new CTemplateRootNode("T", fresh));
    source.Insert(new CTemplateRootNode("U", fresh));
    Serialization::CMemDataObject data;
    ASSERT_TRUE(source.Serialize(data));
    EXPECT_TRUE(templates.DeSerialize(data));
    // The data holds 'T' and 'U' while the map already had a 'T', so one entry is added and the
    // count goes from 1 to 2.
    EXPECT_EQ(templates.GetCount(), 2u);
    EXPECT_STREQ(dynamic_cast<CTemplateRootNode*>(templates.Find("T"))->GetAttributes().GetValue("p"), "old");
    // Raises the stored count to 3 while the data still holds two items, so the read of the third
    // one fails.
    data.WriteInt32("itemsCount", 3);
    EXPECT_FALSE(CTemplatesMap().DeSerialize(data));
}

// Maps that share a template hold one node tree; detaching it from one leaves it whole in the other, and
// the last holder gives up the tree itself.
TEST(StoredPreprocessorStateTest, SharedTemplatesStayWholeInEveryMapThatHoldsThem)
{
    Containers::CNamedAttributes defaults;
    defaults.SetValue("p", "1");
    auto* root = new CTemplateRootNode("T", defaults);
    auto* box = new CTemplateNode("BOX", defaults);
    // A content node one level down, so the checks below also cover how deeper children and their
    // concrete types are copied.
    box->AddChild(new CTemplateContentNode("CONTENT", Containers::CNamedAttributes()));
    root->AddChild(box);
    CTemplatesMap source;
    ASSERT_TRUE(source.Insert(root));
    CTemplatesMap shared;
    Containers::CNamedAttributes other;
    other.SetValue("p", "2");
    // Gives the receiving map an entry of its own, to show that sharing adds to a map and does not
    // replace what it holds.
    shared.Insert(new CTemplateRootNode("T2", other));
    source.ShareInto(shared);
    EXPECT_EQ(shared.GetCount(), 2u);
    // Equal pointers mean that both maps refer to the same root and no nodes were copied.
    EXPECT_EQ(shared.Find("T"), source.Find("T"));

    // The other map still holds the tree, so Detach has to give the caller one of its own; the
    // caller then owns it.
    std::unique_ptr<IParsedTemplate> copy(source.Detach("T"));
    EXPECT_EQ(source.Find("T"), nullptr);
    auto* detached = dynamic_cast<CTemplateRootNode*>(copy.get());
    auto* kept = dynamic_cast<CTemplateRootNode*>(shared.Find("T"));
    ASSERT_NE(detached, nullptr);
    ASSERT_NE(kept, nullptr);
    EXPECT_NE(detached, kept);
    for (CTemplateRootNode* t : {detached, kept}) {
        EXPECT_STREQ(t->GetName(), "T");
        EXPECT_STREQ(t->GetAttributes().GetValue("p"), "1");
        ASSERT_EQ(t->GetChildCount(), 1u);
        EXPECT_STREQ(t->GetChild(0)->GetName(), "BOX");
        ASSERT_EQ(t->GetChild(0)->GetChildCount(), 1u);
        // The copy must keep the derived type: a plain CTemplateNode in this place would lose the
        // spot where an instance's content goes.
        EXPECT_NE(dynamic_cast<CTemplateContentNode*>(t->GetChild(0)->GetChild(0)), nullptr);
    }
    // Remembered only to compare addresses; the map gives up ownership of the node on the next
    // line.
    const CTemplateNode* tree = kept->GetChild(0);
    std::unique_ptr<IParsedTemplate> last(shared.Detach("T"));
    ASSERT_NE(dynamic_cast<CTemplateRootNode*>(last.get()), nullptr);
    // With no other holder left, the same nodes are handed over without a copy.
    EXPECT_EQ(dynamic_cast<CTemplateRootNode*>(last.get())->GetChild(0), tree);
    EXPECT_EQ(shared.GetCount(), 1u);
}

// Tiny documents that would take gigabytes: a variable doubling itself, a template parameter used many
// times in one value, many large variables, and internal entities used over and over.
std::string Repeat(const std::string& part, size_t count)
{
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += part;
    return text;
}

TEST_F(PreprocessorTest, SubstitutionsDefinesAndEntitiesStayWithinTheirBounds)
{
    const auto ContainsMessage = [this](const std::string& text) {
        const Lines all = Messages();
        return std::any_of(all.begin(), all.end(),
                           [&text](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    const std::string tooLong = "a value would be longer than 1048576 bytes after substitution";
    // Starting from one byte, twenty doublings reach exactly 1048576, which still fits; the next
    // one would not. Forty rounds without a bound would need 2^40 bytes.
    EXPECT_FALSE(parser.ParseBuffer("<R><VARIABLE id='a' value='x'/><REPEAT count='40'>"
                                    "<VARIABLE id='a' value='$a$$a$' override='true'/></REPEAT><E v='$a$'/></R>"));
    const Lines messages = Messages();
    // One message for forty rounds: after the value is emptied, doubling it gives an empty string
    // again and nothing more is too long.
    ASSERT_EQ(messages.size(), 1u) << messages.front();
    EXPECT_NE(messages[0].find(tooLong), std::string::npos) << messages[0];
    ASSERT_EQ(trace.lines.size(), 4u);
    // The value that would not fit was emptied, and stays empty however often it doubles.
    EXPECT_EQ(trace.lines[1], "E(v=)");

    // 64 uses of a value of 32768 bytes would make 2097152 bytes, twice what one value may hold,
    // although the document itself stays small.
    const std::string uses = Repeat("$p$", 64);
    log.Clear();
    trace.lines.clear();
    EXPECT_FALSE(parser.ParseBuffer(
        ("<R><TEMPLATE id='T'><E v='" + uses + "'/></TEMPLATE><T p='" + std::string(1 << 15, 'y') + "'/></R>")
            .c_str()));
    EXPECT_TRUE(ContainsMessage(tooLong));
    EXPECT_EQ(trace.lines, (Lines{"R()", "E(v=)", "/E", "/R"}));

    // The define is exactly as long as one value may be, so the loop that follows meets the bound
    // on the total instead: 100 variables of 1048576 bytes are more than the 67108864 allowed.
    parser.SetDefine("b", std::string(1 << 20, 'b').c_str());
    log.Clear();
    EXPECT_FALSE(parser.ParseBuffer("<R><REPEAT count='100'><VARIABLE id='v$index$' value='$b$'/></REPEAT></R>"));
    EXPECT_TRUE(ContainsMessage("would hold more than 67108864 bytes")) << Messages().front();

    // The two lengths meet different bounds. 5000 characters are too many for a single entity,
    // while 4000 are accepted one by one but twenty of them add up to 80000, above 65536.
    for (const std::string& entity : {std::string(5000, 'e'), std::string(4000, 'e')}) {
        log.Clear();
        std::string declarations;
        for (int i = 0; i < 20; ++i)
            declarations += "<!ENTITY e" + std::to_string(i) + " '" + entity + "'>";
        EXPECT_FALSE(parser.ParseBuffer(
            ("<!DOCTYPE R [" + declarations + "]><R><E v='" + Repeat("&e0;", 5000) + "'/></R>").c_str()));
        EXPECT_TRUE(ContainsMessage("refused: entities hold at most 4096 characters each and 65536 in all"))
            << Messages().front();
    }
    log.Clear();
    trace.lines.clear();
    // Small entities still expand after the refusals before, so the bounds do not turn entities
    // off.
    EXPECT_TRUE(parser.ParseBuffer("<!DOCTYPE R [<!ENTITY n 'name'>]><R><E v='&n;&n;'/></R>"));
    EXPECT_EQ(trace.lines, (Lines{"R()", "E(v=namename)", "/E", "/R"}));
}
