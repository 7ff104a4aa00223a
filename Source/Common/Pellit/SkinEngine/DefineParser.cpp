/*
 * Keeps a map from alias names to attribute sets and uses it to turn an aliased element into its
 * base element. Define and AddDefinition fill the map, and Resolve merges a stored set into an
 * element's attributes and returns the base type. Serialize and DeSerialize carry the same map
 * through a data stream, one name and attribute set per item, by way of the two small item
 * classes. Nothing here locks the map.
 */
#include "Common/Pellit/SkinEngine/DefineParser.h"

#include "Common/Pellit/Serialization/DataStream.h"
#include "Common/Pellit/SkinEngine/NamedAttributesSerializer.h"

#include <cstring>

namespace Pellit::AppEngine {

namespace {

constexpr uint32_t kError = 0;
constexpr uint32_t kWarning = 1;
constexpr int32_t kMaxStoredItems = 1 << 20;

// Holds references only, so a writer must not outlive the map entry it was made for.
class CItemWriter : public virtual Serialization::ISerialize
{
public:
    CItemWriter(const std::string& name, const Containers::CNamedAttributes& value) : name(name), value(value) {}
    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        Serialization::CNamedAttributesSerializer writer(value);
        const bool a = stream.WriteString("name", name.c_str());
        // The value is written even when the name failed; the results are joined only afterwards.
        const bool b = stream.WriteObject("value", &writer);
        return a && b;
    }

private:
    const std::string& name;
    const Containers::CNamedAttributes& value;
};

class CItemReader : public virtual Serialization::IDeSerialize
{
public:
    bool DeSerialize(Serialization::IReadDataStream& stream) override
    {
        char* text = nullptr;
        const bool a = stream.ReadString("name", &text);
        // The text is copied into name before it is released; a failed read leaves an empty name,
        // which CDefineParser::DeSerialize skips.
        name = a && text != nullptr ? text : "";
        Serialization::ReleaseString(text);
        Serialization::CNamedAttributesDeSerializer reader(value);
        const bool b = stream.ReadObject("value", &reader);
        return a && b;
    }
    std::string name;
    Containers::CNamedAttributes value;
};

} // namespace

void CDefineParser::Log(uint32_t level, const std::string& text) const
{
    if (log != nullptr)
        log->AddMessage(level, text.c_str(), 0);
}

void CDefineParser::Define(const char* name, const Containers::IConstNamedAttributes& attributes)
{
    // The map lookup builds a std::string from name, which a null pointer must never reach.
    if (name == nullptr)
        return;
    const auto found = definitions.find(name);
    if (found == definitions.end()) {
        AddDefinition(name, attributes);
        return;
    }
    definitions.erase(found);
    AddDefinition(name, attributes);
    Log(kWarning, std::string(name) + ": this element has already been defined. The new definition overrides the "
                                      "previous one.");
}

// Both checks come before the map is touched, so a rejected definition changes nothing here.
// Unlike Define, a direct call replaces an existing entry without a warning.
bool CDefineParser::AddDefinition(const char* name, const Containers::IConstNamedAttributes& attributes)
{
    if (name == nullptr)
        return false;
    const char* base = attributes.GetValue("base_type");
    if (base == nullptr) {
        Log(kError, std::string(name) + ": invalid definition, the mandatory 'base_type' attribute is not defined");
        return false;
    }
    if (std::strcmp(base, name) == 0) {
        Log(kError, std::string(name) + ": base_type cannot be the same as the defined element name.");
        return false;
    }
    definitions[name] = std::make_unique<Containers::CNamedAttributes>(attributes);
    return true;
}

// Values already on the element win over the presets: with presets width=10 and color=red, an
// element with width=20 keeps 20 and gains color=red. "base_type" is copied like any other preset.
const char* CDefineParser::Resolve(const char* name, Containers::INamedAttributes& attributes) const
{
    if (name == nullptr || definitions.empty())
        return nullptr;
    const auto found = definitions.find(name);
    if (found == definitions.end())
        return nullptr;
    const Containers::CNamedAttributes& presets = *found->second;
    std::unique_ptr<Containers::IConstValueIterator<const char*>> names(presets.GetNames());
    for (names->First(); !names->IsDone(); names->Next()) {
        if (attributes.GetValue(names->GetValue()) == nullptr)
            attributes.SetValue(names->GetValue(), presets.GetValue(names->GetValue()));
    }
    // Taken from the presets, not from attributes, which may hold a base_type of its own. Only one
    // level is resolved: if the base is itself an alias, the caller has to resolve again with the
    // returned name.
    return presets.GetValue("base_type");
}

const char* CDefineParser::GetBaseType(const char* name) const
{
    if (name == nullptr || definitions.empty())
        return nullptr;
    const auto found = definitions.find(name);
    return found != definitions.end() ? found->second->GetValue("base_type") : nullptr;
}

void CDefineParser::Undefine(const char* name)
{
    if (name != nullptr)
        definitions.erase(name);
}

bool CDefineParser::Serialize(Serialization::IWriteDataStream& stream) const
{
    return Serialization::WriteItemsList(stream, definitions,
                                         [](const auto& name, const auto& value) { return CItemWriter(name, value); });
}

bool CDefineParser::DeSerialize(Serialization::IReadDataStream& stream)
{
    return Serialization::ReadItemsList<CItemReader>(stream, kMaxStoredItems, [this](CItemReader& item) {
        // Existing entries win, and as each item is added at once, the first of two items with the
        // same name in the stream wins too.
        if (!item.name.empty() && definitions.count(item.name) == 0)
            definitions.emplace(item.name, std::make_unique<Containers::CNamedAttributes>(item.value));
    });
}

} // namespace Pellit::AppEngine
