#pragma once

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/DataModel/Objects/Capture.h"
#include "Common/Pellit/DataModel/Objects/CaptureObjects.h"
#include "Common/Pellit/DataModel/Objects/ParamInfo.h"
#include "Common/Pellit/DataModel/Objects/StringInfo.h"

#include <functional>
#include <string>
#include <utility>

namespace Pellit::AppEngine {

// A model value read through a getter on another object (its owner), announced when a source event
// of the owner fires, and written through an optional setter. It never captures: its own capture and
// release events never fire. The owner and the source must outlive it or be cut loose by Disconnect,
// after which it keeps its last value. Model thread only.
template <class T, class Info, class Description, class Stored>
class TDerivedModelValue : public virtual DataModel::TICaptureObjectWrapper<T, Info>
{
public:
    using Getter = std::function<Stored()>;
    using Setter = std::function<void(T)>;

    TDerivedModelValue(Getter getter, Setter setter, Core::IEventProvider* source)
        : getter(std::move(getter)),
          setter(std::move(setter)),
          source(source)
    {
        if (source != nullptr)
            source->AddNotify(&sourceListener);
    }
    TDerivedModelValue(const TDerivedModelValue&) = delete;
    TDerivedModelValue& operator=(const TDerivedModelValue&) = delete;
    // Only unregisters: the owner may be on its way out.
    ~TDerivedModelValue() override
    {
        if (source != nullptr)
            source->RemoveNotify(&sourceListener);
    }

    void Disconnect() override
    {
        if (source != nullptr)
            source->RemoveNotify(&sourceListener);
        source = nullptr;
        if (getter) {
            frozen = getter();
            getter = nullptr;
        }
        setter = nullptr;
    }

    T GetValue() const override
    {
        if (getter)
            current = getter();
        else
            current = frozen;
        return View(current);
    }
    void SetValue(T value) override
    {
        if (setter)
            setter(value);
    }
    Core::IEventProvider& GetValueChangedEventProvider() override { return changed; }
    Core::IEventProvider& GetCaptureEventProvider() override { return captureEvents; }
    Core::IEventProvider& GetReleaseEventProvider() override { return releaseEvents; }
    bool IsCaptured() const override { return false; }
    void Capture() override {}
    void Release() override {}
    const Info& GetInfo() const override { return description; }
    const Info& GetInfo() override { return description; }

    Description& GetDescription() noexcept { return description; }
    bool IsWritable() const noexcept { return static_cast<bool>(setter); }

private:
    static T View(const Stored& stored)
    {
        if constexpr (std::is_same_v<Stored, std::string>)
            return stored.c_str();
        else
            return stored;
    }
    void OnSourceChanged() { changed.Notify(); }

    Getter getter;
    Setter setter;
    Core::IEventProvider* source;
    mutable Stored current{};
    Stored frozen{};
    Description description;
    Core::CEventProvider changed;
    Core::CEventProvider captureEvents;
    Core::CEventProvider releaseEvents;
    Core::TCommand<TDerivedModelValue> sourceListener{this, &TDerivedModelValue::OnSourceChanged};
};

using CDerivedParam =
    TDerivedModelValue<double, DataModel::Objects::IConstParamInfo, DataModel::Objects::CParamInfo, double>;
// Texts are copied at each read, so the value stays valid until the next read or change.
using CDerivedString =
    TDerivedModelValue<const char*, DataModel::Objects::IConstStringInfo, DataModel::Objects::CStringInfo, std::string>;

// The length of a string's current value in bytes (0 for a null value). The string is borrowed.
class CStringLength
{
public:
    explicit CStringLength(DataModel::Objects::IConstCaptureString* string) noexcept : string(string) {}
    virtual ~CStringLength() = default;

    int GetLength() const
    {
        const char* value = string != nullptr ? string->GetValue() : nullptr;
        return value != nullptr ? static_cast<int>(std::char_traits<char>::length(value)) : 0;
    }

private:
    DataModel::Objects::IConstCaptureString* string;
};

} // namespace Pellit::AppEngine
