/*
 * Checks the map between host channels and processor channels: a table per direction, a reverse
 * lookup from host channel to its owner, the stored form, and Process, which routes a block
 * through a processor. A count of -1 leaves a side automatic, and setting a count turns it into an
 * explicit table. Processing tests use a fake processor whose output offsets show which input
 * reached which channel.
 */
#include "Common/Pellit/Audio/DSP/ProcessorIOMap.h"

#include "Common/Pellit/Serialization/MemDataObject.h"
#include "Support/FakeProcessor.h"
#include "TestStreams.h"
#include "Support/AllocationCounter.h"

#include <gtest/gtest.h>

using namespace Pellit::Audio::DSP;
using DSPTest::CFakeProcessor;
using DSPTest::Context;
using DSPTest::CTestStreams;
using Pellit::Serialization::CMemDataObject;

TEST(ProcessorIOMapTest, NewMapIsAutomaticAndStoresOnlyTheCounts)
{
    const CProcessorIOMap map;
    EXPECT_FALSE(map.IsSet());
    CMemDataObject data;
    EXPECT_TRUE(map.Serialize(data));
    // An automatic side stores its count of -1 but no table.
    EXPECT_EQ(data.GetCount(), 2);
    int32_t v = 0;
    EXPECT_TRUE(data.ReadInt32("inputsCount", &v));
    EXPECT_EQ(v, -1);
    CProcessorIOMap read;
    // Starts from a set map, so reading has to replace the old state rather than merge with it.
    read.SetInputsCount(3);
    EXPECT_TRUE(read.DeSerialize(data));
    EXPECT_FALSE(read.IsSet());
    EXPECT_EQ(read, map);
}

TEST(ProcessorIOMapTest, CountChangesStartFromTheIdentity)
{
    CProcessorIOMap map;
    map.SetInputsCount(2);
    EXPECT_EQ(map.GetInputMap(0), 0);
    EXPECT_EQ(map.GetInputMap(1), 1);
    EXPECT_EQ(map.GetInputForHostChannel(1), 1);
    // The identity is filled in only on leaving automatic mode; a later increase keeps the entries
    // and adds unassigned ones as -1.
    map.SetInputsCount(3);
    EXPECT_EQ(map.GetInputMap(2), -1);
    EXPECT_EQ(map.GetInputForHostChannel(0), 0);
    map.SetInputsCount(-1);
    EXPECT_EQ(map.GetInputMap(0), -1);
    EXPECT_FALSE(map.IsSet());
}

TEST(ProcessorIOMapTest, ChannelChangesGrowTheOwnerTable)
{
    CProcessorIOMap map;
    map.SetInputsCount(2);
    // Moving an input also releases its former host channel, which then has no owner.
    map.SetInputMap(0, 5);
    EXPECT_EQ(map.GetInputForHostChannel(5), 0);
    EXPECT_EQ(map.GetInputForHostChannel(0), -1);
    // Index 7 lies beyond the count of 2, so the call changes nothing.
    map.SetInputMap(7, 1);
    EXPECT_EQ(map.GetInputMap(1), 1);
    // A channel number that would size the table absurdly is refused.
    map.SetInputMap(1, 2000000000);
    EXPECT_EQ(map.GetInputMap(1), 1);

    map.SetOutputsCount(2);
    map.SetOutputMap(0, 0);
    // Two outputs may name one host channel; the lookup then reports the one assigned last.
    map.SetOutputMap(1, 0);
    EXPECT_EQ(map.GetOutputForHostChannel(0), 1);
}

TEST(ProcessorIOMapTest, StoredFormRoundTrip)
{
    CProcessorIOMap map;
    map.SetInputsCount(2);
    map.SetInputMap(1, 3);
    map.SetOutputsCount(1);
    CMemDataObject data;
    ASSERT_TRUE(map.Serialize(data));
    // Each table is a nested object with its own count and one key per channel.
    const auto* inputs = data.GetBuffer("inputsMap")->GetNestedDataObject();
    ASSERT_NE(inputs, nullptr);
    EXPECT_TRUE(inputs->HasKey("inCount"));
    EXPECT_TRUE(inputs->HasKey("in1"));
    EXPECT_TRUE(data.GetBuffer("outputsMap")->GetNestedDataObject()->HasKey("out0"));

    CProcessorIOMap read;
    EXPECT_TRUE(read.DeSerialize(data));
    EXPECT_EQ(read, map);
    EXPECT_EQ(read.GetInputForHostChannel(3), 1);
    EXPECT_TRUE(read.IsSet());
}

