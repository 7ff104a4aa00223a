#pragma once

#include <cstdint>

#include "Common/Pellit/Core/Align.h"
#include "Common/Pellit/Core/EventProvider.h"

namespace Pellit::Layout {

// How a parent places one child: alignment, explicit position, size relative to the parent's inner
// box and share of the parent's free length. GUI thread only.
class ILayoutOptions
{
public:
    // Each setter stores a changed value and then notifies the change events.
    virtual void SetVAlign(Core::Align::EVAlign align) = 0;
    virtual void SetHAlign(Core::Align::EHAlign align) = 0;
    // Marks the position as explicit; notifies also when only the mark changes.
    virtual void SetHPosition(int32_t x) = 0;
    virtual void SetVPosition(int32_t y) = 0;
    // Negative: the natural size; 0 or more: that fraction of the parent's inner size. NaN is refused.
    virtual void SetWidth(float fraction) = 0;
    virtual void SetHeight(float fraction) = 0;
    virtual void SetFlex(float flex) = 0;

    virtual Core::Align::EVAlign GetVAlign() const = 0;
    virtual Core::Align::EHAlign GetHAlign() const = 0;
    virtual int32_t GetHPosition() const = 0;
    virtual int32_t GetVPosition() const = 0;
    virtual float GetWidth() const = 0;
    virtual float GetHeight() const = 0;
    virtual float GetFlex() const = 0;

    virtual Core::IEventProvider& GetChangeEvents() = 0;
    virtual ~ILayoutOptions() = default;
};

class CLayoutOptions : public virtual ILayoutOptions
{
public:
    CLayoutOptions() = default;
    // Copies the values only: the copy starts with no listeners.
    CLayoutOptions(const CLayoutOptions& other) noexcept;
    CLayoutOptions& operator=(const CLayoutOptions&) = delete;

    void SetVAlign(Core::Align::EVAlign align) override;
    void SetHAlign(Core::Align::EHAlign align) override;
    void SetHPosition(int32_t x) override;
    void SetVPosition(int32_t y) override;
    void SetWidth(float fraction) override;
    void SetHeight(float fraction) override;
    void SetFlex(float flex) override;

    Core::Align::EVAlign GetVAlign() const override { return vAlign; }
    Core::Align::EHAlign GetHAlign() const override { return hAlign; }
    int32_t GetHPosition() const override { return hPosition; }
    int32_t GetVPosition() const override { return vPosition; }
    float GetWidth() const override { return width; }
    float GetHeight() const override { return height; }
    float GetFlex() const override { return flex; }

    Core::IEventProvider& GetChangeEvents() override { return changeEvents; }

    // Read by the groups that hold the record; the interface offers no way to clear them.
    bool IsHPositionSet() const noexcept { return hPositionSet; }
    bool IsVPositionSet() const noexcept { return vPositionSet; }

private:
    void SetFloat(float& field, float value);

    Core::Align::EHAlign hAlign = Core::Align::EHAlign::Center;
    Core::Align::EVAlign vAlign = Core::Align::EVAlign::Center;
    int32_t hPosition = 0;
    int32_t vPosition = 0;
    bool hPositionSet = false;
    bool vPositionSet = false;
    float width = -1.0f;
    float height = -1.0f;
    float flex = 0.0f;
    Core::CEventProvider changeEvents;
};

// Default options with the two alignments. Any thread.
inline CLayoutOptions Aligned(Core::Align::EHAlign h, Core::Align::EVAlign v)
{
    CLayoutOptions options;
    options.SetHAlign(h);
    options.SetVAlign(v);
    return options;
}

} // namespace Pellit::Layout
