/*
 * Checks the sets of filter input values with their change flags, the start and end pair that
 * yields per-frame increments, and the adapters that show a window of either. A typical cycle
 * resets both sets to the filter's defaults, writes and flags elements in the end set, computes
 * the variation rows for a block and commits, which makes the end set the new start. Numbers are
 * copied between sets, while strings and the other object values sit in reference-counted holders
 * that copies share, so many checks compare addresses or reference counts. The recording filter
 * supplies the input counts and the defaults, where parameter i defaults to 1 + i.
 */
#include "Common/Pellit/Audio/DSP/FilterProperties.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Support/RecordingFilter.h"

using namespace Pellit::Audio::DSP;
using ZMTest::CRecordingFilter;

namespace {

// Takes the interface, so it works on stored sets and on adapters alike.
bool Raised(const IConstFilterProperties& p, int32_t kind, int32_t i) { return p.GetDirty(kind).GetItem(i)->IsDirty(); }

int32_t RowsCount(const IConstFilterPropertiesVariations& v, int32_t kind) { return v.GetVariations(kind).GetCount(); }

// Gives the change per frame of element i in the given row. The row must exist, so tests check the
// row count first.
double RowValue(const IConstFilterPropertiesVariations& v, int32_t kind, int32_t row, int32_t i)
{
    return v.GetVariations(kind).GetItem(row)->GetValue(i);
}

// A variations object over the filter, both sets at the defaults, start parameters at the given values.
struct Cycle
{
    // Leaves the start flags raised and the end flags lowered, so a test raises just the end flags
    // it wants to see in the rows.
    explicit Cycle(const CRecordingFilter& filter)
    {
        variations.Configure(filter, 2);
        variations.ResetToDefaults(filter, 2);
    }
    CFilterPropertiesVariations variations;
};

} // namespace

TEST(FilterProperties, SetDefaultsFromGivesEveryInputItsDefaultWithRaisedFlags)
{
    CRecordingFilter filter(3, 1);
    CFilterProperties p;
    p.SetDefaultsFrom(filter);
    ASSERT_EQ(p.GetParamsValues().GetCount(), 3);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(p.GetParamsValues().GetValue(i), 1.0 + i);
        EXPECT_TRUE(Raised(p, InputKindParams, i));
    }
    ASSERT_EQ(p.GetStringsValues().GetCount(), 1);
    EXPECT_STREQ(p.GetStringsValues().GetValue(0).GetValue(), "default text");
    EXPECT_EQ(p.GetStringsValues().GetValue(0).GetRefCount(), 1) << "the vector holds the only reference";
    EXPECT_TRUE(Raised(p, InputKindStrings, 0));
    // The filter has no inputs of these kinds, so they have no flags either.
    for (int32_t kind : {InputKindCurves, InputKindSurfaces, InputKindCustomProperties})
        EXPECT_EQ(p.GetDirty(kind).GetCount(), 0);
    EXPECT_TRUE(CFilterProperties::AnyDirty(p));
}

TEST(FilterProperties, SetDefaultsFromClonesCurveSurfaceAndPropertyDefaults)
{
    CRecordingFilter filter(0, 0, 1, 1, 1);
    CFilterProperties p;
    p.SetDefaultsFrom(filter);
    const auto& curve = filter.GetInputCurvesInfo().GetItem(0)->GetDefaultFunction();
    // A different address with an equal result at 0.3 shows that the set owns a clone, not the
    // filter's own default object.
    EXPECT_NE(&p.GetCurvesValues().GetValue(0).GetValue(), &curve);
    EXPECT_EQ(p.GetCurvesValues().GetValue(0).GetValue().Evaluate(0.3), curve.Evaluate(0.3));
    EXPECT_EQ(p.GetSurfacesValues().GetCount(), 1);
    EXPECT_NE(&p.GetCustomPropertiesValues().GetValue(0).GetValue(),
              &filter.GetInputCustomPropertiesInfo().GetItem(0)->GetDefaultValue());
    // A second call replaces the holders; the previous ones are released (the leak check sees it).
    p.SetDefaultsFrom(filter);
    // The new holder belongs to this set alone; the call did not add a reference to a holder from
    // the first round.
    EXPECT_EQ(p.GetCurvesValues().GetValue(0).GetRefCount(), 1);
}

