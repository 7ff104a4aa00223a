#pragma once

#include <cstring>
#include <type_traits>

#include "Common/Pellit/Core/Value.h"
#include "Common/Pellit/DataModel/Objects/Capture.h"
#include "Common/Pellit/DataModel/Objects/DynamicPropertyValue.h"

// Live values whose getter hands out a new copy that the caller owns: for a text a new[] array (null
// for a null text), for an object a new clone.

namespace Pellit::Core {

namespace Detail {

template <class T>
struct TFactoryCopy;

template <>
struct TFactoryCopy<const char*>
{
    using Owned = char*;
    static char* Copy(const char* text)
    {
        if (text == nullptr)
            return nullptr;
        const size_t n = std::strlen(text) + 1;
        char* copy = new char[n];
        std::memcpy(copy, text, n);
        return copy;
    }
    static void Destroy(const char* text) noexcept { delete[] text; }
};

template <class X>
struct TFactoryCopy<const X&>
{
    using Owned = X*;
    static X* Copy(const X& object) { return object.Clone(); }
    static void Destroy(const X* object) noexcept { delete object; }
};

} // namespace Detail

// What the getter of a value factory of T hands out.
template <class T>
using TFactoryOwned = typename Detail::TFactoryCopy<T>::Owned;

// The base of every value factory below, whose threads it states for all: called where the frame makes its
// values, in its set-up and state loads, on the host thread or the GUI thread.
template <class T>
class TIConstValueFactory : public virtual IValueChangedEventProvider
{
public:
    // A new copy that the caller owns.
    virtual TFactoryOwned<T> GetValue() const = 0;
};

template <class T>
class TIValueFactory : public virtual TIConstValueFactory<T>
{
public:
    // The object keeps its own copy; the caller keeps value.
    virtual void SetValue(T value) = 0;
};

} // namespace Pellit::Core

namespace Pellit::DataModel {

template <class T>
class TIConstCaptureValueFactory : public virtual Core::TIConstValueFactory<T>, public virtual Core::IConstCapture
{};

template <class T, class Info>
class TIConstCaptureObjectFactory : public virtual TIConstCaptureValueFactory<T>
{
public:
    // Both return the object's own description.
    virtual const Info& GetInfo() const = 0;
    virtual const Info& GetInfo() = 0;
};

template <class T>
class TICaptureValueFactory : public virtual Core::TIValueFactory<T>,
                              public virtual TIConstCaptureValueFactory<T>,
                              public virtual Core::ICapture
{};

template <class T, class Info>
class TICaptureObjectFactory : public virtual TIConstCaptureObjectFactory<T, Info>,
                               public virtual TICaptureValueFactory<T>
{};

} // namespace Pellit::DataModel
