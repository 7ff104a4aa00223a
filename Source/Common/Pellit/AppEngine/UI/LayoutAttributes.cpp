/*
 * Applies the layout attributes of a skin element to its cell and to the options its group keeps
 * for it, and publishes them as model parameters when the element has an id. Each binder works in
 * two steps: it first sets what the attributes say directly, then returns early unless there is a
 * non-empty id and the context carries both a model and its referenced set. Later writes to the
 * published parameters come back through the Bound functions, which limit them before they reach
 * the layout. PushCell joins the parts: it adds a cell to the current group, binds the options
 * that the group returned, settles who owns the cell and opens a level for its children.
 */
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

// The largest 32-bit integer, as the upper end of the published sizes, positions and offsets. It
// is wider than what the setters accept: a written width is still cut to MaxCoordinate by
// Bound::SetWidth.
constexpr double MaxExtent = 2147483647.0;

// Tests a word attribute with the flag reader by passing the wanted word as the one that counts as
// true, so the same call serves "left", "top" or "false".
bool Is(const Containers::IConstNamedAttributes& attributes, const char* name, const char* word)
{
    return GetBool(attributes, name, word);
}

// A missing or different word, "center" included, gives the caller's fallback, so the fallback
// decides what an unknown word means.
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
    // A missing attribute reads as -1, and lower numbers are raised to it: -7 becomes -1 (no
    // limit), while 0 stays a real limit of zero.
    return std::clamp(GetInt(attributes, name, -1), -1, MaxCoordinate);
}

// The owner operations of the published bindings. Writes arrive truncated toward zero and saturated to
// 32 bits; what a layout cannot take (alignments outside their enumeration, coordinates beyond
// MaxCoordinate) is kept within bounds here.
namespace Bound {

// Margins, spacings and offsets may be negative, so the range is symmetric around zero, unlike
// that of Limit.
int32_t Extent(int32_t value) noexcept { return std::clamp(value, -MaxCoordinate, MaxCoordinate); }
int32_t Limit(int32_t value) noexcept { return std::clamp(value, -1, MaxCoordinate); }
// The clamp comes before the cast so that the enumeration holds one of its three values 0 to 2: a
// written 7 becomes 2 and -3 becomes 0. The item texts of the published alignments follow the same
// order.
EHAlign HAlign(int32_t value) noexcept { return static_cast<EHAlign>(std::clamp(value, 0, 2)); }
EVAlign VAlign(int32_t value) noexcept { return static_cast<EVAlign>(std::clamp(value, 0, 2)); }

void SetHMargin(Layout::IGroupLayoutCell& cell, int32_t value) { cell.SetHMargin(Extent(value)); }
void SetVMargin(Layout::IGroupLayoutCell& cell, int32_t value) { cell.SetVMargin(Extent(value)); }
void SetInternalHAlign(Layout::IGroupLayoutCell& cell, int32_t value) { cell.SetInternalHAlign(HAlign(value)); }
void SetInternalVAlign(Layout::IGroupLayoutCell& cell, int32_t value) { cell.SetInternalVAlign(VAlign(value)); }

Core::C2DSize GetSize(Layout::ILayoutCell& cell) { return cell.GetSize(); }
// SetWidth and SetHeight: only the one side of the given size, fixed from then on (the next layout keeps
// it and moves the neighbours); a negative side is none.
void SetWidth(Layout::ILayoutCell& cell, const Core::C2DSize& size)
{
    // The other side is taken from the cell's present size, not from the argument, so a width
    // write cannot carry a stale height into the layout.
    cell.SetFixedWidth(Core::C2DSize(std::clamp(size.width, 0, MaxCoordinate), cell.GetSize().height));
}
void SetHeight(Layout::ILayoutCell& cell, const Core::C2DSize& size)
{
    cell.SetFixedHeight(Core::C2DSize(cell.GetSize().width, std::clamp(size.height, 0, MaxCoordinate)));
}
// The cell's getter wants an object to fill; this wrapper supplies a local one and returns the
// result by value, so nothing refers to the local after the return. GetMaxSize, GetPosition and
// GetOffset do the same.
Core::C2DSize GetMinSize(Layout::ILayoutCell& cell)
{
    Core::C2DSize out;
    return cell.GetMinSize(out);
}
void SetMinSize(Layout::ILayoutCell& cell, const Core::C2DSize& size)
{
    // Both sides are written together, so a write to one published side passes the other along; -1
    // survives Limit and keeps meaning no limit.
    cell.SetMinSize(Core::C2DSize(Limit(size.width), Limit(size.height)));
}
Core::C2DSize GetMaxSize(Layout::ILayoutCell& cell)
{
    Core::C2DSize out;
    return cell.GetMaxSize(out);
}
void SetMaxSize(Layout::ILayoutCell& cell, const Core::C2DSize& size)
{
    cell.SetMaxSize(Core::C2DSize(Limit(size.width), Limit(size.height)));
}
Core::C2DPoint GetPosition(Layout::ILayoutCell& cell)
{
    Core::C2DPoint out;
    return cell.GetPosition(out);
}
Core::C2DVector GetOffset(Layout::ILayoutCell& cell)
{
    Core::C2DVector out;
    return cell.GetOffset(out);
}
void SetOffset(Layout::ILayoutCell& cell, const Core::C2DVector& offset)
{
    cell.SetOffset(Core::C2DVector(Extent(offset.x), Extent(offset.y)));
}

void SetLayoutType(Layout::CGroupLayoutCell& group, int32_t value)
{
    // Bounded to 0 to 2 before the cast, which matches the three items horizontal, vertical and
    // stack published for "layout_type".
    group.SetLayoutType(static_cast<Layout::ELayoutType>(std::clamp(value, 0, 2)));
}
void SetSpacing(Layout::CGroupLayoutCell& group, int32_t value) { group.SetSpacing(Extent(value)); }

void SetHAlign(Layout::ILayoutOptions& options, int32_t value) { options.SetHAlign(HAlign(value)); }
void SetVAlign(Layout::ILayoutOptions& options, int32_t value) { options.SetVAlign(VAlign(value)); }
// Flex: finite, 0 to 100.
void SetFlex(Layout::ILayoutOptions& options, float value)
{
    // A NaN or infinite write is dropped and the old flex stays. The test is needed because
    // std::clamp compares, and a NaN would pass through it unchanged.
    if (std::isfinite(value))
        options.SetFlex(std::clamp(value, 0.0f, 100.0f));
}

} // namespace Bound

