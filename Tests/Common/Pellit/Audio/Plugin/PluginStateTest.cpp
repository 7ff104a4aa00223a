/*
 * Tests how a plug-in's state is written to a stream and read back, with both XML and in-memory
 * data objects. CStateFixture builds the real state parts over small doubles and links them
 * through CAudioPluginStateParts, so a test changes a part, writes, reads and looks at the parts
 * again. Many tests use two fixtures, one as the source and one as the target, to show that a
 * value came through the stream. Others read hand-written documents to pin down defaults, clamping
 * and refusal.
 */
#include "Common/Pellit/Audio/Plugin/PluginState.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "Common/Pellit/Audio/Plugin/DataPath.h"
#include "Common/Pellit/Audio/Plugin/PresetTestHost.h"
#include "Common/Pellit/Containers/NamedAttributes.h"
#include "Common/Pellit/CoreUtilities/Collection.h"
#include "Common/Pellit/CoreUtilities/MemMessageLog.h"
#include "Common/Pellit/DataModel/Objects/CurveInfo.h"
#include "Common/Pellit/DataModel/Objects/StringInfo.h"
#include "Common/Pellit/Math/ConstantFunction.h"
#include "Common/Pellit/Serialization/IncrementalMemDataObject.h"
#include "Common/Pellit/Serialization/MemDataObject.h"
#include "Common/Pellit/Serialization/XmlDataObject.h"
#include "Common/Pellit/System/CriticalSection.h"

using namespace Pellit;
using namespace Pellit::Audio::Plugin;
using DataModel::Objects::CCurveInfo;
using DataModel::Objects::CParamInfo;
using DataModel::Objects::CStringInfo;

namespace {

// Counts both signals separately, so a test can tell a load that was never announced from one that
// was announced and then closed.
class CRestoreCounter : public virtual IStateRestoreEvents
{
public:
    void BeginStateRestore() override { ++begins; }
    void EndStateRestore() override { ++ends; }
    int begins = 0;
    int ends = 0;
};

// A frame's state parts over small doubles: 3 filter parameters, 2 strings, 1 curve, 2 outputs.
class CStateFixture
{
public:
    // Members are initialised in the order of their declaration, so presetsHost and paths must
    // stay declared above presets and defaults, which take them here. The midi object gets 4
    // inputs and 2 outputs, matching the lists filled below.
    CStateFixture()
        : presets(presetsHost, "", ""),
          midi(4, 2),
          inputDefault(true),
          outputDefault(true),
          defaults(&paths, ""),
          hostParams(3)
    {
        presets.Setup();
        stringInfos.Add(new CStringInfo("Name", nullptr, "first"));
        stringInfos.Add(new CStringInfo("Other", nullptr, "second"));
        const Math::CConstantFunction half(0.5);
        curveInfos.Add(new CCurveInfo("Curve", nullptr, CParamInfo(), CParamInfo(), &half));
        // These take the info lists once they are filled, so they cannot be built in the
        // initialiser list. They also take inputsLock, which is declared above them and therefore
        // destroyed after them.
        strings = std::make_unique<CMTInputStrings>(stringInfos, &inputsLock);
        curves = std::make_unique<CMTInputCurves>(curveInfos, &inputsLock);
        for (int32_t i = 0; i < 4; ++i)
            inputInfos.Add(new CParamInfo());
        for (int32_t i = 0; i < 2; ++i)
            outputInfos.Add(new CParamInfo());
        defaults.SetParamInfos(inputInfos, outputInfos);

        // The parts only point at the fixture's members, so they can be used no longer than the
        // fixture lives.
        parts.presets = &presets;
        parts.midi = &midi;
        parts.midiInputDefault = &inputDefault;
        parts.midiOutputDefault = &outputDefault;
        parts.defaults = &defaults;
        parts.hostParams = &hostParams;
        parts.strings = strings.get();
        parts.curves = curves.get();
        parts.editorEvents = &editorEvents;
        parts.modelEvents = &modelEvents;
        parts.lastSentCC = lastSent;
        // Must equal the length of lastSent, as the array is passed as a bare pointer.
        parts.lastSentCCCount = 2;
        parts.loadingState = &loading;
    }

    // Writes the current state under a "Preset" root and returns the text. PrintToString allocates
    // the buffer, and the caller has to free it with delete[].
    std::string ToXml()
    {
        Serialization::CXmlDataObject document("Preset");
        EXPECT_TRUE(WritePluginState(parts, document));
        char* text = nullptr;
        document.PrintToString(&text);
        std::string result(text);
        delete[] text;
        return result;
    }

