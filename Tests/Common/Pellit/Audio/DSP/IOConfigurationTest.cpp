/*
 * Covers the descriptions of a processor's channels and buses, and the functions that search them.
 * A process info is itself the default configuration and also lists alternative layouts, so index
 * -1 means the info itself and 0 upwards means a layout. The tests build such descriptions, then
 * check default naming, channel numbering, the choice of layout for requested counts, and the
 * rebuilding of the default from the layouts.
 */
#include "Common/Pellit/Audio/DSP/IOConfiguration.h"

#include <gtest/gtest.h>

using namespace Pellit::Audio::DSP;

namespace {

// The mono channel's layouts: "Mono SC" (2 inputs in two one-channel buses, the second "Side Chain";
// 1 output) and "Mono" (1 in, 1 out), under a default configuration of 2 inputs and 1 output.
CProcessInfo MonoChannel()
{
    // These arrays end with the function, so the returned info has to own copies of the buses and
    // layouts.
    const CBusInfo sideChainBuses[] = {CBusInfo(1, nullptr), CBusInfo(1, "Side Chain")};
    const CBusInfo output[] = {CBusInfo(1, "Output")};
    const CIOConfiguration layouts[] = {CIOConfiguration(2, 1, sideChainBuses, output, "Mono SC"),
                                        CIOConfiguration(1, 1, "Mono", nullptr, nullptr)};
    // The layout count must match the array, and -1 selects the default configuration.
    return CProcessInfo(CIOConfiguration(2, 1, "Main", nullptr, nullptr), 2, layouts, -1);
}

} // namespace

TEST(IOConfiguration, ChannelsWithoutBusesGetOneDefaultBusEach)
{
    const CIOConfiguration c(2, 1, "Stereo to mono", nullptr, nullptr);
    EXPECT_STREQ(c.GetInputs().GetItem(0)->GetName(), "In");
    EXPECT_STREQ(c.GetInputs().GetItem(1)->GetName(), "In");
    EXPECT_STREQ(c.GetOutputs().GetItem(0)->GetName(), "Out");
    // Both inputs share one default bus that starts at channel 0; with no channels at all, as
    // further down, no bus is made.
    ASSERT_EQ(c.GetInputBuses().GetCount(), 1);
    EXPECT_STREQ(c.GetInputBuses().GetItem(0)->GetName(), "Input");
    EXPECT_EQ(c.GetInputBuses().GetItem(0)->GetFirstChannel(), 0);
    EXPECT_EQ(c.GetInputBuses().GetItem(0)->GetChannelsCount(), 2);
    ASSERT_EQ(c.GetOutputBuses().GetCount(), 1);
    EXPECT_STREQ(c.GetOutputBuses().GetItem(0)->GetName(), "Output");
    EXPECT_EQ(c.GetOutputBuses().GetItem(0)->GetChannelsCount(), 1);

    const CIOConfiguration none(0, 0, "None", nullptr, nullptr);
    EXPECT_EQ(none.GetInputBuses().GetCount(), 0);
    EXPECT_EQ(GetInputBusesCount(none), 0);

    const CInputInfo names[] = {CInputInfo("Left"), CInputInfo("Right")};
    const CIOConfiguration named(2, 0, "Named", names, nullptr);
    EXPECT_STREQ(named.GetInputs().GetItem(1)->GetName(), "Right");
}

TEST(IOConfiguration, BusesAreNumberedInOrder)
{
    // The 7 given as first channel is overwritten: the first bus starts at 0 and the second at 1,
    // after the single channel before it.
    const CBusInfo buses[] = {CBusInfo(1, "Main", 7), CBusInfo(2, "Side Chain", 7)};
    const CIOConfiguration c(2, 0, buses, nullptr, "Buses");
    EXPECT_EQ(c.GetInputs().GetCount(), 3);
    EXPECT_EQ(c.GetInputBuses().GetItem(0)->GetFirstChannel(), 0);
    EXPECT_EQ(c.GetInputBuses().GetItem(1)->GetFirstChannel(), 1);
    EXPECT_EQ(c.GetOutputs().GetCount(), 0);
    EXPECT_EQ(GetInputBusChannelsCount(c, 1), 2);
    // Bus index 2 is one past the end: the count answers 0 and the lookup null, so callers need no
    // range check of their own.
    EXPECT_EQ(GetInputBusChannelsCount(c, 2), 0);
    EXPECT_EQ(GetInputBus(c, 2), nullptr);
    EXPECT_STREQ(GetInputBus(c, 1)->GetName(), "Side Chain");
}

