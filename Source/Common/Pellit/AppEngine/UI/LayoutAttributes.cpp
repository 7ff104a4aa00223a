#include "Common/Pellit/AppEngine/UI/AttributeBinders.h"
#include "Common/Pellit/AppEngine/UI/PropertyPublisher.h"
#include "Common/Pellit/AppEngine/UI/SkinUIElementsHandler.h"
#include "Common/Pellit/AppEngine/UI/SkinWidget.h"

#include "Common/Pellit/Layout/GroupLayoutCell.h"
#include "Common/Pellit/Layout/LayoutOptions.h"
#include "Common/Pellit/SkinEngine/AttributeReaders.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Pellit::AppEngine::Binders {

namespace {

using Core::Align::EHAlign;
using Core::Align::EVAlign;
using DataModel::Objects::ParamTypeBoolean;
using DataModel::Objects::ParamTypeInteger;
using DataModel::Objects::ParamTypeReal;

constexpr double MaxExtent = 2147483647.0;

bool Is(const Containers::IConstNamedAttributes& attributes, const char* name, const char* word)
{
    return GetBool(attributes, name, word);
}

EHAlign ReadHAlign(const Containers::IConstNamedAttributes& attributes, const char* name, EHAlign otherwise)
{
    if (Is(attributes, name, "left"))
        return EHAlign::Left;
    if (Is(attributes, name, "right"))
        return EHAlign::Right;
    return otherwise;
}

EVAlign ReadVAlign(const Containers::IConstNamedAttributes& attributes, const char* name, EVAlign otherwise)
{
    if (Is(attributes, name, "top"))
        return EVAlign::Top;
    if (Is(attributes, name, "bottom"))
        return EVAlign::Bottom;
    return otherwise;
}

// Sizes and limits: -1 (none) up to MaxCoordinate.
int32_t ReadLimit(const Containers::IConstNamedAttributes& attributes, const char* name)
{
    return std::clamp(GetInt(attributes, name, -1), -1, MaxCoordinate);
}

EHAlign ToHAlign(double value) { return static_cast<EHAlign>(ToInt(value, 0, 2, 1)); }
EVAlign ToVAlign(double value) { return static_cast<EVAlign>(ToInt(value, 0, 2, 1)); }

// A "width" or "height" that ends with '%' after a leading number: that fraction of the group's inner
// size. Anything else is no layout option.
bool ReadFraction(const Containers::IConstNamedAttributes& attributes, const char* name, float& fraction)
{
    const char* text = attributes.GetValue(name);
    if (text == nullptr || *text == '\0' || text[std::strlen(text) - 1] != '%')
        return false;
    const double unset = -1.0e300;
    const double percent = GetDouble(attributes, name, unset);
    if (percent == unset || !std::isfinite(percent))
        return false;
    fraction = static_cast<float>(percent * 0.01);
    return std::isfinite(fraction);
}

} // namespace

int32_t ToInt(double value, int32_t min, int32_t max, int32_t fallback) noexcept
{
    if (std::isnan(value))
        return fallback;
    const double rounded = std::floor(value + 0.5);
    if (rounded <= static_cast<double>(min))
        return min;
    if (rounded >= static_cast<double>(max))
        return max;
    return static_cast<int32_t>(rounded);
}

int32_t ReadCoordinate(const Containers::IConstNamedAttributes& attributes, const char* name, int32_t defaultValue)
{
    return std::clamp(GetInt(attributes, name, defaultValue), -MaxCoordinate, MaxCoordinate);
}