    bool FromXml(const std::string& text) { return ReadPluginStateFromXml(parts, text.c_str(), text.size()); }

    // GetValue hands out a buffer that the caller owns, so it is copied into a string and freed. A
    // null value shows up as "(null)" instead of breaking the std::string constructor.
    std::string StringValue(int32_t index)
    {
        char* text = (*strings)[index].GetValue();
        std::string result(text != nullptr ? text : "(null)");
        delete[] text;
        return result;
    }

    // The function returned by GetValue belongs to the caller, so it is deleted after one
    // evaluation.
    double CurveAt(double x)
    {
        Math::IFunction* f = (*curves)[0].GetValue();
        const double y = f->Evaluate(x);
        delete f;
        return y;
    }

    ZMTest::CTestPresetsHost presetsHost;
    CPresetsManager presets;
    CMIDIController midi;
    CMTBoolValue inputDefault;
    CMTBoolValue outputDefault;
    CAudioPluginDummyFilePaths paths;
    CAudioPluginDefaultSettings defaults;
    ZMTest::CTestHostParams hostParams;
    System::CCriticalSection inputsLock;
    CoreUtilities::TCollection<CStringInfo, DataModel::Objects::IConstStringInfo> stringInfos;
    CoreUtilities::TCollection<CCurveInfo, DataModel::Objects::IConstCurveInfo> curveInfos;
    CParamInfoList inputInfos;
    CParamInfoList outputInfos;
    std::unique_ptr<CMTInputStrings> strings;
    std::unique_ptr<CMTInputCurves> curves;
    CRestoreCounter editorEvents;
    CRestoreCounter modelEvents;
    // Starts at values other than -1, so that the reset done by a load can be seen.
    int32_t lastSent[2] = {5, 6};
    std::atomic<bool> loading{false};
    CAudioPluginStateParts parts;
};

// The space before and the equals sign after make the search match a whole attribute name:
// "version" is looked up as " version=" and cannot match inside a longer name.
size_t PositionOf(const std::string& text, const char* key) { return text.find(std::string(" ") + key + "="); }

} // namespace

TEST(PluginStateTest, XmlRoundTripIsByteIdenticalWithKeysInOrder)
{
    CStateFixture a;
    // One third has no exact binary form, so it shows whether the text keeps enough digits to give
    // back the very same double.
    a.hostParams.Set(1, 1.0 / 3.0);
    a.hostParams.Set(3, 7.25);
    (*a.strings)[1].SetValue("changed <&>");
    a.curves->operator[](0).SetValue(Math::CConstantFunction(0.75));
    // With the flag off, the input assignments belong to this state and are written; the output
    // flag stays on, so no MIDIOutputSettings element is expected below.
    a.inputDefault.SetValue(false);
    a.midi.GetInputCCSettings().GetItem(2)->SetNumber(42);
    a.presets.SetCurrentPresetName("My Preset");
    const std::string first = a.ToXml();

    const char* order[] = {"version", "progName", "MIDIInputDefault", "MIDIOutputDefault"};
    for (size_t i = 1; i < std::size(order); ++i)
        EXPECT_LT(PositionOf(first, order[i - 1]), PositionOf(first, order[i])) << order[i];
    const char* children[] = {"<MIDIInputSettings", "<inputParams",   "<inputStrings",
                              "<inputCurves",       "<inputSurfaces", "<inputCustomProperties"};
    for (size_t i = 1; i < std::size(children); ++i)
        EXPECT_LT(first.find(children[i - 1]), first.find(children[i])) << children[i];
    EXPECT_EQ(first.find("MIDIOutputSettings"), std::string::npos);
    EXPECT_EQ(first.find("currentPresetFilePath"), std::string::npos);
    // Twenty decimals are more than the 17 significant digits a double needs, which is why the
    // value read into b can be compared exactly.
    EXPECT_NE(first.find("p1=\"0.33333333333333331483\""), std::string::npos) << first;

    CStateFixture b;
    ASSERT_TRUE(b.FromXml(first));
    EXPECT_EQ(b.hostParams.Value(1), 1.0 / 3.0);
    EXPECT_EQ(b.StringValue(1), "changed <&>");
    EXPECT_EQ(b.CurveAt(0.0), 0.75);
    EXPECT_FALSE(b.inputDefault.GetValue());
    EXPECT_EQ(b.midi.GetInputCCSettings().GetItem(2)->GetNumber(), 42);
    EXPECT_STREQ(b.presets.GetCurrentPresetName(), "My Preset");
    // Writing b again must give the same text, which also covers values that are not checked one
    // by one above.
    EXPECT_EQ(b.ToXml(), first);
}

