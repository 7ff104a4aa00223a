#pragma once

#include "Common/Pellit/Core/CharString.h"
#include "Platform/VST/VSTInterface.h"

#include <atomic>
#include <cstddef>

namespace Pellit::Audio::VSTHost {

// The texts a plug-in writes into buffers the host hands it (names, labels, display texts, programs).
// The interface's published limits are small and real plug-ins exceed them, so each text goes into a
// buffer far larger than any limit, followed by guard bytes the host checks after the call.
struct CPluginTexts
{
    static constexpr size_t Capacity = 4096;
    static constexpr size_t Guard = 4096;
    // What the host tells when a plug-in has written into the guard bytes.
    static constexpr const char* OverrunMessage = "the plug-in wrote past the text buffer";

    // Set once the plug-in has written past a text buffer; from then on it is asked nothing more.
    std::atomic<bool> overrun{false};

    // Any thread but the audio thread: the text cut at its first NUL or the buffer's end; "" when the
    // plug-in writes past the buffer (or did so before). answer: where the dispatcher's answer goes.
    Core::CCharString Ask(AEffect* effect, VstInt32 opcode, VstInt32 index = 0, VstIntPtr* answer = nullptr);
    // The same for a record of the interface that holds texts (pin properties): the plug-in writes into a
    // guarded buffer of the record's size, which is copied into the record. The dispatcher's answer, 0 when
    // the plug-in wrote past the buffer (the record is then left zeroed).
    VstIntPtr AskRecord(AEffect* effect, VstInt32 opcode, VstInt32 index, void* record, size_t size);
    bool HasOverrun() const noexcept { return overrun.load(std::memory_order_acquire); }
};

} // namespace Pellit::Audio::VSTHost
