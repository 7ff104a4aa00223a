/*
 * Checks the product description of a filter, the legacy preset list and the defaults of the
 * plugin creation data. The description tests attach a counting listener to an object's event
 * provider and then run setters or CopyFrom, so each expected count stands for the number of
 * notifications sent. The preset and creation tests build values and copies of them, then check
 * that a copy keeps its contents and can change without affecting its source.
 */
#include "Common/Pellit/Audio/DSP/FilterProductInfo.h"

#include <gtest/gtest.h>

#include "Common/Pellit/Audio/DSP/LegacyPresets.h"
#include "Common/Pellit/Audio/DSP/PluginCreationInfo.h"
#include "Common/Pellit/Core/Command.h"

using namespace Pellit::Audio::DSP;

namespace {

// Counts the notifications of one description.
struct Listener
{
    explicit Listener(const CFilterProductInfo& info) : info(info) { info.GetEventProvider().AddNotify(&command); }
    // Must run while info still exists, so a Listener is declared after the object it watches and
    // is destroyed before it.
    ~Listener() { info.GetEventProvider().RemoveNotify(&command); }
    void OnChange() { ++count; }

    const CFilterProductInfo& info;
    int count = 0;
    Pellit::Core::TCommand<Listener> command{this, &Listener::OnChange};
};

} // namespace

TEST(FilterProductInfo, TextsNeverReadAsNullAndShortNameFallsBack)
{
    const CFilterProductInfo info("Maker", "Full Name", nullptr, nullptr, nullptr, FilterCategoryUnspecified, "");
    EXPECT_STREQ(info.GetComment(), "");
    EXPECT_STREQ(info.GetVersion(), "");
    EXPECT_STREQ(info.GetShortName(), "Full Name");
    EXPECT_EQ(info.GetCategory(), 13);
    // The copy starts with the empty short name, so a short name set later has to win over the
    // fallback to the full name.
    CFilterProductInfo named(info);
    named.SetShortName("X");
    EXPECT_STREQ(named.GetShortName(), "X");
}

TEST(FilterProductInfo, SettersNotifyOnlyOnAChange)
{
    CFilterProductInfo info("Maker", "Name");
    Listener listener(info);
    info.SetName("Name");
    // 13 is the category that the two-argument constructor leaves, so this set changes nothing.
    info.SetCategory(13);
    info.SetComment(nullptr); // null compares as ""
    EXPECT_EQ(listener.count, 0);
    info.SetName("Other");
    EXPECT_EQ(listener.count, 1);
    info.SetCategory(FilterCategoryInstrument);
    EXPECT_EQ(listener.count, 2);
}

TEST(FilterProductInfo, CopyFromNotifiesPerChangeAndOnceMore)
{
    const CFilterProductInfo source("Maker", "Name", "1.0", "Notice", "Comment", 13, "Short");
    CFilterProductInfo same(source);
    Listener sameListener(same);
    same.CopyFrom(source);
    // No field differs, so the single notification is the closing one that CopyFrom sends by
    // itself.
    EXPECT_EQ(sameListener.count, 1);

    CFilterProductInfo differing("Maker", "Other", "1.0", "Notice", "Comment", 4, "Short");
    Listener differingListener(differing);
    differing.CopyFrom(source);
    // Name and category differ, which gives two notifications, and the closing one makes three.
    EXPECT_EQ(differingListener.count, 3);
    EXPECT_STREQ(differing.GetName(), "Name");

    const CFilterProductInfo unnamed("Maker", "Whole Name");
    CFilterProductInfo target(source);
    // The source's short name reads as its full name through the fallback, and CopyFrom stores
    // that text. The later rename therefore no longer shows through GetShortName.
    target.CopyFrom(unnamed);
    EXPECT_STREQ(target.GetShortName(), "Whole Name");
    target.SetName("Renamed");
    EXPECT_STREQ(target.GetShortName(), "Whole Name") << "the short name field took the full name";
}

TEST(FilterProductInfo, SoundSourceCategories)
{
    // The loop runs past both ends of the range 10 to 12, so a bound that is off by one shows up.
    for (int32_t category = 0; category <= 14; ++category)
        EXPECT_EQ(IsSoundSourceCategory(category), category >= 10 && category <= 12) << category;
}

TEST(LegacyPresets, CountsAndTexts)
{
    const CLegacyPresets empty(0, nullptr);
    EXPECT_EQ(empty.GetCount(), 0);
    EXPECT_EQ(empty.GetValuePresetsCount(), 0);

    const double values[] = {0.5, 0.25};
    const CParamsValues v(2, values);
    const CLegacyPreset records[] = {CLegacyPreset(0, v, "A", nullptr), CLegacyPreset(1, v, nullptr, "second"),
                                     CLegacyPreset(0, v, "C", nullptr)};
    const CLegacyPresets list(3, records);
    EXPECT_EQ(list.GetCount(), 3);
    // Only the two records built with type 0 count as value presets; the one with type 1 is left
    // out.
    EXPECT_EQ(list.GetValuePresetsCount(), 2);
    EXPECT_EQ(list.GetPreset(1).GetName(), nullptr);
    EXPECT_STREQ(list.GetPreset(1).GetSecondText(), "second");
    EXPECT_EQ(list.GetPreset(2).GetValues().GetValue(1), 0.25);
    // Compares the pointers, not the characters.
    EXPECT_NE(list.GetPreset(0).GetName(), records[0].GetName()) << "texts are copied";

    // The cast picks construction through the interface instead of the copy constructor.
    const CLegacyPresets copy(static_cast<const ILegacyPresets&>(list));
    EXPECT_EQ(copy.GetValuePresetsCount(), 2);
    CLegacyPreset renamed(list.GetPreset(0));
    renamed.SetName(nullptr);
    renamed.SetType(3);
    EXPECT_EQ(renamed.GetName(), nullptr);
    EXPECT_EQ(renamed.GetType(), 3u);
}

TEST(PluginCreationInfo, Defaults)
{
    const CAudioPluginCreationInfo info;
    EXPECT_EQ(info.filter, nullptr);
    EXPECT_EQ(info.editor, nullptr);
    EXPECT_EQ(info.productInfo, nullptr);
    EXPECT_EQ(info.packageInfo, nullptr);
    EXPECT_EQ(info.outputRefreshRate, 50.0);
    EXPECT_TRUE(info.frameSettings.saveState);
    EXPECT_EQ(info.frameSettings.undoHistoryDepth, 128u);
    // Only option 1 starts switched on.
    const bool options[] = {false, true, false, false, false, false};
    for (int i = 0; i < CAudioPluginFrameSettings::OptionsCount; ++i)
        EXPECT_EQ(info.frameSettings.options[i], options[i]) << i;

    CAudioPluginCreationInfo copy = info;
    copy.frameSettings.options[4] = true;
    const Pellit::Audio::Plugin::CAudioPluginFrameSettings block = copy.frameSettings;
    EXPECT_TRUE(block.options[4]);
    // The options are held by value, so raising one in the copy leaves the source as it was.
    EXPECT_FALSE(info.frameSettings.options[4]);
}
