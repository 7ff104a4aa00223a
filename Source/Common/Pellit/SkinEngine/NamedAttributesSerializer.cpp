/*
 * Writes an attribute set as a sorted, numbered list of name and value pairs, and reads such a
 * list back. Both directions start from a snapshot made by Gather: the writer stores it, and the
 * reader keeps it as the state to return to. Reading collects all pairs in a temporary list before
 * the set is touched, so a failed read never leaves part of the stream's pairs in the set.
 */
#include "Common/Pellit/SkinEngine/NamedAttributesSerializer.h"

#include "Common/Pellit/Serialization/DataStream.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Pellit::Serialization {

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Pairs are read whole before anything changes, so that a failed read leaves a known state.
constexpr int32_t kMaxPairs = 1 << 20;

// Sorting makes the output independent of the set's iteration order, so equal sets are written
// identically. A null value is stored as an empty string.
Pairs Gather(const Containers::IConstNamedAttributes& attributes)
{
    Pairs pairs;
    std::unique_ptr<Containers::IConstValueIterator<const char*>> names(attributes.GetNames());
    for (names->First(); !names->IsDone(); names->Next()) {
        const char* value = attributes.GetValue(names->GetValue());
        pairs.emplace_back(names->GetValue(), value != nullptr ? value : "");
    }
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

// Holds references only, so the pair must outlive the writer; CPairsWriter uses each one within a
// single loop step.
class CPairWriter : public virtual ISerialize
{
public:
    CPairWriter(const std::string& name, const std::string& value) : name(name), value(value) {}
    bool Serialize(IWriteDataStream& stream) const override
    {
        // Separate results let the value be written even when writing the name failed; joining the
        // calls with && would skip it.
        const bool a = stream.WriteString("name", name.c_str());
        const bool b = stream.WriteString("value", value.c_str());
        return a && b;
    }

private:
    const std::string& name;
    const std::string& value;
};

class CPairsWriter : public virtual ISerialize
{
public:
    explicit CPairsWriter(const Pairs& pairs) : pairs(pairs) {}
    bool Serialize(IWriteDataStream& stream) const override
    {
        bool ok = stream.WriteInt32("itemCount", static_cast<int32_t>(pairs.size()));
        for (size_t i = 0; i < pairs.size(); ++i) {
            CPairWriter item(pairs[i].first, pairs[i].second);
            // A failed item does not stop the loop: the write comes before "&& ok", so later items
            // are still attempted and the failure is kept in the result.
            ok = stream.WriteObject(("item" + std::to_string(i)).c_str(), &item) && ok;
        }
        return ok;
    }

private:
    const Pairs& pairs;
};

class CPairReader : public virtual IDeSerialize
{
public:
    bool DeSerialize(IReadDataStream& stream) override
    {
        char* n = nullptr;
        char* v = nullptr;
        const bool ok = stream.ReadString("name", &n) && stream.ReadString("value", &v);
        if (ok) {
            name = n != nullptr ? n : "";
            value = v != nullptr ? v : "";
        }
        // Released on failure too: when the name was read but the value was not, n still holds a
        // string.
        ReleaseString(n);
        ReleaseString(v);
        return ok;
    }
    std::string name;
    std::string value;
};

class CPairsReader : public virtual IDeSerialize
{
public:
    bool DeSerialize(IReadDataStream& stream) override
    {
        int32_t count = 0;
        // The count comes from the stream, so it is bounded before it drives the loop. Zero is
        // valid and gives an empty list.
        if (!stream.ReadInt32("itemCount", &count) || count < 0 || count > kMaxPairs)
            return false;
        for (int32_t i = 0; i < count; ++i) {
            CPairReader item;
            if (!stream.ReadObject(("item" + std::to_string(i)).c_str(), &item))
                return false;
            pairs.emplace_back(std::move(item.name), std::move(item.value));
        }
        return true;
    }
    Pairs pairs;
};

} // namespace

bool CNamedAttributesSerializer::Serialize(IWriteDataStream& stream) const
{
    const Pairs pairs = Gather(attributes);
    CPairsWriter writer(pairs);
    return stream.WriteObject("namedValues", &writer);
}

bool CNamedAttributesDeSerializer::DeSerialize(IReadDataStream& stream)
{
    // Must be taken before Clear below, which would otherwise destroy the only copy of the old
    // pairs.
    const Pairs previous = Gather(attributes);
    CPairsReader reader;
    const bool ok = stream.ReadObject("namedValues", &reader);
    attributes.Clear();
    if (ok) {
        for (const auto& [name, value] : reader.pairs)
            attributes.SetValue(name.c_str(), value.c_str());
        return true;
    }
    // Any failed read gets here, not just a missing object: if the third of five items fails, the
    // two already read are dropped and the previous pairs are put back.
    if (stream.IsIncremental()) {
        for (const auto& [name, value] : previous)
            attributes.SetValue(name.c_str(), value.c_str());
        return true;
    }
    return false;
}

} // namespace Pellit::Serialization