// The text format shared by the numeric parameters: no decimals are shown. It affects the text
// only, so the real-valued flex may hold 2.5 although its text has no fraction.
CValueTexts Whole() noexcept { return CValueTexts::Format("%.0f"); }

// A "width" or "height" that ends with '%' after a leading number: that fraction of the group's inner
// size. Anything else is no layout option.
bool ReadFraction(const Containers::IConstNamedAttributes& attributes, const char* name, float& fraction)
{
    const char* text = attributes.GetValue(name);
    // The empty text is ruled out before the last character is looked at, since a length of 0
    // minus 1 would index far outside the string.
    if (text == nullptr || *text == '\0' || text[std::strlen(text) - 1] != '%')
        return false;
    // A default no real percentage would use, so that getting it back tells a text without a
    // number, such as a lone "%", from a real 0%.
    const double unset = -1.0e300;
    const double percent = GetDouble(attributes, name, unset);
    if (percent == unset || !std::isfinite(percent))
        return false;
    // "50%" gives 50 * 0.01 = 0.5. Finiteness is tested again after the narrowing, because a
    // finite double can be too large for a float.
    fraction = static_cast<float>(percent * 0.01);
    return std::isfinite(fraction);
}

} // namespace

// Rounds to the nearest integer with halves going up, within min and max: 2.4 gives 2, 2.5 gives 3
// and -2.5 gives -2. NaN gives the fallback, which is not itself limited to the range.
int32_t ToInt(double value, int32_t min, int32_t max, int32_t fallback) noexcept
{
    if (std::isnan(value))
        return fallback;
    const double rounded = std::floor(value + 0.5);
    // The limits are compared as doubles before the cast, because converting a double that does
    // not fit 32 bits is undefined. Infinities end here too: positive infinity returns max,
    // negative infinity min.
    if (rounded <= static_cast<double>(min))
        return min;
    if (rounded >= static_cast<double>(max))
        return max;
    return static_cast<int32_t>(rounded);
}