TEST(FilterProperties, AnyDirtyPerKind)
{
    CFilterProperties empty;
    EXPECT_FALSE(CFilterProperties::AnyDirty(empty, InputKindParams));
    EXPECT_FALSE(CFilterProperties::AnyDirty(empty));

    CRecordingFilter filter(2, 1);
    CFilterProperties p;
    p.SetDefaultsFrom(filter);
    // SetDefaultsFrom raised each flag, so they are lowered first to let the one raised below
    // stand alone.
    p.ClearAllDirty();
    EXPECT_FALSE(CFilterProperties::AnyDirty(p));
    p.GetDirty(InputKindStrings).GetItem(0)->SetDirty();
    EXPECT_FALSE(CFilterProperties::AnyDirty(p, InputKindParams));
    EXPECT_TRUE(CFilterProperties::AnyDirty(p, InputKindStrings));
    EXPECT_TRUE(CFilterProperties::AnyDirty(p));
}

TEST(FilterProperties, CopiesShareHoldersAndCopyFlags)
{
    CRecordingFilter filter(2, 1);
    CFilterProperties source;
    source.SetDefaultsFrom(filter);
    // Gives the source one lowered and one raised flag, so a copy that set all flags alike would
    // be noticed.
    source.GetDirty(InputKindParams).GetItem(0)->ClearDirty();

    CFilterProperties copied(source);
    CFilterProperties target;
    target.CopyFrom(source);
    IStringItem& holder = source.GetStringsValues().GetValue(0);
    // One reference each for source, copied and target.
    EXPECT_EQ(holder.GetRefCount(), 3);
    EXPECT_EQ(&target.GetStringsValues().GetValue(0), &holder);
    EXPECT_EQ(&copied.GetStringsValues().GetValue(0), &holder);
    for (const CFilterProperties* p : {&copied, &target}) {
        EXPECT_FALSE(Raised(*p, InputKindParams, 0));
        EXPECT_TRUE(Raised(*p, InputKindParams, 1));
        EXPECT_EQ(p->GetParamsValues().GetValue(1), 2.0);
    }

    // Gives up the target's reference, so the count drops from 3 to 2. The string slot stays but
    // is empty, and must not be read through GetValue until it is filled again.
    target.ReleaseValues();
    EXPECT_EQ(holder.GetRefCount(), 2);
    EXPECT_EQ(target.GetStringsValues().GetCount(), 1) << "counts stay";
    EXPECT_TRUE(Raised(target, InputKindParams, 1)) << "flags stay";
    EXPECT_EQ(target.GetParamsValues().GetValue(1), 2.0);
}

TEST(FilterProperties, SetCountsFromNeverGivesStorageBack)
{
    CRecordingFilter big(4, 2);
    CRecordingFilter small(1, 1);
    CFilterProperties p;
    p.SetDefaultsFrom(big);
    // Remembers the holder at index 1, which falls outside the count while the set is sized for
    // the small filter.
    IStringItem* second = &p.GetStringsValues().GetValue(1);
    p.SetCountsFrom(small);
    EXPECT_EQ(p.GetParamsValues().GetCount(), 1);
    EXPECT_EQ(p.GetStringsValues().GetCount(), 1);
    EXPECT_EQ(p.GetDirty(InputKindStrings).GetCount(), 1);
    p.SetCountsFrom(big);
    EXPECT_EQ(&p.GetStringsValues().GetValue(1), second) << "an element past the smaller count keeps its holder";
    // The fourth parameter still has its default 3 + 1 = 4, although the count was 1 in between.
    EXPECT_EQ(p.GetParamsValues().GetValue(3), 4.0);
}

