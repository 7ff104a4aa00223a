/*
 * Parses PARAM, FORMULA_PARAM and PARAM_ANIMATOR elements and checks the parameters they produce:
 * range, default, value, texts, scripts, links to other parameters and logged problems. Documents
 * go through the fixture's factory into its model, and the tests then read objects back by id or
 * write values to see what follows. A recording script engine stands in for a real one, so that
 * the value-changed commands and their runs can be counted. The animator tests build on the same
 * fixture, with parameters added to the model before the parse. Links between objects are made at
 * the close of the model, after the elements have been read.
 */
#include "Common/Pellit/SkinEngine/SkinModelFactory.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Pellit/AppEngine/Model/ScriptEngine.h"
#include "Common/Pellit/DataModel/Objects/CaptureParam.h"
#include "Common/Pellit/DataModel/Objects/CaptureParamAnimation.h"
#include "Common/Pellit/DataModel/Objects/CaptureString.h"
#include "Common/Pellit/Runtime/DynamicObject.h"
#include "Common/Pellit/SkinEngine/SkinModelFactoryFixture.h"
#include "Support/CountingNotify.h"

using namespace Pellit;
using namespace Pellit::AppEngine;
using DataModel::Objects::CCaptureParam;
using DataModel::Objects::CCaptureParamAnimation;
using DataModel::Objects::ICaptureParam;
using DataModel::Objects::ICaptureString;
using DataModel::Objects::IConstCaptureParam;
using DataModel::Objects::IConstParamInfo;

namespace {

// A script engine that records the value-changed commands it is asked for; each command counts its runs.
class CRecordingScriptEngine : public virtual IAppScriptEngine
{
public:
    struct Request
    {
        std::string text, name, path;
        int32_t line;
    };
    class CCountingCommand : public Core::ICommand
    {
    public:
        // Holds a reference to the engine's counter, so a command must not be executed after the
        // engine is gone.
        explicit CCountingCommand(int& runs) : runs(runs) {}
        void Execute() override { ++runs; }

    private:
        int& runs;
    };

    // The setup calls all answer true without doing anything, so the engine is never the reason
    // for a failed parse.
    bool PrepareScriptModel(IConstSkinDynamicObjectsDictionary&) override { return true; }
    bool BuildScriptModel(IConstSkinDynamicObjectsDictionary&) override { return true; }
    bool CompileScripts(Core::IMessageLog*) override { return true; }
    void Disconnect() override {}
    bool AddScriptFile(const char*, Core::IMessageLog*) override { return true; }
    bool AddScriptSection(const char*, const char*, Core::IMessageLog*) override { return true; }
    bool RequireLibrary(const char*) override { return true; }
    // Null names and paths are stored as empty texts, but the text itself must not be null. The
    // engine keeps no pointer to the command it returns, and all commands add to the same counter.
    Core::ICommand* CreateScriptCommand(const char* text, const char* name, const char* path, int line) override
    {
        requests.push_back(Request{text, name != nullptr ? name : "", path != nullptr ? path : "", line});
        return new CCountingCommand(runs);
    }

