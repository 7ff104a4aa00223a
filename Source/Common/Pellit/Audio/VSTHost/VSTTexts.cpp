#include "Common/Pellit/Audio/VSTHost/VSTTexts.h"

#include <cstring>
#include <memory>
#include <string>

namespace Pellit::Audio::VSTHost {

namespace {

constexpr unsigned char GuardByte = 0xA5;

// Asks into a zeroed buffer of size bytes followed by the guard bytes; null when the plug-in wrote into
// the guard. On the heap: a plug-in writing past even the guard then hits no return address.
std::unique_ptr<unsigned char[]> AskGuarded(AEffect* effect, VstInt32 opcode, VstInt32 index, size_t size,
                                            VstIntPtr& result)
{
    auto buffer = std::make_unique<unsigned char[]>(size + CPluginTexts::Guard);
    std::memset(buffer.get(), 0, size);
    std::memset(buffer.get() + size, GuardByte, CPluginTexts::Guard);
    result = effect->dispatcher(effect, opcode, index, 0, buffer.get(), 0.0f);
    for (size_t i = size; i < size + CPluginTexts::Guard; ++i)
        if (buffer[i] != GuardByte)
            return nullptr;
    return buffer;
}

} // namespace

VstIntPtr CPluginTexts::AskRecord(AEffect* effect, VstInt32 opcode, VstInt32 index, void* record, size_t size)
{
    std::memset(record, 0, size);
    if (!effect || !effect->dispatcher || HasOverrun())
        return 0;
    VstIntPtr result = 0;
    const auto buffer = AskGuarded(effect, opcode, index, size, result);
    if (!buffer) {
        overrun.store(true, std::memory_order_release);
        return 0;
    }
    std::memcpy(record, buffer.get(), size);
    return result;
}

Core::CCharString CPluginTexts::Ask(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr* answer)
{
    if (answer)
        *answer = 0;
    if (!effect || !effect->dispatcher || HasOverrun())
        return Core::CCharString("");
    VstIntPtr result = 0;
    const auto buffer = AskGuarded(effect, opcode, index, Capacity, result);
    if (!buffer) {
        overrun.store(true, std::memory_order_release);
        return Core::CCharString("");
    }
    if (answer)
        *answer = result;
    const char* text = reinterpret_cast<const char*>(buffer.get());
    return Core::CCharString(std::string(text, strnlen(text, Capacity)).c_str());
}

} // namespace Pellit::Audio::VSTHost