bool BindCellAttributes(const CBinderContext& context, Layout::IGroupLayoutCell& cell,
                        const Containers::IConstNamedAttributes& attributes)
{
    cell.SetInternalAlign({ReadHAlign(attributes, "internal_h_align", EHAlign::Center),
                           ReadVAlign(attributes, "internal_v_align", EVAlign::Center)});
    cell.SetVisible(!Is(attributes, "display", "false"));
    cell.SetOffset(
        Core::C2DVector(ReadCoordinate(attributes, "h_offset", 0), ReadCoordinate(attributes, "v_offset", 0)));
    cell.SetMinSize(Core::C2DSize(ReadLimit(attributes, "min_width"), ReadLimit(attributes, "min_height")));
    cell.SetMaxSize(Core::C2DSize(ReadLimit(attributes, "max_width"), ReadLimit(attributes, "max_height")));

    const char* id = attributes.GetValue("id");
    if (id == nullptr || *id == '\0' || context.model == nullptr || context.referenced == nullptr)
        return true;
    CPropertyPublisher publish(*context.model, *context.referenced, attributes);
    Layout::IGroupLayoutCell* target = &cell;
    auto size = [target] { return target->GetSize(); };
    auto minSize = [target] {
        Core::C2DSize out;
        return target->GetMinSize(out);
    };
    auto maxSize = [target] {
        Core::C2DSize out;
        return target->GetMaxSize(out);
    };
    auto position = [target] {
        Core::C2DPoint out;
        return target->GetPosition(out);
    };
    auto offset = [target] {
        Core::C2DVector out;
        return target->GetOffset(out);
    };
    auto extent = [](double v) { return ToInt(v, -MaxCoordinate, MaxCoordinate, 0); };
    auto limit = [](double v) { return ToInt(v, -1, MaxCoordinate, -1); };

    const double minH = GetInt(attributes, "min_h_margin", -100);
    const double maxH = GetInt(attributes, "max_h_margin", 100);
    publish.Param(
        "h_margin", publish.NumberInfo("h_margin", ParamTypeInteger, minH, maxH, cell.GetHMargin(), "H Margin"),
        [target] { return static_cast<double>(target->GetHMargin()); },
        [target, extent](double v) { target->SetHMargin(extent(v)); }, nullptr);
    if (publish.IsOk()) {
        const double minV = GetInt(attributes, "min_v_margin", -100);
        const double maxV = GetInt(attributes, "max_v_margin", 100);
        publish.Param(
            "v_margin", publish.NumberInfo("v_margin", ParamTypeInteger, minV, maxV, cell.GetVMargin(), "V Margin"),
            [target] { return static_cast<double>(target->GetVMargin()); },
            [target, extent](double v) { target->SetVMargin(extent(v)); }, nullptr);
    }
    publish.Param(
        "internal_h_align",
        publish.EnumInfo("internal_h_align", ParamTypeInteger, 0, 2, static_cast<double>(cell.GetInternalHAlign()),
                         "left;center;right", "Internal H-Align"),
        [target] { return static_cast<double>(target->GetInternalHAlign()); },
        [target](double v) { target->SetInternalHAlign(ToHAlign(v)); }, nullptr);
    publish.Param(
        "internal_v_align",
        publish.EnumInfo("internal_v_align", ParamTypeInteger, 0, 2, static_cast<double>(cell.GetInternalVAlign()),
                         "top;center;bottom", "Internal V-Align"),
        [target] { return static_cast<double>(target->GetInternalVAlign()); },
        [target](double v) { target->SetInternalVAlign(ToVAlign(v)); }, nullptr);
    publish.Param(
        "display",
        publish.EnumInfo("display", ParamTypeBoolean, 0, 1, cell.IsVisible() ? 1.0 : 0.0, "false;true", "Display"),
        [target] { return target->IsVisible() ? 1.0 : 0.0; },
        [target](double v) { target->SetVisible(!std::isnan(v) && v != 0.0); }, nullptr);
    publish.Param(
        "width", publish.NumberInfo("width", ParamTypeInteger, 0, MaxExtent, size().width, "Width"),
        [size] { return static_cast<double>(size().width); },
        [target, size, extent](double v) { target->SetSize(Core::C2DSize(extent(v), size().height)); },
        &cell.GetSizeEvents());
    publish.Param(
        "height", publish.NumberInfo("height", ParamTypeInteger, 0, MaxExtent, size().height, "Height"),
        [size] { return static_cast<double>(size().height); },
        [target, size, extent](double v) { target->SetSize(Core::C2DSize(size().width, extent(v))); },
        &cell.GetSizeEvents());
    publish.Param(
        "min_width", publish.NumberInfo("min_width", ParamTypeInteger, -1, MaxExtent, minSize().width, "Min Width"),
        [minSize] { return static_cast<double>(minSize().width); },
        [target, minSize, limit](double v) { target->SetMinSize(Core::C2DSize(limit(v), minSize().height)); }, nullptr);
    publish.Param(
        "min_height", publish.NumberInfo("min_height", ParamTypeInteger, -1, MaxExtent, minSize().height, "Min Height"),
        [minSize] { return static_cast<double>(minSize().height); },
        [target, minSize, limit](double v) { target->SetMinSize(Core::C2DSize(minSize().width, limit(v))); }, nullptr);
    publish.Param(
        "max_width", publish.NumberInfo("max_width", ParamTypeInteger, -1, MaxExtent, maxSize().width, "Max Width"),
        [maxSize] { return static_cast<double>(maxSize().width); },
        [target, maxSize, limit](double v) { target->SetMaxSize(Core::C2DSize(limit(v), maxSize().height)); }, nullptr);
    publish.Param(
        "max_height", publish.NumberInfo("max_height", ParamTypeInteger, -1, MaxExtent, maxSize().height, "Max Height"),
        [maxSize] { return static_cast<double>(maxSize().height); },
        [target, maxSize, limit](double v) { target->SetMaxSize(Core::C2DSize(maxSize().width, limit(v))); }, nullptr);
    publish.Param(
        "h_position", publish.NumberInfo("h_position", ParamTypeInteger, 0, MaxExtent, position().x, "H Position"),
        [position] { return static_cast<double>(position().x); }, nullptr, &cell.GetPositionEvents());
    publish.Param(
        "v_position", publish.NumberInfo("v_position", ParamTypeInteger, 0, MaxExtent, position().y, "V Position"),
        [position] { return static_cast<double>(position().y); }, nullptr, &cell.GetPositionEvents());
    publish.Param(
        "h_offset", publish.NumberInfo("h_offset", ParamTypeInteger, 0, MaxExtent, 0, "Horizontal Offset"),
        [offset] { return static_cast<double>(offset().x); },
        [target, offset, extent](double v) { target->SetOffset(Core::C2DVector(extent(v), offset().y)); }, nullptr);
    publish.Param(
        "v_offset", publish.NumberInfo("v_offset", ParamTypeInteger, 0, MaxExtent, 0, "Vertical Offset"),
        [offset] { return static_cast<double>(offset().y); },
        [target, offset, extent](double v) { target->SetOffset(Core::C2DVector(offset().x, extent(v))); }, nullptr);
    return publish.IsOk();
}