// The default is clamped like a read value, so callers may pass -1 as a mark for a missing
// attribute and get it back unchanged.
int32_t ReadCoordinate(const Containers::IConstNamedAttributes& attributes, const char* name, int32_t defaultValue)
{
    return std::clamp(GetInt(attributes, name, defaultValue), -MaxCoordinate, MaxCoordinate);
}

// Margins and pixel sizes are not applied here: the element handlers give them to the cell when
// they build it. Here they are just published, so that the model can change them later.
bool BindCellAttributes(const CBinderContext& context, Layout::IGroupLayoutCell& cell,
                        const Containers::IConstNamedAttributes& attributes)
{
    cell.SetInternalAlign({ReadHAlign(attributes, "internal_h_align", EHAlign::Center),
                           ReadVAlign(attributes, "internal_v_align", EVAlign::Center)});
    // The cell is hidden by the word "false" alone; a missing or other value leaves it visible.
    cell.SetVisible(!Is(attributes, "display", "false"));
    cell.SetOffset(
        Core::C2DVector(ReadCoordinate(attributes, "h_offset", 0), ReadCoordinate(attributes, "v_offset", 0)));
    cell.SetMinSize(Core::C2DSize(ReadLimit(attributes, "min_width"), ReadLimit(attributes, "min_height")));
    cell.SetMaxSize(Core::C2DSize(ReadLimit(attributes, "max_width"), ReadLimit(attributes, "max_height")));

    const char* id = attributes.GetValue("id");
    // An element without an id cannot be addressed from the model, and a context may lack the
    // model or the referenced set; the attributes above are applied by then, so this is success.
    if (id == nullptr || *id == '\0' || context.model == nullptr || context.referenced == nullptr)
        return true;
    CPropertyPublisher publish(*context.model, *context.referenced, attributes);
    // The same cell seen through its base interface, which is the type that the size, position and
    // offset functions of Bound take.
    Layout::ILayoutCell& layoutCell = cell;
    // The skin may set the range of the published margin through its own attributes; without them
    // it runs from -100 to 100.
    const double minH = GetInt(attributes, "min_h_margin", -100);
    const double maxH = GetInt(attributes, "max_h_margin", 100);
    publish.Param("h_margin", {"H Margin", minH, maxH, ParamTypeInteger, Whole()}, cell,
                  &Layout::IGroupLayoutCell::GetHMargin, &Bound::SetHMargin);
    // The limits are read and the parameter described just when the publisher wants this property.
    if (publish.Wants("v_margin")) {
        const double minV = GetInt(attributes, "min_v_margin", -100);
        const double maxV = GetInt(attributes, "max_v_margin", 100);
        publish.Param("v_margin", {"V Margin", minV, maxV, ParamTypeInteger, Whole()}, cell,
                      &Layout::IGroupLayoutCell::GetVMargin, &Bound::SetVMargin);
    }
    publish.Param("internal_h_align",
                  {"Internal H-Align", 0, 2, ParamTypeInteger, CValueTexts::Items("left;center;right")}, cell,
                  &Layout::IGroupLayoutCell::GetInternalHAlign, &Bound::SetInternalHAlign);
    publish.Param("internal_v_align",
                  {"Internal V-Align", 0, 2, ParamTypeInteger, CValueTexts::Items("top;center;bottom")}, cell,
                  &Layout::IGroupLayoutCell::GetInternalVAlign, &Bound::SetInternalVAlign);
    // The cell's own setter is bound directly, as a boolean needs no clamping.
    publish.Param("display", {"Display", 0, 1, ParamTypeBoolean, CValueTexts::Items("false;true")}, layoutCell,
                  &Layout::ILayoutCell::IsVisible, &Layout::ILayoutCell::SetVisible);
    // GetSize and SetWidth handle a whole size, and the member pointer picks the side that this
    // parameter stands for. The size events go along because the layout can change the size
    // without a write to the parameter.
    publish.Field("width", {"Width", 0, MaxExtent, ParamTypeInteger, Whole()}, layoutCell, &Bound::GetSize,
                  &Bound::SetWidth, &Core::C2DSize::width, {&layoutCell.GetSizeEvents()});
    publish.Field("height", {"Height", 0, MaxExtent, ParamTypeInteger, Whole()}, layoutCell, &Bound::GetSize,
                  &Bound::SetHeight, &Core::C2DSize::height, {&layoutCell.GetSizeEvents()});
    // The range of the four limits starts at -1 so that "no limit" can be shown and written
    // through the model.
    publish.Field("min_width", {"Min Width", -1, MaxExtent, ParamTypeInteger, Whole()}, layoutCell, &Bound::GetMinSize,
                  &Bound::SetMinSize, &Core::C2DSize::width);
    publish.Field("min_height", {"Min Height", -1, MaxExtent, ParamTypeInteger, Whole()}, layoutCell,
                  &Bound::GetMinSize, &Bound::SetMinSize, &Core::C2DSize::height);
    publish.Field("max_width", {"Max Width", -1, MaxExtent, ParamTypeInteger, Whole()}, layoutCell, &Bound::GetMaxSize,
                  &Bound::SetMaxSize, &Core::C2DSize::width);
    publish.Field("max_height", {"Max Height", -1, MaxExtent, ParamTypeInteger, Whole()}, layoutCell,
                  &Bound::GetMaxSize, &Bound::SetMaxSize, &Core::C2DSize::height);
    // The position results from the layout, so it is published without a setter and with the
    // position events as its source of changes.
    publish.ConstField("h_position", {"H Position", 0, MaxExtent, ParamTypeInteger, Whole()}, layoutCell,
                       &Bound::GetPosition, &Core::C2DPoint::x, {&layoutCell.GetPositionEvents()});
    publish.ConstField("v_position", {"V Position", 0, MaxExtent, ParamTypeInteger, Whole()}, layoutCell,
                       &Bound::GetPosition, &Core::C2DPoint::y, {&layoutCell.GetPositionEvents()});
    publish.Field("h_offset", {"Horizontal Offset", 0, MaxExtent, ParamTypeInteger, Whole(), 0.0}, layoutCell,
                  &Bound::GetOffset, &Bound::SetOffset, &Core::C2DVector::x);
    publish.Field("v_offset", {"Vertical Offset", 0, MaxExtent, ParamTypeInteger, Whole(), 0.0}, layoutCell,
                  &Bound::GetOffset, &Bound::SetOffset, &Core::C2DVector::y);
    // Failures are gathered in the publisher, so one property that cannot be published does not
    // stop those after it.
    return publish.IsOk();
}

