#pragma once
// Bars: a track drawn from a plain and a lit image split at a value, a thumb that travels along it, and
// the read-only widget that shows a parameter so. GUI thread only; viewers, state values and parameters
// are borrowed and must outlive the drawers and widgets built over them.

#include <algorithm>
#include <cstdint>
#include <memory>

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/DataModel/Controls/ParamViewer.h"
#include "Common/Pellit/DataModel/GUIWidgets/PartRedrawGraphics.h"
#include "Common/Pellit/DataModel/GUIWidgets/WidgetStates.h"
#include "Common/Pellit/GUI/LightWidget.h"
#include "Common/Pellit/Graphics/DrawSurface.h"
#include "Common/Pellit/Graphics/Drawers.h"
#include "Common/Pellit/Graphics/ImageCatalog.h"
#include "Common/Pellit/Graphics/Region.h"

namespace Pellit::DataModel::GUIWidgets {

// The part on the value-0 side of the split comes from the selected (lit) image, the rest from the plain
// one; reverse exchanges them. Vertical tracks run from the bottom (0) to the top (1).
class CMultiBitmapLinearDrawer : public Graphics::C2DGraphicsBase
{
public:
    // Each setter redraws only on a change; SetValue ignores NaN.
    void SetValue(float value);
    float GetValue() const noexcept { return value; }
    void SetImageIndex(int32_t index);
    int32_t GetImageIndex() const noexcept { return imageIndex; }
    void SetReverse(bool reverse);
    void SetHorizontal(bool horizontal);
    bool IsHorizontal() const noexcept { return horizontal; }
    void SetMarginBefore(int32_t margin);
    int32_t GetMarginBefore() const noexcept { return marginBefore; }
    void SetMarginAfter(int32_t margin);
    int32_t GetMarginAfter() const noexcept { return marginAfter; }
    // The largest width and height over every image of both catalogs.
    Core::C2DSize GetMaxImageSize() const;
    // What Draw shows of the value: two values with the same signature draw the same pixels. GUI thread.
    struct SDrawnValue
    {
        int32_t split;
        bool full;
        bool empty;
        bool reverse;
        bool operator==(const SDrawnValue&) const = default;
    };
    SDrawnValue GetDrawnValue() const;
    // Where the track drawn now differs from the one the earlier signature drew, in track coordinates:
    // the segment between the two splits and each margin whose end changed, as one rectangle; the whole
    // track when the images were exchanged or the split lies off the track. GUI thread.
    Core::C2DRectangle ChangedArea(const SDrawnValue& before) const;
    void UpdateSize() { SetSize(GetMaxImageSize()); }

    Graphics::CDynamicImageCatalog& GetPlainImages() noexcept { return plainImages; }
    Graphics::CDynamicImageCatalog& GetSelectedImages() noexcept { return selectedImages; }

    // GUI thread, when the host paints or hit-tests; the region is not used, the surface's clip bounds
    // the parts drawn. Parts of negative or zero extent (margins longer than the track) draw nothing.
    void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* region) override;
    bool HitTest(const Core::C2DPoint& point) override;
    bool IsTransparent() const override;

private:
    void DrawPart(Graphics::IDrawSurface& surface, const Core::C2DRectangle& clip, bool lit,
                  const Core::C2DRectangle& area, int32_t sourceX) const;

    Graphics::CDynamicImageCatalog plainImages;
    Graphics::CDynamicImageCatalog selectedImages;
    float value = 0.0f;
    int32_t imageIndex = 0;
    bool reverse = false;
    bool horizontal = false;
    int32_t marginBefore = 0;
    int32_t marginAfter = 0;
};

