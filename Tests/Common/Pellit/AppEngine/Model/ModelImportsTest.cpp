/*
 * Checks how objects of one skin model are made available in another. The fixture's source holds
 * "a" and "b" and exposes only "a". A model import goes by that exposure and puts the source's
 * name before the id, while a sub-skin import goes by the filter it is given. In both cases the
 * target ends up with the source's own object, not a copy.
 */
#include "Common/Pellit/AppEngine/Model/ModelImports.h"

#include <gtest/gtest.h>

#include "Common/Pellit/AppEngine/Model/SkinModel.h"
#include "Common/Pellit/AppEngine/Model/SkinModelExposure.h"
#include "Common/Pellit/DataModel/Objects/CaptureParam.h"

using namespace Pellit;
using namespace Pellit::AppEngine;
using DataModel::Objects::CCaptureParam;

namespace {

// A source with two named objects, of which only "a" is exposed.
class ModelImportsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(source.AddCaptureParam("a", &a, nullptr, 0));
        ASSERT_TRUE(source.AddCaptureParam("b", &b, nullptr, 0));
        ASSERT_TRUE(source.AddExposedObject("a", nullptr));
    }
    void TearDown() override
    {
        // The parameters are declared after the models and so are destroyed before them. Clearing
        // here makes both models let go while "a" and "b" still exist, the sharing target first.
        target.Clear();
        source.Clear();
    }

    CSkinModel source{nullptr, nullptr};
    CSkinModel target{nullptr, nullptr};
    CCaptureParam a;
    CCaptureParam b;
};

} // namespace

TEST(ModelImportIdTest, NamedModelsPrefixTheirIds)
{
    // A null name counts as an empty one: no dot is put in front, and dots already in the id stay.
    EXPECT_EQ(FormImportedId("m", "x"), "m.x");
    EXPECT_EQ(FormImportedId("", "x"), "x");
    EXPECT_EQ(FormImportedId(nullptr, "x.y"), "x.y");
}

TEST_F(ModelImportsTest, ExposedObjectsAreSharedUnderTheModelsName)
{
    source.SetName("m");
    EXPECT_TRUE(ImportModelObjects(target, source));
    EXPECT_EQ(target.GetObjects().Find("m.a"), source.GetObjects().Find("a")); // the object itself
    EXPECT_EQ(target.GetObjects().Find("m.b"), nullptr);                       // not exposed

    // Again: the id is taken, and the first entry stays.
    EXPECT_FALSE(ImportModelObjects(target, source));
    EXPECT_EQ(target.GetObjects().Find("m.a"), source.GetObjects().Find("a"));
}

TEST_F(ModelImportsTest, SubSkinImportsTakeEveryNamedObjectThatPassesTheFilter)
{
    CSkinModelExposure filter;
    filter.Expose("b");
    // "b" was never exposed by the source, so finding it shows that this import ignores the
    // exposed list.
    EXPECT_TRUE(ImportSubSkinObjects(target, source, &filter));
    EXPECT_EQ(target.GetObjects().Find("b"), source.GetObjects().Find("b"));
    EXPECT_EQ(target.GetObjects().Find("a"), nullptr);

    CSkinModelExposure none;
    none.Expose("zzz");
    CSkinModel empty(nullptr, nullptr);
    // A filter that matches nothing is no failure: both imports return true and add neither
    // object.
    EXPECT_TRUE(ImportSubSkinObjects(empty, source, &none));
    EXPECT_TRUE(ImportModelObjects(empty, source, &none));
    EXPECT_EQ(empty.GetObjects().Find("a"), nullptr);
    EXPECT_EQ(empty.GetObjects().Find("b"), nullptr);
}
