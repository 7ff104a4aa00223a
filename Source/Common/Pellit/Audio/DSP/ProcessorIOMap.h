#pragma once

#include "Common/Pellit/Audio/DSP/AudioProcessor.h"
#include "Common/Pellit/Containers/VectorMapper.h"
#include "Common/Pellit/Core/DynamicVector.h"
#include "Common/Pellit/CoreUtilities/DynamicCollection.h"
#include "Common/Pellit/Serialization/Serializable.h"

#include <cstdint>

namespace Pellit::Audio::DSP {

// Which host channel feeds each input of a hosted processor and which host channel receives each of
// its outputs. A side is automatic (count -1: channels one to one, in order) or mapped (one entry per
// processor channel naming a host channel, -1 for none). A value type: copied and compared whole.
class CProcessorIOMap : public virtual Serialization::ISerializable
{
public:
    // Counts and host channel numbers beyond this are refused: they come from stored data, and the
    // tables are sized by them.
    static constexpr int32_t MaxChannels = 4096;

    CProcessorIOMap() = default;
    CProcessorIOMap(const CProcessorIOMap& other) = default;
    CProcessorIOMap& operator=(const CProcessorIOMap& other) = default;
    ~CProcessorIOMap() override = default;

    // Counts, maps; the working tables take no part.
    bool operator==(const CProcessorIOMap& other) const noexcept;
    bool operator!=(const CProcessorIOMap& other) const noexcept { return !(*this == other); }

    int32_t GetInputsCount() const noexcept { return inputsCount; }
    int32_t GetOutputsCount() const noexcept { return outputsCount; }
    // Not on the audio thread. Leaving automatic mode starts from the identity mapping; -1 empties.
    // Counts below -1 or above MaxChannels are ignored.
    void SetInputsCount(int32_t n);
    void SetOutputsCount(int32_t n);
    // -1 when automatic or out of range.
    int32_t GetInputMap(int32_t i) const noexcept;
    int32_t GetOutputMap(int32_t i) const noexcept;
    // Not on the audio thread. Ignored for an index outside the map or a channel above MaxChannels.
    void SetInputMap(int32_t i, int32_t channel);
    void SetOutputMap(int32_t i, int32_t channel);
    // The processor channel on a host channel (the higher index when two share one), -1 for none.
    int32_t GetInputForHostChannel(int32_t h) const noexcept;
    int32_t GetOutputForHostChannel(int32_t h) const noexcept;
    // Not fully automatic.
    bool IsSet() const noexcept { return inputsCount != -1 || outputsCount != -1; }

    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    bool DeSerialize(Serialization::IReadDataStream& stream) override;

    // Audio thread: one block of the processor through the map. Limits of -1 impose none. scratch is
    // the caller's work streams; an output that would overwrite a host input still to be read is
    // rendered there first. Allocates nothing.
    void Process(Plugin::IAudioProcessor& processor, const CProcessContext& context, IAudioStreams& scratch,
                 int32_t inputsLimit, int32_t outputsLimit) noexcept;

private:
    using CChannelMap = Core::TDynamicVector<int32_t, Core::CStepGrowthStrategy, Core::TMemoryCopier<int32_t>>;
    using CInputMapper = Containers::TConstVectorMapper<IAudioStream, IConstAudioStreams>;
    using COutputMapper = Containers::TVectorMapper<IAudioStream, IAudioStreams>;
    using CSpareOutputs = CoreUtilities::TDynamicCollection<CEmptyStream, IAudioStream, IAudioStreams>;

    static void ResizeMap(CChannelMap& map, int32_t count, int32_t fill);
    static void Rebuild(CChannelMap& table, const CChannelMap& map, int32_t count) noexcept;
    void SizeWorkingTables();
    static void ChangeCount(int32_t& count, int32_t n, CChannelMap& map, CChannelMap& table);
    static void ChangeChannel(int32_t count, CChannelMap& map, CChannelMap& table, int32_t i, int32_t channel);

    int32_t inputsCount = -1;
    int32_t outputsCount = -1;
    CChannelMap inputsMap;
    CChannelMap outputsMap;
    CInputMapper inputStreams;
    COutputMapper outputStreams;
    CSpareOutputs spareOutputs;
    CChannelMap inputOwners;
    CChannelMap outputSources;
};

} // namespace Pellit::Audio::DSP