TEST(FilterPropertiesVariations, ComputeVariationsGivesIncrementsOfFlaggedParameters)
{
    struct Case
    {
        int32_t frames;
        double start, end;
        bool flagged;
        int32_t rows;
        double increment;
    };
    // The increment is (end - start) / frames: (3 - 1) / 4 = 0.5 and (1 - 3) / 2 = -1. A block of
    // 0 frames still gives a row, but with increment 0 instead of a division by zero. Without a
    // flag in the end set there is no row, even though the values differ and the start flags are
    // raised.
    for (const Case c : {Case{4, 1.0, 3.0, true, 1, 0.5}, Case{0, 1.0, 3.0, true, 1, 0.0},
                         Case{4, 1.0, 3.0, false, 0, 0.0}, Case{2, 3.0, 1.0, true, 1, -1.0}}) {
        CRecordingFilter filter(2);
        Cycle cycle(filter);
        auto& v = cycle.variations;
        v.GetStart().GetParamsValues().SetValue(0, c.start);
        // Writing through GetParamsValues does not raise the flag, which is why the flagged cases
        // raise it separately.
        v.GetEnd().GetParamsValues().SetValue(0, c.end);
        if (c.flagged)
            v.GetEnd().GetDirty(InputKindParams).GetItem(0)->SetDirty();
        v.ComputeVariations(c.frames);
        ASSERT_EQ(RowsCount(v, InputKindParams), c.rows) << c.frames;
        if (c.rows > 0) {
            EXPECT_EQ(RowValue(v, InputKindParams, 0, 0), c.increment);
            EXPECT_EQ(RowValue(v, InputKindParams, 0, 1), 0.0) << "an unflagged parameter does not move";
        }
    }
}

TEST(FilterPropertiesVariations, ChangedStringVariesOverTheBlock)
{
    CRecordingFilter filter(1, 3);
    Cycle cycle(filter);
    auto& v = cycle.variations;
    v.GetEnd().GetDirty(InputKindStrings).GetItem(1)->SetDirty();
    v.ComputeVariations(256);
    ASSERT_EQ(RowsCount(v, InputKindStrings), 1);
    EXPECT_EQ(RowValue(v, InputKindStrings, 0, 0), 0.0);
    // A string cannot be interpolated, so its row holds 1 / frames for a changed element, which
    // adds up to 1 over the block. The text itself plays no part: here the flag alone is raised.
    EXPECT_EQ(RowValue(v, InputKindStrings, 0, 1), 1.0 / 256);
    EXPECT_EQ(RowValue(v, InputKindStrings, 0, 2), 0.0);
    EXPECT_EQ(RowsCount(v, InputKindParams), 0);
    EXPECT_EQ(RowsCount(v, InputKindCurves), 0);
}

TEST(FilterPropertiesVariations, CommitChangesCopiesFlaggedElementsAndSwapsTheSets)
{
    CRecordingFilter filter(3, 2);
    Cycle cycle(filter);
    auto& v = cycle.variations;
    // The reset left these raised. Lowering them means that only the flags raised in the end set
    // below are at work in the commit.
    v.GetStart().ClearAllDirty();
    v.GetStart().GetParamsValues().SetValue(2, 1.0);
    v.GetEnd().SetChangedParam(2, 3.0);
    // After the swap, parameter 0 is 8 in the new start but still 1 in the new end, because the
    // commit copies by flag and does not compare values.
    v.GetEnd().GetParamsValues().SetValue(0, 8.0); // not flagged: stays in end only
    CFilterProperties fresh;
    fresh.SetDefaultsFrom(filter);
    IStringItem& newText = fresh.GetStringsValues().GetValue(1);
    v.GetEnd().GetStringsValues().SetValue(1, newText);
    v.GetEnd().GetDirty(InputKindStrings).GetItem(1)->SetDirty();
    v.ComputeVariations(64);
    // Taken before the commit, because the two sets trade roles by pointer and the former end set
    // must turn up as the start at the same address.
    const IConstFilterProperties* formerEnd = v.GetEndProperties();

    v.CommitChanges();
    EXPECT_EQ(v.GetStartProperties(), formerEnd);
    EXPECT_EQ(v.GetStartProperties()->GetParamsValues().GetValue(2), 3.0);
    EXPECT_EQ(v.GetEndProperties()->GetParamsValues().GetValue(2), 3.0);
    EXPECT_EQ(v.GetEndProperties()->GetParamsValues().GetValue(0), 1.0) << "unflagged elements are not copied";
    EXPECT_EQ(&v.GetEndProperties()->GetStringsValues().GetValue(1), &newText) << "the holder is shared";
    // Held by fresh and by both sets of the variations object.
    EXPECT_EQ(newText.GetRefCount(), 3);
    EXPECT_FALSE(CFilterProperties::AnyDirty(*v.GetStartProperties()));
    EXPECT_FALSE(CFilterProperties::AnyDirty(*v.GetEndProperties()));
    for (int32_t kind = 0; kind < InputKindsCount; ++kind)
        EXPECT_EQ(RowsCount(v, kind), 0) << kind;
}

