/*
 * Turns the graph elements of a skin (grids, rulers, colour scales, curve and surface plots) into
 * widgets. A handler pushes the inherited style first, because the current text colour and font
 * serve as defaults for what follows. It then builds the widget on a model placeholder, connects
 * it to the object named by an id attribute if there is one, copies the attributes into the drawer
 * and, for some elements, publishes drawer properties to the model. The widget is handed over
 * last, and problems on the way are gathered in a flag instead of ending the handler early.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "Common/Pellit/AppEngine/UI/PropertyPublisher.h"
#include "Common/Pellit/AppEngine/UI/SkinUIElementsHandler.h"
#include "Common/Pellit/AppEngine/UI/SkinWidget.h"
#include "Common/Pellit/AppEngine/UI/UIHelpers.h"
#include "Common/Pellit/DataModel/GUIWidgets/ColorScale.h"
#include "Common/Pellit/DataModel/GUIWidgets/CurveGraph.h"
#include "Common/Pellit/DataModel/GUIWidgets/CurveGrid.h"
#include "Common/Pellit/DataModel/GUIWidgets/CurveOverTimeColorMap.h"
#include "Common/Pellit/DataModel/GUIWidgets/Grid.h"
#include "Common/Pellit/DataModel/GUIWidgets/Ruler.h"
#include "Common/Pellit/DataModel/GUIWidgets/SurfaceColorMap.h"
#include "Common/Pellit/DataModel/GUIWidgets/XYCurvesGraph.h"
#include "Common/Pellit/DataModel/Objects/ParamInfo.h"
#include "Common/Pellit/SkinEngine/AttributeReaders.h"
#include "Common/Pellit/SkinEngine/SkinParser.h"

namespace Pellit::AppEngine {

namespace {

using Containers::IConstNamedAttributes;
using namespace DataModel::GUIWidgets;

// Building a std::string from a null pointer is undefined, so null becomes an empty string here.
std::string Text(const char* text) { return text != nullptr ? text : ""; }

// Default-true booleans are off only for exactly "false".
bool IsNotFalse(const IConstNamedAttributes& attributes, const char* name)
{
    // A missing attribute or any other text, such as "no" or "0", does not match "false" and so
    // counts as true.
    return !GetBool(attributes, name, "false");
}

// A graph's dimension: -1 or none leaves it automatic (handed on as 0), other negatives count as 0.
struct CGraphSize
{
    // The flags are true only for exactly -1, and the matching dimension is then 0; a dimension of
    // 0 with its flag off is a real zero size.
    Core::C2DSize size;
    bool fitWidth;
    bool fitHeight;
};

CGraphSize ReadGraphSize(const IConstNamedAttributes& attributes)
{
    // With width="120" the result is 120 and not fitted; without a width it is 0 and fitted; with
    // width="-5" it is 0 and not fitted. The flags must therefore test the raw values, since the
    // clamped ones no longer tell -1 from -5.
    const int32_t width = GetInt(attributes, "width", -1);
    const int32_t height = GetInt(attributes, "height", -1);
    return CGraphSize{Core::C2DSize(std::max(0, width), std::max(0, height)), width == -1, height == -1};
}

// The three pens and the subdivision counts of a grid drawer.
void ReadGridLines(CGridGraphics& drawer, const IConstNamedAttributes& attributes, const Graphics::CColor& textColour)
{
    // The colours fall back in a chain: the origin and main lines to the text colour, the
    // subdivisions to the main colour. If only "color" is given, the main lines and subdivisions
    // use it while the origin lines keep the text colour.
    drawer.SetOriginColor(GetColor(attributes, "origin_color", textColour));
    drawer.SetOriginPenStyle(ReadLineStyle(attributes, "origin_pen_style"));
    const Graphics::CColor colour = GetColor(attributes, "color", textColour);
    drawer.SetColor(colour);
    drawer.SetPenStyle(ReadLineStyle(attributes, "pen_style"));
    drawer.SetSubdivColor(GetColor(attributes, "subdiv_color", colour));
    drawer.SetSubdivPenStyle(ReadLineStyle(attributes, "subdiv_pen_style"));
    // Without these attributes both subdivision counts are 0.
    drawer.SetXSubdivCount(GetInt(attributes, "x_subdiv_count", 0));
    drawer.SetYSubdivCount(GetInt(attributes, "y_subdiv_count", 0));
}

using Failure = CPropertyPublisher::EFailure;

// "<id>.x_extra_pixels" and "<id>.y_extra_pixels" of any drawer with extra pixels: read-only, following
// the drawer's change events, shown with the two decimals of a real description.
template <class Drawer>
void PublishExtraPixels(CPropertyPublisher& publisher, Drawer& drawer)
{
    const CParamOutline outline{nullptr, 0.0, 2147483647.0, DataModel::Objects::ParamTypeInteger};
    publisher.ConstParam("x_extra_pixels", outline, drawer, &Drawer::GetXExtraPixels, {&drawer.GetExtraPixelsEvents()});
    publisher.ConstParam("y_extra_pixels", outline, drawer, &Drawer::GetYExtraPixels, {&drawer.GetExtraPixelsEvents()});
}

// "<id>.anti_alias" of a curve graph.
template <class Drawer>
void PublishAntiAlias(CPropertyPublisher& publisher, Drawer& drawer)
{
    // Passing a setter as well as a getter makes this property writable through the model, unlike
    // the extra pixels above.
    publisher.Param("anti_alias", {nullptr, 0.0, 1.0, DataModel::Objects::ParamTypeBoolean, CValueTexts::Items("Off;On")},
                    drawer, &Drawer::GetAntiAlias, &Drawer::SetAntiAlias);
}

} // namespace

void CSkinUIElementsHandler::RegisterGraphElementHandlers()
{
    // One row per element: the tag and the member that opens it. Adding a row is enough to
    // register a new element, since the loop below also gives it the shared close handler.
    const std::pair<const char*, OpenHandler> elements[] = {
        {"GRID", &CSkinUIElementsHandler::OnGrid},
        {"RULER", &CSkinUIElementsHandler::OnRuler},
        {"COLOR_SCALE", &CSkinUIElementsHandler::OnColorScale},
        {"CURVE_GRAPH", &CSkinUIElementsHandler::OnCurveGraph},
        {"XY_CURVES_GRAPH", &CSkinUIElementsHandler::OnXYCurvesGraph},
        {"CURVE_GRID", &CSkinUIElementsHandler::OnCurveGrid},
        {"CURVE_XSCALE", &CSkinUIElementsHandler::OnCurveXScale},
        {"CURVE_YSCALE", &CSkinUIElementsHandler::OnCurveYScale},
        {"SURFACE_COLORMAP_2DPLOT", &CSkinUIElementsHandler::OnSurfaceColorMap2DPlot},
        {"CURVE_OVER_TIME_COLOR_MAP", &CSkinUIElementsHandler::OnCurveOverTimeColorMap},
    };
    for (const auto& [name, member] : elements) {
        AddOpenHandler(name, member);
        // All of these elements close through the same CloseElement, so an open handler has to
        // leave the same nesting behind whether it succeeds or fails; the error path of
        // OnCurveOverTimeColorMap shows what that takes.
        AddCloseHandler(name, &CSkinUIElementsHandler::CloseElement);
    }
}

bool CSkinUIElementsHandler::AddGraphWidget(GUI::ILightWidget* widget, const IConstNamedAttributes& attributes)
{
    // Shared last step of the handlers that need no natural size from their drawer; OnRuler
    // computes its own and calls AddLightWidget directly.
    const CGraphSize size = ReadGraphSize(attributes);
    return AddLightWidget(widget, attributes, false, size.size, size.fitWidth, size.fitHeight, true, true);
}

bool CSkinUIElementsHandler::OnGrid(const IConstNamedAttributes& attributes)
{
    PushInheritedStyle(attributes, false);
    // The widget takes references to its parameter descriptions, so the placeholder stands in for
    // both axes until a connection replaces it.
    const DataModel::Objects::IConstParamInfo& placeholder = modelFactory.GetModel()->GetParamPlaceholder()->GetInfo();
    auto* widget = new CGUIGrid(placeholder, placeholder);
    // The flag collects failures without stopping. The new result stands on the left of "&& ok"
    // throughout, so the call on the left runs even when ok is already false; the other way round,
    // one bad attribute would skip the later steps.
    bool ok = true;
    const bool hasX = attributes.GetValue("x_param_info_id") != nullptr;
    const bool hasY = attributes.GetValue("y_param_info_id") != nullptr;
    // Each axis is optional and is judged by the presence of its id attribute. View attributes of
    // an axis without an id are not read at all.
    if (hasX) {
        ConnectParamInfo(&widget->GetXConfig(), attributes, "x_");
        ok = BindViewAttributes(&widget->GetXConfig(), attributes, "x_") && ok;
    } else {
        // An axis without a parameter would draw lines for the placeholder's range, so its lines
        // are hidden.
        widget->GetDrawer().SetXLinesVisible(false);
    }
    if (hasY) {
        ConnectParamInfo(&widget->GetYConfig(), attributes, "y_");
        ok = BindViewAttributes(&widget->GetYConfig(), attributes, "y_") && ok;
    } else {
        widget->GetDrawer().SetYLinesVisible(false);
    }
    // A grid with neither axis only draws a warning: ok stays as it was and the widget is still
    // added, with both sets of lines hidden.
    if (!hasX && !hasY) {
        const std::string text =
            Text(parser->GetCurrentElementName()) + ", not connected to any parameter information (x or y)";
        Message(Core::IMessageLog::Warning, text.c_str());
    }
    ReadGridLines(widget->GetDrawer(), attributes, GetCurrentTextColor());
    CPropertyPublisher publisher(*modelFactory.GetModel(), modelFactory.GetRequiredSet(), attributes, Failure::Continue);
    PublishExtraPixels(publisher, widget->GetDrawer());
    // Read after the last publishing call, so that the result covers all of them.
    ok = publisher.IsOk() && ok;
    // The widget is added even when ok is false. Up to this call only the raw pointer refers to
    // it, so a return placed between its creation and here would leave it without an owner.
    return AddGraphWidget(widget, attributes) && ok;
}

bool CSkinUIElementsHandler::OnRuler(const IConstNamedAttributes& attributes)
{
    PushInheritedStyle(attributes, false);
    auto* widget = new CGUIRuler(modelFactory.GetModel()->GetParamPlaceholder()->GetInfo());
    // Without an id the ruler stays on the placeholder, silently.
    if (attributes.GetValue("param_info_id") != nullptr)
        ConnectParamInfo(&widget->GetConfig(), attributes);
    // Unlike in OnGrid, the view attributes are applied with or without an id, so an unconnected
    // ruler still takes them onto the placeholder's configuration.
    bool ok = BindViewAttributes(&widget->GetConfig(), attributes);
    CGUIRulerGraphics& drawer = widget->GetDrawer();
    // A bad format only warns and keeps the default.
    modelFactory.ParseValueFormat(&drawer.GetLabelViewer().GetFormatter(), attributes);
    drawer.SetTextColor(GetColor(attributes, "color", GetCurrentTextColor()));
    // Only the text "vertical" gives a vertical ruler; a missing or different value gives a
    // horizontal one.
    const bool vertical = GetBool(attributes, "orientation", "vertical");
    drawer.SetVertical(vertical ? 1 : 0);
    const int32_t margin = GetInt(attributes, "margin", 0);
    if (vertical) {
        // The margin for the ruler's own direction wins over the general "margin", which wins over
        // 0. With margin="4" and h_margin="6", a horizontal ruler gets 6 and a vertical one 4.
        drawer.SetMargin(GetInt(attributes, "v_margin", margin));
        drawer.SetCentered(GetBool(attributes, "text_v_align", "center"));
    } else {
        drawer.SetMargin(GetInt(attributes, "h_margin", margin));
        drawer.SetCentered(GetBool(attributes, "text_h_align", "center"));
    }
    // The font has to be set before the height is fitted to the text, and the fitted size is read
    // only after that.
    drawer.SetFont(GetCurrentFont());
    drawer.FitHeightToText();
    const Core::C2DSize natural = drawer.GetSize();
    const int32_t width = GetInt(attributes, "width", -1);
    const int32_t height = GetInt(attributes, "height", -1);
    // Exactly -1 takes the drawer's natural dimension, and other negatives become 0. With a
    // natural height of 14, no height gives 14, height="20" gives 20 and height="-3" gives 0.
    const Core::C2DSize size(width != -1 ? std::max(0, width) : natural.width,
                             height != -1 ? std::max(0, height) : natural.height);
    // Only the width may be fitted automatically. The height flag stays false because the natural
    // height already stands in for a missing one.
    return AddLightWidget(widget, attributes, false, size, width == -1, false, true, true) && ok;
}

bool CSkinUIElementsHandler::OnColorScale(const IConstNamedAttributes& attributes)
{
    PushInheritedStyle(attributes, false);
    auto* widget = new CGUIColorScaleViewer(modelFactory.GetModel()->GetParamPlaceholder()->GetInfo());
    if (attributes.GetValue("param_info_id") != nullptr)
        ConnectParamInfo(&widget->GetConfig(), attributes);
    bool ok = BindViewAttributes(&widget->GetConfig(), attributes);
    CColorScaleGraphics& drawer = widget->GetDrawer();
    // Without colour attributes the scale runs from black to white, the same defaults as in both
    // colour maps below.
    drawer.SetLowColor(GetColor(attributes, "low_color", Graphics::CColor(0, 0, 0)));
    drawer.SetHighColor(GetColor(attributes, "high_color", Graphics::CColor(255, 255, 255)));
    drawer.SetOrientation(GetBool(attributes, "orientation", "vertical") ? 1 : 0);
    return AddGraphWidget(widget, attributes) && ok;
}

bool CSkinUIElementsHandler::OnCurveGraph(const IConstNamedAttributes& attributes)
{
    PushInheritedStyle(attributes, false);
    auto* widget = new CGUICurveViewer(*modelFactory.GetModel()->GetCurvePlaceholder());
    // Without a curve id the viewer stays on the placeholder curve, with no message from here.
    if (attributes.GetValue("curve_id") != nullptr)
        ConnectCurve(&widget->GetViewer(), attributes);
    bool ok = BindCurveViewerAttributes(&widget->GetViewer(), attributes);
    CCurveGraphics& drawer = widget->GetDrawer();
    drawer.SetColor(GetColor(attributes, "color", GetCurrentTextColor()));
    drawer.SetPenStyle(ReadLineStyle(attributes, "pen_style"));
    // Bars need exactly "bargraph"; anything else, or nothing, draws a polyline.
    drawer.SetGraphStyle(GetBool(attributes, "graph_style", "bargraph") ? CCurveGraphics::GraphBars
                                                                        : CCurveGraphics::GraphPolyline);
    drawer.SetAntiAlias(IsNotFalse(attributes, "anti_alias"));
    drawer.SetSampleRate(GetFloat(attributes, "sample_rate", 1.0f));
    CPropertyPublisher publisher(*modelFactory.GetModel(), modelFactory.GetRequiredSet(), attributes, Failure::Continue);
    PublishExtraPixels(publisher, drawer);
    PublishAntiAlias(publisher, drawer);
    ok = publisher.IsOk() && ok;
    return AddGraphWidget(widget, attributes) && ok;
}

bool CSkinUIElementsHandler::OnXYCurvesGraph(const IConstNamedAttributes& attributes)
{
    PushInheritedStyle(attributes, false);
    // Both axes start on the same placeholder curve, and each is replaced on its own, so a graph
    // with one id keeps the placeholder for the other axis.
    DataModel::Objects::ICaptureCurve& placeholder = *modelFactory.GetModel()->GetCurvePlaceholder();
    auto* widget = new CXYCurvesViewer(placeholder, placeholder);
    if (attributes.GetValue("x_curve_id") != nullptr)
        ConnectCurve(&widget->GetXViewer(), attributes, "x_");
    if (attributes.GetValue("y_curve_id") != nullptr)
        ConnectCurve(&widget->GetYViewer(), attributes, "y_");
    // The two prefixes differ: the curve is named by "x_curve_id", while its view attributes start
    // with "x_curve.", so both curves can be set up separately on one element.
    bool ok = BindCurveViewerAttributes(&widget->GetXViewer(), attributes, "x_curve.");
    ok = BindCurveViewerAttributes(&widget->GetYViewer(), attributes, "y_curve.") && ok;
    CXYCurvesGraphics& drawer = widget->GetDrawer();
    drawer.SetColor(GetColor(attributes, "color", GetCurrentTextColor()));
    drawer.SetPenStyle(ReadLineStyle(attributes, "pen_style"));
    // The default here is dots; only the text "curve" joins them.
    drawer.SetGraphStyle(GetBool(attributes, "graph_style", "curve") ? CXYCurvesGraphics::GraphCurve
                                                                     : CXYCurvesGraphics::GraphDots);
    drawer.SetAntiAlias(IsNotFalse(attributes, "anti_alias"));
    drawer.SetPositionsCount(GetInt(attributes, "positions_count", 1024));
    CPropertyPublisher publisher(*modelFactory.GetModel(), modelFactory.GetRequiredSet(), attributes, Failure::Continue);
    PublishExtraPixels(publisher, drawer);
    PublishAntiAlias(publisher, drawer);
    // The style and the number of positions are published with setters, so they can still change
    // after the skin is loaded; the attributes above give only the starting values.
    publisher.Param("graph_style",
                    {nullptr, 0.0, 1.0, DataModel::Objects::ParamTypeInteger, CValueTexts::Items("Dots;Curve")}, drawer,
                    &CXYCurvesGraphics::GetGraphStyle, &CXYCurvesGraphics::SetGraphStyle);
    publisher.Param("positions_count", {nullptr, 0.0, 2147483647.0, DataModel::Objects::ParamTypeInteger}, drawer,
                    &CXYCurvesGraphics::GetPositionsCount, &CXYCurvesGraphics::SetPositionsCount);
    ok = publisher.IsOk() && ok;
    return AddGraphWidget(widget, attributes) && ok;
}

bool CSkinUIElementsHandler::OnCurveGrid(const IConstNamedAttributes& attributes)
{
    PushInheritedStyle(attributes, false);
    auto* widget = new CGUICurveGridViewer(*modelFactory.GetModel()->GetCurvePlaceholder());
    if (attributes.GetValue("curve_id") != nullptr)
        ConnectCurve(&widget->GetViewer(), attributes);
    // One curve viewer serves both axes here, so there is no per-axis id as in OnGrid and no lines
    // are hidden when the curve is missing.
    bool ok = BindCurveViewerAttributes(&widget->GetViewer(), attributes);
    ReadGridLines(widget->GetDrawer(), attributes, GetCurrentTextColor());
    CPropertyPublisher publisher(*modelFactory.GetModel(), modelFactory.GetRequiredSet(), attributes, Failure::Continue);
    PublishExtraPixels(publisher, widget->GetDrawer());
    ok = publisher.IsOk() && ok;
    return AddGraphWidget(widget, attributes) && ok;
}

// Common text settings of the two curve scales. The widget's type decides the direction; the flag
// only picks which attribute names are read.
bool CSkinUIElementsHandler::BindCurveScale(CGUIRulerGraphics& drawer, const IConstNamedAttributes& attributes,
                                            bool vertical)
{
    // The outcome of the format is not passed on, and the function returns true in all cases, so a
    // bad format does not make the element fail.
    modelFactory.ParseValueFormat(&drawer.GetLabelViewer().GetFormatter(), attributes);
    drawer.SetTextColor(GetColor(attributes, "color", GetCurrentTextColor()));
    // The general "margin" that OnRuler falls back on is not consulted here; without the
    // directional attribute the margin is 0.
    drawer.SetMargin(GetInt(attributes, vertical ? "v_margin" : "h_margin", 0));
    drawer.SetCentered(GetBool(attributes, vertical ? "text_v_align" : "text_h_align", "center"));
    drawer.SetFont(GetCurrentFont());
    return true;
}

bool CSkinUIElementsHandler::OnCurveXScale(const IConstNamedAttributes& attributes)
{
    PushInheritedStyle(attributes, false);
    auto* widget = new CGUIXCurveRuler(*modelFactory.GetModel()->GetCurvePlaceholder());
    if (attributes.GetValue("curve_id") != nullptr)
        ConnectCurve(&widget->GetViewer(), attributes);
    bool ok = BindCurveViewerAttributes(&widget->GetViewer(), attributes);
    ok = BindCurveScale(widget->GetDrawer(), attributes, false) && ok;
    // The height is not fitted to the text as in OnRuler: a missing height is left automatic.
    return AddGraphWidget(widget, attributes) && ok;
}

bool CSkinUIElementsHandler::OnCurveYScale(const IConstNamedAttributes& attributes)
{
    PushInheritedStyle(attributes, false);
    auto* widget = new CGUIYCurveRuler(*modelFactory.GetModel()->GetCurvePlaceholder());
    if (attributes.GetValue("curve_id") != nullptr)
        ConnectCurve(&widget->GetViewer(), attributes);
    bool ok = BindCurveViewerAttributes(&widget->GetViewer(), attributes);
    ok = BindCurveScale(widget->GetDrawer(), attributes, true) && ok;
    return AddGraphWidget(widget, attributes) && ok;
}

bool CSkinUIElementsHandler::OnSurfaceColorMap2DPlot(const IConstNamedAttributes& attributes)
{
    PushInheritedStyle(attributes, false);
    auto* widget = new CGUISurfaceColorMap(*modelFactory.GetModel()->GetSurfacePlaceholder());
    if (attributes.GetValue("surface_id") != nullptr)
        ConnectSurface(&widget->GetViewer(), attributes);
    bool ok = BindSurfaceViewerAttributes(&widget->GetViewer(), attributes);
    CGUISurfaceColorMapDrawer& drawer = widget->GetDrawer();
    drawer.SetLowColor(GetColor(attributes, "low_color", Graphics::CColor(0, 0, 0)));
    drawer.SetHighColor(GetColor(attributes, "high_color", Graphics::CColor(255, 255, 255)));
    // Smoothing is on unless the attribute says "false", whereas the orientation below is vertical
    // only when asked for.
    drawer.SetAntiAlias(IsNotFalse(attributes, "anti_alias"));
    drawer.SetOrientation(GetBool(attributes, "orientation", "vertical") ? 1 : 0);
    drawer.SetSampleRate(GetFloat(attributes, "sample_rate", 1.0f));
    CPropertyPublisher publisher(*modelFactory.GetModel(), modelFactory.GetRequiredSet(), attributes, Failure::Continue);
    PublishExtraPixels(publisher, drawer);
    ok = publisher.IsOk() && ok;
    return AddGraphWidget(widget, attributes) && ok;
}

bool CSkinUIElementsHandler::OnCurveOverTimeColorMap(const IConstNamedAttributes& attributes)
{
    PushInheritedStyle(attributes, false);
    // Checked before the widget is made, because its constructor takes the timer provider by
    // reference.
    System::ITimerProvider* timers = modelFactory.GetModel()->GetTimerProvider();
    if (timers == nullptr) {
        const std::string text =
            Text(parser->GetCurrentElementName()) + ": cannot create colour map over time, the model has no timers.";
        Message(Core::IMessageLog::Error, text.c_str());
        // This path never reaches AddGraphWidget, yet the style is already pushed and the element
        // shares the common close handler. It therefore pushes an empty cell level and repeats the
        // current parent context itself, to keep the nesting in step.
        PushCellLevel(nullptr);
        PushParentContext(GetParentContext());
        return false;
    }
    auto* widget = new CGUICurveOverTimeColorMap(*timers, *modelFactory.GetModel()->GetCurvePlaceholder());
    if (attributes.GetValue("curve_id") != nullptr)
        ConnectCurve(&widget->GetViewer(), attributes);
    // The curve's x axis runs across the map, its values become colours.
    bool ok = BindViewAttributes(&widget->GetViewer().GetXConfig(), attributes, "y_");
    // The "y_" attributes set the view of the curve's x axis and the "z_" ones that of its values.
    // No "x_" attributes are bound, as the remaining direction of the map is time, with its span
    // set by "duration_ms" below.
    ok = BindViewAttributes(&widget->GetViewer().GetYConfig(), attributes, "z_") && ok;
    CGUICurveOverTimeColorMapDrawer& drawer = widget->GetDrawer();
    drawer.SetLowColor(GetColor(attributes, "low_color", Graphics::CColor(0, 0, 0)));
    drawer.SetHighColor(GetColor(attributes, "high_color", Graphics::CColor(255, 255, 255)));
    drawer.SetAntiAlias(IsNotFalse(attributes, "anti_alias"));
    drawer.SetOrientation(GetBool(attributes, "orientation", "vertical") ? 1 : 0);
    // Without the attribute the map covers 5000 ms, that is five seconds.
    drawer.SetDuration(GetInt(attributes, "duration_ms", 5000));
    // The map starts running unless the attribute is "true"; the published "paused" property can
    // change this later.
    drawer.SetPaused(GetBool(attributes, "paused", "true"));
    drawer.SetSampleRate(GetFloat(attributes, "sample_rate", 1.0f));
    CPropertyPublisher publisher(*modelFactory.GetModel(), modelFactory.GetRequiredSet(), attributes, Failure::Continue);
    PublishExtraPixels(publisher, drawer);
    publisher.Param("paused",
                    {nullptr, 0.0, 1.0, DataModel::Objects::ParamTypeBoolean, CValueTexts::Items("running;paused")},
                    drawer, &CGUICurveOverTimeColorMapDrawer::IsPaused, &CGUICurveOverTimeColorMapDrawer::SetPaused);
    ok = publisher.IsOk() && ok;
    return AddGraphWidget(widget, attributes) && ok;
}

} // namespace Pellit::AppEngine