TEST(IOConfiguration, ProcessInfoDefaultsAndCopies)
{
    const CProcessInfo plain(2, 2, nullptr, nullptr);
    EXPECT_STREQ(plain.GetName(), "Main");
    EXPECT_EQ(plain.GetCurrentConfigurationIndex(), -1);
    EXPECT_EQ(GetIOConfigurationsCount(plain), 1);
    // Compared by address, because the info must return itself and not an equal copy.
    EXPECT_EQ(&GetIOConfiguration(plain, 0), static_cast<const IIOConfiguration*>(&plain));
    // With no layouts, position 0 stands for the default and becomes -1, while 3 passes through
    // unclamped.
    EXPECT_EQ(ToIOConfigurationIndex(plain, 0), -1);
    EXPECT_EQ(ToIOConfigurationIndex(plain, 3), 3);
    EXPECT_EQ(&GetSelectedIOConfiguration(plain), static_cast<const IIOConfiguration*>(&plain));

    const CProcessInfo mono = MonoChannel();
    // The cast picks the constructor that reads through the interface, not the class's own copy
    // constructor.
    const CProcessInfo copy(static_cast<const IProcessInfo&>(mono));
    ASSERT_EQ(copy.GetConfigurations().GetCount(), 2);
    EXPECT_STREQ(copy.GetConfigurations().GetItem(0)->GetName(), "Mono SC");
    EXPECT_STREQ(copy.GetConfigurations().GetItem(0)->GetInputBuses().GetItem(1)->GetName(), "Side Chain");
    EXPECT_EQ(&GetIOConfigurationOrDefault(copy, 2), static_cast<const IIOConfiguration*>(&copy));
    EXPECT_STREQ(GetIOConfigurationOrDefault(copy, 1).GetName(), "Mono");
}

TEST(IOConfiguration, FindBestConfigurationOverTheMonoChannel)
{
    const CProcessInfo mono = MonoChannel();
    struct Case
    {
        int32_t in, out, best;
    };
    // No layout has 2 outputs, so 2 in and 2 out falls back to the default, -1. With both counts
    // at -1 the first layout wins, and 0 inputs settles for Mono, which has the fewest.
    for (const Case c : {Case{1, 1, 1}, Case{2, 1, 0}, Case{2, 2, -1}, Case{-1, -1, 0}, Case{0, 1, 1}, Case{0, 0, 1}})
        EXPECT_EQ(FindBestIOConfiguration(mono, c.in, c.out, 0, 0), c.best) << c.in << " in, " << c.out << " out";
    // Bus counts break ties and make exact matches.
    EXPECT_EQ(FindBestIOConfiguration(mono, 2, 1, 2, 1), 0);
    EXPECT_EQ(FindBestIOConfiguration(CProcessInfo(), 1, 1, 0, 0), -1);
}

TEST(IOConfiguration, SelectConfigurationCutsTheCounts)
{
    const CProcessInfo mono = MonoChannel();
    CFilterInitSettings s;
    s.inputsCount = 1;
    s.outputsCount = 1;
    SelectIOConfiguration(mono, s);
    EXPECT_EQ(s.ioConfigurationIndex, 1);
    // The settings still hold index 1 from the first selection, so the second call must overwrite
    // it.
    s.inputsCount = 2;
    s.outputsCount = 2;
    SelectIOConfiguration(mono, s);
    EXPECT_EQ(s.ioConfigurationIndex, -1);
    EXPECT_EQ(s.inputsCount, 2);
    EXPECT_EQ(s.outputsCount, 1) << "cut to the default configuration";
}

TEST(IOConfiguration, BusMaximaAndMainRebuild)
{
    CProcessInfo mono = MonoChannel();
    EXPECT_EQ(GetMaxInputBusesCount(mono), 2);
    EXPECT_EQ(GetMaxOutputBusesCount(mono), 1);
    // The default has one bus of 2 channels and the layouts have 1 channel in theirs, so the
    // maximum takes in the default too.
    EXPECT_EQ(GetMaxInputBusChannelsCount(mono, 0), 2) << "the default configuration's single bus";
    EXPECT_EQ(GetMaxInputBusChannelsCount(mono, 1), 1);

    // The default's single bus is rebuilt from the layouts, which gives it the side chain of "Mono
    // SC".
    mono.UpdateMainBuses();
    ASSERT_EQ(mono.GetInputBuses().GetCount(), 2);
    EXPECT_STREQ(mono.GetInputBuses().GetItem(1)->GetName(), "Side Chain");

    const CIOConfiguration layouts[] = {CIOConfiguration(1, 4, "A", nullptr, nullptr),
                                        CIOConfiguration(3, 2, "B", nullptr, nullptr)};
    // Given no default, the info gathers one from the largest counts: 3 inputs from B and 4
    // outputs from A.
    CProcessInfo gathered(2, layouts, 1);
    EXPECT_STREQ(gathered.GetName(), "Main");
    EXPECT_EQ(gathered.GetInputs().GetCount(), 3);
    EXPECT_EQ(gathered.GetOutputs().GetCount(), 4);
    EXPECT_EQ(gathered.GetInputBuses().GetCount(), 0) << "no buses for the gathered default";
    // The bus list is empty, yet the count is 1, because channels without listed buses count as
    // one bus.
    EXPECT_EQ(GetInputBusesCount(gathered), 1);
    EXPECT_STREQ(GetSelectedIOConfiguration(gathered).GetName(), "B");
    // With only A left, the update lowers the inputs from 3 to 1 and keeps the 4 outputs.
    gathered.configurations.SetCount(1);
    gathered.UpdateMainChannels();
    EXPECT_EQ(gathered.GetInputs().GetCount(), 1);
    EXPECT_STREQ(gathered.GetOutputs().GetItem(3)->GetName(), "Out");
}