// A track with a thumb over it, following a viewer's position and a state value. N images per catalog;
// StateToImageIndex maps the state value to the image index. The concrete constructor runs OnStateChanged
// and then OnPositionChanged once.
template <class TState, int32_t N, class TSource>
class TGUISkinParamLinearMeterGraphics : public CPartRedrawGraphicsBase
{
public:
    // Both borrowed, must outlive the drawer.
    TGUISkinParamLinearMeterGraphics(Controls::IParamViewer& viewer, Core::TIConstValue<TSource>& source)
        : viewer(&viewer),
          source(&source)
    {
        track.GetPlainImages().SetCount(N);
        track.GetSelectedImages().SetCount(N);
        thumb.GetCatalog().SetCount(N);
        viewer.GetPositionEventProvider().AddNotify(&positionListener);
        viewer.GetReverseEventProvider().AddNotify(&positionListener);
        source.GetValueChangedEventProvider().AddNotify(&stateListener);
    }
    TGUISkinParamLinearMeterGraphics(const TGUISkinParamLinearMeterGraphics&) = delete;
    TGUISkinParamLinearMeterGraphics& operator=(const TGUISkinParamLinearMeterGraphics&) = delete;
    ~TGUISkinParamLinearMeterGraphics() override
    {
        source->GetValueChangedEventProvider().RemoveNotify(&stateListener);
        viewer->GetReverseEventProvider().RemoveNotify(&positionListener);
        viewer->GetPositionEventProvider().RemoveNotify(&positionListener);
    }

    // GUI thread, from the state listener.
    virtual TState StateToImageIndex(TSource value) const = 0;

    CMultiBitmapLinearDrawer& GetTrack() noexcept { return track; }
    Graphics::CMultiImageDrawer& GetThumb() noexcept { return thumb; }

    // Where the track's top-left corner lies in the drawer.
    Core::C2DPoint GetTrackOffset() const { return TrackOffset(thumb.GetMaxImageSize()); }

    // Where the thumb's top-left corner lies in the drawer.
    Core::C2DPoint GetThumbPosition() const { return ThumbPosition(thumb.GetMaxImageSize()); }

    // The union of the track and the thumb over its whole travel.
    Core::C2DSize ComputeSize() const
    {
        const Core::C2DSize thumbSize = thumb.GetMaxImageSize();
        const Core::C2DPoint tc = TrackCentre();
        const Core::C2DPoint hc = ThumbCentre(thumbSize);
        const Core::C2DSize size = track.GetSize();
        const int32_t b = track.GetMarginBefore();
        const int32_t a = track.GetMarginAfter();
        if (track.IsHorizontal()) {
            const int32_t height = std::max(size.height - tc.y, thumbSize.height - hc.y) + std::max(hc.y, tc.y);
            int32_t width = size.width;
            if (thumbSize.width != 0)
                width += std::max(0, hc.x - b) + std::max(0, thumbSize.width - 1 - hc.x - a);
            return Core::C2DSize(width, height);
        }
        const int32_t width = std::max(size.width - tc.x, thumbSize.width - hc.x) + std::max(hc.x, tc.x);
        int32_t height = size.height;
        if (thumbSize.height != 0)
            height += std::max(0, hc.y - a) + std::max(0, thumbSize.height - 1 - hc.y - b);
        return Core::C2DSize(width, height);
    }

    // Resizes the track along its axis by what the thumb's overhangs leave; across the axis it keeps its
    // size.
    void SetSize(const Core::C2DSize& size) override
    {
        C2DGraphicsBase::SetSize(size);
        const Core::C2DSize stored = GetSize();
        const Core::C2DPoint hc = ThumbCentre(thumb.GetMaxImageSize());
        const Core::C2DSize thumbSize = thumb.GetSize();
        const int32_t b = track.GetMarginBefore();
        const int32_t a = track.GetMarginAfter();
        Core::C2DSize trackSize = track.GetSize();
        if (track.IsHorizontal()) {
            int32_t length = stored.width;
            if (thumbSize.width != 0)
                length -= std::max(0, hc.x - b) + std::max(0, thumbSize.width - 1 - hc.x - a);
            trackSize.width = std::max(0, length);
        } else {
            int32_t length = stored.height;
            if (thumbSize.height != 0)
                length -= std::max(0, hc.y - a) + std::max(0, thumbSize.height - 1 - hc.y - b);
            trackSize.height = std::max(0, length);
        }
        track.SetSize(trackSize);
    }

