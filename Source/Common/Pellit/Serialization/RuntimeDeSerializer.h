#pragma once

#include "Common/Pellit/Runtime/ObjectsFactory.h"
#include "Common/Pellit/Serialization/DataStream.h"
#include "Common/Pellit/Serialization/Serializable.h"
#include "Common/Pellit/Serialization/TypeSerializer.h"

#include <cstring>

namespace Pellit::Serialization {

// Told about every object a typed-record reader creates, before the object reads its content.
// Called back on the thread that reads the stream.
template <class I>
class TIRuntimeObjectObserver
{
public:
    virtual void OnObjectCreated(I* object) = 0;
    virtual ~TIRuntimeObjectObserver() = default;
};

// Reads one typed record into a pointer to I (an ITypeSerializable interface registered under its
// interface id). A same-class object already in the target is reused and reads its content in place;
// otherwise a new object is created through the factory registry. The reader never destroys the
// object it replaces: its owner does.
template <class I>
class TRuntimeDeSerializer : public virtual IDeSerialize
{
public:
    TRuntimeDeSerializer() noexcept : target(&slot) {}
    explicit TRuntimeDeSerializer(I** target, TIRuntimeObjectObserver<I>* observer = nullptr) noexcept
        : target(target),
          observer(observer)
    {}

    // A copy that targets its own slot keeps targeting its own slot.
    TRuntimeDeSerializer(const TRuntimeDeSerializer& other) noexcept
        : target(other.target == &other.slot ? &slot : other.target),
          slot(other.slot),
          observer(other.observer)
    {}
    TRuntimeDeSerializer& operator=(const TRuntimeDeSerializer& other) noexcept
    {
        if (this != &other) {
            target = other.target == &other.slot ? &slot : other.target;
            slot = other.slot;
            observer = other.observer;
        }
        return *this;
    }

    bool DeSerialize(IReadDataStream& stream) override { return ReadTypedObject(stream); }

    bool ReadTypedObject(IReadDataStream& stream)
    {
        if (target == nullptr)
            return false;
        bool isNull = false;
        const bool nullRead = stream.ReadBool("isNull", &isNull);
        if (nullRead && isNull) {
            *target = nullptr;
            return true;
        }
        if (!nullRead && !stream.IsIncremental())
            return false;

        char* type = nullptr;
        const bool typeRead = stream.ReadString("type", &type) && type != nullptr;
        if (typeRead) {
            I* current = *target;
            const char* currentClass = current != nullptr ? current->GetClassID() : nullptr;
            if (currentClass == nullptr || std::strcmp(currentClass, type) != 0) {
                I* created = Runtime::CreateRuntimeObjectAs<I>(type);
                bool result = created != nullptr;
                if (result) {
                    if (observer != nullptr)
                        observer->OnObjectCreated(created);
                    result = ReadTypedContent(stream, created, type);
                    if (!result) {
                        delete created;
                        created = nullptr;
                    }
                }
                *target = created;
                ReleaseString(type);
                return result;
            }
            ReleaseString(type);
        } else {
            ReleaseString(type);
            if (!stream.IsIncremental())
                return false;
        }

        I* current = *target;
        if (current == nullptr)
            return typeRead;
        return ReadTypedContent(stream, current, current->GetClassID());
    }

    // The object read (or kept); its ownership passes to whoever takes it.
    I* Get() const noexcept { return target != nullptr ? *target : nullptr; }
    I** GetTarget() const noexcept { return target; }
    // Puts an object in the own slot, reused when the record has its class.
    void SetSlot(I* object) noexcept { slot = object; }
    void SetObserver(TIRuntimeObjectObserver<I>* newObserver) noexcept { observer = newObserver; }

private:
    I** target;
    I* slot = nullptr;
    TIRuntimeObjectObserver<I>* observer = nullptr;
};

} // namespace Pellit::Serialization