bool BindGroupAttributes(const CBinderContext& context, Layout::CGroupLayoutCell& group,
                         const Containers::IConstNamedAttributes& attributes)
{
    // The cell part comes first, and its failure ends the binding before "reflow" is applied or a
    // group property is published.
    if (!BindCellAttributes(context, group, attributes))
        return false;
    group.SetReflow(Is(attributes, "reflow", "true"));

    const char* id = attributes.GetValue("id");
    if (id == nullptr || *id == '\0' || context.model == nullptr || context.referenced == nullptr)
        return true;
    CPropertyPublisher publish(*context.model, *context.referenced, attributes);
    // The starting layout type was given to the group's constructor by the element handler; this
    // makes it changeable afterwards.
    publish.Param("layout_type", {"Layout", 0, 2, ParamTypeInteger, CValueTexts::Items("horizontal;vertical;stack")},
                  group, &Layout::CGroupLayoutCell::GetLayoutType, &Bound::SetLayoutType);
    if (publish.Wants("spacing")) {
        const double minSpacing = GetInt(attributes, "min_spacing", -100);
        const double maxSpacing = GetInt(attributes, "max_spacing", 100);
        publish.Param("spacing", {"Spacing", minSpacing, maxSpacing, ParamTypeInteger, Whole()}, group,
                      &Layout::CGroupLayoutCell::GetSpacing, &Bound::SetSpacing);
    }
    publish.Param("reflow", {"Reflow", 0, 1, ParamTypeBoolean, CValueTexts::Items("Off;On")}, group,
                  &Layout::CGroupLayoutCell::GetReflow, &Layout::CGroupLayoutCell::SetReflow);
    return publish.IsOk();
}