TEST(FilterPropertiesVariations, CommitAfterReleaseMovesEmptySlotsWithoutReadingThem)
{
    CRecordingFilter filter(1, 1);
    Cycle cycle(filter);
    auto& v = cycle.variations;
    // Without this flag the commit would pass over the string, and the empty slot would not be
    // exercised.
    v.GetEnd().GetDirty(InputKindStrings).GetItem(0)->SetDirty();
    IStringItem& startText = v.GetStart().GetStringsValues().GetValue(0);
    // Keeps the holder alive past ReleaseValues, so that its count can still be read afterwards.
    // The Release at the end gives this reference back.
    startText.AddRef();
    v.ReleaseValues();
    v.CommitChanges();
    EXPECT_EQ(startText.GetRefCount(), 1) << "only the test's own reference is left";
    // Looks at the storage directly, since GetValue returns a reference and an empty slot has no
    // object to refer to.
    EXPECT_FALSE(v.GetEnd().stringsValues.GetStorage().data[0]);
    startText.Release();
}

TEST(FilterPropertiesVariations, ResetToDefaultsRaisesOnlyTheStartFlags)
{
    CRecordingFilter filter(2, 1);
    Cycle cycle(filter);
    EXPECT_TRUE(CFilterProperties::AnyDirty(*cycle.variations.GetStartProperties(), InputKindParams));
    EXPECT_TRUE(CFilterProperties::AnyDirty(*cycle.variations.GetStartProperties(), InputKindStrings));
    EXPECT_FALSE(CFilterProperties::AnyDirty(*cycle.variations.GetEndProperties()));
    // The end set gets the default values as well; only its flags differ from those of the start
    // set.
    EXPECT_EQ(cycle.variations.GetEndProperties()->GetParamsValues().GetValue(1), 2.0);
    EXPECT_EQ(RowsCount(cycle.variations, InputKindParams), 0);
}

TEST(FilterPropertiesVariations, CopyKeepsTheArrangementAndSharesOnlyHolders)
{
    CRecordingFilter filter(2, 1);
    Cycle cycle(filter);
    auto& v = cycle.variations;
    // Sets the value and raises its flag in one call, so the commit carries 6 into both sets.
    v.GetEnd().SetChangedParam(0, 6.0);
    v.CommitChanges(); // start is now the second set
    v.GetEnd().SetChangedParam(1, 9.0);
    v.ComputeVariations(3);

    CFilterPropertiesVariations copy(v);
    // Byte pointers allow a range check against the copy's own memory. A start pointer copied as
    // it stands would still lead into the source object.
    const auto* copyBegin = reinterpret_cast<const char*>(&copy);
    const auto* copyStart = reinterpret_cast<const char*>(copy.GetStartProperties());
    EXPECT_TRUE(copyStart >= copyBegin && copyStart < copyBegin + sizeof copy) << "start points into the copy";
    EXPECT_GT(copy.GetStartProperties(), copy.GetEndProperties()) << "the second member, as in the source";
    EXPECT_EQ(copy.GetStartProperties()->GetParamsValues().GetValue(0), 6.0);
    EXPECT_TRUE(Raised(*copy.GetEndProperties(), InputKindParams, 1));
    ASSERT_EQ(RowsCount(copy, InputKindParams), 1);
    // Parameter 1 goes from its default 2 to 9 over 3 frames. The expected value is written as a
    // product with 1.0 / 3 because the comparison is exact, and 7.0 / 3 may round differently.
    EXPECT_EQ(RowValue(copy, InputKindParams, 0, 1), (9.0 - 2.0) * (1.0 / 3));
    EXPECT_EQ(&copy.GetStartProperties()->GetStringsValues().GetValue(0),
              &v.GetStartProperties()->GetStringsValues().GetValue(0));

    // Numbers belong to each object, so a write to the source's end set does not reach the copy.
    v.GetEnd().GetParamsValues().SetValue(1, -1.0);
    EXPECT_EQ(copy.GetEndProperties()->GetParamsValues().GetValue(1), 9.0);

    CFilterPropertiesVariations target;
    target.CopyFrom(v);
    EXPECT_EQ(target.GetStartProperties()->GetParamsValues().GetValue(0), 6.0);
    // The end value in v is now -1, yet the row still reflects 9: CopyFrom takes over the computed
    // rows and does not derive them again.
    EXPECT_EQ(RowValue(target, InputKindParams, 0, 1), (9.0 - 2.0) * (1.0 / 3));
}

