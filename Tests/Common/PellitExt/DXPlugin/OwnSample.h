/*
 * Gives tests a media sample filled with chosen bytes by running an allocator through its usual
 * cycle of setting sizes, committing and taking a buffer, and undoing this on destruction.
 */
#pragma once

#include <cstring>
#include <vector>

#include "Common/PellitExt/DXPlugin/AudioBuffer.h"
#include "Platform/DirectShow/Allocator.h"

namespace ZMTest {

// A sample of our own allocator holding the given bytes, outside any host.
struct COwnSample
{
    explicit COwnSample(const std::vector<BYTE>& bytes)
    {
        HRESULT hr = S_OK;
        allocator = new CMemAllocator("own", nullptr, &hr);
        allocator->AddRef();
        ALLOCATOR_PROPERTIES want{1, static_cast<LONG>(bytes.size()), 1, 0}, got{};
        // The order matters: sizes are fixed before the commit, and a buffer can be had only after
        // it. If a step fails, `sample` stays null, which the destructor allows for.
        if (FAILED(allocator->SetProperties(&want, &got)) || FAILED(allocator->Commit()) ||
            FAILED(allocator->GetBuffer(&sample, nullptr, nullptr, 0)))
            return;
        BYTE* data = nullptr;
        sample->GetPointer(&data);
        std::memcpy(data, bytes.data(), bytes.size());
        sample->SetActualDataLength(static_cast<LONG>(bytes.size()));
    }
    ~COwnSample()
    {
        // The sample goes back before the decommit, so no buffer is outstanding when the allocator
        // lets go of its memory.
        if (sample)
            sample->Release();
        allocator->Decommit();
        allocator->Release();
    }
    // The whole sample's first frames as the processor takes them.
    PellitExt::DXPlugin::AudioBuffer Record(int32_t frames) const
    {
        PellitExt::DXPlugin::AudioBuffer record;
        record.sample = sample;
        record.frameCount = frames;
        return record;
    }
    COwnSample(const COwnSample&) = delete;
    COwnSample& operator=(const COwnSample&) = delete;

    CMemAllocator* allocator = nullptr;
    IMediaSample* sample = nullptr;
};

} // namespace ZMTest
