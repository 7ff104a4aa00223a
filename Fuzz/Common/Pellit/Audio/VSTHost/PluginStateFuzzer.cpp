// libFuzzer target: a VST 2 plug-in's state record read into and written from an opened effect. The first
// bytes shape the effect (chunks or parameters, parameter and program counts, what effGetChunk answers);
// the rest is the stored record (XML text). The effect checks every buffer the host hands it.

#include "Common/Pellit/Audio/VSTHost/VSTPluginAdapter.h"
#include "Common/Pellit/Serialization/XmlDataObject.h"
#include "Platform/VST/VSTInterface.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

struct CFakeEffect
{
    AEffect effect{};
    std::vector<char> chunk;
    intptr_t chunkAnswer = 0;
    bool nullChunk = false;
    float values[8] = {};
};

VstIntPtr Dispatcher(AEffect* e, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float)
{
    auto& f = *static_cast<CFakeEffect*>(e->object);
    switch (opcode) {
    case effGetChunk:
        *static_cast<void**>(ptr) = f.nullChunk ? nullptr : f.chunk.data();
        return f.chunkAnswer;
    case effSetChunk: {
        // Reads all it is given, as a plug-in does: ASan sees a short buffer.
        const auto* bytes = static_cast<const unsigned char*>(ptr);
        unsigned sum = 0;
        for (VstIntPtr i = 0; i <= value; ++i)
            sum += bytes[i];
        f.chunk.assign(static_cast<const char*>(ptr), static_cast<const char*>(ptr) + value);
        return sum != 0;
    }
    case effSetProgramName:
        return std::strlen(static_cast<const char*>(ptr)) < 24 ? 0 : 1;
    case effGetProgramName:
    case effGetProgramNameIndexed:
    case effGetParamName:
    case effGetParamLabel:
    case effGetParamDisplay:
        std::memcpy(ptr, "Name", 5);
        return 1;
    case effGetProgram:
        return index;
    default:
        return 0;
    }
}

void SetParameter(AEffect* e, VstInt32 index, float v) { static_cast<CFakeEffect*>(e->object)->values[index & 7] = v; }

float GetParameter(AEffect* e, VstInt32 index) { return static_cast<CFakeEffect*>(e->object)->values[index & 7]; }

void ProcessReplacing(AEffect*, float**, float**, VstInt32) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    CFakeEffect fake;
    AEffect& e = fake.effect;
    e.magic = kEffectMagic;
    e.object = &fake;
    e.dispatcher = &Dispatcher;
    e.setParameter = &SetParameter;
    e.getParameter = &GetParameter;
    e.processReplacing = &ProcessReplacing;
    e.numInputs = 1;
    e.numOutputs = 1;
    e.uniqueID = 1515025508;
    e.flags = effFlagsCanReplacing | ((data[0] & 1) ? effFlagsProgramChunks : 0);
    e.numParams = static_cast<int8_t>(data[1]) % 9;
    e.numPrograms = static_cast<int8_t>(data[2]);
    fake.chunk.assign(static_cast<size_t>(data[3] & 0x3f), 'c');
    fake.nullChunk = (data[0] & 2) != 0;
    // Honest sizes, or a negative or absurd one that the host must refuse unread.
    const intptr_t lies[] = {-1, INTPTR_MIN, INTPTR_MAX, intptr_t{1} << 40};
    fake.chunkAnswer =
        (data[0] & 4) ? lies[(data[0] >> 3) & 3] : (fake.nullChunk ? 0 : static_cast<intptr_t>(fake.chunk.size()));
    {
        // The adapter owns no module here; it only sends effOpen and effClose.
        Pellit::Audio::VSTHost::CVSTPluginAdapter adapter(&e, nullptr, "Fuzz");
        Pellit::Serialization::CXmlDataObject xml("State");
        if (xml.Parse(reinterpret_cast<const char*>(data + 4), size - 4))
            adapter.DeSerialize(xml);
        Pellit::Serialization::CXmlDataObject out("State");
        adapter.Serialize(out);
    }
    return 0;
}