// Null options are accepted as nothing to bind, because PushCell hands over what AddChild
// returned, which is null for a refused cell.
bool BindLayoutOptions(const CBinderContext& context, Layout::ILayoutOptions* options,
                       const Containers::IConstNamedAttributes& attributes)
{
    if (options == nullptr)
        return true;
    // Without "left" or "right" the setter is not called, so the options keep the alignment they
    // were created with.
    if (Is(attributes, "h_align", "left"))
        options->SetHAlign(EHAlign::Left);
    else if (Is(attributes, "h_align", "right"))
        options->SetHAlign(EHAlign::Right);
    if (Is(attributes, "v_align", "top"))
        options->SetVAlign(EVAlign::Top);
    else if (Is(attributes, "v_align", "bottom"))
        options->SetVAlign(EVAlign::Bottom);
    // Presence is tested, not the value, because 0 is a valid position and must differ from no
    // position at all.
    if (attributes.GetValue("h_position") != nullptr)
        options->SetHPosition(ReadCoordinate(attributes, "h_position", 0));
    if (attributes.GetValue("v_position") != nullptr)
        options->SetVPosition(ReadCoordinate(attributes, "v_position", 0));
    // Percentages alone are options of the group: width="25%" sets 0.25 here, while a plain number
    // is left to the handler that builds the cell.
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
    publish.Param("h_align", {"H Align", 0, 2, ParamTypeInteger, CValueTexts::Items("left;center;right")}, *options,
                  &Layout::ILayoutOptions::GetHAlign, &Bound::SetHAlign);
    publish.Param("v_align", {"V Align", 0, 2, ParamTypeInteger, CValueTexts::Items("top;center;bottom")}, *options,
                  &Layout::ILayoutOptions::GetVAlign, &Bound::SetVAlign);
    publish.Param("flex", {"Flex", 0, 100, ParamTypeReal, Whole()}, *options, &Layout::ILayoutOptions::GetFlex,
                  &Bound::SetFlex);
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

// Opens a level for the cell under the current group. The result reports the binding of the
// options; a failed binding does not stop the steps below, so the cell still gets an owner and a
// level.
bool CSkinUIElementsHandler::PushCell(Layout::ILayoutCell* cell, const Containers::IConstNamedAttributes& attributes)
{
    Layout::IGroupLayoutCell* group = GetCurrentCell();
    bool result = true;
    bool adopted = false;
    if (group != nullptr) {
        // The cell is added with default options first, since the attributes must be bound to the
        // options object that the group keeps, not to the temporary passed in.
        Layout::ILayoutOptions* stored = group->AddChild(cell, Layout::CLayoutOptions(), 1);
        adopted = stored != nullptr;
        result = BindLayoutOptions(stored, attributes);
    }
    // A cell no group took (the root of a tree, or one its group refused) belongs to the skin.
    if (cell != nullptr && (group == nullptr || group == GetBaseState().rootCell || !adopted))
        GetSkinUI()->AddRootCell(cell);
    // A cell without a group is the top of its own tree, so no parent would lay it out; it is
    // registered for layout itself.
    if (cell != nullptr && group == nullptr)
        AddCellToLayOut(cell);
    // A cell that is no group, or a null one, pushes a null level, so the number of levels does
    // not depend on the kind of cell.
    PushCellLevel(dynamic_cast<Layout::IGroupLayoutCell*>(cell));
    return result;
}

} // namespace Pellit::AppEngine
