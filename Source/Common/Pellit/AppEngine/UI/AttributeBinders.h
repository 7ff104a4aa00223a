#pragma once
// The attribute binders that every window, widget and layout cell of a skin goes through, written once
// over what they need of the skin user interface being built. The elements handler's binder members
// call them. Everything here runs during the parse pass, on the GUI thread.

#include <cstdint>

#include "Common/Pellit/AppEngine/Model/SkinModel.h"
#include "Common/Pellit/AppEngine/Model/SkinModelExposure.h"
#include "Common/Pellit/Containers/NamedAttributes.h"

namespace Pellit::Core {
class IMessageLog;
}

namespace Pellit::Graphics {
class IFont;
}

namespace Pellit::GUI {
class CCursor;
class ILightWidget;
class IWidget;
namespace Widgets {
class CTooltipBase;
}
} // namespace Pellit::GUI

namespace Pellit::Layout {
class CGroupLayoutCell;
class IGroupLayoutCell;
class ILayoutOptions;
} // namespace Pellit::Layout

namespace Pellit::DataModel::GUIWidgets {
class CPushableWidgetState;
}

namespace Pellit::AppEngine {

class CSkinModelFactory;
class CWindowController;

namespace Binders {

// What the binders use of the build; everything borrowed for the call.
struct CBinderContext
{
    // Where published properties go, and the ids the skin refers to.
    ISkinModel* model = nullptr;
    ISkinModelExposure* referenced = nullptr;
    // Binds "enabled" and publishes "<id>.enabled"; null leaves the enabled state alone.
    CSkinModelFactory* modelFactory = nullptr;
    Core::IMessageLog* log = nullptr;
    // The folder relative paths of the skin resolve against.
    const char* skinFolder = nullptr;
    // The skin's refresh priority: above 1 ("high") native widgets repaint promptly.
    int32_t refreshPriority = 0;
};

// cursor: a cursor file relative to the skin, or "system::" and a system cursor name. A new cursor the
// caller owns, or null (missing attribute, unloadable file, unknown name: the last two warn).
GUI::CCursor* ReadCursorAttribute(const CBinderContext& context, const Containers::IConstNamedAttributes& attributes);

// Cursor, visible, auto_focus, buffering (offscreen_type, anti_flicker, buffered), the prompt repaint of a
// high refresh priority, enabled and opacity, then "<id>.mouse_over", "<id>.focus", "<id>.opacity". False
// when a registration failed.
bool BindWidgetAttributes(const CBinderContext& context, GUI::IWidget& widget,
                          const Containers::IConstNamedAttributes& attributes);
// The same for a light widget inside a light parent; "buffered" (else "anti_flicker") equal to "true"
// switches its drawing buffer on.
bool BindLightWidgetAttributes(const CBinderContext& context, GUI::ILightWidget& widget,
                               const Containers::IConstNamedAttributes& attributes);

// background_color, text_color, delay_ms, show_time_ms, show_on_click, and the font: a copy of
// systemFont changed by the font attributes.
void BindTooltipAttributes(GUI::Widgets::CTooltipBase& tooltip, const Graphics::IFont& systemFont,
                           const Containers::IConstNamedAttributes& attributes);
// The font native tooltips use, read from a tooltip control in a hidden frame window that is destroyed
// again; an empty description when the window offers no widget. The caller owns the font.
Graphics::IFont* CreateSystemTooltipFont();

// "<id>.focus", "<id>.opacity", "<id>.visible", "<id>.modal", "<id>.title", "<id>.h_position" and
// "<id>.v_position" of the controller's window.
bool PublishWindowProperties(const CBinderContext& context, CWindowController& controller,
                             const Containers::IConstNamedAttributes& attributes);

// "<id>.pushed", read-only, "up;down".
bool PublishPushedState(const CBinderContext& context, DataModel::GUIWidgets::CPushableWidgetState& state,
                        const Containers::IConstNamedAttributes& attributes);

// Internal alignment, display, offset, minimum and maximum size, then the cell's published properties.
bool BindCellAttributes(const CBinderContext& context, Layout::IGroupLayoutCell& cell,
                        const Containers::IConstNamedAttributes& attributes);
// The cell binder, reflow and "<id>.layout_type", "<id>.spacing", "<id>.reflow"; nothing after a failed
// cell binder.
bool BindGroupAttributes(const CBinderContext& context, Layout::CGroupLayoutCell& group,
                         const Containers::IConstNamedAttributes& attributes);
// How a cell sits in its group: h_align, v_align, h_position, v_position, relative width and height,
// flex, then "<id>.h_align", "<id>.v_align", "<id>.flex". True at once for null options.
bool BindLayoutOptions(const CBinderContext& context, Layout::ILayoutOptions* options,
                       const Containers::IConstNamedAttributes& attributes);

// A model value as an int32: rounded, clamped to the range; NaN gives fallback.
int32_t ToInt(double value, int32_t min, int32_t max, int32_t fallback) noexcept;

// Positions, offsets, sizes and margins that a skin gives stay within this many pixels either way, so that
// the sums of the layout and of the drawing never overflow.
constexpr int32_t MaxCoordinate = 1000000;
// The attribute's leading integer (the default without one) bounded to +-MaxCoordinate.
int32_t ReadCoordinate(const Containers::IConstNamedAttributes& attributes, const char* name, int32_t defaultValue);

} // namespace Binders

} // namespace Pellit::AppEngine
