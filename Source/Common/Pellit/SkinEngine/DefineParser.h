#pragma once

#include "Common/Pellit/Containers/NamedAttributes.h"
#include "Common/Pellit/Core/MessageLog.h"
#include "Common/Pellit/Serialization/Serializable.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace Pellit::AppEngine {

// The element aliases of DEFINE: a new element name standing for a base element with preset
// attributes. Used on the thread that runs the parse.
class CDefineParser : public virtual Serialization::ISerializable
{
public:
    // log is borrowed and may be null (then nothing is reported).
    explicit CDefineParser(Core::IMessageLog* log) : log(log) {}

    // Defines name from a definition element's attributes; a redefinition replaces the old one, with a
    // warning.
    virtual void Define(const char* name, const Containers::IConstNamedAttributes& attributes);
    // Stores a copy of the attributes unless "base_type" is missing or names the element itself.
    virtual bool AddDefinition(const char* name, const Containers::IConstNamedAttributes& attributes);

    // Copies the presets that attributes lacks into it; the base type, or null when name is no alias.
    const char* Resolve(const char* name, Containers::INamedAttributes& attributes) const;
    const char* GetBaseType(const char* name) const;
    void Undefine(const char* name);
    void Clear() { definitions.clear(); }
    size_t GetCount() const noexcept { return definitions.size(); }

    // "itemsCount" and "item<i>" = {"name", "value" (the attributes)}.
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // Adds the definitions read; a name already defined keeps its definition.
    bool DeSerialize(Serialization::IReadDataStream& stream) override;

private:
    void Log(uint32_t level, const std::string& text) const;

    Core::IMessageLog* log;
    std::unordered_map<std::string, std::unique_ptr<Containers::CNamedAttributes>> definitions;
};

} // namespace Pellit::AppEngine
