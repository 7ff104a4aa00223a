#include "Common/PellitExt/DXPlugin/AudioBuffer.h"

#include <cstring>

namespace PellitExt::DXPlugin {

namespace {

IMediaSampleZeroFill* ZeroFillOf(IMediaSample* sample) noexcept
{
    void* p = nullptr;
    if (!sample || FAILED(sample->QueryInterface(IID_IMediaSampleZeroFill, &p)))
        return nullptr;
    return static_cast<IMediaSampleZeroFill*>(p);
}

} // namespace

BYTE* AudioBuffer::GetPointer() noexcept
{
    BYTE* data = nullptr;
    if (!sample || FAILED(sample->GetPointer(&data)) || !data)
        return nullptr;
    if (zeroFill) {
        // Whoever asks for the data writes into it: the silence must be real, and a sample that keeps its
        // own flag must no longer claim silence for what is written now.
        if (const LONG size = sample->GetSize(); size > 0)
            std::memset(data, 0, static_cast<size_t>(size));
        if (IMediaSampleZeroFill* z = ZeroFillOf(sample)) {
            z->SetZeroFill(FALSE);
            z->Release();
        }
        zeroFill = FALSE;
    }
    return data + byteOffset;
}

void AudioBuffer::SetZeroFill(BOOL flag) noexcept
{
    zeroFill = flag;
    if (IMediaSampleZeroFill* z = ZeroFillOf(sample)) {
        z->SetZeroFill(flag);
        z->Release();
    }
}

BOOL AudioBuffer::ReadZeroFill(IMediaSample* sample) noexcept
{
    IMediaSampleZeroFill* z = ZeroFillOf(sample);
    if (!z)
        return FALSE;
    const BOOL flag = z->GetZeroFill();
    z->Release();
    return flag;
}

} // namespace PellitExt::DXPlugin