bool BindGroupAttributes(const CBinderContext& context, Layout::CGroupLayoutCell& group,
                         const Containers::IConstNamedAttributes& attributes)
{
    if (!BindCellAttributes(context, group, attributes))
        return false;
    group.SetReflow(Is(attributes, "reflow", "true"));

    const char* id = attributes.GetValue("id");
    if (id == nullptr || *id == '\0' || context.model == nullptr || context.referenced == nullptr)
        return true;
    CPropertyPublisher publish(*context.model, *context.referenced, attributes);
    Layout::CGroupLayoutCell* target = &group;
    publish.Param(
        "layout_type",
        publish.EnumInfo("layout_type", ParamTypeInteger, 0, 2, static_cast<double>(group.GetLayoutType()),
                         "horizontal;vertical;stack", "Layout"),
        [target] { return static_cast<double>(target->GetLayoutType()); },
        [target](double v) { target->SetLayoutType(static_cast<Layout::ELayoutType>(ToInt(v, 0, 2, 0))); }, nullptr);
    if (publish.IsOk()) {
        const double minSpacing = GetInt(attributes, "min_spacing", -100);
        const double maxSpacing = GetInt(attributes, "max_spacing", 100);
        publish.Param(
            "spacing",
            publish.NumberInfo("spacing", ParamTypeInteger, minSpacing, maxSpacing, group.GetSpacing(), "Spacing"),
            [target] { return static_cast<double>(target->GetSpacing()); },
            [target](double v) { target->SetSpacing(ToInt(v, -MaxCoordinate, MaxCoordinate, 0)); }, nullptr);
    }
    publish.Param(
        "reflow", publish.EnumInfo("reflow", ParamTypeBoolean, 0, 1, group.GetReflow() ? 1.0 : 0.0, "Off;On", "Reflow"),
        [target] { return target->GetReflow() ? 1.0 : 0.0; },
        [target](double v) { target->SetReflow(!std::isnan(v) && v != 0.0); }, nullptr);
    return publish.IsOk();
}

