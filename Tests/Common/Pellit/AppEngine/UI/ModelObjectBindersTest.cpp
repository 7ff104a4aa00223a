/*
 * The tests run the skin handler's Connect, Bind and Load calls against a skin that has manual
 * timers and no window. Most follow one path: widgets or recorders start out on the model's
 * placeholders, the handler queues links to ids that do not exist yet, and Close then parses a
 * MODEL document that creates the objects and runs the links. Ids passed to Refer decide which
 * widget properties a binder publishes as model parameters, so those calls must precede the
 * binding. The image tests write small PNG files to a private folder and load them through the
 * same handler. Objects that a test keeps on its stack are outlived by the fixture's skin, so
 * several tests clear the skin before they return.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Common/Pellit/AppEngine/UI/SkinUIElementsHandler.h"
#include "Common/Pellit/AppEngine/UI/SkinWidget.h"
#include "Common/Pellit/Containers/NamedAttributes.h"
#include "Common/Pellit/Core/Value.h"
#include "Common/Pellit/CoreUtilities/MemMessageLog.h"
#include "Common/Pellit/DataModel/Controls/CurveViewer.h"
#include "Common/Pellit/DataModel/Controls/ParamViewer.h"
#include "Common/Pellit/DataModel/GUIWidgets/ActionButton.h"
#include "Common/Pellit/DataModel/GUIWidgets/WidgetStates.h"
#include "Common/Pellit/Graphics/ImageCatalog.h"
#include "Common/Pellit/Graphics/ResourcesManager.h"
#include "Common/Pellit/Graphics/TextDrawer.h"
#include "Common/Pellit/GUI/OpenGL/3DObject.h"
#include "Common/Pellit/GUI/Widgets/TextEditBox.h"
#include "Common/Pellit/Runtime/DynamicObject.h"
#include "Common/Pellit/SkinEngine/AttributeReaders.h"
#include "Common/Pellit/SkinEngine/SkinParser.h"
#include "Platform/GDI/Gdi.h"
#include "Support/ManualThreadInvoker.h"
#include "Support/ManualTimerProvider.h"
#include "Support/TestPaths.h"
#include "Support/CountingNotify.h"

namespace {

using namespace Pellit;
using AppEngine::CSkinUIElementsHandler;
using Core::C2DSize;
using DataModel::Objects::ICaptureParam;
using DataModel::Objects::IConstCaptureParam;

// Values are set in list order. The strings may be temporaries of the calling expression, because
// those live until the handler call around this one has returned.
Containers::CNamedAttributes Attributes(std::initializer_list<std::pair<const char*, const char*>> values)
{
    Containers::CNamedAttributes attributes;
    for (const auto& [name, value] : values)
        attributes.SetValue(name, value);
    return attributes;
}

// Keeps every object it is connected to.
template <class Kind>
class TRecorder : public Core::TIConnect<Kind>
{
public:
    // The pointer kept is that of the Kind interface. One object can have different addresses for
    // different interfaces, so an expected value must be converted to the same Kind before it is
    // compared.
    void Connect(Kind& object) override { seen.push_back(&object); }
    // Null means that nothing was ever connected, not even a placeholder.
    const void* Last() const { return seen.empty() ? nullptr : seen.back(); }
    std::vector<const void*> seen;
};

// A 3D object that only stores what it is given.
class C3DStub : public GUI::OpenGL::I3DObject
{
public:
    void SetVisible(bool value) override { visible = value; }
    bool IsVisible() const override { return visible; }
    void SetOpacity(float value) override { opacity = value; }
    float GetOpacity() const override { return opacity; }
    // The size is taken from the member array, which is three floats; the parameter is really a
    // pointer, so its sizeof would be the size of an address.
    void SetPosition(const float value[3]) override { std::memcpy(position, value, sizeof position); }
    void Draw() override {}
    // The stub takes ownership of the child and disposes of it at once, so a caller must not use
    // the child afterwards.
    void AddChild(I3DObject* child) override { delete child; }
    Core::IEventProvider& GetChangeEvents() override { return changes; }

    // The starting values differ from what the tests expect after a bind (visible, opacity 0.5 or
    // 1, coordinates of 0 and up), so a binder that skipped a setter would be noticed.
    bool visible = false;
    float opacity = -1.0f;
    float position[3] = {-1.0f, -1.0f, -1.0f};
    Core::CEventProvider changes;
};

// A handler over a skin of its own (manual timers, no window): the binders run against it, and a MODEL
// document parsed afterwards closes the model, which runs the links they queued.
class ModelObjectBinders : public ::testing::Test
{
protected:
    // Runs while all the fixture's members still exist. A test that has already disconnected or
    // cleared the skin gets a second Disconnect here, so that call has to stay repeatable.
    void TearDown() override
    {
        skin.Disconnect();
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail the test.
        std::error_code ignored;
        if (!folder.empty())
            std::filesystem::remove_all(folder, ignored);
    }

    // Parses the objects (with the action "a" the skin's owner publishes) and closes the model; true when
    // nothing failed. Every id counts as referred to while the document is parsed; afterwards only what
    // Refer names does.
    bool Close(const std::string& content)
    {
        // The action has to be in the model before parsing ends, since links queued for the id "a"
        // are looked up when the model closes.
        skin.GetModel().AddAction("a", new DataModel::Objects::CAction(), nullptr, 1);
        const bool closed =
            handler.GetModelFactory().ParseModelBuffer(("<MODEL>" + content + "</MODEL>").c_str(), false);
        // This also forgets ids referred to before the parse. A test that binds after Close must
        // therefore call Refer after Close too, as the 3D object test does.
        handler.GetModelFactory().GetRequiredSet().Clear();
        return closed;
    }
    void Refer(const char* id) { handler.GetModelFactory().GetRequiredSet().Expose(id); }
    template <class T>
    T* Find(const char* id)
    {
        // The result is null when the object does not offer the interface T; the meter test relies
        // on this to show that its value cannot be written.
        return Runtime::GetDynamicInterface<T>(skin.GetModel().GetObjects().Find(id));
    }
    std::vector<std::string> Errors() const
    {
        std::vector<std::string> texts;
        for (int32_t i = 0; i < log.GetRecordCount(); ++i)
            if (log.GetRecord(i).level == Core::IMessageLog::Error)
                texts.emplace_back(log.GetRecord(i).text.c_str());
        // A failed parse ends with this general message. It is dropped only from the last place,
        // so the tests can compare just the specific errors in the order they were logged.
        if (!texts.empty() && texts.back() == "Fatal error: model parsing failed")
            texts.pop_back();
        return texts;
    }

    // Members are destroyed in reverse order of declaration. The skin holds pointers to the
    // timers, the invoker and the log, and the handler to nearly all of the rest, so whatever is
    // pointed to must stay declared above its user.
    ZMTest::ManualTimerProvider timers;
    ZMTest::ManualThreadInvoker invoker;
    CoreUtilities::CMemMessageLog log;
    AppEngine::CSkinParser parser{&log};
    AppEngine::CGUISkinData skin{&timers, &invoker, &log};
    GUI::CResourcesManager resources;
    CSkinUIElementsHandler handler{&log, &parser, &skin, &resources, nullptr};
    // Stays empty unless a test sets it; a set folder is deleted with its contents in TearDown.
    std::filesystem::path folder;
};

// The ranges are chosen for easy numbers: p starts at 1, so a log scale is possible and its
// default of 10 lies halfway on it, while q runs from 0 to 1, so its value equals its relative
// position.
constexpr const char* Objects = "<PARAM id='p' min='1' max='100' default='10'/>"
                                "<PARAM id='q' min='0' max='1' default='0'/>"
                                "<STRING id='s' default='text'/>"
                                "<CURVE id='c'/>"
                                "<SURFACE id='sf'/>";

// Follows connections through three stages: queued and silent before the model closes, linked or
// reported as a miss when it closes, and moved to the placeholders when the skin disconnects.
TEST_F(ModelObjectBinders, ConnectionsFindTheirObjectsOnceParsedReportMissesAndFallBackToPlaceholdersAtUnload)
{
    // One element can carry two parameters; the prefix given to the connect call picks the
    // attribute, so "x_" reads x_param_id and "y_" reads y_param_id.
    const auto pad = Attributes({{"x_param_id", "p"}, {"y_param_id", "q"}});
    TRecorder<ICaptureParam> x, y, knobOnString;
    handler.ConnectParam(&x, pad, "x_");
    handler.ConnectParam(&y, pad, "y_");
    // The id exists but names a string, so this link must fail on the type and not on the lookup.
    handler.ConnectParam(&knobOnString, Attributes({{"param_id", "s"}}));
    TRecorder<IConstCaptureParam> meter, meterWithoutId;
    handler.ConnectConstParam(&meter, Attributes({{"param_id", "p"}}));
    // Without the attribute the link is still queued, with an empty id, and shows up later as an
    // error with nothing before the colon.
    handler.ConnectConstParam(&meterWithoutId, Attributes({}));
    TRecorder<DataModel::Objects::IConstCaptureCurve> curve, curveOnParam;
    handler.ConnectCurve(&curve, Attributes({{"x_curve_id", "c"}}), "x_");
    handler.ConnectCurve(&curveOnParam, Attributes({{"curve_id", "p"}}));
    TRecorder<DataModel::Objects::IConstCaptureSurface> surface, missingSurface;
    handler.ConnectSurface(&surface, Attributes({{"surface_id", "sf"}}));
    handler.ConnectSurface(&missingSurface, Attributes({{"surface_id", "nowhere"}}));
    TRecorder<DataModel::Objects::IConstCaptureString> text;
    handler.ConnectConstString(&text, Attributes({{"string_id", "s"}}));
    TRecorder<DataModel::Objects::ICaptureString> field;
    handler.ConnectString(&field, Attributes({{"string_id", "c"}}));
    TRecorder<DataModel::Objects::IConstAction> button, preferred;
    handler.ConnectAction(&button, Attributes({{"action_id", "a"}}));
    // "action" takes precedence over "action_id". Since "s" is a string the link fails, and the
    // valid "a" is not tried as a fallback.
    handler.ConnectAction(&preferred, Attributes({{"action", "s"}, {"action_id", "a"}}));
    EXPECT_TRUE(x.seen.empty());

    // Six of the links cannot be resolved, which is enough to make the whole parse count as
    // failed, although the good links are still made.
    EXPECT_FALSE(Close(Objects));
    // Comparing the whole list, and not just its last entry, also proves that the link ran exactly
    // once.
    EXPECT_EQ(x.seen, std::vector<const void*>{Find<ICaptureParam>("p")});
    EXPECT_EQ(y.seen, std::vector<const void*>{Find<ICaptureParam>("q")});
    EXPECT_EQ(meter.Last(), Find<IConstCaptureParam>("p"));
    EXPECT_EQ(curve.Last(), Find<DataModel::Objects::IConstCaptureCurve>("c"));
    EXPECT_EQ(surface.Last(), Find<DataModel::Objects::IConstCaptureSurface>("sf"));
    EXPECT_EQ(text.Last(), Find<DataModel::Objects::IConstCaptureString>("s"));
    EXPECT_EQ(button.Last(), Find<DataModel::Objects::IConstAction>("a"));
    // A failed link leaves its target alone at this stage; it is not handed a placeholder until
    // the skin disconnects.
    for (auto* unconnected : {&knobOnString.seen, &meterWithoutId.seen, &curveOnParam.seen, &missingSurface.seen,
                              &field.seen, &preferred.seen})
        EXPECT_TRUE(unconnected->empty());
    // The errors come in the order of the connect calls above, which makes this list depend on
    // that order. An unknown id and an id of the wrong type give different texts.
    EXPECT_EQ(Errors(), (std::vector<std::string>{
                            "s: Unknown parameter identifier (wrong object type).",
                            ": Unknown identifier (object does not exist).",
                            "p: Unknown read only curve identifier (wrong object type).",
                            "nowhere: Unknown identifier (object does not exist).",
                            "c: Unknown string identifier (wrong object type).",
                            "s: Unknown action identifier (wrong object type).",
                        }));

    // The model stays reachable after Disconnect, which the placeholder comparisons below need.
    AppEngine::ISkinModel& model = skin.GetModel();
    skin.Disconnect();
    // The casts select the interface that the recorder stored, so that the raw addresses can be
    // compared.
    EXPECT_EQ(x.Last(), static_cast<ICaptureParam*>(model.GetParamPlaceholder()));
    // Targets whose link failed receive the placeholder as well, so after an unload nothing is
    // left without an object.
    EXPECT_EQ(knobOnString.Last(), static_cast<ICaptureParam*>(model.GetParamPlaceholder()));
    EXPECT_EQ(meter.Last(), static_cast<IConstCaptureParam*>(model.GetParamPlaceholder()));
    EXPECT_EQ(curve.Last(), static_cast<DataModel::Objects::IConstCaptureCurve*>(model.GetCurvePlaceholder()));
    EXPECT_EQ(surface.Last(), static_cast<DataModel::Objects::IConstCaptureSurface*>(model.GetSurfacePlaceholder()));
    EXPECT_EQ(text.Last(), static_cast<DataModel::Objects::IConstCaptureString*>(model.GetStringPlaceholder()));
    EXPECT_EQ(field.Last(), static_cast<DataModel::Objects::ICaptureString*>(model.GetStringPlaceholder()));
    EXPECT_EQ(button.Last(), model.GetActionPlaceholder());
}

TEST_F(ModelObjectBinders, AParamInfoConnectionGivesTheViewerTheDescriptionAndThePlaceholdersAtUnload)
{
    AppEngine::ISkinModel& model = skin.GetModel();
    // A viewer configuration needs a description from the start, so it begins with the
    // placeholder's until the link runs.
    DataModel::Controls::CParamViewerConfig grid(model.GetParamPlaceholder()->GetInfo());
    DataModel::Controls::CParamViewerConfig ruler(model.GetParamPlaceholder()->GetInfo());
    // The description of a parameter has an id of its own, formed from the parameter's id and
    // ".info".
    handler.ConnectParamInfo(&grid, Attributes({{"x_param_info_id", "p.info"}}), "x_");
    handler.ConnectParamInfo(&ruler, Attributes({{"param_info_id", "s"}}));
    EXPECT_FALSE(Close(Objects));
    // Addresses are compared on purpose: the viewer must refer to the parameter's own description,
    // and an equal copy would not pass.
    EXPECT_EQ(&grid.GetParamInfo(), &Find<IConstCaptureParam>("p")->GetInfo());
    EXPECT_NE(&grid.GetParamInfo(), &model.GetParamPlaceholder()->GetInfo());
    EXPECT_EQ(grid.GetParamInfo().GetMax(), 100.0);
    // The failed link leaves the ruler on the description it was built with.
    EXPECT_EQ(&ruler.GetParamInfo(), &model.GetParamPlaceholder()->GetInfo());
    EXPECT_EQ(Errors(), std::vector<std::string>{"s: Unknown parameter info identifier (wrong object type)."});
    skin.Disconnect();
    // After the unload the viewer must no longer point to the description of p, which belonged to
    // the unloaded model.
    EXPECT_EQ(&grid.GetParamInfo(), &model.GetParamPlaceholder()->GetInfo());
}

// Keywords are matched with their exact case, and an unknown word silently leaves the default; the
// bind still returns true.
TEST_F(ModelObjectBinders, ViewAttributesConfigureTheViewerWithExactWords)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<const char*, const char*>> attributes;
        int32_t positions;
        double zoom;
        double offset;
        bool reverse;
        bool positionsZoom;
        // A negative number means that the position is not checked, as in the row where zoom,
        // offset and reverse would all change it.
        double positionOfTen;
    };
    // Over 1 .. 100, 10 sits at 0.0909 linearly and at 0.5 on a log scale.
    const double linear = 9.0 / 99.0;
    // Columns after the attributes are the position count, zoom, offset, reverse, positions zoom
    // and the place of value 10. A count of -1 is what a configuration reports when none was set.
    const Case cases[] = {
        {"defaults", {}, -1, 1.0, 0.0, false, false, linear},
        {"log scale", {{"x_scale", "log"}}, -1, 1.0, 0.0, false, false, 0.5},
        {"Log is not log", {{"x_scale", "Log"}}, -1, 1.0, 0.0, false, false, linear},
        {"unprefixed ignored", {{"scale", "log"}, {"reverse", "true"}}, -1, 1.0, 0.0, false, false, linear},
        {"set",
         {{"x_positions_count", "5"},
          {"x_zoom", "2.5"},
          {"x_offset", "0.25"},
          {"x_reverse", "true"},
          {"x_enable_positions_zoom", "true"}},
         5,
         2.5,
         0.25,
         true,
         true,
         -1.0},
        {"True is not true",
         {{"x_reverse", "True"}, {"x_enable_positions_zoom", "yes"}},
         -1,
         1.0,
         0.0,
         false,
         false,
         linear},
    };
    // The model closes before the loop because each configuration is built directly on the
    // description of p, without a queued link.
    EXPECT_TRUE(Close(Objects));
    for (const Case& c : cases) {
        Containers::CNamedAttributes attributes;
        for (const auto& [name, value] : c.attributes)
            attributes.SetValue(name, value);
        // A new configuration for each row keeps the settings of one row from leaking into the
        // next.
        DataModel::Controls::CParamViewerConfig config(Find<IConstCaptureParam>("p")->GetInfo());
        EXPECT_TRUE(handler.BindViewAttributes(&config, attributes, "x_")) << c.name;
        EXPECT_EQ(config.GetPositionsCount(), c.positions) << c.name;
        EXPECT_EQ(config.GetZoom(), c.zoom) << c.name;
        EXPECT_EQ(config.GetOffset(), c.offset) << c.name;
        EXPECT_EQ(config.IsReverse(), c.reverse) << c.name;
        EXPECT_EQ(config.IsPositionsZoomEnabled(), c.positionsZoom) << c.name;
        // On the log scale the expected value is log(10/1) / log(100/1) = 0.5, against 9/99 on the
        // linear one. The tolerance absorbs rounding in the logarithms.
        if (c.positionOfTen >= 0.0) {
            EXPECT_NEAR(config.GetPositionFromValue(10.0, true), c.positionOfTen, 1e-9) << c.name;
        }
    }
    // The skin goes before its widgets, as at an unload.
    skin.Clear();
}

TEST_F(ModelObjectBinders, PrefixedFineRatiosSetOnlyTheirAxis)
{
    // Widgets are made over the placeholders and connected once the model closes.
    ICaptureParam& placeholder = *skin.GetModel().GetParamPlaceholder();
    DataModel::Controls::CParamControl x(placeholder);
    DataModel::Controls::CParamControl y(placeholder);
    // Only the x axis has a fine ratio. The y control has to keep its default of 10, which shows
    // that the prefix keeps the two axes of one element apart.
    const auto pad = Attributes({{"id", "pad"}, {"x_param_id", "p"}, {"y_param_id", "q"}, {"x_fine_ratio", "4"}});
    handler.ConnectParam(&x, pad, "x_");
    EXPECT_TRUE(handler.BindControlAttributes(&x, pad, "x_"));
    handler.ConnectParam(&y, pad, "y_");
    EXPECT_TRUE(handler.BindControlAttributes(&y, pad, "y_"));
    EXPECT_TRUE(Close(Objects));
    EXPECT_EQ(&x.GetControlledParam(), Find<ICaptureParam>("p"));
    EXPECT_EQ(&y.GetControlledParam(), Find<ICaptureParam>("q"));
    EXPECT_EQ(x.GetFineRatio(), 4);
    EXPECT_EQ(y.GetFineRatio(), 10);
    // Both edit gestures are the skin's.
    EXPECT_EQ(skin.GetCaptureCount(), 2u);
    // Capturing a single control is enough to make the whole skin report an edit in progress.
    x.Capture();
    EXPECT_TRUE(skin.IsCaptured());
    x.Release();
    EXPECT_FALSE(skin.IsCaptured());
    // Nothing referred to: nothing published.
    EXPECT_EQ(skin.GetModel().GetObjects().Find("pad.x_value"), nullptr);
    EXPECT_EQ(skin.GetModel().GetObjects().Find("pad.x_zoom"), nullptr);
    // The skin goes before its widgets, as at an unload.
    skin.Clear();
}

// Published view properties are real parameters: their range comes from the attributes, their
// start value from the viewer, and writing them changes the viewer.
TEST_F(ModelObjectBinders, TheZoomRangeFollowsThePrefixedMaxZoom)
{
    // Must run before the bind call, because a property that nobody refers to is not published.
    for (const char* id : {"g.x_zoom", "g.y_zoom", "g.x_offset", "g.x_positions_count", "g.orientation"})
        Refer(id);
    DataModel::Controls::CCurveViewer viewer(*skin.GetModel().GetCurvePlaceholder());
    const auto graph =
        Attributes({{"id", "g"}, {"curve_id", "c"}, {"x_max_zoom", "4"}, {"x_zoom", "2"}, {"orientation", "vertical"}});
    handler.ConnectCurve(&viewer, graph);
    EXPECT_TRUE(handler.BindCurveViewerAttributes(&viewer, graph));
    EXPECT_TRUE(Close(Objects));
    EXPECT_EQ(&viewer.GetCurve(), Find<DataModel::Objects::IConstCaptureCurve>("c"));
    auto* xZoom = Find<ICaptureParam>("g.x_zoom");
    auto* yZoom = Find<ICaptureParam>("g.y_zoom");
    ASSERT_NE(xZoom, nullptr);
    ASSERT_NE(yZoom, nullptr);
    // The zoom range starts at 1 and ends at x_max_zoom, here 4. The y axis has no such attribute
    // and gets the default maximum of 10.
    EXPECT_EQ(xZoom->GetInfo().GetMin(), 1.0);
    EXPECT_EQ(xZoom->GetInfo().GetMax(), 4.0);
    EXPECT_EQ(yZoom->GetInfo().GetMax(), 10.0);
    EXPECT_STREQ(xZoom->GetInfo().GetName(), "g.x_zoom");
    EXPECT_EQ(xZoom->GetValue(), 2.0);
    // Writing the x zoom must leave the y axis at its own zoom of 1.
    xZoom->SetValue(3.0);
    EXPECT_EQ(viewer.GetXConfig().GetZoom(), 3.0);
    EXPECT_EQ(viewer.GetYConfig().GetZoom(), 1.0);

    auto* count = Find<ICaptureParam>("g.x_positions_count");
    ASSERT_NE(count, nullptr);
    // The upper limit is the largest 32-bit signed integer, since the configuration stores the
    // count as an int32_t.
    EXPECT_EQ(count->GetInfo().GetMax(), 2147483647.0);
    // A script's NaN writes 0, which the configuration takes as its smallest count.
    count->SetValue(std::nan(""));
    EXPECT_EQ(viewer.GetXConfig().GetPositionsCount(), 1);
    count->SetValue(7.0);
    EXPECT_EQ(viewer.GetXConfig().GetPositionsCount(), 7);

    EXPECT_TRUE(viewer.IsVertical());
    auto* orientation = Find<ICaptureParam>("g.orientation");
    ASSERT_NE(orientation, nullptr);
    // Orientation is published as a boolean parameter in which 1 stands for vertical, so writing 0
    // turns the viewer horizontal.
    EXPECT_EQ(orientation->GetValue(), 1.0);
    EXPECT_EQ(orientation->GetInfo().GetType(), DataModel::Objects::ParamTypeBoolean);
    orientation->SetValue(0.0);
    EXPECT_FALSE(viewer.IsVertical());
    // The skin goes before its widgets, as at an unload.
    skin.Clear();
}

TEST_F(ModelObjectBinders, ThePublishedControlValueMovesTheControlAndSharesItsGestures)
{
    // Without this the bind publishes no "knob.value" and the lookup after Close would give null.
    Refer("knob.value");
    DataModel::Controls::CParamControl control(*skin.GetModel().GetParamPlaceholder());
    const auto knob = Attributes({{"id", "knob"}, {"param_id", "q"}});
    handler.ConnectParam(&control, knob);
    EXPECT_TRUE(handler.BindControlAttributes(&control, knob));
    EXPECT_TRUE(Close(Objects));
    auto* value = Find<ICaptureParam>("knob.value");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetInfo().GetMax(), 1.0);
    ZMTest::CCountingNotify counter;
    value->GetValueChangedEventProvider().AddNotify(&counter);
    // The write passes through the control to the connected parameter. As q runs from 0 to 1,
    // position 0.75 and value 0.75 are the same number.
    value->SetValue(0.75);
    EXPECT_DOUBLE_EQ(control.GetPosition(), 0.75);
    EXPECT_DOUBLE_EQ(Find<ICaptureParam>("q")->GetValue(), 0.75);
    // Only a lower bound is checked, so the number of notifications for one write is left open.
    EXPECT_GE(counter.count, 1);
    const int afterWrite = counter.count;
    // This is the opposite direction: moving the control itself must notify those who listen to
    // the published value.
    control.SetPosition(0.25);
    EXPECT_GT(counter.count, afterWrite);
    EXPECT_DOUBLE_EQ(value->GetValue(), 0.25);

    ZMTest::CCountingNotify onCapture;
    value->GetCaptureEventProvider().AddNotify(&onCapture);
    // A gesture started on the published value is a gesture of the control, so both report it, and
    // the listeners hear of it exactly once.
    value->Capture();
    EXPECT_TRUE(control.IsCaptured());
    EXPECT_TRUE(value->IsCaptured());
    EXPECT_EQ(onCapture.count, 1);
    value->Release();
    EXPECT_FALSE(control.IsCaptured());
    // Both counters are locals registered by address, so they are taken off the providers before
    // the skin is cleared and before they go out of scope.
    value->GetCaptureEventProvider().RemoveNotify(&onCapture);
    value->GetValueChangedEventProvider().RemoveNotify(&counter);
    // The skin goes before its widgets, as at an unload.
    skin.Clear();
}

TEST_F(ModelObjectBinders, AMeterPublishesItsPositionReadOnly)
{
    Refer("meter.value");
    DataModel::Controls::CParamViewer viewer(*skin.GetModel().GetParamPlaceholder());
    const auto meter = Attributes({{"id", "meter"}, {"param_id", "q"}});
    handler.ConnectConstParam(&viewer, meter);
    EXPECT_TRUE(handler.BindMeterAttributes(&viewer, meter));
    EXPECT_TRUE(Close(Objects));
    auto* value = Find<IConstCaptureParam>("meter.value");
    ASSERT_NE(value, nullptr);
    // The same id offers the reading interface but not the writing one, which is what makes the
    // meter read-only to the model.
    EXPECT_EQ(Find<ICaptureParam>("meter.value"), nullptr);
    // The meter follows q without a write of its own: 0.5 in the range 0 to 1 is position 0.5.
    Find<ICaptureParam>("q")->SetValue(0.5);
    EXPECT_DOUBLE_EQ(value->GetValue(), 0.5);
    // The skin goes before its widgets, as at an unload.
    skin.Clear();
}

TEST_F(ModelObjectBinders, TextAttributesGiveTheFitModeAndTheFormat)
{
    struct Case
    {
        std::vector<std::pair<const char*, const char*>> attributes;
        int32_t fit;
        int32_t flags;
        // Alignments are numbers: 0 for left or top, 2 for right or bottom, and 1 when the
        // attribute is absent or its word is not recognised.
        int32_t horizontal;
        int32_t vertical;
    };
    const int32_t single = Graphics::CTextFormat::SingleLine;
    const int32_t wordBreak = Graphics::CTextFormat::WordBreak;
    // The two flags are independent: "multiline" removes SingleLine and "word_break" adds
    // WordBreak, so the last row has both. In the row with "Truncate", "TRUE" and "Left" those
    // words fall back to the defaults while the valid "top" still applies.
    const Case cases[] = {
        {{}, Graphics::CTextDrawer::FitNone, single, 1, 1},
        {{{"fit_text", "ellipsis"}, {"text_h_align", "left"}, {"text_v_align", "bottom"}},
         Graphics::CTextDrawer::FitEllipsis,
         single,
         0,
         2},
        {{{"fit_text", "abbreviate"}, {"multiline", "true"}, {"word_break", "true"}, {"text_h_align", "right"}},
         Graphics::CTextDrawer::FitAbbreviate,
         wordBreak,
         2,
         1},
        {{{"fit_text", "Truncate"}, {"multiline", "TRUE"}, {"text_h_align", "Left"}, {"text_v_align", "top"}},
         Graphics::CTextDrawer::FitNone,
         single,
         1,
         0},
        {{{"fit_text", "truncate"}, {"word_break", "true"}},
         Graphics::CTextDrawer::FitTruncate,
         single | wordBreak,
         1,
         1},
    };
    for (const Case& c : cases) {
        Containers::CNamedAttributes attributes;
        for (const auto& [name, value] : c.attributes)
            attributes.SetValue(name, value);
        // The drawer is built over the label, so the label is declared first and destroyed last.
        Core::TValue<const char*, Core::CEventProvider> label("label");
        Graphics::CTextDrawer drawer(label);
        EXPECT_TRUE(handler.BindTextAttributes(&drawer, attributes));
        EXPECT_EQ(drawer.GetFitMode(), c.fit);
        EXPECT_EQ(drawer.GetTextFormat().flags, c.flags);
        EXPECT_EQ(drawer.GetTextFormat().horizontalAlignment, c.horizontal);
        EXPECT_EQ(drawer.GetTextFormat().verticalAlignment, c.vertical);
        EXPECT_TRUE(drawer.IsTransparent());
        // No row names a colour, so the drawer takes the one currently in force in the handler.
        EXPECT_EQ(drawer.GetTextColor(), handler.GetCurrentTextColor());
    }
}

TEST_F(ModelObjectBinders, A3DObjectKeepsPublishingAfterARefusedRegistration)
{
    // The extra parameter occupies the id "o.opacity" in advance, so the binder cannot register
    // its own under that name.
    EXPECT_TRUE(Close(Objects + std::string("<PARAM id='o.opacity'/>")));
    Refer("o.opacity");
    Refer("o.visible");
    C3DStub object;
    // The false result reports the refused registration only. The attributes are still applied to
    // the object, and "o.visible", which comes under a free id, is still published.
    EXPECT_FALSE(handler.Bind3DObjectAttributes(
        &object, Attributes({{"id", "o"}, {"opacity", "0.5"}, {"visible", "False"}, {"y_position", "2"}})));
    EXPECT_EQ(object.opacity, 0.5f);
    // "False" with a capital is not recognised, so the object gets the default and becomes
    // visible.
    EXPECT_TRUE(object.visible);
    // The missing x coordinate is written as 0, replacing the stub's -1.
    EXPECT_EQ(object.position[0], 0.0f);
    EXPECT_EQ(object.position[1], 2.0f);
    auto* visible = Find<ICaptureParam>("o.visible");
    ASSERT_NE(visible, nullptr);
    EXPECT_EQ(visible->GetValue(), 1.0);
    visible->SetValue(0.0);
    EXPECT_FALSE(object.visible);
    // The skin goes before its widgets, as at an unload.
    skin.Clear();
}

TEST_F(ModelObjectBinders, AnEditBoxWithOnlyABackgroundColourUsesItWhileEditingToo)
{
    struct Case
    {
        std::vector<std::pair<const char*, const char*>> attributes;
        Graphics::CColor background;
        Graphics::CColor editing;
        bool edges;
        bool changeOnType;
    };
    // An untouched box supplies the default colours, so the table does not repeat their values.
    const GUI::Widgets::CTextEditBox plain;
    const Graphics::CColor dark(0x10, 0x20, 0x30);
    const Graphics::CColor light(0x40, 0x50, 0x60);
    // A background colour alone is used in both states, an editing colour alone leaves the normal
    // background as it was, and when both are given each keeps its own. "no" and "True" are not
    // recognised words, so edges stay on and change on type stays off.
    const Case cases[] = {
        {{}, plain.GetBackgroundColor(), plain.GetTextBackgroundColor(), true, false},
        {{{"background_color", "#102030"}}, dark, dark, true, false},
        {{{"background_color", "#102030"}, {"background_edit_color", "#405060"}}, dark, light, true, false},
        {{{"background_edit_color", "#405060"}, {"show_edges", "false"}, {"change_on_type", "true"}},
         plain.GetBackgroundColor(),
         light,
         false,
         true},
        {{{"show_edges", "no"}, {"change_on_type", "True"}},
         plain.GetBackgroundColor(),
         plain.GetTextBackgroundColor(),
         true,
         false},
    };
    for (const Case& c : cases) {
        Containers::CNamedAttributes attributes;
        for (const auto& [name, value] : c.attributes)
            attributes.SetValue(name, value);
        // Without a native handle, the skin takes it over as one of its native widgets.
        auto& box = *new GUI::Widgets::CTextEditBox();
        const std::size_t contexts = handler.GetParentContextDepth();
        EXPECT_TRUE(handler.BindEditBoxAttributes(&box, attributes));
        EXPECT_EQ(box.GetBackgroundColor(), c.background);
        EXPECT_EQ(box.GetTextBackgroundColor(), c.editing);
        EXPECT_EQ(box.HasClientEdge(), c.edges);
        EXPECT_EQ(box.GetFlag(), c.changeOnType);
        EXPECT_EQ(box.GetTextColor(), handler.GetCurrentTextColor());
        // Binding opens the box as the parent for nested elements, so it must be paired with
        // CloseElement, which restores the earlier depth.
        EXPECT_EQ(handler.GetParentContextDepth(), contexts + 1);
        EXPECT_EQ(handler.GetParentContext().widget, &box);
        EXPECT_TRUE(handler.CloseElement());
        EXPECT_EQ(handler.GetParentContextDepth(), contexts);
    }
    // Closing an element ends its context but not the widget: the five boxes made from the five
    // rows all remain roots of the skin.
    EXPECT_EQ(skin.GetWidgetRootCount(), std::size(cases));
}

TEST_F(ModelObjectBinders, NumbersThatAreNotFiniteReadAsTheirDefaults)
{
    Refer("g.x_zoom");
    Refer("h.x_zoom");
    C3DStub object;
    // The text "1e300" is a finite double but too large for a float, so it is limited to the
    // largest float instead of becoming infinite. "nan" and "-inf" give the defaults 1 and 0.
    EXPECT_TRUE(handler.Bind3DObjectAttributes(
        &object, Attributes({{"opacity", "nan"}, {"x_position", "-inf"}, {"y_position", "1e300"}})));
    EXPECT_EQ(object.opacity, 1.0f);
    EXPECT_EQ(object.position[0], 0.0f);
    EXPECT_EQ(object.position[1], std::numeric_limits<float>::max());

    DataModel::Controls::CParamViewerConfig shown(skin.GetModel().GetParamPlaceholder()->GetInfo());
    // The bad maximum zoom falls back to 10, as if the attribute were absent, while zoom and
    // offset return to 1 and 0.
    EXPECT_TRUE(handler.BindViewAttributes(
        &shown, Attributes({{"id", "g"}, {"x_zoom", "inf"}, {"x_offset", "nan"}, {"x_max_zoom", "nan"}}), "x_"));
    EXPECT_EQ(shown.GetZoom(), 1.0);
    EXPECT_EQ(shown.GetOffset(), 0.0);
    DataModel::Controls::CParamViewerConfig low(skin.GetModel().GetParamPlaceholder()->GetInfo());
    // A maximum of 0.5 would lie below the minimum zoom of 1, so it is raised to 1 and the range
    // stays valid, if reduced to a single value.
    EXPECT_TRUE(handler.BindViewAttributes(&low, Attributes({{"id", "h"}, {"x_max_zoom", "0.5"}}), "x_"));
    // Nothing was parsed in this test, so the lookup also shows that properties are published by
    // the bind call itself and do not wait for the model to close.
    ASSERT_NE(Find<ICaptureParam>("g.x_zoom"), nullptr);
    EXPECT_EQ(Find<ICaptureParam>("g.x_zoom")->GetInfo().GetMax(), 10.0);
    ASSERT_NE(Find<ICaptureParam>("h.x_zoom"), nullptr);
    EXPECT_EQ(Find<ICaptureParam>("h.x_zoom")->GetInfo().GetMax(), 1.0);
    // The configurations are locals of the test while the skin belongs to the fixture, so the skin
    // lets go of them here, while they still exist.
    skin.Clear();
}

// ---- images ----

// A red PNG, RGBA with every other pixel transparent or opaque RGB, 4 x 2 unless sized.
void WriteImage(const std::filesystem::path& path, bool alpha, int32_t width = 4, int32_t height = 2)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height asks GDI for a top-down bitmap, so the first pixel in memory is the top
    // left one.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    // With 32 bits a pixel, rows need no padding, which lets the loop below treat the image as one
    // run of width * height values.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    auto* pixels = static_cast<uint32_t*>(bits);
    // The values are laid out as 0xAARRGGBB. Index 0 gives 0xFFFF0000, opaque red, and index 1
    // gives 0x00FF0000, red with zero alpha.
    for (int32_t i = 0; i < width * height; ++i)
        pixels[i] = (i % 2 == 0 ? 0xFF000000u : 0x00000000u) | 0x00FF0000u;
    ASSERT_TRUE(GdiSaveBitmapAsPng(bitmap, path.string().c_str(), alpha ? TRUE : FALSE));
    DeleteObject(bitmap);
}

TEST_F(ModelObjectBinders, ImageMasksComeFromTheirFilesOrFromTheAlphaChannel)
{
    // Keeping the path in the fixture's member is what makes TearDown delete the files.
    folder = ZMTest::MakePrivateFolder("binders-images");
    WriteImage(folder / "knob.png", true);
    WriteImage(folder / "knob_hover.png", true);
    // The mouse mask belongs to knob.png through its name alone, with "_mouse_mask" inserted
    // before the extension; flat.png gets no such companion.
    WriteImage(folder / "knob_mouse_mask.png", false);
    WriteImage(folder / "flat.png", false);
    const std::string knob = (folder / "knob.png").string();
    const std::string flat = (folder / "flat.png").string();

    // The mouse mask file wins over the alpha channel unless ignored.
    auto withFile = handler.LoadImageAttribute(Attributes({{"image", knob.c_str()}}), "image");
    ASSERT_TRUE(withFile.image);
    EXPECT_TRUE(withFile.hasAlpha);
    ASSERT_TRUE(withFile.mouseMask);
    // The cache knows files by their normalised paths.
    auto cached = [](const std::filesystem::path& path) {
        return std::string(AppEngine::NormalizeFilePath(path.string().c_str()).c_str());
    };
    std::unique_ptr<Graphics::ISharedBitmap> fileMask(
        resources.GetGraphics().GetMask(cached(folder / "knob_mouse_mask.png").c_str()));
    // Equal native handles mean that both are the same cached bitmap, so the mask really came from
    // the mask file.
    EXPECT_EQ(withFile.mouseMask->GetNativeHandle(), fileMask->GetNativeHandle());

    // The mask file is still in the folder; the attribute alone makes the handler derive the mask
    // from the alpha channel.
    auto fromAlpha =
        handler.LoadImageAttribute(Attributes({{"image", knob.c_str()}, {"ignore_mask_files", "true"}}), "image");
    ASSERT_TRUE(fromAlpha.mouseMask);
    std::unique_ptr<Graphics::ISharedBitmap> alphaMask(resources.GetGraphics().GetAlphaMask(cached(knob).c_str()));
    EXPECT_EQ(fromAlpha.mouseMask->GetNativeHandle(), alphaMask->GetNativeHandle());

    // The state's own file, found by inserting the suffix before the extension.
    auto hover = handler.LoadImageWithMasks(Attributes({{"image", knob.c_str()}}), {"image", "_hover"});
    ASSERT_TRUE(hover.image);
    // Both files have the same pixels, so only the handles can show that the hover file was loaded
    // and not the base image again.
    EXPECT_NE(hover.image->GetNativeHandle(), withFile.image->GetNativeHandle());

    auto opaque = handler.LoadImageAttribute(Attributes({{"image", flat.c_str()}}), "image");
    ASSERT_TRUE(opaque.image);
    EXPECT_FALSE(opaque.hasAlpha);
    // With neither a mask file nor an alpha channel there is nothing to build a mask from, and it
    // stays empty.
    EXPECT_FALSE(opaque.mouseMask);

    // A file that does not exist gives an empty result and no exception; an absent attribute ends
    // the same way.
    auto missing = handler.LoadImageAttribute(Attributes({{"image", (folder / "none.png").string().c_str()}}), "image");
    EXPECT_FALSE(missing.image);
    EXPECT_FALSE(missing.mouseMask);
    auto absent = handler.LoadImageAttribute(Attributes({}), "image");
    EXPECT_FALSE(absent.image);
}

TEST_F(ModelObjectBinders, StateImagesFillTheirStatesAndTheWidgetTakesTheLargestSize)
{
    folder = ZMTest::MakePrivateFolder("binders-states");
    WriteImage(folder / "button.png", true);
    // The three files differ in size and in alpha, so each check below can tell which file a state
    // received.
    WriteImage(folder / "button_hover.png", false, 6, 3);
    WriteImage(folder / "button_pushed.png", true, 5, 1);
    const std::string button = (folder / "button.png").string();
    using namespace DataModel::GUIWidgets::PushableWidget;
    Core::TValue<EStateValue, Core::CEventProvider> state(StateNormal);
    DataModel::GUIWidgets::CPushableImageWidgetGraphics widget(state);
    EXPECT_TRUE(handler.LoadStateImages(&widget, Attributes({{"image", button.c_str()}})));
    const Graphics::CDynamicImageCatalog& images = widget.GetImages().GetCatalog();
    // The states are used as indexes into the catalog, so the lookups below need at least five
    // entries.
    ASSERT_GE(images.GetCount(), 5);
    ASSERT_NE(images.GetElement(StateNormal), nullptr);
    EXPECT_TRUE(images.UsesAlpha(StateNormal));
    // No file of their own for disabled and focus: the lookup falls back to the normal image.
    for (int32_t fallback : {StateDisabled, StateFocus}) {
        ASSERT_NE(images.GetElement(fallback), nullptr);
        // Equal handles show that the fallback shares the normal image and does not load another.
        EXPECT_EQ(images.GetImage(fallback).GetNativeHandle(), images.GetImage(StateNormal).GetNativeHandle());
    }
    EXPECT_EQ(images.GetImageSize(StateHover), C2DSize(6, 3));
    EXPECT_FALSE(images.UsesAlpha(StateHover));
    EXPECT_EQ(images.GetImageSize(StatePushed), C2DSize(5, 1));
    // Among 4 x 2, 6 x 3 and 5 x 1 the hover image is the largest both ways, so the widget has
    // room for whichever state is shown.
    EXPECT_EQ(widget.GetSize(), C2DSize(6, 3));

    // Without the base file no state gets an image.
    Core::TValue<EStateValue, Core::CEventProvider> otherState(StateNormal);
    DataModel::GUIWidgets::CPushableImageWidgetGraphics empty(otherState);
    // A missing base image does not count as a failure: the call returns true and the widget
    // simply has a size of 0 x 0.
    EXPECT_TRUE(handler.LoadStateImages(&empty, Attributes({{"image", (folder / "none.png").string().c_str()}})));
    for (int32_t i = 0; i < empty.GetImages().GetCatalog().GetCount(); ++i)
        EXPECT_EQ(empty.GetImages().GetCatalog().GetElement(i), nullptr);
    EXPECT_EQ(empty.GetSize(), C2DSize(0, 0));
}

} // namespace
