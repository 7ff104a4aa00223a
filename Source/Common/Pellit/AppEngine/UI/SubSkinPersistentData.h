#pragma once

#include <cstdint>

#include "Common/Pellit/Core/CharString.h"
#include "Common/Pellit/DataModel/Objects/DynamicPropertyValue.h"
#include "Common/Pellit/Serialization/MemDataObject.h"

namespace Pellit::AppEngine {

// What a sub-skin loaded at run time needs to come back: where its PSML came from (a file path or the
// text itself) and its saved state. A sub-skin widget publishes it as its persistent data, so that the
// skin's state saves and restores it. GUI thread only.
class CSubSkinPersistentData : public virtual DataModel::Objects::IDynamicPropertyValue
{
public:
    static constexpr const char* ClassId = "{C01F507E-1AD7-494C-819F-CD269B04257B}";

    enum ESourceType : int32_t
    {
        SourceFile = 0,
        SourceString = 1,
    };

    CSubSkinPersistentData() = default;
    CSubSkinPersistentData(const CSubSkinPersistentData& other);
    CSubSkinPersistentData& operator=(const CSubSkinPersistentData&) = delete;

    // The object itself for its class id, null for any other id.
    const void* GetObject(const char* typeId) const override;
    void* GetObject(const char* typeId) override;
    const char* GetClassID() const override { return ClassId; }

    // "srcType" ("file" or "string", only for those two types), "src", then the state under "state"; the
    // AND of the writes.
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // An unknown "srcType" keeps the type. True when "src" and "state" were both read; an incremental
    // stream without them succeeds too.
    bool DeSerialize(Serialization::IReadDataStream& stream) override;
    IDynamicPropertyValue* Clone() const override { return new CSubSkinPersistentData(*this); }
    // Same type, source and state entries.
    bool IsEqual(const IDynamicPropertyValue& other) const override;

    int32_t GetSourceType() const noexcept { return sourceType; }
    void SetSourceType(int32_t type) noexcept { sourceType = type; }
    const char* GetSource() const noexcept { return source.c_str(); }
    void SetSource(const char* text) { source = text != nullptr ? text : ""; }
    Serialization::CMemDataObject& GetState() noexcept { return state; }
    const Serialization::CMemDataObject& GetState() const noexcept { return state; }

private:
    int32_t sourceType = SourceFile;
    Core::CCharString source;
    Serialization::CMemDataObject state;
};

} // namespace Pellit::AppEngine