    // GUI thread, when the host paints: the track, then the thumb over it; the surface's clip bounds what
    // is drawn, and a thumb clear of it is passed over.
    void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion*) override
    {
        const Core::C2DSize thumbSize = thumb.GetMaxImageSize();
        const Core::C2DPoint offset = TrackOffset(thumbSize);
        surface.OffsetOrigin(Core::C2DVector(offset.x, offset.y));
        track.Draw(surface, nullptr);
        surface.OffsetOrigin(Core::C2DVector(-offset.x, -offset.y));
        const Core::C2DRectangle clip = surface.GetClipRectangle();
        const Core::C2DRectangle thumbArea = ThumbRectangle(thumbSize);
        if (!clip.IsEmpty() && Core::C2DRectangle::Intersection(clip, thumbArea).IsEmpty())
            return;
        surface.OffsetOrigin(Core::C2DVector(thumbArea.x, thumbArea.y));
        thumb.Draw(surface, nullptr);
        surface.OffsetOrigin(Core::C2DVector(-thumbArea.x, -thumbArea.y));
    }

    bool HitTest(const Core::C2DPoint& point) override
    {
        const Core::C2DPoint offset = GetTrackOffset();
        if (track.HitTest(Core::C2DPoint(point.x - offset.x, point.y - offset.y)))
            return true;
        const Core::C2DPoint p = GetThumbPosition();
        return thumb.HitTest(Core::C2DPoint(point.x - p.x, point.y - p.y));
    }

    bool IsTransparent() const override
    {
        if (track.IsTransparent())
            return true;
        const Core::C2DSize natural = ComputeSize();
        const Core::C2DSize size = track.GetSize();
        return natural.width > size.width || natural.height > size.height;
    }

    // GUI thread, from the viewer's position and reverse events.
    void OnPositionChanged()
    {
        // The value moves the thumb, not its images.
        const Core::C2DSize thumbSize = thumb.GetMaxImageSize();
        const Core::C2DRectangle before = ThumbRectangle(thumbSize);
        const CMultiBitmapLinearDrawer::SDrawnValue drawn = track.GetDrawnValue();
        track.SetValue(static_cast<float>(viewer->GetPosition()));
        track.SetReverse(viewer->IsReverse());
        const Core::C2DRectangle after = ThumbRectangle(thumbSize);
        // A move within a pixel changes none: a moving meter asks for no redraw at most of its ticks.
        if (after == before && track.GetDrawnValue() == drawn)
            return;
        const Core::C2DPoint offset = TrackOffset(thumbSize);
        const Core::C2DRectangle trackArea(offset, track.GetSize());
        // Each meter tick asks its host for as few rectangles as cover the changed pixels: the part of the
        // track between the two values, with a thumb inside the track where it was and is.
        auto inside = [&](const Core::C2DRectangle& r) { return Core::C2DRectangle::Intersection(r, trackArea) == r; };
        const Core::C2DRectangle changed = track.ChangedArea(drawn);
        Core::C2DRectangle part(changed.x + offset.x, changed.y + offset.y, changed.width, changed.height);
        const auto add = [&](const Core::C2DRectangle& thumbArea) {
            if (thumbArea.IsEmpty())
                return;
            if (!inside(thumbArea))
                InvalidateRectangle(thumbArea);
            else if (part.IsEmpty())
                part = thumbArea;
            else
                part.Union(thumbArea);
        };
        add(before);
        if (after != before)
            add(after);
        if (!part.IsEmpty())
            InvalidateRectangle(part);
    }

    // GUI thread, from the state value's events.
    void OnStateChanged()
    {
        const TState index = StateToImageIndex(source->GetValue());
        track.SetImageIndex(index);
        thumb.SetImageIndex(index);
        const Core::C2DSize thumbSize = thumb.GetMaxImageSize();
        InvalidateRectangle(ThumbRectangle(thumbSize));
        InvalidateRectangle(Core::C2DRectangle(TrackOffset(thumbSize), track.GetSize()));
    }

    // The point of the track lined up with the thumb's centre across the axis, and the point of the
    // thumb placed on the value's pixel; -1 in a coordinate means the middle, (size - 1) / 2.
    Core::C2DPoint trackCentre{-1, -1};
    Core::C2DPoint thumbCentre{-1, -1};

