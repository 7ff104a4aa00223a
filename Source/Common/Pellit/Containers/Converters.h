#pragma once

#include <type_traits>

namespace Pellit::Containers {

// Converters: turn the element at an iterator or storage position into the result shown.

// The element is the object, or a pointer to it.
struct TPointerToRefConverter
{
    template <class E>
    decltype(auto) operator()(E& element) const
    {
        if constexpr (std::is_pointer_v<std::remove_cv_t<E>>)
            return *element;
        else
            return (element);
    }
};

// The element is a pointer to a TOwnership holder (or the holder itself): the result is the held object.
struct TOwnershipToRefConverter
{
    template <class E>
    decltype(auto) operator()(E& element) const
    {
        if constexpr (std::is_pointer_v<std::remove_cv_t<E>>)
            return *element->Get();
        else
            return *element.Get();
    }
};

namespace Detail {
template <class V>
decltype(auto) AdaptText(V& value)
{
    if constexpr (requires { value.c_str(); })
        return value.c_str();
    else
        return (value);
}
} // namespace Detail

// Map entries: the key (a string key as its text).
struct CFirstAdapt
{
    template <class E>
    decltype(auto) operator()(E& entry) const
    {
        return Detail::AdaptText(entry.first);
    }
};

// Map entries: the mapped value (a string as its text).
struct CSecondAdapt
{
    template <class E>
    decltype(auto) operator()(E& entry) const
    {
        return Detail::AdaptText(entry.second);
    }
};

// Dictionary entries whose mapped value is an owning holder (or a pointer to one): the held object.
struct CSecondOwnershipAdapt
{
    template <class E>
    decltype(auto) operator()(E& entry) const
    {
        return TOwnershipToRefConverter()(entry.second);
    }
};

// The element itself.
struct TIdentityConverter
{
    template <class E>
    E& operator()(E& element) const noexcept
    {
        return element;
    }
};

struct TValueIdentityConverter
{
    template <class E>
    const E& operator()(const E& element) const noexcept
    {
        return element;
    }
};

} // namespace Pellit::Containers
