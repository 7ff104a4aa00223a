#pragma once
// Readers of the attribute values that many SKIN elements share. Stateless; every function runs on the
// thread that parses the skin (the GUI thread) and reads numbers in the "C" locale.

#include <cstdint>

#include "Common/Pellit/Containers/NamedAttributes.h"
#include "Common/Pellit/GUI/Event.h"

namespace Pellit::Graphics {
class IFontDescription;
}

namespace Pellit::AppEngine {

// Changes the font description (a copy of the inherited one) from font_face, font_size, font_height,
// font_width, font_weight, text_decoration, font_style, font_quality and font_escapement, in that order.
// An unreadable number leaves its attribute without effect; sizes saturate at the 32-bit limits.
void ReadFontAttributes(Graphics::IFontDescription& font, const Containers::IConstNamedAttributes& attributes);

// Pen style of the named attribute: 0 solid, 1 "dash", 2 "dot", 3 "dash_dot", 4 "dash_dot_dot"; solid
// for any other text and when it is missing.
int32_t ReadLineStyle(const Containers::IConstNamedAttributes& attributes, const char* name);

// prefix + "draw_style": "points" 0, "wireframe" 1, anything else 2 (filled). A null prefix is empty.
int32_t ReadDrawStyle(const Containers::IConstNamedAttributes& attributes, const char* prefix);

// The attribute is exactly "bargraph", resp. "curve".
bool IsBargraphStyle(const Containers::IConstNamedAttributes& attributes, const char* name);
bool IsCurveStyle(const Containers::IConstNamedAttributes& attributes, const char* name);

// reset_modifier_key: "ctrl" gives Ctrl, anything else Alt.
GUI::EModifier ReadResetModifierKey(const Containers::IConstNamedAttributes& attributes);

// The attributes of the widget that fills a window: a copy in which a non-empty id gains ".content",
// display, visible, opacity, h_position and v_position are gone (they belong to the window) and
// mouse_sensitive is "true".
Containers::CNamedAttributes MakeWindowContentAttributes(const Containers::IConstNamedAttributes& attributes);

// The style flags of a WINDOW or PSML_WINDOW (CGenericWindow's options): enable_close, enable_minimize,
// enable_maximize, enable_sys_menu and enable_titlebar are on unless exactly "false"; borderless,
// floating and enable_resize only when exactly "true".
uint32_t ReadWindowOptions(const Containers::IConstNamedAttributes& attributes);

// Which parts of the outer parser's state a sub-skin takes over (the content bits of
// CSkinParser::CPublicState): the file paths always, variables, templates and defines unless their
// import_ attribute is exactly "false".
uint32_t ReadSubSkinImportFlags(const Containers::IConstNamedAttributes* attributes);

// The opacity attribute's reading into value: with a '%' the number (100 without one) times 0.01, else
// the number (1 without one), clamped to 0..1. False, value untouched, when the attribute is missing or
// empty. A text that reads as no number (NaN included) gives the default.
bool ReadOpacity(const Containers::IConstNamedAttributes& attributes, const char* name, float& value);

// The standard cursor kind of a "system::" name (CreateStandardCursor's numbering), or -1 for an unknown
// name. Names are case-sensitive.
int32_t FindSystemCursorKind(const char* name);

} // namespace Pellit::AppEngine
