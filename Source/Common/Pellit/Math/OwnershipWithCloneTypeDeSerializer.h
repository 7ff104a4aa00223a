#pragma once

#include "Common/Pellit/Core/Ownership.h"
#include "Common/Pellit/Serialization/DataStream.h"
#include "Common/Pellit/Serialization/RuntimeDeSerializer.h"

namespace Pellit::Serialization {

// Reads one typed record into a TOwnershipWithClone holder of const I. An owned object is read in
// place when the record has its class; a borrowed one is never changed: an incremental record that
// only changes its content is applied to a private clone. After a successful read the holder owns
// what it holds (possibly null, for a null record: the holder's owner decides what null means).
template <class I>
class TOwnershipWithCloneTypeDeSerializer : public virtual IDeSerialize
{
public:
    explicit TOwnershipWithCloneTypeDeSerializer(Core::TOwnershipWithClone<const I>* holder) noexcept : holder(holder)
    {}

    bool DeSerialize(IReadDataStream& stream) override
    {
        if (holder == nullptr)
            return false;
        const I* current = holder->Get();
        I* work = nullptr;
        if (holder->IsOwned()) {
            // Owned objects were created mutable; the holder only hands them out as const.
            work = const_cast<I*>(current);
        } else if (stream.IsIncremental() && current != nullptr && ChangesContentOnly(stream)) {
            work = current->Clone();
        }

        TRuntimeDeSerializer<I> reader(&work);
        if (reader.ReadTypedObject(stream)) {
            holder->Reset(work, 1);
            return true;
        }
        if (work != nullptr && work != current)
            delete work;
        return stream.IsIncremental();
    }

private:
    // An incremental record that is not marked null and names no class changes the current object.
    static bool ChangesContentOnly(IReadDataStream& stream)
    {
        bool isNull = false;
        const bool isNullFound = stream.ReadBool("isNull", &isNull);
        char* type = nullptr;
        const bool typeFound = stream.ReadString("type", &type);
        ReleaseString(type);
        return !(isNullFound && isNull) && !typeFound;
    }

    Core::TOwnershipWithClone<const I>* holder;
};

} // namespace Pellit::Serialization