// Over a stored set and over another view of it (read element by element): the same windows.
TEST(FilterPropertiesAdapter, ShowsOneInstanceOfRepeatedInputs)
{
    CRecordingFilter band(2, 1);
    CRecordingFilter core(6, 3); // three bands of inputs, one after another
    CFilterProperties p;
    p.SetDefaultsFrom(core);
    // Lowers one flag inside the third band, so that a window with the wrong offset would show a
    // different pattern of flags.
    p.GetDirty(InputKindParams).GetItem(4)->ClearDirty();
    const CFilterPropertiesAdapter whole(p);
    for (const IConstFilterProperties* source :
         {static_cast<const IConstFilterProperties*>(&p), static_cast<const IConstFilterProperties*>(&whole)}) {
        SCOPED_TRACE(source == &p ? "stored" : "view");
        CFilterPropertiesAdapter view(*source);
        EXPECT_EQ(view.GetParamsValues().GetCount(), 6);
        // Instance 2 starts at 2 * 2 = 4 for parameters and 2 * 1 = 2 for strings. The band filter
        // gives the width of the window for each kind.
        view.SelectInstance(band, 2);
        ASSERT_EQ(view.GetParamsValues().GetCount(), 2);
        EXPECT_EQ(view.GetParamsValues().GetValue(0), 5.0);
        EXPECT_EQ(view.GetParamsValues().GetValue(1), 6.0);
        EXPECT_FALSE(view.GetDirty(InputKindParams).GetItem(0)->IsDirty());
        EXPECT_TRUE(view.GetDirty(InputKindParams).GetItem(1)->IsDirty());
        ASSERT_EQ(view.GetStringsValues().GetCount(), 1);
        // The view hands out the stored holder itself, with no copy in between.
        EXPECT_EQ(&view.GetStringsValues().GetValue(0), &p.GetStringsValues().GetValue(2));
        EXPECT_EQ(view.GetCurvesValues().GetCount(), 0);
        EXPECT_FALSE(CFilterProperties::AnyDirty(view, InputKindCurves));
    }
}

