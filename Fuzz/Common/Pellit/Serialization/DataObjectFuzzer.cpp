// XML data objects in each of their three modes and the memory data object read from them: the memory
// object written back to XML and read again keeps every entry.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Common/Pellit/Serialization/MemDataObject.h"
#include "Common/Pellit/Serialization/XmlDataObject.h"

using Pellit::Serialization::CMemDataObject;
using Pellit::Serialization::CXmlDataObject;

namespace {

// Plain reads of the keys the system uses, of every kind.
void ReadAll(CXmlDataObject& xml)
{
    for (const char* key : {"ItemsCount", "ItemName0", "Item0", "version", "Value", "Data", "Type"}) {
        double d;
        float f;
        int64_t l;
        int32_t i;
        bool b;
        xml.ReadDouble(key, &d);
        xml.ReadFloat(key, &f);
        xml.ReadInt64(key, &l);
        xml.ReadInt32(key, &i);
        xml.ReadBool(key, &b);
        char* text = nullptr;
        if (xml.ReadString(key, &text))
            Pellit::Serialization::ReleaseString(text);
        void* data = nullptr;
        size_t size = 0;
        if (xml.ReadData(key, &data, &size))
            Pellit::Serialization::ReleaseData(data);
        char buffer[16];
        size = sizeof buffer;
        xml.ReadDataInto(key, buffer, &size);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint32_t mode = data[0] % 3;
    CXmlDataObject xml("Root", mode);
    if (!xml.Parse(reinterpret_cast<const char*>(data + 1), size - 1))
        return 0;
    xml.GetEntriesCount();
    ReadAll(xml);

    CMemDataObject memory;
    if (!memory.DeSerialize(xml))
        return 0;
    CXmlDataObject written("Root", mode);
    if (!memory.Serialize(written))
        return 0;
    char* text = nullptr;
    if (!written.PrintToString(&text))
        std::abort();
    const std::string printed(text);
    delete[] text;
    CXmlDataObject back("Root", mode);
    if (!back.Parse(printed.data(), printed.size()))
        std::abort();
    CMemDataObject again;
    if (!again.DeSerialize(back) || again.GetCount() != memory.GetCount())
        std::abort();
    // Every value too: written once more, the entries print as they did.
    CXmlDataObject rewritten("Root", mode);
    if (!again.Serialize(rewritten) || !rewritten.PrintToString(&text))
        std::abort();
    const std::string reprinted(text);
    delete[] text;
    if (reprinted != printed)
        std::abort();
    return 0;
}
