#pragma once
// An observable text that keeps its own copy. Unlike the model's strings it notifies on every set, the
// current text included, so that whoever draws it refreshes on demand. GUI thread only.

#include <string>

#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/DataModel/Objects/Capture.h"

namespace Pellit::DataModel {

class CCaptureText : public virtual TICaptureValue<const char*>
{
public:
    // Null gives the empty text.
    explicit CCaptureText(const char* text = "") : value(text ? text : "") {}
    // Takes the text only: the copy has its own providers, no listeners, and is not captured.
    CCaptureText(const CCaptureText& other) : CCaptureText(other.value.c_str()) {}
    CCaptureText& operator=(const CCaptureText&) = delete;
    // Replaces the text (null gives the empty text) and tells nobody.
    CCaptureText& operator=(const char* text)
    {
        value = text ? text : "";
        return *this;
    }

    // Never null; valid until the next SetValue.
    const char* GetValue() const override { return value.c_str(); }
    // Copies the text (null stores the empty text), then notifies.
    void SetValue(const char* text) override
    {
        value = text ? text : "";
        valueChanged.Notify();
    }
    Core::IEventProvider& GetValueChangedEventProvider() override { return valueChanged; }

    Core::IEventProvider& GetCaptureEventProvider() override { return captureEvents; }
    Core::IEventProvider& GetReleaseEventProvider() override { return releaseEvents; }
    bool IsCaptured() const override { return captured; }
    void Capture() override
    {
        if (captured)
            return;
        captured = true;
        captureEvents.Notify();
    }
    void Release() override
    {
        if (!captured)
            return;
        captured = false;
        releaseEvents.Notify();
    }

private:
    std::string value;
    Core::CEventProvider valueChanged;
    Core::CEventProvider captureEvents;
    Core::CEventProvider releaseEvents;
    bool captured = false;
};

} // namespace Pellit::DataModel