private:
    Core::C2DPoint TrackCentre() const
    {
        const Core::C2DSize size = track.GetSize();
        return Core::C2DPoint(trackCentre.x == -1 ? (size.width - 1) / 2 : trackCentre.x,
                              trackCentre.y == -1 ? (size.height - 1) / 2 : trackCentre.y);
    }

    // The thumb catalog's largest size asks every image: each caller reads it once.
    Core::C2DPoint TrackOffset(const Core::C2DSize& thumbSize) const
    {
        const Core::C2DPoint tc = TrackCentre();
        const Core::C2DPoint hc = ThumbCentre(thumbSize);
        if (track.IsHorizontal())
            return Core::C2DPoint(std::max(0, hc.x - track.GetMarginBefore()), std::max(hc.y, tc.y) - tc.y);
        return Core::C2DPoint(std::max(hc.x, tc.x) - tc.x, std::max(0, hc.y - track.GetMarginAfter()));
    }

    Core::C2DPoint ThumbPosition(const Core::C2DSize& thumbSize) const
    {
        const Core::C2DPoint offset = TrackOffset(thumbSize);
        const Core::C2DPoint tc = TrackCentre();
        const Core::C2DPoint hc = ThumbCentre(thumbSize);
        const Core::C2DSize size = track.GetSize();
        const int32_t b = track.GetMarginBefore();
        const int32_t a = track.GetMarginAfter();
        const float v = track.GetValue();
        if (track.IsHorizontal()) {
            const auto t = static_cast<int32_t>(static_cast<float>(size.width - a - b - 1) * v + 0.5f);
            return Core::C2DPoint(t - hc.x + b + offset.x, std::max(hc.y, tc.y) - hc.y);
        }
        const auto t = static_cast<int32_t>(static_cast<float>(size.height - b - a - 1) * (1.0f - v) + 0.5f);
        return Core::C2DPoint(std::max(hc.x, tc.x) - hc.x, t - hc.y + a + offset.y);
    }

    Core::C2DPoint ThumbCentre(const Core::C2DSize& size) const
    {
        return Core::C2DPoint(thumbCentre.x == -1 ? (size.width - 1) / 2 : thumbCentre.x,
                              thumbCentre.y == -1 ? (size.height - 1) / 2 : thumbCentre.y);
    }

    Core::C2DRectangle ThumbRectangle(const Core::C2DSize& thumbSize) const
    {
        return Core::C2DRectangle(ThumbPosition(thumbSize), thumbSize);
    }

    CMultiBitmapLinearDrawer track;
    Graphics::CMultiImageDrawer thumb;
    Controls::IParamViewer* viewer;
    Core::TIConstValue<TSource>* source;
    Core::TCommand<TGUISkinParamLinearMeterGraphics> positionListener{
        this, &TGUISkinParamLinearMeterGraphics::OnPositionChanged};
    Core::TCommand<TGUISkinParamLinearMeterGraphics> stateListener{this,
                                                                   &TGUISkinParamLinearMeterGraphics::OnStateChanged};
};

// Image 1 for every state but disabled, which shows image 0.
class CGUIImageParamLinearMeterGraphics
    : public TGUISkinParamLinearMeterGraphics<InactiveWidget::EStateValue, 2, GUI::IWidgetBase::EWidgetState>
{
public:
    CGUIImageParamLinearMeterGraphics(Controls::IParamViewer& viewer,
                                      Core::TIConstValue<GUI::IWidgetBase::EWidgetState>& source);

    InactiveWidget::EStateValue StateToImageIndex(GUI::IWidgetBase::EWidgetState value) const override
    {
        return value == GUI::IWidgetBase::StateDisabled ? InactiveWidget::StateDisabled : InactiveWidget::StateNormal;
    }
};

// Takes no input.
class CGUIImageParamLinearMeter : public GUI::CLightWidget
{
public:
    explicit CGUIImageParamLinearMeter(Objects::IConstCaptureParam& param);
    ~CGUIImageParamLinearMeter() override;

    Graphics::I2DGraphics& GetGraphics() override { return graphics; }
    Controls::CParamViewer& GetViewer() noexcept { return viewer; }
    CGUIImageParamLinearMeterGraphics& GetDrawer() noexcept { return graphics; }

private:
    Controls::CParamViewer viewer;
    CGUIImageParamLinearMeterGraphics graphics;
};

} // namespace Pellit::DataModel::GUIWidgets