TEST(PluginStateTest, PresetPathTravelsOnlyInTheUndoContext)
{
    CStateFixture a;
    a.presets.SetCurrentPresetPath("C:\\p\\x.preset");
    // The context is an attribute given to the data object, not an argument of WritePluginState;
    // the same parts write the path into this object and leave it out of the plain one.
    Containers::CNamedAttributes undo;
    undo.SetValue("ApplicativeContext", "Undo");
    Serialization::CMemDataObject undoState(&undo);
    ASSERT_TRUE(WritePluginState(a.parts, undoState));
    EXPECT_TRUE(undoState.HasKey("currentPresetFilePath"));
    Serialization::CMemDataObject plain;
    ASSERT_TRUE(WritePluginState(a.parts, plain));
    EXPECT_FALSE(plain.HasKey("currentPresetFilePath"));

    // The plain stream is complete but has no path, so reading it clears the path. Reading the
    // undo state afterwards brings it back.
    ReadPluginState(a.parts, plain);
    EXPECT_STREQ(a.presets.GetCurrentPresetPath(), "");
    ReadPluginState(a.parts, undoState);
    EXPECT_STREQ(a.presets.GetCurrentPresetPath(), "C:\\p\\x.preset");
}

TEST(PluginStateTest, MissingKeysResetOnCompleteStreamsAndStayOnIncrementalOnes)
{
    CStateFixture a;
    // These values all differ from the defaults, so keeping and resetting give different results
    // below.
    a.hostParams.Set(0, 1.0);
    a.hostParams.Set(2, 9.0);
    (*a.strings)[0].SetValue("kept");
    a.presets.SetCurrentPresetName("Named");

    // Holds nothing but the version. On an incremental stream a missing key means unchanged, so
    // all four values must survive.
    Serialization::CIncrementalMemDataObject incremental(nullptr, true, nullptr);
    ASSERT_TRUE(incremental.IsIncremental());
    incremental.WriteInt32("version", 4);
    ReadPluginState(a.parts, incremental);
    EXPECT_EQ(a.hostParams.Value(0), 1.0);
    EXPECT_EQ(a.hostParams.Value(2), 9.0);
    EXPECT_EQ(a.StringValue(0), "kept");
    EXPECT_STREQ(a.presets.GetCurrentPresetName(), "Named");

    // The same single key in a complete stream means that everything else is absent, and each
    // absent value returns to its default: the string to "first", the curve to 0.5.
    Serialization::CMemDataObject complete;
    complete.WriteInt32("version", 4);
    ReadPluginState(a.parts, complete);
    EXPECT_EQ(a.hostParams.Value(0), 0.0); // "Bypass" too
    EXPECT_EQ(a.hostParams.Value(2), 1.0);
    EXPECT_EQ(a.StringValue(0), "first");
    EXPECT_EQ(a.CurveAt(1.0), 0.5);
    EXPECT_STREQ(a.presets.GetCurrentPresetName(), "Default");
}

TEST(PluginStateTest, VersionBelowThreeResetsNonParameterInputs)
{
    CStateFixture a;
    (*a.strings)[0].SetValue("stored");
    a.hostParams.Set(1, 3.0);
    std::string xml = a.ToXml();
    const size_t at = xml.find("version=\"4\"");
    ASSERT_NE(at, std::string::npos);
    // The replaced text, version="4", is 11 characters long. Only the number changes, so the body
    // still holds the string that an old version must not bring in.
    xml.replace(at, 11, "version=\"2\"");

    // Differs from both the stored text and the default, so the result tells apart a value kept, a
    // value loaded and a value reset.
    CStateFixture b;
    (*b.strings)[0].SetValue("before");
    ASSERT_TRUE(b.FromXml(xml));
    EXPECT_EQ(b.StringValue(0), "first");
    // Parameters are exempt from the version rule: 3.0 comes from the stream although the string
    // beside it was reset.
    EXPECT_EQ(b.hostParams.Value(1), 3.0);
}