bool BindLayoutOptions(const CBinderContext& context, Layout::ILayoutOptions* options,
                       const Containers::IConstNamedAttributes& attributes)
{
    if (options == nullptr)
        return true;
    if (Is(attributes, "h_align", "left"))
        options->SetHAlign(EHAlign::Left);
    else if (Is(attributes, "h_align", "right"))
        options->SetHAlign(EHAlign::Right);
    if (Is(attributes, "v_align", "top"))
        options->SetVAlign(EVAlign::Top);
    else if (Is(attributes, "v_align", "bottom"))
        options->SetVAlign(EVAlign::Bottom);
    if (attributes.GetValue("h_position") != nullptr)
        options->SetHPosition(ReadCoordinate(attributes, "h_position", 0));
    if (attributes.GetValue("v_position") != nullptr)
        options->SetVPosition(ReadCoordinate(attributes, "v_position", 0));
    float fraction = 0.0f;
    if (ReadFraction(attributes, "width", fraction))
        options->SetWidth(fraction);
    if (ReadFraction(attributes, "height", fraction))
        options->SetHeight(fraction);
    const float flex = GetFloat(attributes, "flex", 0.0f);
    options->SetFlex(std::isfinite(flex) ? flex : 0.0f);

    const char* id = attributes.GetValue("id");
    if (id == nullptr || *id == '\0' || context.model == nullptr || context.referenced == nullptr)
        return true;
    CPropertyPublisher publish(*context.model, *context.referenced, attributes);
    Layout::ILayoutOptions* target = options;
    Core::IEventProvider* events = &options->GetChangeEvents();
    publish.Param(
        "h_align",
        publish.EnumInfo("h_align", ParamTypeInteger, 0, 2, static_cast<double>(options->GetHAlign()),
                         "left;center;right", "H Align"),
        [target] { return static_cast<double>(target->GetHAlign()); },
        [target](double v) { target->SetHAlign(ToHAlign(v)); }, events);
    publish.Param(
        "v_align",
        publish.EnumInfo("v_align", ParamTypeInteger, 0, 2, static_cast<double>(options->GetVAlign()),
                         "top;center;bottom", "V Align"),
        [target] { return static_cast<double>(target->GetVAlign()); },
        [target](double v) { target->SetVAlign(ToVAlign(v)); }, events);
    publish.Param(
        "flex", publish.NumberInfo("flex", ParamTypeReal, 0, 100, options->GetFlex(), "Flex"),
        [target] { return static_cast<double>(target->GetFlex()); },
        [target](double v) {
            if (std::isfinite(v))
                target->SetFlex(static_cast<float>(v < 0.0 ? 0.0 : (v > 100.0 ? 100.0 : v)));
        },
        events);
    return publish.IsOk();
}

} // namespace Pellit::AppEngine::Binders

namespace Pellit::AppEngine {

bool CSkinUIElementsHandler::BindCellAttributes(Layout::IGroupLayoutCell* cell,
                                                const Containers::IConstNamedAttributes& attributes)
{
    return cell == nullptr || Binders::BindCellAttributes(MakeBinderContext(), *cell, attributes);
}

bool CSkinUIElementsHandler::BindGroupAttributes(Layout::CGroupLayoutCell* cell,
                                                 const Containers::IConstNamedAttributes& attributes)
{
    return cell == nullptr || Binders::BindGroupAttributes(MakeBinderContext(), *cell, attributes);
}

bool CSkinUIElementsHandler::BindLayoutOptions(Layout::ILayoutOptions* options,
                                               const Containers::IConstNamedAttributes& attributes)
{
    return Binders::BindLayoutOptions(MakeBinderContext(), options, attributes);
}

bool CSkinUIElementsHandler::PushCell(Layout::ILayoutCell* cell, const Containers::IConstNamedAttributes& attributes)
{
    Layout::IGroupLayoutCell* group = GetCurrentCell();
    bool result = true;
    bool adopted = false;
    if (group != nullptr) {
        Layout::ILayoutOptions* stored = group->AddChild(cell, Layout::CLayoutOptions(), 1);
        adopted = stored != nullptr;
        result = BindLayoutOptions(stored, attributes);
    }
    // A cell no group took (the root of a tree, or one its group refused) belongs to the skin.
    if (cell != nullptr && (group == nullptr || group == GetBaseState().rootCell || !adopted))
        GetSkinUI()->AddRootCell(cell);
    if (cell != nullptr && group == nullptr)
        AddCellToLayOut(cell);
    PushCellLevel(dynamic_cast<Layout::IGroupLayoutCell*>(cell));
    return result;
}

} // namespace Pellit::AppEngine
