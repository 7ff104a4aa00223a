#pragma once
// An observable text that keeps its own copy. Unlike the model's strings it notifies on every set, the
// current text included, so that whoever draws it refreshes on demand. GUI thread only.

#include <string>

#include "Common/Pellit/Core/Capture.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/DataModel/Objects/Capture.h"

namespace Pellit::DataModel {

// The gesture state (Capture, Release, their events) is Core::CCapture's.
class CCaptureText : public virtual TICaptureValue<const char*>, public Core::CCapture
{
public:
    // Null gives the empty text.
    explicit CCaptureText(const char* text = "") : value(text ? text : "") {}
    // Takes the text only: the copy has its own providers, no listeners, and is not captured.
    CCaptureText(const CCaptureText& other) : Core::CCapture(), value(other.value) {}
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

private:
    std::string value;
    Core::CEventProvider valueChanged;
};

} // namespace Pellit::DataModel