TEST(PluginStateTest, AShorterParameterListResetsTheRest)
{
    CStateFixture a;
    a.hostParams.Set(3, 8.0);
    // The count of 2 covers p0 and p1. Parameter 3 is beyond it and falls from 8.0 to its default
    // 1.0, while p9 names no parameter of the four and has no effect.
    ASSERT_TRUE(a.FromXml("<Preset version=\"4\"><inputParams count=\"2\" p0=\"1\" p1=\"4\" p9=\"5\"/></Preset>"));
    EXPECT_EQ(a.hostParams.Value(0), 1.0);
    EXPECT_EQ(a.hostParams.Value(1), 4.0);
    EXPECT_EQ(a.hostParams.Value(3), 1.0);
    // No parameter may stay captured after a load, whether it was read or reset.
    for (auto& param : a.hostParams.params)
        EXPECT_FALSE(param->IsCaptured());
}

// Every load path reads through here (host state, presets, clipboard, undo): a stored value outside
// its parameter's range is clamped, a NaN takes the default, and each replacement is logged.
TEST(PluginStateTest, StoredValuesOutsideTheRangeAreClampedAndNaNTakesTheDefault)
{
    CStateFixture a;
    CoreUtilities::CMemMessageLog log;
    a.parts.log = &log;
    ASSERT_TRUE(a.FromXml("<Preset version=\"4\"><inputParams count=\"4\" p0=\"nan\" p1=\"-1000\" p2=\"1e300\" "
                          "p3=\"5\"/></Preset>"));
    EXPECT_EQ(a.hostParams.Value(0), 0.0);
    // The lower bound is 0 and this parameter's default is 1, so a result of 0 proves clamping and
    // not a reset.
    EXPECT_EQ(a.hostParams.Value(1), 0.0);
    EXPECT_EQ(a.hostParams.Value(2), 10.0);
    EXPECT_EQ(a.hostParams.Value(3), 5.0);
    // Three of the four values were replaced; the 5 lies within 0 to 10 and is not logged.
    EXPECT_EQ(log.CountLevel(Core::IMessageLog::Warning), 3u);
    ASSERT_GE(log.GetRecordCount(), 1);
    EXPECT_NE(std::string(log.GetRecord(0).text.GetBuffer()).find("parameter 0"), std::string::npos);

    a.hostParams.Set(2, 7.0);
    ASSERT_TRUE(a.FromXml("<Preset version=\"4\"><inputParams count=\"4\" p0=\"1\" p1=\"2\" p2=\"nan\" "
                          "p3=\"3\"/></Preset>"));
    EXPECT_EQ(a.hostParams.Value(2), 1.0) << "the default, not the value before the load";
}

TEST(PluginStateTest, DefaultMIDIFlagCopiesTheGlobalAssignments)
{
    CStateFixture a;
    // Set before the load, so that the copy of the global assignments has something to overwrite.
    a.midi.GetInputCCSettings().GetItem(3)->SetNumber(99);
    ASSERT_TRUE(a.FromXml("<Preset version=\"4\" MIDIInputDefault=\"1\"/>"));
    // The factory default of input 3 is controller 3.
    EXPECT_EQ(a.midi.GetInputCCSettings().GetItem(3)->GetNumber(), 3);
    // While the flag is on, the state holds only the flag and not the assignments themselves.
    EXPECT_EQ(a.ToXml().find("MIDIInputSettings"), std::string::npos);
}

