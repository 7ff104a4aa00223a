/*
 * Checks that the source type, source text and state values of a sub-skin survive being written to
 * XML and in-memory data objects and read back. Sample builds a filled value, and the tests then
 * change it, damage or empty the stream, or copy it, and look at the result through the getters,
 * the state and IsEqual. Reading distinguishes a full stream, where missing data is a failure,
 * from an incremental one, where it means "unchanged". The class id ties the rest together: it
 * answers GetObject and lets the runtime create the value.
 */
#include "Common/Pellit/AppEngine/UI/SubSkinPersistentData.h"

#include "Common/Pellit/Runtime/ObjectsFactory.h"
#include "Common/Pellit/Serialization/MemDataObject.h"
#include "Common/Pellit/Serialization/XmlDataObject.h"

#include "Support/IncrementalReadView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using Pellit::AppEngine::CSubSkinPersistentData;
using Pellit::Serialization::CMemDataObject;

CSubSkinPersistentData Sample()
{
    CSubSkinPersistentData data;
    data.SetSourceType(CSubSkinPersistentData::SourceString);
    data.SetSource("<SKIN><TEXT value=\"a\"/></SKIN>");
    data.GetState().WriteDouble("knob", 0.25);
    data.GetState().WriteString("name", "x");
    return data;
}

std::string ReadString(Pellit::Serialization::IReadDataStream& stream, const char* key)
{
    char* text = nullptr;
    if (!stream.ReadString(key, &text) || text == nullptr)
        return "<none>";
    std::string value(text);
    Pellit::Serialization::ReleaseString(text);
    return value;
}

TEST(SubSkinPersistentData, WritesItsKeysAndReadsThemBackThroughXml)
{
    const CSubSkinPersistentData data = Sample();
    Pellit::Serialization::CXmlDataObject document("skin");
    ASSERT_TRUE(data.Serialize(document));
    EXPECT_EQ(ReadString(document, "srcType"), "string");
    EXPECT_EQ(ReadString(document, "src"), "<SKIN><TEXT value=\"a\"/></SKIN>");

    CSubSkinPersistentData back;
    ASSERT_TRUE(back.DeSerialize(document));
    EXPECT_EQ(back.GetSourceType(), CSubSkinPersistentData::SourceString);
    EXPECT_STREQ(back.GetSource(), data.GetSource());
    double knob = 0.0;
    EXPECT_TRUE(back.GetState().ReadDouble("knob", &knob));
    EXPECT_EQ(knob, 0.25);
    EXPECT_TRUE(back.IsEqual(data));
}

TEST(SubSkinPersistentData, UnknownSourceTypeIsNeitherWrittenNorRead)
{
    CSubSkinPersistentData data = Sample();
    data.SetSourceType(7);
    CMemDataObject stream;
    ASSERT_TRUE(data.Serialize(stream));
    EXPECT_FALSE(stream.HasKey("srcType"));

    stream.WriteString("srcType", "folder");
    CSubSkinPersistentData back;
    // Set to a known type first, so that the check shows the unknown name "folder" leaves the
    // member alone while the read as a whole succeeds.
    back.SetSourceType(CSubSkinPersistentData::SourceString);
    EXPECT_TRUE(back.DeSerialize(stream));
    EXPECT_EQ(back.GetSourceType(), CSubSkinPersistentData::SourceString);
}

TEST(SubSkinPersistentData, MissingSourceOrStateFailsAFullReadButNotAnIncrementalOne)
{
    CMemDataObject stream;
    stream.WriteString("srcType", "file");
    stream.WriteString("src", "sub.xml");
    CSubSkinPersistentData data;
    data.SetSourceType(CSubSkinPersistentData::SourceString);
    // The stream has no state, so the read reports failure, yet the type and source read from it
    // are already applied: a false result doesn't mean an unchanged object.
    EXPECT_FALSE(data.DeSerialize(stream));
    EXPECT_EQ(data.GetSourceType(), CSubSkinPersistentData::SourceFile);
    EXPECT_STREQ(data.GetSource(), "sub.xml");

    CMemDataObject empty;
    ZMTest::CIncrementalReadView incremental(empty);
    CSubSkinPersistentData kept = Sample();
    EXPECT_TRUE(kept.DeSerialize(incremental));
    EXPECT_STREQ(kept.GetSource(), Sample().GetSource());
}

TEST(SubSkinPersistentData, AnswersOnlyItsClassIdAndClonesDeeply)
{
    CSubSkinPersistentData data = Sample();
    EXPECT_EQ(data.GetObject("{C01F507E-1AD7-494C-819F-CD269B04257B}"), &data);
    EXPECT_EQ(data.GetObject(Pellit::DataModel::Objects::IDynamicPropertyValue::InterfaceId), nullptr);
    EXPECT_EQ(data.GetObject(nullptr), nullptr);
    EXPECT_STREQ(data.GetClassID(), "{C01F507E-1AD7-494C-819F-CD269B04257B}");

    std::unique_ptr<Pellit::DataModel::Objects::IDynamicPropertyValue> clone(data.Clone());
    EXPECT_TRUE(clone->IsEqual(data));
    // Changes the original only. A clone that shared the state would read 0.5 below and still be
    // equal.
    data.GetState().WriteDouble("knob", 0.5);
    EXPECT_FALSE(clone->IsEqual(data));
    auto* copy = static_cast<CSubSkinPersistentData*>(clone->GetObject(CSubSkinPersistentData::ClassId));
    double knob = 0.0;
    EXPECT_TRUE(copy->GetState().ReadDouble("knob", &knob));
    EXPECT_EQ(knob, 0.25);
}

TEST(SubSkinPersistentData, IsCreatedByItsClassIdAsAPropertyValue)
{
    std::unique_ptr<Pellit::DataModel::Objects::IDynamicPropertyValue> value(
        Pellit::Runtime::CreateRuntimeObjectAs<Pellit::DataModel::Objects::IDynamicPropertyValue>(
            "{C01F507E-1AD7-494C-819F-CD269B04257B}"));
    ASSERT_NE(value, nullptr);
    EXPECT_STREQ(value->GetClassID(), CSubSkinPersistentData::ClassId);
}

} // namespace
