#pragma once

#include "Common/Pellit/Core/CharString.h"
#include "Common/Pellit/DataModel/Objects/CaptureObjects.h"
#include "Common/Pellit/DataModel/Objects/StringInfo.h"

namespace Pellit::DataModel::Objects {

// A live text whose value only its creator (or a derived class) changes.
class CConstCaptureString : public virtual IConstCaptureString
{
public:
    // Copies the text (null gives the empty text).
    explicit CConstCaptureString(const char* text = nullptr);
    CConstCaptureString(const CConstCaptureString&) = delete;
    CConstCaptureString& operator=(const CConstCaptureString&) = delete;
    ~CConstCaptureString() override = default;

    // Never null; valid until the next SetValue.
    const char* GetValue() const override { return value.c_str(); }
    Core::IEventProvider& GetValueChangedEventProvider() override { return notifiers.valueChanged; }
    Core::IEventProvider& GetCaptureEventProvider() override { return notifiers.capture; }
    Core::IEventProvider& GetReleaseEventProvider() override { return notifiers.release; }
    bool IsCaptured() const override { return notifiers.captured; }
    const IConstStringInfo& GetInfo() const override { return description; }
    const IConstStringInfo& GetInfo() override { return description; }

    CStringInfo& GetStringInfo() noexcept { return description; }

protected:
    CStringInfo description;
    Core::CCharString value;
    CCaptureNotifiers notifiers;
};

class CCaptureString : public CConstCaptureString, public virtual ICaptureString
{
public:
    CCaptureString();

    // A text equal to the current one (null counts as "") changes and fires nothing; otherwise SetText,
    // then value-changed.
    void SetValue(const char* text) override;
    void Capture() override { notifiers.Capture(); }
    void Release() override { notifiers.Release(); }

    // Stores a copy of the text. Derived classes act on every new text here and call this form to
    // store it.
    virtual void SetText(const char* text);
};

} // namespace Pellit::DataModel::Objects
