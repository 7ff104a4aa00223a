#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/Core/Ownership.h"

namespace Pellit::Core {

// Not synchronised: called on the thread that owns the object, one call at a time.
class IValueChangedEventProvider
{
public:
    static constexpr const char* InterfaceName = "IValueChangedEventProvider";
    static constexpr const char* InterfaceId = "{DC3A7CEB-F679-4717-9E05-43AA308C0208}";

    // Fired after the value changed.
    virtual IEventProvider& GetValueChangedEventProvider() = 0;
    virtual ~IValueChangedEventProvider() = default;
};

// Not synchronised: called on the thread that owns the object, one call at a time.
template <class T>
class TIConstValue : public virtual IValueChangedEventProvider
{
public:
    virtual T GetValue() const = 0;
};

// Not synchronised: called on the thread that owns the object, one call at a time.
template <class T>
class TIValue : public virtual TIConstValue<T>
{
public:
    virtual void SetValue(T value) = 0;
};

// An observable value: setting a different value stores it and fires the provider; an equal value
// changes and fires nothing. NaN counts as equal to NaN, so a NaN set twice notifies once.
// The provider P (CEventProvider or CMTEventProvider) guards its listeners only, never the value.
template <class T, class P>
class TValue : public virtual TIValue<T>
{
public:
    explicit TValue(T initial = T{}) noexcept : value(initial) {}
    TValue(const TValue&) = delete;
    TValue& operator=(const TValue&) = delete;

    IEventProvider& GetValueChangedEventProvider() override { return provider; }
    T GetValue() const override { return value; }
    void SetValue(T newValue) override
    {
        if (Same(value, newValue))
            return;
        value = newValue;
        provider.Notify();
    }

    P& GetProvider() noexcept { return provider; }

private:
    static bool Same(T a, T b) noexcept
    {
        if constexpr (std::is_floating_point_v<T>)
            return a == b || (std::isnan(a) && std::isnan(b));
        else
            return a == b;
    }

    T value;
    P provider;
};

// A text value that owns its copy of the text (or borrows one given with owned 0).
template <class P>
class TValue<const char*, P> : public virtual TIValue<const char*>
{
public:
    explicit TValue(const char* initial = nullptr) : text(Copy(initial)), owned(1) {}
    TValue(const TValue&) = delete;
    TValue& operator=(const TValue&) = delete;
    ~TValue() override
    {
        if (owned == 1)
            delete[] text;
    }

    IEventProvider& GetValueChangedEventProvider() override { return provider; }
    const char* GetValue() const override { return text; }

    // Takes a copy of a text that differs from the stored one; an equal text changes nothing.
    void SetValue(const char* newText) override
    {
        if (!Differ(text, newText))
            return;
        SetValue(Copy(newText), 1);
    }

    // Stores the pointer with its flag (1: the value frees it). A borrowed stored text always counts
    // as changed, as its characters may have changed under it.
    void SetValue(const char* newText, uint32_t newOwned)
    {
        bool changed = true;
        if (owned == 1) {
            changed = Differ(text, newText);
            if (newText != text)
                delete[] text;
        }
        text = newText;
        owned = newOwned;
        if (changed)
            provider.Notify();
    }

    P& GetProvider() noexcept { return provider; }

private:
    static bool Differ(const char* a, const char* b) noexcept
    {
        if (a == b)
            return false;
        if (!a || !b)
            return true;
        return std::strcmp(a, b) != 0;
    }

    static const char* Copy(const char* source)
    {
        if (!source)
            return nullptr;
        const size_t n = std::strlen(source) + 1;
        char* copy = new char[n];
        std::memcpy(copy, source, n);
        return copy;
    }

    const char* text;
    uint32_t owned;
    P provider;
};

// A value over an interface object (X has a Clone returning a new X): it keeps its own clone of what it
// is given, and every set notifies, without comparing.
template <class X, class P>
class TValue<const X&, P> : public virtual TIValue<const X&>
{
public:
    // Keeps a clone of the initial object.
    explicit TValue(const X& initial) : object(initial.Clone(), 1) {}
    // Holds the object with the given flag (1: owned).
    TValue(const X* initial, uint32_t owned) : object(initial, owned) {}
    TValue(const TValue&) = delete;
    TValue& operator=(const TValue&) = delete;

    IEventProvider& GetValueChangedEventProvider() override { return provider; }
    const X& GetValue() const override { return *object.Get(); }
    void SetValue(const X& newValue) override
    {
        object.Reset(newValue.Clone(), 1);
        provider.Notify();
    }

    bool HasValue() const noexcept { return object.Get() != nullptr; }
    P& GetProvider() noexcept { return provider; }

private:
    TOwnership<const X> object;
    P provider;
};

} // namespace Pellit::Core
