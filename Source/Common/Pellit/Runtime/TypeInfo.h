#pragma once

namespace Pellit::Runtime {

// Run-time name and id of an interface. An interface declares
//     static constexpr const char* InterfaceName = "IName";
//     static constexpr const char* InterfaceId = "{GUID}";
// and an interface that cannot carry the members (a plain type, or one declared elsewhere and only
// forward declared here) specialises these traits instead. Ids are compared by content, never by address.
template <class T>
struct TInterfaceTraits
{
    static constexpr const char* GetName() noexcept { return T::InterfaceName; }
    static constexpr const char* GetId() noexcept { return T::InterfaceId; }
};

template <class T>
struct TInterfaceTraits<const T> : TInterfaceTraits<T>
{};

// The two strings of one interface, as an object.
// Any thread: the strings never change.
class IRTTypeInfo
{
public:
    virtual const char* GetName() const = 0;
    virtual const char* GetId() const = 0;
    virtual ~IRTTypeInfo() = default;
};

// One instance per interface T, made on first use. Two instances are the same interface exactly when
// they are the same object.
template <class T>
class TTypeInfo final : public IRTTypeInfo
{
public:
    const char* GetName() const override { return TInterfaceTraits<T>::GetName(); }
    const char* GetId() const override { return TInterfaceTraits<T>::GetId(); }

    static const TTypeInfo& GetInstance()
    {
        static const TTypeInfo instance;
        return instance;
    }

private:
    TTypeInfo() = default;
};

template <class T>
const char* GetInterfaceId() noexcept
{
    return TInterfaceTraits<T>::GetId();
}

} // namespace Pellit::Runtime
