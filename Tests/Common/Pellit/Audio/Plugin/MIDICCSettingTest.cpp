/*
 * Covers the setting that ties a parameter to a MIDI controller, lists of such settings, and the
 * message record with its two event providers. Settings are written to a stream, altered there and
 * read back, which shows what each stored version supplies and which values are refused. A refused
 * value makes the read return false but does not stop the remaining values from being taken.
 * Counting listeners show when a change is announced.
 */
#include "Common/Pellit/Audio/Plugin/MIDICCSetting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "Common/Pellit/Audio/Plugin/MIDICCMessage.h"
#include "Common/Pellit/Serialization/MemDataObject.h"
#include "Common/Pellit/Serialization/XmlDataObject.h"
#include "Support/CountingNotify.h"

using namespace Pellit;
using namespace Pellit::Audio::Plugin;

namespace {

using Counter = ZMTest::CCountingNotify;

// PrintToString hands over an array the caller must release with delete[], so the text is copied
// first. A failed print is reported as a test failure and yields an empty string instead of a null
// dereference.
std::string Printed(const Serialization::CXmlDataObject& xml)
{
    char* text = nullptr;
    EXPECT_TRUE(xml.PrintToString(&text));
    std::string out = text != nullptr ? text : "";
    delete[] text;
    return out;
}

} // namespace

TEST(MIDICCSettingTest, NewInputSettingWritesItsDefaults)
{
    CInputMIDICCSetting setting;
    Serialization::CXmlDataObject xml("S");
    ASSERT_TRUE(setting.Serialize(xml));
    EXPECT_EQ(Printed(xml),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><S channel=\"0\" version=\"3\" number=\"0\" "
              "midiEnabled=\"0\" automationEnabled=\"1\" curve=\"Linear\" min=\"0\" max=\"0\" type=\"CC\"/>");

    // The setter accepts the index; it is Serialize that refuses it, returning false and leaving
    // no "curve" key behind.
    setting.SetCurve(13);
    Serialization::CMemDataObject bad;
    EXPECT_FALSE(setting.Serialize(bad)); // a curve out of range is not written
    EXPECT_FALSE(bad.HasKey("curve"));
}

TEST(MIDICCSettingTest, ReadsOlderVersionsAndRefusesUnknownNames)
{
    struct Case
    {
        bool input;
        bool automation;
    } cases[] = {{true, true}, {false, false}};
    // Version 1 has a single "enabled" flag, which becomes the MIDI flag. Automation has no stored
    // value there, so it follows the constructor argument: true for an input setting, false
    // otherwise.
    for (const Case& c : cases) {
        Serialization::CMemDataObject v1;
        v1.WriteInt32("version", 1);
        v1.WriteInt32("channel", 3);
        v1.WriteInt32("number", 7);
        v1.WriteBool("enabled", true);
        v1.WriteString("curve", "Exp");
        v1.WriteDouble("min", 1.0);
        v1.WriteDouble("max", 2.0);
        CMIDICCSetting setting(c.input);
        // Set to something other than the default "CC", so the check below can tell a type that
        // was kept from one that was reset.
        setting.SetType(IMIDICCSetting::TypeNote);
        EXPECT_TRUE(setting.DeSerialize(v1));
        EXPECT_TRUE(setting.IsMIDIEnabled());
        EXPECT_EQ(setting.IsAutomationEnabled(), c.automation);
        EXPECT_EQ(setting.GetCurve(), 7);
        EXPECT_EQ(setting.GetType(), IMIDICCSetting::TypeNote); // version 1 has no type
        EXPECT_EQ(setting.GetChannel(), 3);
        EXPECT_EQ(setting.GetMax(), 2.0);
    }

    CMIDICCSetting written(false);
    written.SetChannel(5);
    written.SetCurve(2);
    written.SetType(IMIDICCSetting::TypeNoteOnOff);
    Serialization::CMemDataObject stream;
    ASSERT_TRUE(written.Serialize(stream));
    CMIDICCSetting read(false);
    Counter changes;
    read.GetEventProvider().AddNotify(&changes);
    EXPECT_TRUE(read.DeSerialize(stream));
    EXPECT_TRUE(read == written);
    // Channel, curve and type all differ from the defaults, yet the whole read is announced once
    // and not once per value.
    EXPECT_EQ(changes.count, 1);
    EXPECT_TRUE(read.DeSerialize(stream)); // the same values again: no notification
    EXPECT_EQ(changes.count, 1);

    stream.WriteString("curve", "linear"); // case matters
    stream.WriteInt32("number", 9);
    // The unknown curve name makes the read fail and the curve ends up linear, while the number 9
    // from the same stream is still taken. A false result therefore does not mean that the setting
    // is unchanged.
    EXPECT_FALSE(read.DeSerialize(stream));
    EXPECT_EQ(read.GetCurve(), CMIDICCSetting::kLinearCurve);
    EXPECT_EQ(read.GetNumber(), 9);
    // The counter is declared after the setting and so is destroyed before it; removing it first
    // keeps the provider from holding a pointer to a dead listener.
    read.GetEventProvider().RemoveNotify(&changes);
}