// Rows of a source with 8 parameters; SetRange (0, 4, 2) looks at parameters 4 and 5.
TEST(FilterPropertiesVariationsAdapter, RangeDropsTrailingRowsThatAreZeroInside)
{
    struct Case
    {
        double row1At5, row1Elsewhere;
        int32_t first, count, rows;
    };
    // Row 1 is dropped when parameters 4 and 5 are zero in it, whatever it holds elsewhere. With
    // 0.5 at parameter 5 it stays, while NAN there counts as zero. A count of -1 keeps both rows,
    // even though row 1 is zero throughout.
    for (const Case c :
         {Case{0.0, 1.0, 4, 2, 1}, Case{0.5, 0.0, 4, 2, 2}, Case{NAN, 1.0, 4, 2, 1}, Case{0.0, 0.0, 0, -1, 2}}) {
        CRecordingFilter filter(8);
        Cycle cycle(filter);
        auto& v = cycle.variations;
        // The rows are filled by hand instead of through ComputeVariations, so any pattern can be
        // set up, including NAN.
        v.SetVariationsCount(2);
        for (int32_t i = 0; i < 8; ++i) {
            v.GetVariationRows(InputKindParams)[0].SetValue(i, i == 4 ? 0.25 : 0.0);
            v.GetVariationRows(InputKindParams)[1].SetValue(i, i == 5 ? c.row1At5 : (i == 4 ? 0.0 : c.row1Elsewhere));
        }
        // The stored object and a whole view of it (read element by element) give the same rows.
        const CFilterPropertiesVariationsAdapter whole(v);
        for (const IConstFilterPropertiesVariations* source :
             {static_cast<const IConstFilterPropertiesVariations*>(&v),
              static_cast<const IConstFilterPropertiesVariations*>(&whole)}) {
            CFilterPropertiesVariationsAdapter view(*source);
            // Before a range is chosen, both rows are shown, whatever they contain.
            EXPECT_EQ(view.GetVariations(InputKindParams).GetCount(), 2);
            view.SetRange(InputKindParams, c.first, c.count);
            ASSERT_EQ(view.GetVariations(InputKindParams).GetCount(), c.rows)
                << c.row1At5 << " " << c.first << (source == &v ? " stored" : " view");
            if (c.count == 2) {
                // Index 0 of the window is parameter 4 of the source, where row 0 holds 0.25.
                EXPECT_EQ(view.GetVariations(InputKindParams).GetItem(0)->GetValue(0), 0.25);
                // The range narrows the start set along with the rows, so both use the same
                // indices.
                EXPECT_EQ(view.GetStartProperties()->GetParamsValues().GetCount(), 2);
            }
        }
    }
}

TEST(FilterPropertiesVariationsAdapter, RowsBelowTheLastNonZeroRowStay)
{
    CRecordingFilter filter(4);
    Cycle cycle(filter);
    auto& v = cycle.variations;
    v.SetVariationsCount(2);
    for (int32_t i = 0; i < 4; ++i) {
        v.GetVariationRows(InputKindParams)[0].SetValue(i, 0.0);
        // Row 1 has its only non-zero value at parameter 3, and row 0 is zero everywhere.
        v.GetVariationRows(InputKindParams)[1].SetValue(i, i == 3 ? 1.0 : 0.0);
    }
    const CFilterPropertiesVariationsAdapter whole(v);
    for (const IConstFilterPropertiesVariations* source :
         {static_cast<const IConstFilterPropertiesVariations*>(&v),
          static_cast<const IConstFilterPropertiesVariations*>(&whole)}) {
        SCOPED_TRACE(source == &v ? "stored" : "view");
        CFilterPropertiesVariationsAdapter view(*source);
        view.SetRange(InputKindParams, 2, 2);
        // Rows are cut from the end only. Row 1 is non-zero at parameter 3, so the zero row 0
        // below it stays and keeps its index.
        EXPECT_EQ(view.GetVariations(InputKindParams).GetCount(), 2);

        CRecordingFilter band(2);
        // Replaces the earlier range and is not applied inside it: the window is now parameters 0
        // and 1, where both rows are zero and are cut.
        view.SelectInstance(band, 0);
        EXPECT_EQ(view.GetVariations(InputKindParams).GetCount(), 0) << "all zero within parameters 0 and 1";
        EXPECT_EQ(view.GetEndProperties()->GetParamsValues().GetCount(), 2);
    }
}

TEST(FilterPropertiesVariationsAdapter, WithoutSourceShowsNothing)
{
    const CFilterPropertiesAdapter properties;
    EXPECT_EQ(properties.GetParamsValues().GetCount(), 0);
    EXPECT_EQ(properties.GetCustomPropertiesValues().GetCount(), 0);
    EXPECT_FALSE(CFilterProperties::AnyDirty(properties));

    CFilterPropertiesVariationsAdapter view;
    // The sets come back as null pointers here, so a caller must check them before use, whereas
    // the rows can still be asked for and are empty.
    EXPECT_EQ(view.GetStartProperties(), nullptr);
    EXPECT_EQ(view.GetEndProperties(), nullptr);
    // Choosing a range with no source is allowed and leaves the view empty.
    view.SetRange(InputKindParams, 0, 2);
    EXPECT_EQ(view.GetVariations(InputKindParams).GetCount(), 0);
}