TEST(ProcessorIOMapTest, BadStoredDataFailsWithoutHugeTables)
{
    CMemDataObject missing;
    // A count of 2 promises a table, so its absence is an error.
    missing.WriteInt32("inputsCount", 2);
    CProcessorIOMap map;
    EXPECT_FALSE(map.DeSerialize(missing));

    CMemDataObject huge;
    huge.WriteInt32("inputsCount", 2000000000);
    huge.WriteInt32("outputsCount", -7);
    CProcessorIOMap other;
    // Both counts are refused, the huge and the negative one, and both sides fall back to
    // automatic.
    EXPECT_FALSE(other.DeSerialize(huge));
    EXPECT_EQ(other.GetInputsCount(), -1);
    EXPECT_EQ(other.GetOutputsCount(), -1);

    // A channel entry far out of range does not size the owner table.
    CProcessorIOMap source;
    source.SetInputsCount(1);
    CMemDataObject data;
    source.Serialize(data);
    // Edits a copy of the stored table and writes it back, leaving a valid count with one bad
    // channel.
    CMemDataObject nested(*data.GetBuffer("inputsMap")->GetNestedDataObject());
    nested.WriteInt32("in0", 2000000000);
    data.WriteObject("inputsMap", &nested);
    CProcessorIOMap read;
    read.DeSerialize(data);
    EXPECT_EQ(read.GetInputForHostChannel(0), -1);
}

TEST(ProcessorIOMapTest, AutomaticSidesWithLimits)
{
    CProcessorIOMap map;
    CFakeProcessor processor(2, 2);
    CTestStreams in(2, 8), out(2, 8), scratch(2, 8);
    in.FillRamp();
    ZMTest::CAllocationCounter counter;
    // The last two arguments limit the automatic input and output counts; -1 means no limit.
    map.Process(processor, Context(&in, &out, 8), scratch.Streams(), 1, -1);
    EXPECT_EQ(counter.GetCount(), 0);
    EXPECT_EQ(processor.seenInputs, 1);
    EXPECT_EQ(processor.seenOutputs, 2);
    // The ramp holds 1000 * channel + sample + 1, and output n adds 10 * (n + 1). Output 0 gives 1
    // + 10 = 11; output 1 has lost its input to the limit and gives 0 + 20.
    EXPECT_EQ(out[0][0], 11.0f);
    EXPECT_EQ(out[1][0], 20.0f);
}

TEST(ProcessorIOMapTest, MappedSidesReadSilenceAndPassDryChannels)
{
    CProcessorIOMap map;
    map.SetInputsCount(1);
    map.SetInputMap(0, 4); // the block has 2 host inputs: silence
    map.SetOutputsCount(1);
    map.SetOutputMap(0, 1);
    CFakeProcessor processor(1, 1);
    // Prefilled with 9, so a host channel that Process failed to write would stand out.
    CTestStreams in(2, 8), out(3, 8, 9.0f), scratch(3, 8);
    in.FillRamp();
    ZMTest::CAllocationCounter counter;
    map.Process(processor, Context(&in, &out, 8), scratch.Streams(), -1, -1);
    EXPECT_EQ(counter.GetCount(), 0);
    EXPECT_EQ(out[1][3], 10.0f);              // silence + 10
    EXPECT_EQ(out[0][3], in[0][3]);           // no processor output: dry
    EXPECT_TRUE(out.Streams()[2].IsSilent()); // neither: cleared
}

TEST(ProcessorIOMapTest, InPlaceGuardRendersIntoScratch)
{
    CProcessorIOMap map;
    map.SetInputsCount(2);
    map.SetInputMap(0, 1);
    map.SetInputMap(1, 0); // processor input 1 reads host channel 0 ...
    map.SetOutputsCount(1);
    map.SetOutputMap(0, 0); // ... which processor output 0 writes
    CFakeProcessor processor(2, 1);
    CTestStreams io(2, 8), scratch(2, 8);
    io.FillRamp();
    // The same streams serve as input and output. Writing output 0 straight into host channel 0
    // would destroy samples that input 1 still has to read.
    map.Process(processor, Context(&io, &io, 8), scratch.Streams(), -1, -1);
    // Output 0 = processor input 0 (host channel 1) + 10, delivered through scratch 0.
    EXPECT_EQ(scratch[0][2], 1003.0f + 10.0f);
    // The result is copied back to the host after rendering: 1000 + 2 + 1 + 10 = 1013.
    EXPECT_EQ(io[0][2], 1013.0f);
}
