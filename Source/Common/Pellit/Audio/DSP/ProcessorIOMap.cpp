/*
 * Routes a host block's channels into and out of a processor through two maps, each giving the
 * host channel for a processor channel. A count of -1 means automatic mode, where Process hands
 * the processor one-to-one views of the host streams and the map is empty. Otherwise each map has
 * a reverse table, from host channel to processor channel, which must be rebuilt after every
 * change because Process consults it to spot overwrites and to finish the host outputs. Only the
 * counts and maps are stored; reading them back resizes the streams and derives the tables again.
 */
#include "Common/Pellit/Audio/DSP/ProcessorIOMap.h"

#include "Common/Pellit/Audio/DSP/AudioStreamFunctions.h"
#include "Common/Pellit/Containers/VectorAdapter.h"
#include "Common/Pellit/Serialization/DataStream.h"
#include "Common/Pellit/Serialization/VectorSerializer.h"

#include <algorithm>

namespace Pellit::Audio::DSP {

namespace {

using CInputsView = Containers::TConstVectorAdapter<IAudioStream, IAudioStream, IConstAudioStreams>;
using COutputsView = Containers::TVectorAdapter<IAudioStream, IAudioStream, IAudioStreams>;

// Reads "<prefix>Count" entries (new ones 0) and then each entry; a count the stream cannot hold fails
// before anything is resized.
template <class Map>
class TChannelMapReader : public virtual Serialization::IDeSerialize
{
public:
    TChannelMapReader(Map& map, const char* prefix, int32_t limit) noexcept : map(map), prefix(prefix), limit(limit) {}

