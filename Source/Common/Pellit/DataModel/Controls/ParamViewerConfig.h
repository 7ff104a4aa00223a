#pragma once
// How a widget sees a parameter: value to normalised position (0..1) and back, through the linear, log or
// the parameter's own curve, a response curve, reverse, quantisation to a positions count and a zoomed
// window of the range. All of it is called and notified on the editor's GUI thread.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/DataModel/Objects/ParamInfo.h"
#include "Common/Pellit/DataModel/Objects/ParamLinkMapping.h"
#include "Common/Pellit/Math/Function.h"

namespace Pellit::DataModel::Controls {

// The reverse flag's event is IReverse::GetEventProvider (GetReverseEventProvider); the configuration
// event, fired by every setter, is GetConfigurationEventProvider. Every operation: GUI thread.
class IParamViewerConfig : public virtual Objects::IReverseEvents
{
public:
    virtual const Objects::IConstParamInfo& GetParamInfo() const = 0;
    // Both borrowed, must outlive the configuration (library functions do). Always notifies.
    virtual void SetResponseFunctions(const Math::IFunction* function, const Math::IFunction* inverse) = 0;
    // A response-curve code; unknown codes are linear. Always notifies.
    virtual void SetResponseCurve(int32_t code) = 0;
    virtual void SetLogScale(bool logScale) = 0;
    virtual void SetUseParameterCurve(bool use) = 0;
    // Below 1 counts as 1; a non-finite zoom is ignored.
    virtual void SetZoom(double zoom) = 0;
    virtual double GetZoom() const = 0;
    // 0 shows the start of the zoomed range, 1 its end; a non-finite offset is ignored.
    virtual void SetOffset(double offset) = 0;
    virtual double GetOffset() const = 0;
    virtual void EnablePositionsZoom(bool enable) = 0;
    virtual bool IsPositionsZoomEnabled() const = 0;
    virtual void SetPositionsZoomBaseFactor(int32_t factor) = 0;
    // -1: no limit.
    virtual void SetMaxPositionsZoom(int32_t maxZoom) = 0;
    // -1: continuous; 0 is stored as 1; a discrete parameter caps it at its natural count.
    virtual void SetPositionsCount(int32_t count) = 0;
    virtual int32_t GetPositionsCount() const = 0;
    // The count multiplied by the positions zoom, saturated at the int32 range.
    virtual int32_t GetZoomedPositionsCount() const = 0;
    // How many positions lie inside the visible window (fractional).
    virtual double GetVisiblePositionsCount() const = 0;
    virtual void ResetPositionsCount() = 0;
    virtual double GetDefaultPosition(bool clamp) const = 0;
    virtual double GetStartPosition(bool clamp) const = 0;
    virtual double GetEndPosition(bool clamp) const = 0;
    virtual double GetPositionFromValue(double value, bool clamp) const = 0;
    // Not clamped: a position outside 0..1 can give a value outside the range.
    virtual double GetValueFromPosition(double position) const = 0;
    virtual Core::IEventProvider& GetConfigurationEventProvider() = 0;
    virtual Core::IEventProvider& GetZoomEventProvider() = 0;
    virtual Core::IEventProvider& GetOffsetEventProvider() = 0;
    virtual Core::IEventProvider& GetParamInfoEventProvider() = 0;
};

class CParamViewerConfig : public virtual IParamViewerConfig
{
public:
    // The descriptor is borrowed and must outlive the configuration.
    explicit CParamViewerConfig(const Objects::IConstParamInfo& info);
    CParamViewerConfig(const CParamViewerConfig&) = delete;
    CParamViewerConfig& operator=(const CParamViewerConfig&) = delete;
    ~CParamViewerConfig() override;

    // ---- IReverse ----
    void SetReverse(bool reverse) override;
    bool IsReverse() const override { return reverse; }
    Core::IEventProvider& GetReverseEventProvider() override { return reverseEvents; }

