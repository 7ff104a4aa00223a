/*
 * Checks a set of named texts: storing, lookup, removal, copying and assignment. GetValue tells a
 * missing name, which gives null, from an empty value, which gives "". Contents reads a whole set
 * through its interface, so that copies can be compared with an expected map.
 */
#include "Common/Pellit/Containers/NamedAttributes.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

using namespace Pellit::Containers;

namespace {

// Pairs names with values by stepping two separate iterators together, which relies on both
// visiting the entries in the same order. The caller owns the returned iterators, hence the
// unique_ptr.
std::map<std::string, std::string> Contents(const IConstNamedAttributes& attributes)
{
    std::unique_ptr<IConstValueIterator<const char*>> names(attributes.GetNames());
    std::unique_ptr<IConstValueIterator<const char*>> values(attributes.GetValues());
    std::map<std::string, std::string> result;
    EXPECT_TRUE(names->IsDone()) << "iterators start unpositioned";
    for (names->First(), values->First(); !names->IsDone() && !values->IsDone(); names->Next(), values->Next())
        result[names->GetValue()] = values->GetValue();
    // Both must end on the same step, otherwise one of them has more entries than the other.
    EXPECT_TRUE(names->IsDone() && values->IsDone());
    return result;
}

TEST(NamedAttributes, SetReplacesAndNamesAreCaseSensitive)
{
    CNamedAttributes a;
    a.SetValue("width", "10");
    a.SetValue("width", "20");
    EXPECT_EQ(a.GetCount(), 1);
    EXPECT_STREQ(a.GetValue("width"), "20");
    EXPECT_EQ(a.GetValue("Width"), nullptr);
}

TEST(NamedAttributes, EmptyNamesNullValuesAndLookups)
{
    CNamedAttributes a;
    EXPECT_EQ(a.GetValue("x"), nullptr);
    // An empty or null name is ignored, whereas a null value below is stored as an empty text.
    a.SetValue("", "v");
    a.SetValue(nullptr, "v");
    EXPECT_EQ(a.GetCount(), 0);
    a.SetValue("x", nullptr);
    ASSERT_NE(a.GetValue("x"), nullptr);
    EXPECT_STREQ(a.GetValue("x"), "");
    EXPECT_EQ(a.GetValue(nullptr), nullptr);
    a.Remove("absent");
    a.Remove(nullptr);
    EXPECT_EQ(a.GetCount(), 1);
    a.Remove("x");
    EXPECT_EQ(a.GetCount(), 0);
}

TEST(NamedAttributes, CopiesAndAssignment)
{
    CNamedAttributes a;
    a.SetValue("id", "knob");
    a.SetValue("x", "1");
    a.SetValue("y", "");
    const std::map<std::string, std::string> expected{{"id", "knob"}, {"x", "1"}, {"y", ""}};

    // The casts select the overloads taking the interface by reference or by pointer instead of
    // the copy constructor, which is tested further down.
    CNamedAttributes byReference(static_cast<const IConstNamedAttributes&>(a));
    EXPECT_EQ(Contents(byReference), expected);
    CNamedAttributes byPointer(static_cast<const IConstNamedAttributes*>(&a));
    EXPECT_EQ(Contents(byPointer), expected);
    CNamedAttributes fromNull(static_cast<const IConstNamedAttributes*>(nullptr));
    EXPECT_EQ(fromNull.GetCount(), 0);
    CNamedAttributes copy(a);
    EXPECT_EQ(Contents(copy), expected);

    CNamedAttributes target;
    target.SetValue("old", "gone");
    target = static_cast<const IConstNamedAttributes&>(a);
    EXPECT_EQ(Contents(target), expected);
    // Assigning a set to itself must not clear the entries before they have been read.
    target = std::as_const(target);
    EXPECT_EQ(Contents(target), expected);

    a.SetValue("x", "changed");
    EXPECT_STREQ(copy.GetValue("x"), "1") << "a copy owns its texts";
    a.Clear();
    EXPECT_EQ(a.GetCount(), 0);
    EXPECT_STREQ(copy.GetValue("id"), "knob");
}

TEST(NamedAttributes, ManyEntries)
{
    CNamedAttributes a;
    // Both texts are temporaries that die with the statement, so the lookup of "n137" works only
    // because SetValue keeps copies.
    for (int i = 0; i < 200; ++i)
        a.SetValue(("n" + std::to_string(i)).c_str(), std::to_string(i).c_str());
    EXPECT_EQ(a.GetCount(), 200);
    EXPECT_STREQ(a.GetValue("n137"), "137");
    EXPECT_EQ(Contents(a).size(), 200u);
}

} // namespace
