/*
 * Checks how the objects of a skin model are written to a data stream and read back by kind. The
 * fixture registers one object of several kinds, and the tests pass what the model finds under an
 * id to the serialization functions. Saved values must return, an incomplete stream must either
 * reset or keep a value depending on its mode, and unusable curve records must fall back to the
 * default curve.
 */
#include "Common/Pellit/AppEngine/Model/ModelObjectSerialization.h"

#include <memory>

#include <gtest/gtest.h>

#include "Common/Pellit/AppEngine/Model/SkinModel.h"
#include "Common/Pellit/Math/ConstantFunction.h"
#include "Common/Pellit/Serialization/MemDataObject.h"
#include "Support/IncrementalReadView.h"

using namespace Pellit;
using namespace Pellit::AppEngine;
using namespace Pellit::DataModel::Objects;

namespace {

class ModelObjectSerializationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The parameter default 3 and the curve's y default 4 differ from the values the tests set
        // (7, 1 and 9), so a reset can be told from a value that was merely left alone.
        param.GetParamInfo().SetMax(10);
        param.GetParamInfo().SetDefault(3);
        curve.GetCurveInfo().SetYInfo(CParamInfo(ParamTypeReal, 0, 10, 4));
        ASSERT_TRUE(model.AddCaptureParam("p", &param, nullptr, 0));
        ASSERT_TRUE(model.AddConstParam("r", &readOnly, nullptr, 0));
        ASSERT_TRUE(model.AddString("s", &text, nullptr, 0));
        ASSERT_TRUE(model.AddCurve("c", &curve, nullptr, 0));
        ASSERT_TRUE(model.AddSurface("f", &surface, nullptr, 0));
        ASSERT_TRUE(model.AddAction("act", &action, nullptr, 0));
    }
    void TearDown() override { model.Clear(); }
    Runtime::IDynamicObject* Find(const char* id) { return model.GetObjects().Find(id); }

    CCaptureParam param;
    CCaptureParam readOnly;
    CCaptureString text;
    CCaptureCurve curve;
    CCaptureSurface surface;
    CAction action;
    // Declared last, so the model is destroyed before the objects it was given by address.
    CSkinModel model{nullptr, nullptr};
};

TEST_F(ModelObjectSerializationTest, DataTypesNameTheReadOnlyKind)
{
    // "r" was added as read-only and still reports the same type as "p". An action has no data
    // type, and neither has a null object.
    EXPECT_STREQ("{99671D9A-E4F3-4fd8-BCCD-6F28E23A6B3F}", GetObjectDataType(Find("p")));
    EXPECT_STREQ("{99671D9A-E4F3-4fd8-BCCD-6F28E23A6B3F}", GetObjectDataType(Find("r")));
    EXPECT_STREQ("{30196F3F-B5D5-4571-930A-83D3F0E32D16}", GetObjectDataType(Find("s")));
    EXPECT_STREQ("{AAFF14E1-90D5-4e7b-96A5-FB6FE8A42F04}", GetObjectDataType(Find("c")));
    EXPECT_STREQ("{72BCFC64-1048-4321-BA13-3A56808BD2F3}", GetObjectDataType(Find("f")));
    EXPECT_EQ(nullptr, GetObjectDataType(Find("act")));
    EXPECT_EQ(nullptr, GetObjectDataType(nullptr));
}

TEST_F(ModelObjectSerializationTest, ValuesRoundTripAndMissingKeysResetOnlyFullStreams)
{
    param.SetValue(7);
    text.SetValue("seven");
    Math::CConstantFunction seven(7.0);
    curve.SetValue(seven);
    Serialization::CMemDataObject saved;
    // The read-only "r" can be written like the others, but reading it back below is refused. The
    // action has no data type and cannot be written at all.
    for (const char* id : {"p", "s", "c", "f", "r"})
        EXPECT_TRUE(SerializeModelObject(saved, id, Find(id))) << id;
    EXPECT_FALSE(SerializeModelObject(saved, "act", Find("act")));

    param.SetValue(1);
    text.SetValue("one");
    curve.SetValue(Math::CConstantFunction(1.0));
    for (const char* id : {"p", "s", "c", "f"})
        EXPECT_TRUE(DeSerializeModelObject(saved, id, Find(id))) << id;
    EXPECT_FALSE(DeSerializeModelObject(saved, "r", Find("r")));
    EXPECT_EQ(7.0, param.GetValue());
    EXPECT_STREQ("seven", text.GetValue());
    EXPECT_EQ(7.0, curve.GetValue().Evaluate(0.5));

    Serialization::CMemDataObject empty;
    // The view wraps the same empty object, so the mode is the sole difference between the two
    // halves. An incremental stream without the key means "unchanged" and keeps 7; a full stream
    // without it resets to 3 and 4. The incremental half must come first, while the values are
    // still 7.
    ZMTest::CIncrementalReadView unchanged(empty);
    EXPECT_TRUE(DeSerializeModelObject(unchanged, "p", Find("p")));
    EXPECT_TRUE(DeSerializeModelObject(unchanged, "c", Find("c")));
    EXPECT_EQ(7.0, param.GetValue());
    EXPECT_EQ(7.0, curve.GetValue().Evaluate(0.5));
    EXPECT_TRUE(DeSerializeModelObject(empty, "p", Find("p")));
    EXPECT_TRUE(DeSerializeModelObject(empty, "c", Find("c")));
    EXPECT_EQ(3.0, param.GetValue());
    EXPECT_EQ(4.0, curve.GetValue().Evaluate(0.5)); // the default curve: a constant at the y default
}

TEST_F(ModelObjectSerializationTest, ANullOrUnknownCurveRecordSetsTheDefaultCurve)
{
    curve.SetValue(Math::CConstantFunction(9.0));
    struct CRecord : Serialization::ISerialize
    {
        bool Serialize(Serialization::IWriteDataStream& stream) const override
        {
            // A null record ends after its flag. The other one goes on to name a class that does
            // not exist.
            return stream.WriteBool("isNull", isNull) && (isNull || stream.WriteString("type", "{not-a-class}"));
        }
        bool isNull = false;
    } unknown, null;
    null.isNull = true;
    Serialization::CMemDataObject data;
    data.WriteObject("unknown", &unknown);
    data.WriteObject("null", &null);
    for (const char* key : {"unknown", "null"}) {
        // Set again in each round, since the round before has left the curve at 4 and a read that
        // did nothing would otherwise pass.
        curve.SetValue(Math::CConstantFunction(9.0));
        EXPECT_TRUE(DeSerializeModelObject(data, key, Find("c")));
        EXPECT_EQ(4.0, curve.GetValue().Evaluate(0.0)) << key;
    }
}

} // namespace