    std::vector<Request> requests;
    int runs = 0;
};

class CRecordingScriptEngineFactory : public IAppScriptEngineFactory
{
public:
    IAppScriptEngine* CreateScriptEngine() override
    {
        last = new CRecordingScriptEngine();
        return last;
    }
    // Null until an engine is asked for, which lets a test tell that none was made. The factory
    // does not delete the engine.
    CRecordingScriptEngine* last = nullptr;
};

class ParamElementsTest : public ZMTest::SkinModelFactoryFixture
{
public:
    // Lists the errors first and then the warnings, so the order of the log is kept within each
    // kind but not between the two.
    std::vector<std::string> Problems() const
    {
        std::vector<std::string> texts = Messages(Core::IMessageLog::Error);
        for (const std::string& warning : Messages(Core::IMessageLog::Warning))
            texts.push_back(warning);
        return texts;
    }
    ICaptureParam* Param(const char* id) { return Find<ICaptureParam>(id); }
    // The converter allocates the text and leaves it to the caller, who frees it with delete[]. A
    // null text becomes an empty string.
    std::string TextOf(const IConstCaptureParam& param, double value)
    {
        char* text = nullptr;
        param.GetInfo().GetValueToText()->ValueToText(value, &text);
        std::string result = text != nullptr ? text : "";
        delete[] text;
        return result;
    }
    // A new document into the emptied model.
    bool Reparse(const std::string& content)
    {
        // Without this the ids of the previous document would still be taken, and its messages
        // would mix with the new ones.
        model.Clear();
        log.Clear();
        return Parse(content);
    }
};

// Each row gives the attributes of one element and the description and value expected from it. The
// value follows the default but is clamped to the range: with min 1, max 4 and no default, the
// default stays 0 while the value becomes 1.
TEST_F(ParamElementsTest, DescriptionsFollowTypeRangeAndDefaultAttributes)
{
    struct Case
    {
        const char* attributes;
        // As the rows show, 0 stands for boolean, 1 for both integer and enumeration, and 2 for
        // everything else. The type word is case-sensitive, so 'Boolean' ends up as 2.
        int32_t type;
        double min, max, defaultValue, value;
    };
    // A boolean starts with the range 0 to 1, and the other types with 0 to 0. Attributes
    // overwrite these numbers one by one, which is why a boolean with max='5' really reaches to 5.
    const Case cases[] = {
        {"", 2, 0.0, 0.0, 0.0, 0.0},
        {"type='boolean'", 0, 0.0, 1.0, 0.0, 0.0},
        {"type='boolean' max='5'", 0, 0.0, 5.0, 0.0, 0.0},
        {"type='integer' min='-3' max='7' default='2'", 1, -3.0, 7.0, 2.0, 2.0},
        {"type='enumeration' min='1' max='4'", 1, 1.0, 4.0, 0.0, 1.0},
        {"type='Boolean' max='2' default='1.5'", 2, 0.0, 2.0, 1.5, 1.5},
        // A default outside the range stays in the description; the value is clamped.
        {"min='0' max='1' default='5'", 2, 0.0, 1.0, 5.0, 1.0},
        // Unreadable numbers keep what the description had.
        {"type='boolean' max='abc' min='x' default='-'", 0, 0.0, 1.0, 0.0, 0.0},
        // So do numbers that are not finite.
        {"min='nan' max='inf' default='-inf'", 2, 0.0, 0.0, 0.0, 0.0},
        {"type='boolean' max='nan' default='nan'", 0, 0.0, 1.0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        ASSERT_TRUE(Reparse(std::string("<PARAM id='p' ") + c.attributes + "/>"));
        ICaptureParam* param = Param("p");
        ASSERT_NE(nullptr, param);
        const IConstParamInfo& info = param->GetInfo();
        EXPECT_EQ(c.type, info.GetType());
        EXPECT_EQ(c.min, info.GetMin());
        EXPECT_EQ(c.max, info.GetMax());
        EXPECT_EQ(c.defaultValue, info.GetDefault());
        EXPECT_EQ(c.value, param->GetValue());
        // Even unreadable or non-finite numbers are passed over without an error or a warning.
        EXPECT_TRUE(Problems().empty());
    }
}

TEST_F(ParamElementsTest, TextsComeFromUnitNameCommentAndTheValueFormat)
{
    ASSERT_TRUE(Parse("<PARAM id='plain' max='10'/>"
                      "<PARAM id='gain' max='10' unit='dB' name='Gain' comment='Output gain' value_format='.3'"
                      " content='{value} units'/>"));
    const IConstParamInfo& info = Param("gain")->GetInfo();
    EXPECT_STREQ("dB", info.GetUnit());
    EXPECT_STREQ("Gain", info.GetName());
    EXPECT_STREQ("Output gain", info.GetComment());
    // The format '.3' asks for three decimals, so 1.23456 is rounded to 1.235 and then put in
    // place of {value}. The unit is not added to the text. Without a format there is one decimal,
    // as in the next check.
    EXPECT_EQ("1.235 units", TextOf(*Param("gain"), 1.23456));
    EXPECT_EQ("1.2", TextOf(*Param("plain"), 1.23456));
    // A missing unit is a null pointer, not an empty text, so callers have to test for it.
    EXPECT_EQ(nullptr, Param("plain")->GetInfo().GetUnit());

    ASSERT_TRUE(Reparse("<PARAM id='odd' max='10' value_format='1.2.3'/>"));
    // A malformed format is no reason to fail: the parse succeeds, one warning quotes the text,
    // and the default of one decimal is used.
    EXPECT_EQ(std::vector<std::string>{"PARAM, '1.2.3' : Invalid value format. Using default."},
              Messages(Core::IMessageLog::Warning));
    EXPECT_EQ("1.2", TextOf(*Param("odd"), 1.23456));
}

TEST_F(ParamElementsTest, AnEnumerationListSetsTheRangeAndTheItemTexts)
{
    // The upper end comes from the list: min 1 and three items give 1 + 3 - 1 = 3. Item texts
    // count from min, so 'A' belongs to 1 and not to 0.
    ASSERT_TRUE(Parse("<PARAM id='mode' type='enumeration' min='1' enum_values='A;B;C'/>"));
    ICaptureParam* mode = Param("mode");
    ASSERT_NE(nullptr, mode);
    EXPECT_EQ(1.0, mode->GetInfo().GetMin());
    EXPECT_EQ(3.0, mode->GetInfo().GetMax());
    EXPECT_EQ("A", TextOf(*mode, 1.0));
    EXPECT_EQ("B", TextOf(*mode, 2.0));
    EXPECT_EQ("C", TextOf(*mode, 3.0));
    EXPECT_TRUE(Problems().empty());

    // The range 1 to 10 would need ten items but the list has three. The list wins, max becomes 3,
    // and the mismatch is a warning, not an error.
    ASSERT_TRUE(Reparse("<PARAM id='wide' type='enumeration' min='1' max='10' enum_values='A;B;C'/>"));
    EXPECT_EQ(std::vector<std::string>{"the number of values in the enumeration list is different from specified "
                                       "min/max range"},
              Messages(Core::IMessageLog::Warning));
    EXPECT_EQ(3.0, Param("wide")->GetInfo().GetMax());

    // Without the enumeration type the list is ignored; without a list the enumeration is an integer.
    ASSERT_TRUE(Reparse("<PARAM id='int' type='integer' max='5' enum_values='A;B'/>"
                        "<PARAM id='bare' type='enumeration' max='5'/>"));
    EXPECT_EQ(5.0, Param("int")->GetInfo().GetMax());
    EXPECT_EQ("1.0", TextOf(*Param("int"), 1.0));
    EXPECT_EQ(1, Param("bare")->GetInfo().GetType());
    // With no item texts to choose from, the value is shown as a number with one decimal, although
    // the type is integral.
    EXPECT_EQ("2.0", TextOf(*Param("bare"), 2.0));
    EXPECT_TRUE(Problems().empty());
}

TEST_F(ParamElementsTest, EnumerationTextsAreReadBackWithTheCaseRuleOfTheElement)
{
    ASSERT_TRUE(Parse("<PARAM id='loose' type='enumeration' enum_values='Low;High'/>"
                      "<PARAM id='strict' type='enumeration' enum_values='Low;High' case_sensitive='true'/>"));
    // Set to a value that is no item, so that a successful read which leaves it untouched would be
    // noticed. The items count from min 0, which makes 'High' 1.
    double value = -1.0;
    EXPECT_TRUE(Param("loose")->GetInfo().GetValueToText()->TextToValue("high", &value));
    EXPECT_EQ(1.0, value);
    value = -1.0;
    EXPECT_FALSE(Param("strict")->GetInfo().GetValueToText()->TextToValue("high", &value));
    EXPECT_TRUE(Param("strict")->GetInfo().GetValueToText()->TextToValue("High", &value));
    EXPECT_EQ(1.0, value);
}

// The list is also available as a string object under the parameter's id plus '.enum_values', and
// writing that string replaces the item texts. After 'On;Off' the value 1 reads 'Off'; an empty
// list brings back the plain number.
TEST_F(ParamElementsTest, TheEnumerationStringChangesTheTextsAtRunTime)
{
    ASSERT_TRUE(Parse("<PARAM id='mode' type='enumeration' enum_values='A;B;C'/>"));
    auto* values = Find<ICaptureString>("mode.enum_values");
    ASSERT_NE(nullptr, values);
    EXPECT_STREQ("A;B;C", values->GetValue());
    EXPECT_STREQ("A;B;C", values->GetInfo().GetDefault());
    EXPECT_STREQ("Enum Values", values->GetInfo().GetName());

    values->SetValue("On;Off");
    EXPECT_EQ("Off", TextOf(*Param("mode"), 1.0));
    values->SetValue("");
    EXPECT_EQ("1.0", TextOf(*Param("mode"), 1.0));
}

TEST_F(ParamElementsTest, OnlyRequiredParametersAreMadeAfterTheParseRanItsOwnPrePass)
{
    // With true as second argument only required parameters are made. 'kept' is required by its
    // persistent flag, and nothing refers to 'unused'.
    ASSERT_TRUE(factory.ParseModelBuffer("<MODEL><PARAM id='kept' persistent='true' type='enumeration'"
                                         " enum_values='A;B'/>"
                                         "<PARAM id='unused'/></MODEL>",
                                         true));
    ASSERT_NE(nullptr, Param("kept"));
    EXPECT_EQ(nullptr, model.GetObjects().Find("unused"));
    // The enumeration string is not required, yet the texts work.
    EXPECT_EQ(nullptr, model.GetObjects().Find("kept.enum_values"));
    EXPECT_EQ("B", TextOf(*Param("kept"), 1.0));
    EXPECT_TRUE(Problems().empty());
}

// Covers limits so large that adding an item count is lost in rounding, a list of 5000 items,
// empty items, min above max, an oversized format and negative digits. In each case a parameter
// has to exist with finite numbers.
TEST_F(ParamElementsTest, HostileAttributesStillGiveAFiniteParameter)
{
    std::string many;
    for (int i = 0; i < 5000; ++i)
        many += "item;";
    const std::string cases[] = {
        "type='enumeration' min='1e300' enum_values='a;b'",
        "type='enumeration' min='-1e300' max='1e300' enum_values='x;;;'",
        "type='enumeration' enum_values='" + many + "'",
        "min='1e308' max='-1e308' default='1e308' value_format='999999999.999999'",
        "type='boolean' min='5' default='9' significant_digits='-7'",
    };
    for (const std::string& attributes : cases) {
        SCOPED_TRACE(attributes);
        // The result is deliberately not asserted; what counts is the parameter checked below.
        Reparse("<PARAM id='p' " + attributes + "/>");
        ICaptureParam* param = Param("p");
        ASSERT_NE(nullptr, param);
        EXPECT_TRUE(std::isfinite(param->GetValue()));
        EXPECT_TRUE(std::isfinite(param->GetInfo().GetMin()));
        EXPECT_TRUE(std::isfinite(param->GetInfo().GetMax()));
        // Converting the lowest value exercises the format or the item list of the case and must
        // still give some text.
        EXPECT_FALSE(TextOf(*param, param->GetInfo().GetMin()).empty());
    }
}

// A missing id and an empty id are treated alike, with one error each. They fail the parse as a
// whole, but the element after them is still read and made.
TEST_F(ParamElementsTest, AParamWithoutIdIsReportedAndTheParseGoesOn)
{
    EXPECT_FALSE(Parse("<PARAM max='3'/><PARAM id='' max='3'/><PARAM id='next' max='3'/>"));
    const std::vector<std::string> expected(2, "Cannot create parameter, id field is empty.");
    std::vector<std::string> errors = Messages(Core::IMessageLog::Error);
    ASSERT_GE(errors.size(), 2u);
    // Compares just the two messages of the elements; whatever the close of the model adds after
    // them is cut off.
    errors.resize(2);
    EXPECT_EQ(expected, errors);
    EXPECT_NE(nullptr, Param("next"));
}

TEST_F(ParamElementsTest, PersistentAndExposedFlagsNeedTheExactWordTrue)
{
    // Either flag works on its own, so a persistent parameter is not exposed and an exposed one is
    // not persistent. 'TRUE' and 'yes' count as not set and are not reported.
    ASSERT_TRUE(Parse("<PARAM id='saved' persistent='true'/><PARAM id='shown' exposed='true'/>"
                      "<PARAM id='neither' persistent='TRUE' exposed='yes'/>"));
    EXPECT_NE(nullptr, model.GetPersistentObjects().Find("saved"));
    EXPECT_EQ(nullptr, model.GetExposedObjects().Find("saved"));
    EXPECT_NE(nullptr, model.GetExposedObjects().Find("shown"));
    EXPECT_EQ(nullptr, model.GetPersistentObjects().Find("shown"));
    EXPECT_EQ(nullptr, model.GetPersistentObjects().Find("neither"));
    EXPECT_EQ(nullptr, model.GetExposedObjects().Find("neither"));
}

// Unlike a duplicate string, a duplicate parameter fails the parse. The first 'p' keeps its max 3
// and value 2, and nothing of the second element is mixed in.
TEST_F(ParamElementsTest, ARefusedIdFailsTheElementAndKeepsTheFirstObject)
{
    EXPECT_FALSE(Parse("<PARAM id='p' max='3' default='2'/><PARAM id='p' max='9' default='7'/>"));
    EXPECT_EQ(3.0, Param("p")->GetInfo().GetMax());
    EXPECT_EQ(2.0, Param("p")->GetValue());
    // The enumeration string goes in first, so its id is refused first.
    const std::vector<std::string> expected = {
        "'p.enum_values' : this object identifier already exists, use another identifier.",
        "'p' : this object identifier already exists, use another identifier.",
        "Fatal error: model parsing failed",
    };
    // Even a plain parameter without the enumeration type registers an '.enum_values' string, so
    // the second element collides twice, and the closing message follows.
    EXPECT_EQ(expected, Problems());
}

TEST_F(ParamElementsTest, ARefusedEnumerationStringStillLetsGoOfTheParameter)
{
    auto* taken = new DataModel::Objects::CCaptureString();
    // Occupies the id that the parameter's list string would get. The final 1 hands the string to
    // the model, so the test does not delete it.
    ASSERT_TRUE(model.AddString("mode.enum_values", taken, nullptr, 1));
    EXPECT_FALSE(Parse("<PARAM id='mode' type='enumeration' enum_values='A;B'/>"));
    ICaptureParam* mode = Param("mode");
    ASSERT_NE(nullptr, mode);
    // The refusal fails the parse, but the parameter itself is in the model and knows its item
    // texts.
    EXPECT_EQ("B", TextOf(*mode, 1.0));
    // Cut loose, the parameter keeps its own copy of the texts; Clear then destroys both in any order.
    model.DisconnectAll();
    EXPECT_EQ("B", TextOf(*mode, 1.0));
    model.Clear();
    EXPECT_EQ(nullptr, model.GetObjects().Find("mode"));
}

// A script attribute leads to one command request that carries the script text and the parameter's
// id. The command then runs on changes of that parameter until the model is disconnected.
TEST_F(ParamElementsTest, AValueChangedScriptRunsOnEveryChangeOfTheValue)
{
    CRecordingScriptEngineFactory engines;
    factory.SetScriptEngineFactory(&engines);
    ASSERT_TRUE(Parse("<PARAM id='p' max='10'\n on_value_changed_script='Changed();'/>"
                      "<PARAM id='quiet' max='10'/>"));
    ASSERT_NE(nullptr, engines.last);
    // 'quiet' has no script attribute and therefore asks for no command.
    ASSERT_EQ(1u, engines.last->requests.size());
    const CRecordingScriptEngine::Request& request = engines.last->requests[0];
    EXPECT_EQ("Changed();", request.text);
    EXPECT_EQ("p", request.name);
    EXPECT_EQ(1, request.line);

    Param("p")->SetValue(4.0);
    // Writes the value already held, which is no change. Of the three writes only the first one
    // counts, so one run is expected.
    Param("p")->SetValue(4.0);
    Param("quiet")->SetValue(4.0);
    EXPECT_EQ(1, engines.last->runs);
    Param("p")->SetValue(5.0);
    EXPECT_EQ(2, engines.last->runs);
    // Cut loose with the model, the script no longer runs.
    model.DisconnectAll();
    // This is a real change from 5 to 6, so the count staying at 2 shows that the command has been
    // detached.
    Param("p")->SetValue(6.0);
    EXPECT_EQ(2, engines.last->runs);
}

TEST_F(ParamElementsTest, TheCollectionPreCompileItemGetsNoValueChangedScript)
{
    CRecordingScriptEngineFactory engines;
    factory.SetScriptEngineFactory(&engines);
    // The content of an item, handed to the factory as a collection does: its model opened with the item flag.
    parser.Reset();
    parser.SetRootElementName("ITEM");
    // Does by hand what Parse does for a whole model. The handlers have to be registered and the
    // model opened before the buffer is parsed, or the elements would have nowhere to go.
    factory.RegisterHandlers();
    factory.OpenModel(Containers::CNamedAttributes(), true);
    // Marks every id as required, so that 'p' is made although nothing refers to it.
    model.GetRequiredSet().Expose("*");
    EXPECT_TRUE(parser.ParseBuffer("<ITEM><PARAM id='p' max='10' on_value_changed_script='Changed();'/></ITEM>"));
    ASSERT_NE(nullptr, Param("p"));
    // Two outcomes are fine: no engine was created at all, or one was created and received no
    // request. Testing for null first keeps the second half from dereferencing it.
    const bool noRequests = engines.last == nullptr || engines.last->requests.empty();
    EXPECT_TRUE(noRequests);
}

// No engine factory is set here. The script attribute then has no effect, and neither an error nor
// a warning is logged.
TEST_F(ParamElementsTest, WithoutAScriptEngineTheScriptIsIgnored)
{
    ASSERT_TRUE(Parse("<PARAM id='p' max='10' on_value_changed_script='Changed();'/>"));
    Param("p")->SetValue(3.0);
    EXPECT_EQ(3.0, Param("p")->GetValue());
    EXPECT_TRUE(Problems().empty());
}

// With a = 1 and b = 2 the formula a+2*b gives 5. Setting a to 4 gives 4 + 4 = 8, and setting b to
// 3 gives 4 + 6 = 10, with one notification for each change.
TEST_F(ParamElementsTest, AFormulaParamFollowsTheParametersItNames)
{
    CCaptureParam* a = AddParam("a", 0.0, 10.0, 1.0);
    CCaptureParam* b = AddParam("b", 0.0, 10.0, 2.0);
    ASSERT_TRUE(Parse("<FORMULA_PARAM id='f' formula='a+2*b' max='100' unit='Hz' name='Sum' exposed='true'/>"));
    auto* f = Find<IConstCaptureParam>("f");
    ASSERT_NE(nullptr, f);
    // The result is offered through the read-only interface alone, so the search for a writable
    // parameter finds nothing.
    EXPECT_EQ(nullptr, Param("f"));
    EXPECT_EQ(5.0, f->GetValue());
    EXPECT_EQ(100.0, f->GetInfo().GetMax());
    EXPECT_STREQ("Hz", f->GetInfo().GetUnit());
    EXPECT_STREQ("Sum", f->GetInfo().GetName());
    EXPECT_NE(nullptr, model.GetExposedObjects().Find("f"));

    ZMTest::CCountingNotify listener;
    f->GetValueChangedEventProvider().AddNotify(&listener);
    a->SetValue(4.0);
    EXPECT_EQ(8.0, f->GetValue());
    b->SetValue(3.0);
    EXPECT_EQ(10.0, f->GetValue());
    EXPECT_EQ(2, listener.count);
    // The formula parameter stays in the model after the test body, so the local listener has to
    // be removed first.
    f->GetValueChangedEventProvider().RemoveNotify(&listener);
    EXPECT_TRUE(Problems().empty());
}

TEST_F(ParamElementsTest, AFormulaParamReportsMissingPartsAndUnknownIdsAtTheClose)
{
    // The first element has no id, the second no formula and the third an incomplete one. The last
    // two share the same message.
    EXPECT_FALSE(Parse("<FORMULA_PARAM formula='1'/><FORMULA_PARAM id='nothing'/>"
                       "<FORMULA_PARAM id='broken' formula='1+'/>"));
    std::vector<std::string> errors = Messages(Core::IMessageLog::Error);
    const std::vector<std::string> expected = {
        "Cannot create param, id field is empty.",
        "Cannot create param, invalid formula.",
        "Cannot create param, invalid formula.",
        "Fatal error: model parsing failed",
    };
    EXPECT_EQ(expected, errors);
    EXPECT_EQ(nullptr, model.GetObjects().Find("broken"));

    // An unknown id shows up only when the links are made.
    ASSERT_FALSE(Reparse("<FORMULA_PARAM id='g' formula='missing*2'/>"));
    // An unknown name is not a fault of the formula as such: the parameter is made, and the parse
    // fails later, when the name is looked up.
    ASSERT_NE(nullptr, Find<IConstCaptureParam>("g"));
    std::vector<std::string> all;
    // Copies every record whatever its kind, since the test compares the position of a progress
    // message with that of an error.
    for (int32_t i = 0; i < log.GetRecordCount(); ++i)
        all.emplace_back(log.GetRecord(i).text.c_str());
    const auto linking = std::find(all.begin(), all.end(), "Linking objects...");
    const auto unknown = std::find(all.begin(), all.end(), "missing: Unknown identifier (object does not exist).");
    ASSERT_NE(all.end(), unknown);
    // Also fails if the linking message is missing: the search then returns the end, which does
    // not lie before the error found.
    EXPECT_LT(linking, unknown);
}

TEST_F(ParamElementsTest, AFormulaParamNobodyNeedsIsNotMadeAndABadFormulaStopsThePrePass)
{
    // The formula is valid, so leaving out a parameter that nobody needs counts as success.
    EXPECT_TRUE(factory.ParseModelBuffer("<MODEL><FORMULA_PARAM id='unused' formula='2'/></MODEL>", true));
    EXPECT_EQ(nullptr, model.GetObjects().Find("unused"));
    EXPECT_TRUE(Problems().empty());

    // The pre-parse already refuses the formula, so the parse pass never sees the element.
    log.Clear();
    // A broken formula is an error even in an element that nothing refers to. The message also
    // differs from the one logged when the element itself is read.
    EXPECT_FALSE(factory.ParseModelBuffer("<MODEL><FORMULA_PARAM id='unused2' formula='('/></MODEL>", true));
    const std::vector<std::string> expected = {
        "unused2: cannot create object (invalid formula)",
        "Fatal error: model parsing failed",
    };
    EXPECT_EQ(expected, Messages(Core::IMessageLog::Error));
    EXPECT_EQ(nullptr, model.GetObjects().Find("unused2"));
}

// A cycle has no solution; each change only runs once around it.
TEST_F(ParamElementsTest, FormulaParamsThatNameEachOtherSettle)
{
    CCaptureParam* a = AddParam("a", 0.0, 10.0, 1.0);
    // 'f' needs 'g', 'g' needs 'f', and 'self' needs itself. All three can be made because the
    // names are resolved after the elements have been read.
    ASSERT_TRUE(Parse("<FORMULA_PARAM id='f' formula='g+a'/><FORMULA_PARAM id='g' formula='f+1'/>"
                      "<FORMULA_PARAM id='self' formula='self+1'/>"));
    a->SetValue(2.0);
    for (const char* id : {"f", "g", "self"}) {
        SCOPED_TRACE(id);
        ASSERT_NE(nullptr, Find<IConstCaptureParam>(id));
        // The test does not fix the values the cycle ends with. Getting here at all shows that the
        // updates stop.
        EXPECT_TRUE(std::isfinite(Find<IConstCaptureParam>(id)->GetValue()));
    }
}

class ParamAnimatorTest : public ParamElementsTest
{
public:
    // Gives null both when the id is unknown and when the parameter is of another kind, because
    // dynamic_cast passes a null pointer through.
    CCaptureParamAnimation* Animation(const char* id) { return dynamic_cast<CCaptureParamAnimation*>(Param(id)); }
};

// The animator takes its range and value from the driven parameter, here max 10 and value 2.
// Without attributes it glides for 250 with a refresh of 50 and is enabled.
TEST_F(ParamAnimatorTest, TheAnimatorTakesOverTheDrivenParameterAndMirrorsItsChanges)
{
    CCaptureParam* target = AddParam("target", 0.0, 10.0, 2.0);
    ASSERT_TRUE(Parse("<PARAM_ANIMATOR id='anim' param_id='target' persistent='true'/>"));
    CCaptureParamAnimation* anim = Animation("anim");
    ASSERT_NE(nullptr, anim);
    EXPECT_EQ(target, anim->GetParam());
    EXPECT_EQ(2.0, anim->GetValue());
    EXPECT_EQ(10.0, anim->GetInfo().GetMax());
    EXPECT_EQ(250u, anim->GetDuration());
    EXPECT_EQ(50u, anim->GetRefreshTime());
    EXPECT_TRUE(anim->IsEnabled());
    EXPECT_NE(nullptr, model.GetPersistentObjects().Find("anim"));

    // A change made directly on the target shows up in the animator at once.
    target->SetValue(3.0);
    EXPECT_EQ(3.0, anim->GetValue());
    // Enabled, a written value glides: the target has not moved before the first tick.
    anim->SetValue(9.0);
    EXPECT_EQ(3.0, target->GetValue());
    // The animator already reports the new value while the target still has the old one, so the
    // two differ during a glide.
    EXPECT_EQ(9.0, anim->GetValue());
    EXPECT_TRUE(Problems().empty());
}

TEST_F(ParamAnimatorTest, DisabledTheAnimatorWritesAtOnce)
{
    CCaptureParam* target = AddParam("target", 0.0, 10.0, 2.0);
    ASSERT_TRUE(Parse("<PARAM_ANIMATOR id='anim' param_id='target' enabled='false' duration_ms='1000'"
                      " refresh_time_ms='20'/>"));
    CCaptureParamAnimation* anim = Animation("anim");
    ASSERT_NE(nullptr, anim);
    EXPECT_FALSE(anim->IsEnabled());
    EXPECT_EQ(1000u, anim->GetDuration());
    EXPECT_EQ(20u, anim->GetRefreshTime());
    // Reaches the target without any timer tick, although a duration of 1000 is set, because the
    // animator is disabled.
    anim->SetValue(7.0);
    EXPECT_EQ(7.0, target->GetValue());
}

// A duration of -1 leaves the default of 250 in place, whereas -5 becomes 0, the same as an
// explicit 0. Three animators may share one target.
TEST_F(ParamAnimatorTest, DurationsBelowZeroEndTheGlideAtOnce)
{
    AddParam("target", 0.0, 10.0, 2.0);
    ASSERT_TRUE(Parse("<PARAM_ANIMATOR id='keep' param_id='target' duration_ms='-1'/>"
                      "<PARAM_ANIMATOR id='none' param_id='target' duration_ms='-5'/>"
                      "<PARAM_ANIMATOR id='zero' param_id='target' duration_ms='0'/>"));
    EXPECT_EQ(250u, Animation("keep")->GetDuration());
    EXPECT_EQ(0u, Animation("none")->GetDuration());
    EXPECT_EQ(0u, Animation("zero")->GetDuration());
}

TEST_F(ParamAnimatorTest, MissingIdsAndUnusableParametersAreReported)
{
    AddParam("a", 0.0, 10.0, 1.0);
    // Either id missing, or an empty param_id, gives the same message. Each of the three elements
    // reports it once.
    EXPECT_FALSE(Parse("<PARAM_ANIMATOR param_id='a'/><PARAM_ANIMATOR id='x'/><PARAM_ANIMATOR id='y' param_id=''/>"));
    std::vector<std::string> errors = Messages(Core::IMessageLog::Error);
    ASSERT_GE(errors.size(), 3u);
    // Drops what follows the three element messages, so the comparison covers those alone.
    errors.resize(3);
    EXPECT_EQ(std::vector<std::string>(3, "Cannot create parameter animator, id or param_id field is empty."), errors);

    // The two links fail for different reasons: 'nope' does not exist, while 'f' exists but is a
    // formula parameter and cannot be written. Both are found at the close, and the messages
    // follow the order of the animators.
    EXPECT_FALSE(Reparse("<FORMULA_PARAM id='f' formula='2'/><PARAM_ANIMATOR id='onMissing' param_id='nope'/>"
                         "<PARAM_ANIMATOR id='onReadOnly' param_id='f'/>"));
    const std::vector<std::string> expected = {
        "nope: Unknown identifier (object does not exist).",
        "f: Unknown parameter identifier (wrong object type).",
        "Fatal error: model parsing failed",
    };
    EXPECT_EQ(expected, Messages(Core::IMessageLog::Error));
    // The animator is still made when its link fails, but it has no parameter to drive.
    EXPECT_EQ(nullptr, Animation("onMissing")->GetParam());
}

// 'self' drives itself, and 'loopA' and 'loopB' drive each other, so a write could be passed on
// for ever. 'self' is disabled and writes at once; the other two glide and need ticks.
TEST_F(ParamAnimatorTest, AnAnimatorOfItselfOrOfAnotherAnimatorSettles)
{
    AddParam("target", 0.0, 10.0, 2.0);
    ASSERT_TRUE(Parse("<PARAM_ANIMATOR id='self' param_id='self' enabled='false'/>"
                      "<PARAM_ANIMATOR id='loopA' param_id='loopB'/><PARAM_ANIMATOR id='loopB' param_id='loopA'/>"));
    Animation("self")->SetValue(4.0);
    Animation("loopA")->SetValue(5.0);
    // Gives the glides of the two enabled animators a chance to run and to pass values back and
    // forth.
    for (int i = 0; i < 10; ++i)
        timers.Tick();
    EXPECT_EQ(4.0, Animation("self")->GetValue());
    // The test leaves the final value of the loop open and asks only that it is a finite number.
    EXPECT_TRUE(std::isfinite(Animation("loopB")->GetValue()));
}

TEST_F(ParamAnimatorTest, InAModelWithoutTimersTheAnimatorWritesAtOnce)
{
    // A separate model without timers; the fixture's own model is not used here. It is declared
    // before its factory, so the factory, which points at it, is destroyed first.
    CSkinModel untimed(nullptr, nullptr, &log);
    CSkinModelFactory untimedFactory(&log, &parser, &untimed);
    auto* target = new CCaptureParam();
    target->GetParamInfo().SetMax(10.0);
    // The final 1 makes the model the owner of the target, so the plain pointer is valid only as
    // long as the model holds it.
    ASSERT_TRUE(untimed.AddCaptureParam("target", target, nullptr, 1));
    ASSERT_TRUE(untimedFactory.ParseModelBuffer(
        "<MODEL><PARAM_ANIMATOR id='anim' param_id='target' duration_ms='500'/></MODEL>", false));
    // Looks the animator up by hand, because the Animation helper searches the fixture's model and
    // not this one.
    auto* anim = dynamic_cast<CCaptureParamAnimation*>(
        Runtime::GetDynamicInterface<ICaptureParam>(untimed.GetObjects().Find("anim")));
    ASSERT_NE(nullptr, anim);
    anim->SetValue(6.0);
    // A duration of 500 is set and the animator is enabled by default, but with no timer to drive
    // a glide the value arrives immediately.
    EXPECT_EQ(6.0, target->GetValue());
}

} // namespace
