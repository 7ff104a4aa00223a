// Writing and reading a list of n nested objects through the XML data object, as a model state of n
// entries is stored and loaded; the cost per entry should not grow with n. Run by hand; compare before
// and after.
#include "Common/Pellit/Serialization/Serializable.h"
#include "Common/Pellit/Serialization/XmlDataObject.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace Pellit::Serialization;

namespace {

class CEntry : public ISerializable
{
public:
    bool Serialize(IWriteDataStream& stream) const override
    {
        // The value is written only if the name was; reading takes back the value alone.
        return stream.WriteString("name", "band.gain") && stream.WriteDouble("value", value);
    }
    bool DeSerialize(IReadDataStream& stream) override { return stream.ReadDouble("value", &value); }
    double value = 0.5;
};

class CList : public ISerializable
{
public:
    // Keys "item0", "item1" and so on are built up front, so formatting them does not count
    // towards the cost of writing or reading.
    explicit CList(int32_t count) : entries(static_cast<size_t>(count)), keys(static_cast<size_t>(count))
    {
        for (size_t i = 0; i < keys.size(); ++i)
            keys[i] = "item" + std::to_string(i);
    }
    bool Serialize(IWriteDataStream& stream) const override
    {
        bool ok = stream.WriteInt32("itemCount", static_cast<int32_t>(entries.size()));
        for (size_t i = 0; i < entries.size(); ++i)
            ok = stream.WriteObject(keys[i].c_str(), &entries[i]) && ok;
        return ok;
    }
    // The stored itemCount is not consulted: the list reads as many entries as it was constructed
    // with, so it needs the same count as the list that was written.
    bool DeSerialize(IReadDataStream& stream) override
    {
        bool ok = true;
        for (size_t i = 0; i < entries.size(); ++i)
            ok = stream.ReadObject(keys[i].c_str(), &entries[i]) && ok;
        return ok;
    }

private:
    mutable std::vector<CEntry> entries;
    std::vector<std::string> keys;
};

void BM_XmlWriteList(benchmark::State& state)
{
    const CList list(static_cast<int32_t>(state.range(0)));
    for (auto _ : state) {
        // A new document per iteration keeps earlier content from piling up; creating and
        // destroying it is part of the time.
        CXmlDataObject xml("state");
        benchmark::DoNotOptimize(xml.WriteObject("params", &list));
    }
    state.SetComplexityN(state.range(0));
}
// Sizes 256, 1024, 4096 and 16384, from which Complexity fits the growth using the N set above.
BENCHMARK(BM_XmlWriteList)->RangeMultiplier(4)->Range(256, 16384)->Complexity();

void BM_XmlReadList(benchmark::State& state)
{
    CList list(static_cast<int32_t>(state.range(0)));
    CXmlDataObject xml("state");
    // The document is written once, untimed; each iteration then reads it again into the same
    // entries.
    xml.WriteObject("params", &list);
    for (auto _ : state)
        benchmark::DoNotOptimize(xml.ReadObject("params", &list));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_XmlReadList)->RangeMultiplier(4)->Range(256, 16384)->Complexity();

} // namespace