TEST(PluginStateTest, OtherDocumentsAreRefusedAndChangeNothing)
{
    CStateFixture a;
    a.hostParams.Set(1, 6.0);
    a.presets.SetCurrentPresetName("Kept");
    // A wrong root element, an unclosed tag, empty text and text that is not XML: all of them must
    // be refused before the restore is announced, so even BeginStateRestore stays uncalled.
    for (const char* text : {"<GlobalSettings version=\"4\"/>", "<Preset version=\"4\"", "", "not xml"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(a.FromXml(text));
        EXPECT_EQ(a.hostParams.Value(1), 6.0);
        EXPECT_STREQ(a.presets.GetCurrentPresetName(), "Kept");
        EXPECT_EQ(a.editorEvents.begins, 0);
    }
}

TEST(PluginStateTest, LoadSignalsAroundItself)
{
    CStateFixture a;
    ASSERT_TRUE(a.FromXml("<Preset version=\"4\"/>"));
    EXPECT_EQ(a.editorEvents.begins, 1);
    EXPECT_EQ(a.editorEvents.ends, 1);
    EXPECT_EQ(a.modelEvents.ends, 1);
    // The entries started as 5 and 6. MIDI controller values run from 0 to 127, so no real value
    // can equal -1.
    EXPECT_EQ(a.lastSent[0], -1);
    EXPECT_EQ(a.lastSent[1], -1);
    // The flag must be down again after the load.
    EXPECT_FALSE(a.loading.load());
}

TEST(PluginStateTest, UnknownCurveClassCountsAsMissing)
{
    CStateFixture a;
    (*a.curves)[0].SetValue(Math::CConstantFunction(0.9));
    // The type names a class that cannot be created. The load still succeeds, and as the stream is
    // complete the curve goes back to its default 0.5 instead of keeping 0.9.
    const char* xml = "<Preset version=\"4\"><inputCurves count=\"1\"><obj0 isNull=\"0\" type=\"{no-such-class}\"/>"
                      "</inputCurves></Preset>";
    ASSERT_TRUE(a.FromXml(xml));
    EXPECT_EQ(a.CurveAt(0.0), 0.5);
}

TEST(PluginStateTest, OwnOutputAssignmentsTravelWithTheState)
{
    CStateFixture a;
    // Turning the default off makes the output assignments part of the state; the settingCount of
    // 2 below is the number of outputs given to midi.
    a.outputDefault.SetValue(false);
    a.midi.GetOutputCCSettings().GetItem(1)->SetMIDIEnabled(true);
    a.midi.GetOutputCCSettings().GetItem(1)->SetNumber(77);
    const std::string xml = a.ToXml();
    EXPECT_NE(xml.find("<MIDIOutputSettings settingCount=\"2\""), std::string::npos) << xml;

    CStateFixture b;
    ASSERT_TRUE(b.FromXml(xml));
    EXPECT_FALSE(b.outputDefault.GetValue());
    EXPECT_TRUE(b.midi.GetOutputCCSettings().GetItem(1)->IsMIDIEnabled());
    EXPECT_EQ(b.midi.GetOutputCCSettings().GetItem(1)->GetNumber(), 77);
}

TEST(PluginStateTest, IncrementalStreamKeepsObjectsItDoesNotHold)
{
    CStateFixture a;
    (*a.curves)[0].SetValue(Math::CConstantFunction(0.9));
    Serialization::CIncrementalMemDataObject incremental(nullptr, true, nullptr);
    incremental.WriteInt32("version", 2); // below 3, but incremental: nothing is reset
    ReadPluginState(a.parts, incremental);
    // Neither the missing curve nor the old version may bring back the default 0.5.
    EXPECT_EQ(a.CurveAt(0.0), 0.9);
}

// The states of the two builds hold different parameter layouts: each names its product, and a state of
// another product is refused before anything changes; a state naming none loads as before.
TEST(PluginStateTest, AStateOfAnotherProductIsRefusedAndChangesNothing)
{
    CStateFixture a;
    a.parts.productName = "Mixer (Stereo)";
    a.hostParams.Set(1, 6.0);
    const std::string own = a.ToXml();
    EXPECT_NE(own.find(" product=\"Mixer (Stereo)\""), std::string::npos);
    // The product stands right behind the version and ahead of the preset name.
    EXPECT_LT(PositionOf(own, "version"), PositionOf(own, "product"));
    EXPECT_LT(PositionOf(own, "product"), PositionOf(own, "progName"));

    CStateFixture b;
    b.parts.productName = "Mixer (Mono)";
    b.hostParams.Set(1, 2.0);
    b.presets.SetCurrentPresetName("Kept");
    EXPECT_FALSE(b.FromXml(own));
    EXPECT_EQ(b.hostParams.Value(1), 2.0);
    EXPECT_STREQ(b.presets.GetCurrentPresetName(), "Kept");
    EXPECT_EQ(b.editorEvents.begins, 0);

    // The same text that was just refused now loads, so the product name alone made the
    // difference.
    b.parts.productName = "Mixer (Stereo)";
    EXPECT_TRUE(b.FromXml(own));
    EXPECT_EQ(b.hostParams.Value(1), 6.0);
    // This document names no product, so it is accepted even though b has one.
    EXPECT_TRUE(b.FromXml("<Preset version=\"4\"><inputParams count=\"4\" p1=\"3\"/></Preset>"));
    EXPECT_EQ(b.hostParams.Value(1), 3.0);
}
