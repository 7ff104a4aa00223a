#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "Common/Pellit/Audio/DSP/AudioStream.h"
#include "Common/Pellit/Audio/MIDI/MIDIEvent.h"
#include "Common/PellitExt/DXPlugin/AudioBuffer.h"
#include "Common/PellitExt/DXPlugin/DXParamAdapter.h"
#include "Common/PellitExt/DXPlugin/DXPluginFrame.h"
#include "Common/PellitExt/DXPlugin/MediaParams.h"
#include "Platform/DirectShow/BaseObject.h"
#include "Platform/DirectShow/MediaType.h"

namespace Pellit::Audio::DSP {
class ITransportInfo;
}
namespace Pellit::Audio::MIDI {
class IMIDITarget;
}

namespace PellitExt::DXPlugin {

// The filter lock and the operations the pins reach the processing half through.
// Format checks and resource calls come from the pins on the host thread; Process and the MIDI and transport calls on
// its audio thread, within a block.
class CDXi : public CCritSec
{
public:
    virtual HRESULT Initialize() = 0;
    virtual HRESULT IsValidInputFormat(const WAVEFORMATEX& format) const = 0;
    virtual HRESULT IsValidOutputFormat(const WAVEFORMATEX& format) const = 0;
    virtual HRESULT IsValidTransform(const WAVEFORMATEX& input, const WAVEFORMATEX& output) const = 0;
    virtual HRESULT SuggestOutputFormat(WAVEFORMATEX& format) const = 0;
    virtual const WAVEFORMATEX& GetInputFormat() const = 0;
    virtual const WAVEFORMATEX& GetOutputFormat() const = 0;
    virtual HRESULT Process(int64_t position, AudioBuffer* input, AudioBuffer* output) noexcept = 0;
    virtual HRESULT AllocateResources() = 0;
    virtual HRESULT FreeResources() = 0;
    virtual ~CDXi() = default;
    virtual Pellit::Audio::DSP::ITransportInfo* GetTransportInfo() noexcept = 0;
    virtual Pellit::Audio::MIDI::IMIDITarget* GetMIDIOutputTarget() noexcept = 0;
    virtual void SendOutputMIDICC(int32_t outputParam) noexcept = 0;
};

// The processing half of the DirectX filter: the frame, the pins' formats, sample conversion, one block
// segment under the frame's locks, automation ramps and the output hand-over after each block.
class CDXPlugProcessor : public CDXi
{
public:
    // Takes the frame; the adapters are built over its parameters.
    CDXPlugProcessor(HRESULT* result, std::unique_ptr<IDXPluginFrame> frame);
    ~CDXPlugProcessor() override;

    HRESULT Initialize() override;
    HRESULT IsValidInputFormat(const WAVEFORMATEX& format) const override { return IsValidOutputFormat(format); }
    HRESULT IsValidOutputFormat(const WAVEFORMATEX& format) const override;
    HRESULT IsValidTransform(const WAVEFORMATEX& input, const WAVEFORMATEX& output) const override;
    HRESULT SuggestOutputFormat(WAVEFORMATEX&) const override { return S_OK; }
    const WAVEFORMATEX& GetInputFormat() const override { return inputFormat; }
    const WAVEFORMATEX& GetOutputFormat() const override { return outputFormat; }
    HRESULT Process(int64_t position, AudioBuffer* input, AudioBuffer* output) noexcept override;
    HRESULT AllocateResources() override;
    HRESULT FreeResources() override;

    // Audio thread, after each received block.
    void PostBlock();
    // Every output value of the filter into the output adapters.
    void UpdateOutputParams();

    IDXPluginFrame& GetFrame() noexcept { return *frame; }
    CMediaParams* GetMediaParams() const noexcept { return mediaParams; }
    CDXParamsAdapter& GetInputAdapters() noexcept { return *inputAdapters; }
    CConstDXParamsAdapter& GetOutputAdapters() noexcept { return *outputAdapters; }
    int32_t GetSilentFrames() const noexcept { return silentFrames; }

