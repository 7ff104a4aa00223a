/*
 * Checks the set that decides which object ids of a skin are published. Ids go in through Expose
 * or AddId, and IsExposed answers for one id at a time. An exposed id brings its owners along, so
 * that "a.b.c" also admits "a.b" and "a", and stars make an entry a pattern. Further tests cover
 * the limits on prefixes, moving entries to another root, and the effect on a model's
 * registrations.
 */
#include "Common/Pellit/AppEngine/Model/SkinModelExposure.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Common/Pellit/AppEngine/Model/SkinModel.h"

using namespace Pellit;
using namespace Pellit::AppEngine;

namespace {

struct ExposedCase
{
    const char* id;
    bool exposed;
};

// Prints the id on failure, since the line number would be the same for the whole list.
void ExpectExposed(const CSkinModelExposure& set, std::initializer_list<ExposedCase> cases)
{
    for (const ExposedCase& c : cases)
        EXPECT_EQ(set.IsExposed(c.id), c.exposed) << c.id;
}

TEST(SkinModelExposureTest, ExposingAnIdExposesItsPrefixes)
{
    CSkinModelExposure set;
    // Prefixes end before a dot or an opening bracket: "m.n[3].o" brings "m.n[3]", "m.n" and "m".
    // Nothing below an entry is admitted, so "a.b.c.d" stays out.
    set.Expose("a.b.c");
    set.Expose("x[1][2]");
    set.Expose("m.n[3].o");
    set.Expose("k.l[1][2].q");
    // Null and empty ids add nothing, and "[0]" brings no empty prefix, so the query for "" below
    // is still false.
    set.Expose("");
    set.Expose(nullptr);
    set.Expose("[0]");
    ExpectExposed(set, {
                           {"a", true},        {"a.b", true},       {"a.b.c", true},       {"a.b.c.d", false},
                           {"b", false},       {"A", false},        {"x", true},           {"x[1]", true},
                           {"x[1][2]", true},  {"x[1][2", false},   {"m.n", true},         {"m.n[3]", true},
                           {"m.n[3].o", true}, {"m", true},         {"k", true},           {"k.l", true},
                           {"k.l[1]", true},   {"k.l[1][2]", true}, {"k.l[1][2].q", true}, {"k.l[1][2].q.r", false},
                           {"k.m", false},     {"", false},         {"[0]", true},
                       });
    EXPECT_FALSE(set.IsExposed(nullptr));
    set.Clear();
    EXPECT_FALSE(set.IsExposed("a"));
}

TEST(SkinModelExposureTest, StarEntriesArePatternsOverWholeIds)
{
    CSkinModelExposure set;
    // A star also spans dots, so "p.*" admits "p.min.value_changed", and its prefix "p" comes
    // along. "*.min" has to match to the end of the id, so "q.min.value_changed" fails.
    set.Expose("p.*");
    set.Expose("*.min");
    set.AddId("gain*");
    ExpectExposed(set, {
                           {"p", true},
                           {"p.min", true},
                           {"p.min.value_changed", true},
                           {"q.min", true},
                           {"q.max", false},
                           {"q.min.value_changed", false},
                           {"gain", true},
                           {"gain.max", true},
                           {"Gain", false},
                           {"", false},
                       });
    CSkinModelExposure all;
    // A lone star matches the empty id too, which no other entry here does.
    all.Expose("*");
    EXPECT_TRUE(all.IsExposed(""));
    EXPECT_TRUE(all.IsExposed("anything.at.all"));
    all.Clear();
    EXPECT_FALSE(all.IsExposed("anything"));
}

// A prefix of stars alone would match every id: asking for every object's min must not ask for every
// object.
TEST(SkinModelExposureTest, APrefixOfStarsAloneIsNotBrought)
{
    // "*.min" would bring the prefix "*", which is dropped. "a.*.min" brings "a" and "a.*", and
    // the latter admits "a.b". A "*" that is exposed itself is an entry, not a prefix, and keeps
    // its full reach.
    const struct
    {
        const char* exposed;
        ExposedCase query;
    } cases[] = {
        {"*.min", {"p", false}},         {"*.min", {"p.min", true}}, {"*.min", {"p.max", false}},
        {"**.min", {"p", false}},        {"*[0]", {"x", false}},     {"*[0]", {"x[0]", true}},
        {"*.*.min", {"p.q.min", true}},  {"a.*.min", {"a", true}},   {"a.*.min", {"a.b", true}},
        {"a.*.min", {"b.c.min", false}}, {"*", {"p", true}},
    };
    for (const auto& c : cases) {
        CSkinModelExposure set;
        set.Expose(c.exposed);
        EXPECT_EQ(set.IsExposed(c.query.id), c.query.exposed) << c.exposed << " / " << c.query.id;
    }
}

TEST(SkinModelExposureTest, AnIdBringsABoundedNumberOfPrefixes)
{
    for (const char* separator : {".", "["}) {
        const auto level = [separator](int n) {
            return std::string(separator) + std::to_string(n) + (separator[0] == '[' ? "]" : "");
        };
        CSkinModelExposure set;
        std::string deep = "a";
        for (int n = 1; n <= 100; ++n)
            deep += level(n);
        set.Expose(deep.c_str());
        EXPECT_TRUE(set.IsExposed(deep.c_str()));
        std::string prefix = "a";
        // At step n the prefix has n - 1 levels: "a" for 1, "a.1" for 2. The check therefore
        // expects the shortest MaxPrefixes prefixes to be kept and the longer ones dropped, while
        // the full id stays exposed.
        for (int n = 1; n <= 100; ++n) {
            EXPECT_EQ(n <= CSkinModelExposure::MaxPrefixes, set.IsExposed(prefix.c_str())) << separator << n;
            prefix += level(n);
        }
        // The id is two characters longer than MaxPrefixedLength. It is still exposed itself, but
        // brings no prefix at all.
        const std::string longId =
            "x" + std::string(separator) + std::string(CSkinModelExposure::MaxPrefixedLength, 'y');
        set.Expose(longId.c_str());
        EXPECT_TRUE(set.IsExposed(longId.c_str()));
        EXPECT_FALSE(set.IsExposed("x")) << separator;
    }
}

TEST(SkinModelExposureTest, ExposeIntoReRootsEntriesUnderAPrefix)
{
    CSkinModelExposure source;
    source.Expose("sub.gain");
    source.Expose("other");
    source.AddId("sub.x*");

    CSkinModelExposure plain;
    // Without a new root the part "sub." is cut off: "sub.gain" becomes "gain", and the pattern
    // "sub.x*" becomes "x*". Entries outside the prefix, and "sub" itself, go over as they are.
    source.ExposeInto(plain, "sub", nullptr);
    for (const char* id : {"gain", "other", "sub", "x1"})
        EXPECT_TRUE(plain.IsExposed(id)) << id;
    EXPECT_FALSE(plain.IsExposed("sub.gain"));

    CSkinModelExposure renamed;
    // With a new root the same entry becomes "top.gain", which in turn admits "top".
    source.ExposeInto(renamed, "sub", "top");
    for (const char* id : {"top", "top.gain", "other", "sub", "top.x2"})
        EXPECT_TRUE(renamed.IsExposed(id)) << id;
    EXPECT_FALSE(renamed.IsExposed("gain"));

    CSkinModelExposure copy;
    // An empty prefix copies the entries unchanged, and the new root has no effect.
    source.ExposeInto(copy, "", "ignored");
    EXPECT_TRUE(copy.IsExposed("sub.gain"));
    EXPECT_TRUE(copy.IsExposed("sub.x3"));
    EXPECT_FALSE(copy.IsExposed("x3"));
}

TEST(SkinModelExposureTest, TheModelsRequiredSetPublishesEveryMinButNoOwnerForStarDotMin)
{
    CSkinModel model(nullptr, nullptr);
    model.GetRequiredSet().Expose("*.min");
    auto param = std::make_unique<DataModel::Objects::CCaptureParam>();
    // Registration succeeds although "p" itself is filtered out: its sub-objects are judged by
    // their own ids, and "p.min" passes.
    EXPECT_TRUE(model.AddConstParam("p", param.get(), &model.GetRequiredSet(), 0));
    EXPECT_EQ(nullptr, model.GetObjects().Find("p"));
    EXPECT_NE(nullptr, model.GetObjects().Find("p.min"));
    EXPECT_EQ(nullptr, model.GetObjects().Find("p.max"));
    // Clear also empties the model's required set. It has to run here because the parameter is
    // declared after the model and is destroyed first.
    model.Clear();
    EXPECT_FALSE(model.GetRequiredSet().IsExposed("p.min"));
}

} // namespace