TEST(MIDICCSettingTest, SettersNotifyOnlyOnChangeAndNaNNeverReplaces)
{
    CMIDICCSetting setting;
    Counter changes;
    setting.GetEventProvider().AddNotify(&changes);
    setting.SetMax(3.0);
    setting.SetMax(3.0);
    setting.SetMin(std::numeric_limits<double>::quiet_NaN());
    setting.SetChannel(0);
    setting.SetChannel(2);
    // The two notifications come from the first SetMax and from SetChannel(2). The repeated
    // maximum, the NaN minimum and channel 0, which is already the default, add nothing.
    EXPECT_EQ(changes.count, 2);
    EXPECT_EQ(setting.GetMin(), 0.0);
    setting.GetEventProvider().RemoveNotify(&changes);

    CMIDICCSetting copy = setting; // assignment and copies notify nothing
    EXPECT_TRUE(copy == setting);
    EXPECT_EQ(copy.GetDefaultAutomationEnabled(), false);
}

TEST(MIDICCSettingTest, StoredValuesNoMessageCanCarryKeepTheValueAndFailTheRead)
{
    // Host state is outside input: a NaN range would reach the parameters through incoming CCs, a number
    // or channel out of range would go out as malformed MIDI.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // One bad entry per case. The value is held as a double so that NaN fits in the same table,
    // and it is cast back to an integer for the keys that are not doubles.
    struct Case
    {
        const char* key;
        bool isDouble;
        double value;
    } cases[] = {{"min", true, nan},    {"max", true, nan},     {"number", false, 128},
                 {"number", false, -1}, {"channel", false, 17}, {"channel", false, -1}};
    for (const Case& c : cases) {
        CMIDICCSetting setting;
        setting.SetMin(1.0);
        setting.SetMax(2.0);
        setting.SetNumber(5);
        setting.SetChannel(3);
        Serialization::CMemDataObject stream;
        // The stream starts out complete and valid, and then a single key is overwritten, so a
        // failed read can only be due to that key. The curve is changed as well, to show that
        // reading goes on past the refused value.
        ASSERT_TRUE(setting.Serialize(stream));
        if (c.isDouble)
            stream.WriteDouble(c.key, c.value);
        else
            stream.WriteInt32(c.key, static_cast<int32_t>(c.value));
        stream.WriteString("curve", "Exp");
        EXPECT_FALSE(setting.DeSerialize(stream)) << c.key << " " << c.value;
        EXPECT_EQ(setting.GetMin(), 1.0) << c.key;
        EXPECT_EQ(setting.GetMax(), 2.0) << c.key;
        EXPECT_EQ(setting.GetNumber(), 5) << c.key;
        EXPECT_EQ(setting.GetChannel(), 3) << c.key;
        EXPECT_EQ(setting.GetCurve(), 7) << c.key; // the other values are taken
    }

    // The edges of the ranges are read.
    Serialization::CMemDataObject edges;
    CMIDICCSetting setting;
    ASSERT_TRUE(setting.Serialize(edges));
    // 127 is the highest controller number and 16 the highest channel; 128 and 17 are refused in
    // the table above.
    edges.WriteInt32("number", 127);
    edges.WriteInt32("channel", 16);
    EXPECT_TRUE(setting.DeSerialize(edges));
    EXPECT_EQ(setting.GetNumber(), 127);
    EXPECT_EQ(setting.GetChannel(), 16);
}

TEST(MIDICCSettingTest, CopyAndAssignLists)
{
    CInputMIDICCSettings source(3), destination(5);
    for (int32_t i = 0; i < 3; ++i)
        source[i].SetNumber(10 + i);
    destination[4].SetNumber(99);
    // Copying works on the entries both lists have: the first three are overwritten, and the fifth
    // keeps its 99 because the source has no such entry. The destination's length stays 5.
    CopyMIDICCSettings(source, destination);
    EXPECT_EQ(destination[2].GetNumber(), 12);
    EXPECT_EQ(destination[4].GetNumber(), 99);

    CMIDICCSettings working;
    // Assigning, by contrast, gives the empty list the source's length. A plain setting defaults
    // to automation off, so the enabled flag checked below must have come from the input settings.
    AssignMIDICCSettings(working, source);
    ASSERT_EQ(working.GetCount(), 3);
    EXPECT_EQ(working[1].GetNumber(), 11);
    EXPECT_TRUE(working[1].IsAutomationEnabled());
}

TEST(MIDICCMessageTest, ChangedFiresOnDifferencesAndMessageOnEverySet)
{
    CMIDICCMessage message;
    Counter changed, messages;
    message.GetChangedEvents().AddNotify(&changed);
    message.GetMessageEvents().AddNotify(&messages);
    message.SetChannel(0);
    message.SetNumber(7);
    EXPECT_EQ(changed.count, 1);
    // Of the two setters only one changes a value, but both count as messages. The two copies
    // below bring messages to 4 although their values are identical; passing true makes the second
    // one count as a change as well.
    EXPECT_EQ(messages.count, 2);
    CMIDICCMessage other(0, 7, 0);
    message.CopyFrom(other, false);
    EXPECT_EQ(changed.count, 1);
    message.CopyFrom(other, true);
    EXPECT_EQ(changed.count, 2);
    EXPECT_EQ(messages.count, 4);
    message.GetChangedEvents().RemoveNotify(&changed);
    message.GetMessageEvents().RemoveNotify(&messages);
}