    bool DeSerialize(Serialization::IReadDataStream& stream) override
    {
        int32_t count = 0;
        if (!stream.ReadInt32(Serialization::VectorDetail::CountKey(prefix).c_str(), &count))
            return false;
        if (count < 0 || count > limit)
            return false;
        const int32_t old = map.count;
        map.SetCount(count, true);
        // Gives each new entry a defined value before the reads below, which may fail one by one.
        for (int32_t i = old; i < count; ++i)
            map.data[i] = 0;
        bool ok = true;
        // The read stands before "&& ok", so one failed entry does not stop the later ones from
        // being read.
        for (int32_t i = 0; i < count; ++i)
            ok = stream.ReadInt32(Serialization::VectorDetail::ItemKey(prefix, i).c_str(), &map.data[i]) && ok;
        return ok;
    }

private:
    Map& map;
    // Kept as a pointer, not copied, so the text must outlive the reader; the callers pass
    // literals.
    const char* prefix;
    int32_t limit;
};

} // namespace

// The map lengths are compared before the contents, so std::equal never runs past the other map.
// The reverse tables are left out: they derive from the maps, and equal maps may have tables of
// different length because ChangeChannel only grows them.
bool CProcessorIOMap::operator==(const CProcessorIOMap& other) const noexcept
{
    return inputsCount == other.inputsCount && outputsCount == other.outputsCount &&
           inputsMap.count == other.inputsMap.count && outputsMap.count == other.outputsMap.count &&
           std::equal(inputsMap.data, inputsMap.data + inputsMap.count, other.inputsMap.data) &&
           std::equal(outputsMap.data, outputsMap.data + outputsMap.count, other.outputsMap.data);
}

void CProcessorIOMap::ResizeMap(CChannelMap& map, int32_t count, int32_t fill)
{
    const int32_t old = map.count;
    map.SetCount(count, true);
    for (int32_t i = old; i < count; ++i)
        map.data[i] = fill;
}

// Inverts a map: with three table entries, map {2, 0} gives table {1, -1, 0}. When several entries
// name the same host channel, the highest index wins. Entries outside the table are skipped, not
// added, so a caller must size the table first.
void CProcessorIOMap::Rebuild(CChannelMap& table, const CChannelMap& map, int32_t count) noexcept
{
    std::fill_n(table.data, table.count, -1);
    for (int32_t i = 0; i < count && i < map.count; ++i) {
        const int32_t m = map.data[i];
        if (m >= 0 && m < table.count)
            table.data[m] = i;
    }
}

void CProcessorIOMap::ChangeCount(int32_t& count, int32_t n, CChannelMap& map, CChannelMap& table)
{
    const int32_t previous = count;
    count = n;
    const int32_t k = std::max(n, 0);
    ResizeMap(map, k, -1);
    // The table needs no growth here: entries added to the map are -1 and name no channel. The
    // rebuild removes channels that a smaller count dropped.
    if (previous >= 0) {
        Rebuild(table, map, n);
        return;
    }
    // Leaving automatic mode starts from the one-to-one mapping it used.
    table.SetCount(k, true);
    for (int32_t i = 0; i < k; ++i)
        map.data[i] = table.data[i] = i;
}

// -1 selects automatic mode; other counts out of range are ignored. Setting the present count
// again returns early and so keeps the mapping.
void CProcessorIOMap::SetInputsCount(int32_t n)
{
    if (n == inputsCount || n < -1 || n > MaxChannels)
        return;
    ChangeCount(inputsCount, n, inputsMap, inputOwners);
    // Process fills these entries without resizing them, so they have to follow the count here.
    inputStreams.GetEntries().SetCount(std::max(n, 0));
}

void CProcessorIOMap::SetOutputsCount(int32_t n)
{
    if (n == outputsCount || n < -1 || n > MaxChannels)
        return;
    ChangeCount(outputsCount, n, outputsMap, outputSources);
    outputStreams.SetCount(std::max(n, 0), true);
    spareOutputs.SetCount(std::max(n, 0));
}

// -1 stands for an unmapped channel, an index out of range and automatic mode alike, although
// automatic mode does route channels one to one.
int32_t CProcessorIOMap::GetInputMap(int32_t i) const noexcept
{
    return inputsCount >= 0 && i >= 0 && i < inputsMap.count ? inputsMap.data[i] : -1;
}

int32_t CProcessorIOMap::GetOutputMap(int32_t i) const noexcept
{
    return outputsCount >= 0 && i >= 0 && i < outputsMap.count ? outputsMap.data[i] : -1;
}

// A negative channel unmaps entry i. An empty map, as automatic mode leaves it, refuses every
// index.
void CProcessorIOMap::ChangeChannel(int32_t count, CChannelMap& map, CChannelMap& table, int32_t i, int32_t channel)
{
    if (i < 0 || i >= map.count || channel > MaxChannels)
        return;
    map.data[i] = channel;
    if (channel + 1 > table.count)
        ResizeMap(table, channel + 1, -1);
    // Rebuilding the whole table, rather than patching one entry, brings back a channel's other
    // claimant: when map {1, 1} becomes {1, 0}, host channel 1 passes from entry 1 to entry 0.
    Rebuild(table, map, count);
}

void CProcessorIOMap::SetInputMap(int32_t i, int32_t channel)
{
    ChangeChannel(inputsCount, inputsMap, inputOwners, i, channel);
}

void CProcessorIOMap::SetOutputMap(int32_t i, int32_t channel)
{
    ChangeChannel(outputsCount, outputsMap, outputSources, i, channel);
}

int32_t CProcessorIOMap::GetInputForHostChannel(int32_t h) const noexcept
{
    return h >= 0 && h < inputOwners.count ? inputOwners.data[h] : -1;
}

int32_t CProcessorIOMap::GetOutputForHostChannel(int32_t h) const noexcept
{
    return h >= 0 && h < outputSources.count ? outputSources.data[h] : -1;
}

bool CProcessorIOMap::Serialize(Serialization::IWriteDataStream& stream) const
{
    // This write does not affect the result; DeSerialize likewise accepts a stream without the
    // key.
    stream.WriteInt32("inputsCount", inputsCount);
    bool ok = stream.WriteInt32("outputsCount", outputsCount);
    if (inputsCount >= 0) {
        // The prefix must match the one given to the reader in DeSerialize, since the entry keys
        // are built from it.
        const Serialization::TVectorSerializer<CChannelMap> map(&inputsMap, "in");
        ok = stream.WriteObject("inputsMap", &map) && ok;
    }
    if (outputsCount >= 0) {
        const Serialization::TVectorSerializer<CChannelMap> map(&outputsMap, "out");
        ok = stream.WriteObject("outputsMap", &map) && ok;
    }
    return ok;
}

// Sizes each table to the largest channel its map names, plus one: map {3, -1} gives four entries,
// {-1, -1, -1, 0}. The upper bound keeps a huge stored value from driving the allocation.
void CProcessorIOMap::SizeWorkingTables()
{
    // Entries that name no valid channel (negative, or beyond what a table may hold) take no place.
    const auto largest = [](const CChannelMap& map, int32_t count) {
        int32_t m = -1;
        for (int32_t i = 0; i < std::min(count, map.count); ++i) {
            if (map.data[i] <= MaxChannels)
                m = std::max(m, map.data[i]);
        }
        return m;
    };
    // Emptying the table first lets ResizeMap set every entry to -1 and lets the table shrink.
    inputOwners.SetCount(0, true);
    ResizeMap(inputOwners, largest(inputsMap, inputsCount) + 1, -1);
    outputSources.SetCount(0, true);
    ResizeMap(outputSources, largest(outputsMap, outputsCount) + 1, -1);
    Rebuild(inputOwners, inputsMap, inputsCount);
    Rebuild(outputSources, outputsMap, outputsCount);
}

bool CProcessorIOMap::DeSerialize(Serialization::IReadDataStream& stream)
{
    // Counts outside what the map can hold read as automatic and fail the read.
    const auto readCount = [&stream](const char* key, int32_t& count) {
        int32_t value = count;
        const bool read = stream.ReadInt32(key, &value);
        const bool valid = value >= -1 && value <= MaxChannels;
        count = valid ? value : -1;
        return read && valid;
    };
    // A missing "inputsCount" does not fail the read; a value the map cannot hold does.
    int32_t storedInputs = inputsCount;
    const bool inputsRead = stream.ReadInt32("inputsCount", &storedInputs);
    bool ok = readCount("outputsCount", outputsCount);
    if (inputsRead) {
        const bool valid = storedInputs >= -1 && storedInputs <= MaxChannels;
        inputsCount = valid ? storedInputs : -1;
        ok = ok && valid;
    }
    inputStreams.GetEntries().SetCount(std::max(inputsCount, 0));
    outputStreams.SetCount(std::max(outputsCount, 0), true);
    spareOutputs.SetCount(std::max(outputsCount, 0));
    if (inputsCount < 0) {
        inputsMap.SetCount(0, true);
    } else {
        TChannelMapReader<CChannelMap> reader(inputsMap, "in", MaxChannels);
        // The map stores its own length, which may differ from inputsCount, so later loops check
        // both bounds.
        ok = stream.ReadObject("inputsMap", &reader) && ok;
    }
    if (outputsCount < 0) {
        outputsMap.SetCount(0, true);
    } else {
        TChannelMapReader<CChannelMap> reader(outputsMap, "out", MaxChannels);
        ok = stream.ReadObject("outputsMap", &reader) && ok;
    }
    // Runs even after a failed read, so that the tables match whatever the maps now hold.
    SizeWorkingTables();
    // An incremental stream reports success even when values were missing or rejected.
    return ok || stream.IsIncremental();
}

void CProcessorIOMap::Process(Plugin::IAudioProcessor& processor, const CProcessContext& context,
                              IAudioStreams& scratch, int32_t inputsLimit, int32_t outputsLimit) noexcept
{
    const int32_t frames = context.framesCount;
    CEmptyStreams silent(1, frames);
    // Spare streams take the processor outputs that have no host channel; their length must follow
    // each block.
    for (int32_t i = 0; i < spareOutputs.GetCount(); ++i) {
        spareOutputs[i].SetSilent(true);
        spareOutputs[i].samplesCount = frames;
    }

    const IIOConfiguration* configuration = processor.GetCurrentIOConfiguration();
    const int32_t processorInputs = configuration ? configuration->GetInputs().GetCount() : 0;
    const int32_t processorOutputs = configuration ? configuration->GetOutputs().GetCount() : 0;
    const int32_t hostInputs = context.inputs ? context.inputs->GetCount() : 0;
    const int32_t hostOutputs = context.outputs ? context.outputs->GetCount() : 0;
    // A negative limit means the processor's own count; the smallest of limit, host and processor
    // counts then applies. With no limit, four processor inputs and two host inputs give 2. These
    // counts matter in automatic mode only.
    int32_t inCount = inputsLimit >= 0 ? inputsLimit : processorInputs;
    if (context.inputs)
        inCount = std::min(inCount, hostInputs);
    inCount = std::min(inCount, processorInputs);
    int32_t outCount = outputsLimit >= 0 ? outputsLimit : processorOutputs;
    if (context.outputs)
        outCount = std::min(outCount, hostOutputs);
    outCount = std::min(outCount, processorOutputs);

    CProcessContext local = context;
    // Declared outside the branches because the local context points to them until the processor
    // has run.
    CInputsView inputsView;
    COutputsView outputsView;
    if (context.inputs) {
        if (inputsCount < 0) {
            inputsView.Set(context.inputs, 0, std::max(inCount, 0));
            local.inputs = &inputsView;
        } else {
            auto& entries = inputStreams.GetEntries();
            // Filled anew for each block: the entries point to this context's streams or to the
            // local silent stream, which do not outlast the call.
            for (int32_t i = 0; i < inputsCount && i < entries.GetCount(); ++i) {
                const int32_t m = i < inputsMap.count ? inputsMap.data[i] : -1;
                entries[i] =
                    m >= 0 && m < hostInputs ? CInputMapper::Entry{context.inputs, m} : CInputMapper::Entry{&silent, 0};
            }
            local.inputs = &inputStreams;
        }
    }
    if (context.outputs) {
        if (outputsCount < 0) {
            outputsView.Set(context.outputs, 0, std::max(outCount, 0));
            local.outputs = &outputsView;
        } else {
            auto& entries = outputStreams.GetEntries();
            for (int32_t i = 0; i < outputsCount && i < entries.count; ++i) {
                const int32_t m = i < outputsMap.count ? outputsMap.data[i] : -1;
                if (m >= 0 && m < hostOutputs) {
                    // Writing host output m directly would overwrite host input m while another
                    // processor input still has to read it.
                    const int32_t j =
                        context.inputs && m < hostInputs && m < inputOwners.count ? inputOwners.data[m] : -1;
                    // Reading and writing the same channel in place (j == i) needs no detour. With
                    // inputs mapped {1, 0}, outputs {0, 1} and shared buffers, output 0 would
                    // destroy host input 0, which processor input 1 reads, so it goes to scratch
                    // channel 0. The scratch set must have a channel at index m for this.
                    const bool guard = j != -1 && j != i &&
                                       AudioStreamsOverlap(*context.inputs->GetItem(m), *context.outputs->GetItem(m)) &&
                                       m < scratch.GetCount();
                    entries.data[i] =
                        guard ? COutputMapper::Item{&scratch, m} : COutputMapper::Item{context.outputs, m};
                } else {
                    entries.data[i] = COutputMapper::Item{&spareOutputs, i};
                }
            }
            local.outputs = &outputStreams;
        }
    }

    processor.Process(local);

    if (!context.outputs)
        return;
    const int32_t limit = outputsCount < 0 ? outCount : outputsCount;
    // Finishes every host output. Mapped ones get their source stream, which brings scratch
    // results back; the rest pass host input h through or are cleared. In automatic mode with two
    // processor outputs, four host outputs and three host inputs, outputs 0 and 1 keep the
    // processed audio, 2 receives input 2 and 3 is cleared.
    for (int32_t h = 0; h < hostOutputs; ++h) {
        int32_t p = h;
        if (outputsCount >= 0)
            p = h < outputSources.count ? outputSources.data[h] : -1;
        IAudioStream& output = *context.outputs->GetItem(h);
        if (p >= 0 && p < limit) {
            // In automatic mode outputStreams is empty, so nothing is copied: the processor
            // already wrote to the host stream through the view.
            if (p < outputStreams.GetCount())
                AudioStreamCopy(*outputStreams.GetItem(p), output, frames);
        } else if (context.inputs && h < hostInputs) {
            AudioStreamCopy(*context.inputs->GetItem(h), output, frames);
        } else {
            AudioStreamClear(output);
        }
    }
}

} // namespace Pellit::Audio::DSP
