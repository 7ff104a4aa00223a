#pragma once

#include "Common/Pellit/Runtime/RuntimeIds.h"
#include "Common/Pellit/Runtime/TypeInfo.h"

#include <cstring>
#include <new>

namespace Pellit::Runtime {

// Creates objects named by a class id and handed out as the interface named by an interface id.
// Any thread: a factory keeps no state between calls.
class IObjectFactory
{
public:
    // For the plain types, whose class id and interface id are the same string.
    virtual void* Create(const char* id) { return Create(id, id); }
    // Returns the new object as the interface named by interfaceId (cast the result to that interface),
    // or null when this factory cannot make the pair. The caller owns the new object.
    virtual void* Create(const char* classId, const char* interfaceId) = 0;
    virtual ~IObjectFactory() = default;
};

// Class id of a creatable class: `static constexpr const char* ClassId` of the class, or a
// specialisation of these traits (the plain types below).
template <class C>
struct TClassTraits
{
    static constexpr const char* GetId() noexcept { return C::ClassId; }
};

template <>
struct TClassTraits<char>
{
    static constexpr const char* GetId() noexcept { return ClassIds::PlainChar; }
};
template <>
struct TClassTraits<float>
{
    static constexpr const char* GetId() noexcept { return ClassIds::PlainFloat; }
};
template <>
struct TClassTraits<double>
{
    static constexpr const char* GetId() noexcept { return ClassIds::PlainDouble; }
};

template <>
struct TInterfaceTraits<char>
{
    static constexpr const char* GetName() noexcept { return "char"; }
    static constexpr const char* GetId() noexcept { return ClassIds::PlainChar; }
};
template <>
struct TInterfaceTraits<float>
{
    static constexpr const char* GetName() noexcept { return "float"; }
    static constexpr const char* GetId() noexcept { return ClassIds::PlainFloat; }
};
template <>
struct TInterfaceTraits<double>
{
    static constexpr const char* GetName() noexcept { return "double"; }
    static constexpr const char* GetId() noexcept { return ClassIds::PlainDouble; }
};

// How a factory makes a new C as I. Value-initialised, so the plain types start at zero; a class that
// needs other construction arguments specialises this.
template <class C, class I>
struct TObjectCreator
{
    static I* Create() { return new C(); }
};

// The factory of one (class, interface) pair. One instance per pair, made on first use.
template <class C, class I>
class TObjectFactory final : public virtual IObjectFactory
{
public:
    using IObjectFactory::Create;

    void* Create(const char* classId, const char* interfaceId) override
    {
        if (classId == nullptr || interfaceId == nullptr || std::strcmp(classId, TClassTraits<C>::GetId()) != 0 ||
            std::strcmp(interfaceId, TInterfaceTraits<I>::GetId()) != 0)
            return nullptr;
        // Creation runs while stored data is read: running out of memory fails that read, it does not
        // unwind through the reader.
        try {
            I* object = TObjectCreator<C, I>::Create();
            return static_cast<void*>(object);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }

    static TObjectFactory& GetInstance()
    {
        static TObjectFactory instance;
        return instance;
    }
};

} // namespace Pellit::Runtime