    // The MIDI input of the block being received, times in frames from its start, in arrival order until
    // a segment is processed. Each segment hands the filter its own events, sorted and timed from the
    // segment start; events beyond the block wait for the next one.
    static constexpr size_t kBlockMIDICapacity = 2048;
    const std::vector<Pellit::Audio::MIDI::CMIDIEvent>& BlockMIDIEvents() const noexcept { return blockMIDI; }
    // False when the block already holds kBlockMIDICapacity events.
    bool AddBlockMIDIEvent(const Pellit::Audio::MIDI::CMIDIEvent& event) noexcept;
    // Before a block's events are gathered, and after the whole block of frames went through.
    void BeginMIDIBlock() noexcept;
    void EndMIDIBlock(int32_t frames) noexcept;
    void ClearBlockMIDIEvents() noexcept;

protected:
    // The media parameters over the two adapter collections, for the filter's constructor.
    HRESULT CreateMediaParams(IUnknown* controlling);
    void StoreFormat(int direction, const WAVEFORMATEX& format);
    // The largest block the pins' buffers hold, for the next AllocateResources (0: unknown). A host's
    // buffers may claim any size: past kMaxSliceFrames its samples go through in slices of that size.
    void SetMaxBlockFrames(int32_t frames) noexcept { maxBlockFrames = std::clamp(frames, 0, kMaxSliceFrames); }

public:
    // Frames that one call of Process may carry without growing a buffer: the pins' buffer size, or
    // DefaultBlockFrames when the pins gave none. Audio thread (and the thread that allocates).
    int32_t GetSliceFrames() const noexcept { return maxBlockFrames > 0 ? maxBlockFrames : DefaultBlockFrames; }
    static constexpr int32_t DefaultBlockFrames = 4096;
    static constexpr int32_t kMaxSliceFrames = 65536;

protected:
    WAVEFORMATEX inputFormat{};
    WAVEFORMATEX outputFormat{};
    CMediaParams* mediaParams = nullptr;
    bool constructed = false;

private:
    // Host samples to float (in place for 32-bit float); false when a buffer cannot grow.
    bool ConvertToFloat(const BYTE* in, BYTE* out, int32_t inCount, int32_t outCount, float*& floatIn,
                        float*& floatOut) noexcept;
    void ConvertFromFloat(float* samples, BYTE* out, int32_t count) noexcept;
    const Pellit::Audio::DSP::IConstFilterPropertiesVariations* PrepareParamRamps(int32_t frames) noexcept;
    // Audio thread: the silent frames the drain runs for after the input ended: the filter's latency,
    // then its tail (at most kMaxDrainSeconds of it).
    int32_t DrainFrames(int32_t tail, int32_t latency) const noexcept;
    static constexpr int32_t kMaxDrainSeconds = 10;
    static bool Grow(std::unique_ptr<float[]>& buffer, int32_t& capacity, int32_t count) noexcept;
    bool SameFormats() const noexcept;
    // The float buffers for 8- and 16-bit samples; 32-bit samples need none.
    bool ReserveFloats(int32_t inCount, int32_t outCount) noexcept;
    void SortBlockMIDI() noexcept;
    // The block's events that fall into the next segment of frames.
    const Pellit::Audio::DSP::IConstMIDIEvents* TakeSegmentMIDI(int32_t frames) noexcept;

    // The events of one segment as the filter reads them.
    class CEventsView final : public Pellit::Audio::DSP::IConstMIDIEvents
    {
    public:
        explicit CEventsView(const std::vector<Pellit::Audio::MIDI::CMIDIEvent>& events) noexcept : events(events) {}
        int32_t GetCount() const override { return static_cast<int32_t>(events.size()); }
        const Pellit::Audio::MIDI::IConstMIDIEvent* GetItem(int32_t i) const override
        {
            return &events[static_cast<size_t>(i)];
        }

    private:
        const std::vector<Pellit::Audio::MIDI::CMIDIEvent>& events;
    };

    // Declared before the frame: it outlives every call the frame can still make to it.
    Pellit::Core::TCommand<CDXPlugProcessor> outputCommand{this, &CDXPlugProcessor::UpdateOutputParams};
    std::unique_ptr<IDXPluginFrame> frame;
    Pellit::Audio::DSP::CAudioStream inputItems[2];
    Pellit::Audio::DSP::CAudioStream outputItems[2];
    Pellit::Audio::DSP::CAudioStreams inputStreams{2, inputItems, false};
    Pellit::Audio::DSP::CAudioStreams outputStreams{2, outputItems, false};
    std::unique_ptr<float[]> floatInput;
    std::unique_ptr<float[]> floatOutput;
    int32_t inputCapacity = 0;
    int32_t outputCapacity = 0;
    int32_t silentFrames = 0;
    int32_t maxBlockFrames = 0;
    bool flushIncomplete = false;
    // Both keep their reserved room: nothing on the audio thread allocates.
    std::vector<Pellit::Audio::MIDI::CMIDIEvent> blockMIDI;
    std::vector<Pellit::Audio::MIDI::CMIDIEvent> segmentMIDI;
    CEventsView segmentView{segmentMIDI};
    // Frames of the current block already processed; events before it have been handed out.
    int32_t midiBlockOffset = 0;
    size_t midiTaken = 0;
    bool midiSorted = true;
    std::unique_ptr<CDXParamsAdapter> inputAdapters;
    std::unique_ptr<CConstDXParamsAdapter> outputAdapters;
    std::unique_ptr<CDXParamsRouter> router;
};

} // namespace PellitExt::DXPlugin