    // ---- IParamViewerConfig ----
    const Objects::IConstParamInfo& GetParamInfo() const override { return *info; }
    void SetResponseFunctions(const Math::IFunction* function, const Math::IFunction* inverse) override;
    void SetResponseCurve(int32_t code) override;
    void SetLogScale(bool logScale) override;
    void SetUseParameterCurve(bool use) override;
    void SetZoom(double zoom) override;
    double GetZoom() const override { return zoom; }
    void SetOffset(double offset) override;
    double GetOffset() const override { return offset; }
    void EnablePositionsZoom(bool enable) override;
    bool IsPositionsZoomEnabled() const override { return positionsZoomEnabled; }
    void SetPositionsZoomBaseFactor(int32_t factor) override;
    void SetMaxPositionsZoom(int32_t maxZoom) override;
    void SetPositionsCount(int32_t count) override;
    int32_t GetPositionsCount() const override { return positionsCount; }
    int32_t GetZoomedPositionsCount() const override;
    double GetVisiblePositionsCount() const override;
    void ResetPositionsCount() override;
    double GetDefaultPosition(bool clamp) const override;
    double GetStartPosition(bool clamp) const override;
    double GetEndPosition(bool clamp) const override;
    double GetPositionFromValue(double value, bool clamp) const override;
    double GetValueFromPosition(double position) const override;
    Core::IEventProvider& GetConfigurationEventProvider() override { return configurationEvents; }
    Core::IEventProvider& GetZoomEventProvider() override { return zoomEvents; }
    Core::IEventProvider& GetOffsetEventProvider() override { return offsetEvents; }
    Core::IEventProvider& GetParamInfoEventProvider() override { return paramInfoEvents; }

    // ---- own operations, GUI thread ----
    // Follows another descriptor (borrowed), then fires the param info event.
    void SetParamInfo(const Objects::IConstParamInfo& info);
    // Re-reads the descriptor; discrete parameters return to their natural count.
    void Update();
    // Stores a count without an event: capped by the natural count unless the parameter is real.
    virtual void StorePositionsCount(int32_t count);
    // GetValueFromPosition and GetPositionFromValue over n points, bit for bit, with what they share
    // between points found once. GUI thread.
    void GetValuesFromPositions(const double* positions, double* values, size_t n) const;
    void GetPositionsFromValues(const double* values, double* positions, size_t n, bool clamp) const;
    // The plain mapping without response, reverse, quantisation or zoom; not clamped.
    double ValueToPosition(double value) const;
    double PositionToValue(double position) const;
    // -1 for real parameters, max - min + 1 for integers, 2 for booleans.
    int32_t GetNaturalStepsCount() const;
    // How many times more positions a zoomed widget offers.
    double GetPositionsZoomFactor() const;

private:
    // PositionToValue(response(x)) of the positions asked last, in the order asked: a graph asks the same
    // sweep at every paint. Valid while the inputs in the key are; GUI thread.
    struct SSweepEntry
    {
        double x;
        double value;
    };
    struct SSweepKey
    {
        const Math::IFunction* response;
        const Objects::IConstParamInfo* info;
        const void* mapper;
        double min;
        double max;
        double ratio;
        bool logScale;
        bool useParameterCurve;
        bool operator==(const SSweepKey&) const = default;
    };
    SSweepKey SweepKey() const;
    double ResponseValue(double x, const SSweepKey& key) const;
    double QuantizedValue(double v, int32_t type) const;

    mutable std::vector<SSweepEntry> sweep;
    mutable size_t sweepCursor = 0;
    mutable SSweepKey sweepKey{};

    int32_t positionsCount = -1;
    bool reverse = false;
    bool logScale = false;
    const Objects::IConstParamInfo* info;
    Core::CEventProvider reverseEvents;
    Core::CEventProvider zoomEvents;
    Core::CEventProvider offsetEvents;
    Core::CEventProvider configurationEvents;
    Core::CEventProvider paramInfoEvents;
    const Math::IFunction* response = nullptr;
    const Math::IFunction* inverseResponse = nullptr;
    double zoom = 1.0;
    double offset = 0.0;
    double positionsZoomBaseFactor = 1.0;
    double maxPositionsZoom = -1.0;
    double min = 0.0;
    double max = 0.0;
    double inverseSpan = 0.0;
    double inverseLogRatio = 0.0;
    double ratio = 0.0;
    double zoomShift = 0.0;
    double inverseZoom = 1.0;
    Core::TCommand<CParamViewerConfig> infoListener{this, &CParamViewerConfig::Update};
    bool positionsZoomEnabled = false;
    bool useParameterCurve = true;
};

} // namespace Pellit::DataModel::Controls
