// The published "<id>.<word>" bindings of the skin's own objects, checked row by row against their tables:
// every description (name, range, default, kind, value texts), whether the skin may write it, how it
// notifies, captures and falls back once the model lets go of it, and that hostile numbers written into
// it leave its owner in order.

#include "SkinUIFixture.h"

#include "Support/CountingNotify.h"

#include "Common/Pellit/DataModel/Objects/CaptureParam.h"
#include "Common/Pellit/DataModel/Objects/CaptureString.h"
#include "Common/Pellit/DataModel/Objects/ParamValueToText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Pellit::DataModel::Objects::ICaptureParam;
using Pellit::DataModel::Objects::ICaptureString;
using Pellit::DataModel::Objects::IConstCaptureParam;
using Pellit::DataModel::Objects::IConstCaptureString;
using Pellit::DataModel::Objects::IConstParamInfo;

// The largest 32-bit signed integer. A double holds it exactly, so the ranges can be compared with
// plain equality.
constexpr double kInt = 2147483647.0;
// A default that the build decides (a size or position the layout gives, a position of a control not yet
// connected, a rotation read back through radians): not compared.
constexpr double kUnchecked = std::numeric_limits<double>::quiet_NaN();

// How a binding tells its observers of a write: by itself on every write, or only through its owner's
// events (so a write of the value it holds tells nobody).
enum class ENotify
{
    // Two writes of the value already held are expected to give two notifications.
    OnEveryWrite,
    // The same two writes are expected to give none, since the owner sees no change.
    ThroughOwner,
    // The skin gets no writable interface, so the notification and capture checks are skipped for
    // such a row.
    ReadOnly,
};

// One expected binding. Rows are written as brace lists in the order of these fields, so a new
// field belongs at the end with a default, or the tables below would shift their values.
struct CRow
{
    const char* id;
    // Null: the published id itself.
    const char* name;
    double min;
    double max;
    // Compared with the description's default unless it is kUnchecked. It is not used after the
    // disconnect, where each binding is held against its own description.
    double defaultValue;
    int32_t kind;
    ENotify notify;
    // Values and the texts their description shows for them.
    std::vector<std::pair<double, const char*>> texts;
    // Registered read-only though the binding itself can be written.
    bool listedReadOnly = false;
};

// One expected string binding. Unlike a parameter row it has no separate name, because the
// description's name must equal the id.
struct CTextRow
{
    const char* id;
    // Null: no default text.
    const char* defaultText;
    bool writable;
};

std::string Shown(const IConstParamInfo& info, double value)
{
    char* text = nullptr;
    info.GetValueToText()->ValueToText(value, &text);
    const std::string shown = text != nullptr ? text : "";
    // The formatter hands over an array that the caller frees, so the text is copied first. If it
    // sets nothing, the pointer stays null, the result is empty and the delete does nothing.
    delete[] text;
    return shown;
}

// Holds the steps the tables run through. The order matters: OpenWanted first, then the row
// checks, which need the defaults and live owners, then the hostile writes, which leave changed
// values behind, and last the disconnect, after which the bindings no longer follow their owners.
class BindingTablesTest : public SkinUITest::SkinUIFixture
{
protected:
    // Opens the skin with every id it could publish wanted.
    bool OpenWanted(const std::string& text)
    {
        User::Testing::ResetDialogs();
        // Lets a failed load be explained, since the tests put ReportText into the message of
        // their assertion.
        widget->SetShowReport(true);
        // Has to come before Open, because the binders consult the required set while the skin is
        // being parsed.
        Model().GetRequiredSet().Expose("*");
        return Open(text);
    }

    static std::string ReportText()
    {
        std::string text;
        for (const std::string& line : LastReport().lines)
            text += line + "\n";
        return text;
    }

    // Answers for read-only and writable bindings alike, as a writable parameter also offers the
    // read-only interface. Param, used beside it, gives only the ones the skin may write.
    IConstCaptureParam* Readable(const char* id)
    {
        Pellit::Runtime::IDynamicObject* object = Find(id);
        return object != nullptr ? Pellit::Runtime::GetDynamicInterface<IConstCaptureParam>(object) : nullptr;
    }

    // Every row's description, the skin's access to it and the channel of its notifications.
    void ExpectRows(const std::vector<CRow>& rows)
    {
        for (const CRow& row : rows) {
            SCOPED_TRACE(row.id);
            IConstCaptureParam* binding = Readable(row.id);
            // A fatal failure leaves only this helper: the rows after the missing one go
            // unchecked, while the calling test carries on with its next step.
            ASSERT_NE(binding, nullptr) << "not published";
            const IConstParamInfo& info = binding->GetInfo();
            EXPECT_STREQ(info.GetName(), row.name != nullptr ? row.name : row.id);
            EXPECT_EQ(info.GetMin(), row.min);
            EXPECT_EQ(info.GetMax(), row.max);
            // NaN marks a default not to compare. It is unequal even to itself, so it has to be
            // recognised with isnan and not with ==.
            if (!std::isnan(row.defaultValue)) {
                EXPECT_DOUBLE_EQ(info.GetDefault(), row.defaultValue);
            }
            EXPECT_EQ(info.GetType(), row.kind);
            // No unit may be given either as null or as an empty text.
            EXPECT_TRUE(info.GetUnit() == nullptr || *info.GetUnit() == '\0');
            for (const auto& [value, text] : row.texts)
                EXPECT_EQ(Shown(info, value), text) << value;
            ICaptureParam* writable = Param(row.id);
            const bool skinWrites = row.notify != ENotify::ReadOnly && !row.listedReadOnly;
            // Checks both directions: a read-only row must not offer the writable interface and
            // any other row must. For example b.pushed notifies through its owner but is listed
            // read-only, so Param has to give null for it.
            EXPECT_EQ(writable != nullptr, skinWrites);
            if (writable == nullptr)
                continue;
            // Written twice with the value it holds (once written, since an owner may round what it takes).
            ZMTest::CCountingNotify heard;
            writable->GetValueChangedEventProvider().AddNotify(&heard);
            // This first write may change the value if the owner rounds it, and may then notify,
            // so its notifications are dropped before counting starts.
            writable->SetValue(writable->GetValue());
            heard.Take();
            const double held = writable->GetValue();
            writable->SetValue(held);
            writable->SetValue(held);
            // Without the earlier settling write, a rounding owner could report a change here and
            // a ThroughOwner row would count more than 0.
            EXPECT_EQ(heard.Take(), row.notify == ENotify::OnEveryWrite ? 2 : 0);
            // The observer is local to this pass of the loop and must be taken off before it goes
            // out of scope, or the binding would keep a pointer to a dead object. The same holds
            // for the two below.
            writable->GetValueChangedEventProvider().RemoveNotify(&heard);
            // A gesture of the skin is the binding's own (or its owner's, which the binding follows).
            ZMTest::CCountingNotify captured;
            ZMTest::CCountingNotify released;
            writable->GetCaptureEventProvider().AddNotify(&captured);
            writable->GetReleaseEventProvider().AddNotify(&released);
            // One capture and one release must each be heard exactly once, which also catches a
            // binding that forwards its owner's event on top of its own.
            writable->Capture();
            EXPECT_TRUE(writable->IsCaptured());
            writable->Release();
            EXPECT_FALSE(writable->IsCaptured());
            EXPECT_EQ(captured.Take(), 1);
            EXPECT_EQ(released.Take(), 1);
            writable->GetCaptureEventProvider().RemoveNotify(&captured);
            writable->GetReleaseEventProvider().RemoveNotify(&released);
        }
    }

    void ExpectTextRows(const std::vector<CTextRow>& rows)
    {
        for (const CTextRow& row : rows) {
            SCOPED_TRACE(row.id);
            Pellit::Runtime::IDynamicObject* object = Find(row.id);
            // As in ExpectRows, a missing binding ends the helper at this row.
            ASSERT_NE(object, nullptr) << "not published";
            auto* text = Pellit::Runtime::GetDynamicInterface<IConstCaptureString>(object);
            ASSERT_NE(text, nullptr);
            EXPECT_STREQ(text->GetInfo().GetName(), row.id);
            const char* defaultText = text->GetInfo().GetDefault();
            // A null default and an empty one count as equal on both sides, so a row with nullptr
            // also passes for a binding that describes an empty text.
            EXPECT_STREQ(defaultText != nullptr ? defaultText : "", row.defaultText != nullptr ? row.defaultText : "");
            // Asks the same object for its writable interface, so a read-only string that offers
            // one fails just like a writable string that lacks it.
            EXPECT_EQ(Pellit::Runtime::GetDynamicInterface<ICaptureString>(object) != nullptr, row.writable);
        }
    }

    // NaN, the infinities and numbers far beyond any owner's range, written into every writable row: the
    // owners take what they can and every binding still reads a finite value.
    void ExpectHostileWritesHarmless(const std::vector<CRow>& rows)
    {
        const double hostile[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(), 1e300, -1e300};
        for (const CRow& row : rows) {
            // Read-only rows are passed over here but still read in the second loop.
            ICaptureParam* writable = Param(row.id);
            if (writable == nullptr)
                continue;
            for (double value : hostile) {
                writable->SetValue(value);
                // Pumping after each write lets the work it set off, such as a new layout, run
                // with that very number before the next one replaces it.
                User::Testing::PumpUntilIdle();
            }
        }
        // Runs only after the last write to the last row, because a number written into one
        // binding can change what another one reads, as a cell's width and height do through their
        // shared cell.
        for (const CRow& row : rows) {
            IConstCaptureParam* binding = Readable(row.id);
            ASSERT_NE(binding, nullptr) << row.id;
            EXPECT_TRUE(std::isfinite(binding->GetValue())) << row.id;
        }
    }

    // Once the model lets go of its bindings, each reads its description's default.
    void ExpectDefaultsAfterDisconnect(const std::vector<CRow>& rows)
    {
        // DisconnectAll is called on the concrete model, so the fixture's model is cast to it and
        // the cast is checked.
        auto* model = dynamic_cast<Pellit::AppEngine::CSkinModel*>(&Model());
        ASSERT_NE(model, nullptr);
        // The bindings stay in the model and can still be looked up by id; only the link to their
        // owners is gone.
        model->DisconnectAll();
        for (const CRow& row : rows) {
            IConstCaptureParam* binding = Readable(row.id);
            ASSERT_NE(binding, nullptr) << row.id;
            // The comparison uses the binding's own description and not the table, so rows whose
            // default is kUnchecked are covered too.
            EXPECT_DOUBLE_EQ(binding->GetValue(), binding->GetInfo().GetDefault()) << row.id;
        }
    }

    // A left-button drag as the user makes it, between two points of the skin widget.
    void DragOver(int x, int y, int toX, int toY)
    {
        RECT r;
        GetWindowRect(widget->GetHandle(), &r);
        // The points are offsets from the widget's upper left corner on the screen. The pointer
        // moves there before the press, so that the press lands on the element under the start
        // point.
        User::Testing::MouseMove(r.left + x, r.top + y);
        User::Testing::PumpUntilIdle();
        User::Testing::MouseDown(User::Testing::Button::Left);
        User::Testing::PumpUntilIdle();
        // Each step is pumped before the next, so the view sees the press, the move and the
        // release one after another.
        User::Testing::MouseMove(r.left + toX, r.top + toY);
        User::Testing::PumpUntilIdle();
        User::Testing::MouseUp(User::Testing::Button::Left);
        User::Testing::PumpUntilIdle();
    }

    // A film strip of one grey frame.
    void WriteImage(const char* name, int width, int height)
    {
        // All three colour bytes are equal, so the grey does not depend on their order, and the
        // top byte makes it opaque.
        std::vector<uint32_t> pixels(static_cast<size_t>(width * height), 0xFF808080u);
        HBITMAP bitmap = CreateBitmap(width, height, 1, 32, pixels.data());
        ASSERT_NE(bitmap, nullptr);
        EXPECT_TRUE(GdiSaveBitmapAsPng(bitmap, (folder / name).string().c_str(), FALSE));
        DeleteObject(bitmap);
    }
};

// Booleans without value texts of their own show the "%.2f" of a description made as a real one.
const std::vector<std::pair<double, const char*>> kImplicitBoolean = {{0.0, "0.00"}, {1.0, "1.00"}};

TEST_F(BindingTablesTest, WindowWidgetSubSkinSkinViewAndObjectBindingsAreAsTabled)
{
    // Most defaults in the table come from these attributes: "50%" becomes 0.5 for window.opacity,
    // and visible="false" becomes 0 for obj.visible. The inner skins are escaped because they
    // stand inside an attribute.
    ASSERT_TRUE(OpenWanted(R"(<SKIN width="200" height="120" window.opacity="50%">
        <WINDOW id="win" title="Tools" h_position="30" v_position="40" opacity="0.75" width="60" height="40"/>
        <TEXT id="box" text="x" width="20" height="20" opacity="0.5"/>
        <PSML_WIDGET id="sub" innerPSML="&lt;SKIN width=&quot;10&quot; height=&quot;10&quot;/&gt;"/>
        <PSML_WIDGET id="kept" persistent="true" innerPSML="&lt;SKIN width=&quot;10&quot; height=&quot;10&quot;/&gt;"/>
        <VIEW_3D id="v" width="60" height="40" x_ratio="0.5" transform.tz="-3">
            <GRID_3D id="obj" opacity="0.25" visible="false"/>
        </VIEW_3D>
        </SKIN>)"))
        << ReportText();
    // A window and its content are separate owners: win.opacity takes the 0.75 of the element,
    // while win.content.opacity stays at 1. Ids with a null name are described by the id itself,
    // the others by a readable name.
    const std::vector<CRow> rows = {
        {"win.focus", nullptr, 0, 1, 0, 0, ENotify::ThroughOwner, kImplicitBoolean},
        {"win.opacity", nullptr, 0, 1, 0.75, 2, ENotify::ThroughOwner, {{0.5, "0.50"}}},
        {"win.visible", nullptr, 0, 1, kUnchecked, 0, ENotify::ThroughOwner, kImplicitBoolean},
        {"win.modal", nullptr, 0, 1, 0, 0, ENotify::OnEveryWrite, kImplicitBoolean},
        {"win.h_position", "H Position", 0, kInt, 30, 1, ENotify::OnEveryWrite, {{30.0, "30"}}},
        {"win.v_position", "V Position", 0, kInt, 40, 1, ENotify::OnEveryWrite, {{40.0, "40"}}},
        {"win.content.mouse_over", nullptr, 0, 1, 0, 0, ENotify::ReadOnly, kImplicitBoolean},
        {"win.content.focus", nullptr, 0, 1, 0, 0, ENotify::ThroughOwner, kImplicitBoolean},
        {"win.content.opacity", nullptr, 0, 1, 1, 2, ENotify::ThroughOwner, {}},
        {"box.mouse_over", nullptr, 0, 1, 0, 0, ENotify::ReadOnly, kImplicitBoolean},
        {"box.focus", nullptr, 0, 1, 0, 0, ENotify::ThroughOwner, kImplicitBoolean},
        {"box.opacity", nullptr, 0, 1, 0.5, 2, ENotify::ThroughOwner, {{0.5, "0.50"}}},
        {"sub.loaded", "Loaded", 0, 1, 0, 0, ENotify::ReadOnly, {{0.0, "Not loaded"}, {1.0, "Loaded"}}},
        {"window.opacity", "Window Opacity", 0, 1, 0.5, 2, ENotify::OnEveryWrite, {{0.5, "0.50"}}},
        {"window.loaded", "Window Loaded", 0, 1, 0, 0, ENotify::ReadOnly, {{0.0, "Not loaded"}, {1.0, "Loaded"}}},
        {"v.x_ratio", nullptr, 0, 1, 0.5, 2, ENotify::OnEveryWrite, {{0.5, "0.50"}}},
        {"v.y_ratio", nullptr, 0, 1, 1, 2, ENotify::OnEveryWrite, {}},
        {"v.z_ratio", nullptr, 0, 1, 1, 2, ENotify::OnEveryWrite, {}},
        {"v.transform.rx", nullptr, -180, 180, 0, 2, ENotify::ThroughOwner, {{45.5, "45.50"}}},
        {"v.transform.ry", nullptr, -180, 180, 0, 2, ENotify::ThroughOwner, {}},
        {"v.transform.rz", nullptr, -180, 180, 0, 2, ENotify::ThroughOwner, {}},
        {"v.transform.tx", nullptr, -10, 10, 0, 2, ENotify::ThroughOwner, {}},
        {"v.transform.ty", nullptr, -10, 10, 0, 2, ENotify::ThroughOwner, {}},
        {"v.transform.tz", nullptr, -20, 0, -3, 2, ENotify::ThroughOwner, {{-3.0, "-3.00"}}},
        {"obj.opacity", nullptr, 0, 1, 0.25, 2, ENotify::OnEveryWrite, {}},
        {"obj.visible", nullptr, 0, 1, 0, 0, ENotify::OnEveryWrite, {{0.0, "false"}, {1.0, "true"}}},
    };
    // Checks the descriptions and the skin's access while the values are still those the skin
    // gave.
    ExpectRows(rows);
    // Only a persistent sub-skin carries its data with the skin's state.
    EXPECT_EQ(Find("sub.persistent_data"), nullptr);
    EXPECT_NE(Find("kept.persistent_data"), nullptr);
    // The inner skin is expected with its escapes resolved, as plain markup. The three texts of
    // the view are read-only and describe no default.
    ExpectTextRows({{"win.title", "Tools", true},
                    {"sub.src", "", true},
                    {"sub.innerPSML", R"(<SKIN width="10" height="10"/>)", true},
                    {"v.vendor", nullptr, false},
                    {"v.renderer", nullptr, false},
                    {"v.version", nullptr, false}});
    ExpectHostileWritesHarmless(rows);
    ExpectDefaultsAfterDisconnect(rows);
}

// The transform bindings share the gesture of the view: a drag on it is heard as a capture by
// bindings the user never touched directly.
TEST_F(BindingTablesTest, TheViewsTransformIsCapturedWhileADragOnTheViewIs)
{
    ASSERT_TRUE(OpenWanted(
        R"(<SKIN width="60" height="40"><VIEW_3D id="v" width="60" height="40" transform.rx="45.5"/></SKIN>)"))
        << ReportText();
    // The rotation's default is the view's, read back through its radians.
    EXPECT_NEAR(Readable("v.transform.rx")->GetInfo().GetDefault(), 45.5, 1e-4);
    // One rotation and one shift stand for the whole transform, as a drag has to capture both
    // kinds.
    for (const char* id : {"v.transform.rx", "v.transform.tz"}) {
        SCOPED_TRACE(id);
        ICaptureParam* transform = Param(id);
        ASSERT_NE(transform, nullptr);
        ZMTest::CCountingNotify captured;
        ZMTest::CCountingNotify released;
        transform->GetCaptureEventProvider().AddNotify(&captured);
        transform->GetReleaseEventProvider().AddNotify(&released);
        // The view fills the 60 x 40 skin, so the drag starts at its centre and ends 10 to the
        // right and 5 down, still inside it.
        DragOver(30, 20, 40, 25);
        EXPECT_EQ(captured.Take(), 1);
        EXPECT_EQ(released.Take(), 1);
        // After the release the binding must be free again, not merely have sent its event.
        EXPECT_FALSE(transform->IsCaptured());
        transform->GetCaptureEventProvider().RemoveNotify(&captured);
        transform->GetReleaseEventProvider().RemoveNotify(&released);
    }
    // Only the transform follows the drag.
    ZMTest::CCountingNotify ratio;
    // x_ratio belongs to the same view but must hear nothing. The same drag is repeated, so a zero
    // cannot come from a different movement.
    Param("v.x_ratio")->GetCaptureEventProvider().AddNotify(&ratio);
    DragOver(30, 20, 40, 25);
    EXPECT_EQ(ratio.Take(), 0);
    Param("v.x_ratio")->GetCaptureEventProvider().RemoveNotify(&ratio);
}

TEST_F(BindingTablesTest, LayoutCellGroupOptionAndWidgetCellBindingsAreAsTabled)
{
    // The column sets limits for some bindings and leaves others alone, so the table can show both
    // the given and the built-in ranges.
    ASSERT_TRUE(OpenWanted(R"(<SKIN width="200" height="120" layout_type="row">
        <COLUMN id="c" h_margin="3" v_margin="4" min_h_margin="-5" max_h_margin="50" internal_h_align="right"
            internal_v_align="top" min_width="10" max_height="90" h_offset="2" v_offset="1" spacing="6"
            min_spacing="0" max_spacing="20" reflow="true" h_align="left" v_align="bottom" flex="2">
            <TEXT id="t" text="x" width="20" height="10"/>
        </COLUMN>
        </SKIN>)"))
        << ReportText();
    // The position in the list is the number the binding holds, so "right" is 2. The lists are
    // shared by the alignment of a cell in its place and that of a group's children.
    const std::vector<std::pair<double, const char*>> horizontal = {{0, "left"}, {1, "center"}, {2, "right"}};
    const std::vector<std::pair<double, const char*>> vertical = {{0, "top"}, {1, "center"}, {2, "bottom"}};
    // c.h_margin takes its range of -5 to 50 from min_h_margin and max_h_margin, while c.v_margin
    // gives no limits and keeps -100 to 100. Size limits that are not given read -1, as
    // c.min_height does, which is why their range starts there. The texts round to the nearest
    // whole number, 2.6 showing as "3", whereas a write cuts the fraction off.
    const std::vector<CRow> rows = {
        {"c.h_margin", "H Margin", -5, 50, 3, 1, ENotify::OnEveryWrite, {{3, "3"}, {2.6, "3"}}},
        {"c.v_margin", "V Margin", -100, 100, 4, 1, ENotify::OnEveryWrite, {{4, "4"}}},
        {"c.internal_h_align", "Internal H-Align", 0, 2, 2, 1, ENotify::OnEveryWrite, horizontal},
        {"c.internal_v_align", "Internal V-Align", 0, 2, 0, 1, ENotify::OnEveryWrite, vertical},
        {"c.display", "Display", 0, 1, 1, 0, ENotify::OnEveryWrite, {{0, "false"}, {1, "true"}}},
        {"c.width", "Width", 0, kInt, kUnchecked, 1, ENotify::ThroughOwner, {{120, "120"}}},
        {"c.height", "Height", 0, kInt, kUnchecked, 1, ENotify::ThroughOwner, {}},
        {"c.min_width", "Min Width", -1, kInt, 10, 1, ENotify::OnEveryWrite, {{-1, "-1"}}},
        {"c.min_height", "Min Height", -1, kInt, -1, 1, ENotify::OnEveryWrite, {}},
        {"c.max_width", "Max Width", -1, kInt, -1, 1, ENotify::OnEveryWrite, {}},
        {"c.max_height", "Max Height", -1, kInt, 90, 1, ENotify::OnEveryWrite, {}},
        {"c.h_position", "H Position", 0, kInt, kUnchecked, 1, ENotify::ReadOnly, {{7, "7"}}},
        {"c.v_position", "V Position", 0, kInt, kUnchecked, 1, ENotify::ReadOnly, {}},
        {"c.h_offset", "Horizontal Offset", 0, kInt, 0, 1, ENotify::OnEveryWrite, {{2, "2"}}},
        {"c.v_offset", "Vertical Offset", 0, kInt, 0, 1, ENotify::OnEveryWrite, {}},
        {"c.layout_type", "Layout", 0, 2, 1, 1, ENotify::OnEveryWrite,
         {{0, "horizontal"}, {1, "vertical"}, {2, "stack"}}},
        {"c.spacing", "Spacing", 0, 20, 6, 1, ENotify::OnEveryWrite, {{6, "6"}}},
        {"c.reflow", "Reflow", 0, 1, 1, 0, ENotify::OnEveryWrite, {{0, "Off"}, {1, "On"}}},
        {"c.h_align", "H Align", 0, 2, 0, 1, ENotify::OnEveryWrite, horizontal},
        {"c.v_align", "V Align", 0, 2, 2, 1, ENotify::OnEveryWrite, vertical},
        {"c.flex", "Flex", 0, 100, 2, 2, ENotify::OnEveryWrite, {{2, "2"}, {2.4, "2"}}},
        {"t.visible", nullptr, 0, 1, 1, 0, ENotify::OnEveryWrite, {{0, "Hide"}, {1, "Show"}}},
        {"t.h_margin", "H Margin", -100, 100, 0, 1, ENotify::OnEveryWrite, {}},
        {"t.layout_type", "Layout", 0, 2, 1, 1, ENotify::OnEveryWrite, {}},
        {"t.h_align", "H Align", 0, 2, 1, 1, ENotify::OnEveryWrite, {}},
    };
    // The sizes notify through the cell and the other writable rows by themselves, so this one
    // table covers both channels.
    ExpectRows(rows);
    // The offset default is 0 whatever the element gives; the binding reads the cell.
    EXPECT_EQ(Param("c.h_offset")->GetValue(), 2.0);
    // Writes truncate toward zero and reach the cell; the size follows it through the cell's events.
    ICaptureParam* width = Param("c.width");
    ZMTest::CCountingNotify resized;
    // The observer sits on the height while the width is written, because both bindings follow the
    // same event of the cell.
    Param("c.height")->GetValueChangedEventProvider().AddNotify(&resized);
    width->SetValue(120.7);
    // 120.7 is cut to 120; rounding would have given 121.
    EXPECT_EQ(width->GetValue(), 120.0);
    EXPECT_EQ(resized.Take(), 1) << "the height's observers hear of the cell's new size";
    Param("c.height")->GetValueChangedEventProvider().RemoveNotify(&resized);
    // 1.9 becomes 1, "center", and not the nearer 2, "right", which shows that choices are
    // truncated like sizes.
    Param("c.internal_h_align")->SetValue(1.9);
    EXPECT_EQ(Param("c.internal_h_align")->GetValue(), 1.0);
    ExpectHostileWritesHarmless(rows);
    ExpectDefaultsAfterDisconnect(rows);
}

// Covers graphs, which take their curves and surfaces from the model, and the drawers inside a 3D
// view, whose bindings are published under the drawer's own id.
TEST_F(BindingTablesTest, GraphAndDrawerBindingsAreAsTabled)
{
    // Attributes are given on some graphs and left out on others: g turns anti_alias off and
    // expects 0, while xy does not mention it and expects 1. In the same way xy asks for 512
    // positions and xc keeps 1024.
    ASSERT_TRUE(OpenWanted(R"(<SKIN width="300" height="120" layout_type="row">
        <CURVE_GRAPH id="g" curve_id="ramp" width="40" height="30" anti_alias="false"/>
        <XY_CURVES_GRAPH id="xy" x_curve_id="ramp" y_curve_id="ramp" width="40" height="30" graph_style="curve"
            positions_count="512"/>
        <CURVE_OVER_TIME_COLOR_MAP id="cm" curve_id="ramp" width="40" height="30" paused="true"/>
        <SURFACE_COLORMAP_2DPLOT id="sm" surface_id="map" width="40" height="30"/>
        <CURVE_GRID id="cg" curve_id="ramp" width="40" height="30"/>
        <VIEW_3D width="60" height="40">
            <COLOR_SURFACE_3D id="cs" surface_id="map" draw_style="points"/>
            <XY_CURVES_3D id="xc" x_curve_id="ramp" y_curve_id="ramp"/>
        </VIEW_3D>
        <MODEL><FORMULA_CURVE id="ramp" formula="x" x_max="1" y_max="1"/><SURFACE id="map"/></MODEL>
        </SKIN>)"))
        << ReportText();
    // Whole pixel counts are still shown with two decimals, so 150.5 reads "150.50" and is not
    // rounded as the layout sizes are.
    const std::vector<std::pair<double, const char*>> pixels = {{0, "0.00"}, {150.5, "150.50"}};
    std::vector<CRow> rows;
    // The rows that differ from one another; the uniform ones are made in the loop below.
    const std::vector<CRow> fixed = {
        {"g.anti_alias", nullptr, 0, 1, 0, 0, ENotify::OnEveryWrite, {{0, "Off"}, {1, "On"}}},
        {"xy.anti_alias", nullptr, 0, 1, 1, 0, ENotify::OnEveryWrite, {{0, "Off"}, {1, "On"}}},
        {"xy.graph_style", nullptr, 0, 1, 1, 1, ENotify::OnEveryWrite, {{0, "Dots"}, {1, "Curve"}}},
        {"xy.positions_count", nullptr, 0, kInt, 512, 1, ENotify::OnEveryWrite, {{1024, "1024.00"}}},
        {"cm.paused", nullptr, 0, 1, 1, 0, ENotify::OnEveryWrite, {{0, "running"}, {1, "paused"}}},
        {"cs.draw_style", nullptr, 1, 2, 0, 1, ENotify::OnEveryWrite, {{1, "wireframe"}, {2, "solid"}}},
        {"xc.positions_count", nullptr, 0, kInt, 1024, 1, ENotify::OnEveryWrite, {{1500, "1500.00"}}},
    };
    // These ten bindings share one description, so a single loop gives each the range 0 to kInt,
    // the default 0 and read-only access. A further graph needs only its ids here.
    const char* extra[] = {"g.x_extra_pixels",  "g.y_extra_pixels",  "xy.x_extra_pixels", "xy.y_extra_pixels",
                           "cm.x_extra_pixels", "cm.y_extra_pixels", "sm.x_extra_pixels", "sm.y_extra_pixels",
                           "cg.x_extra_pixels", "cg.y_extra_pixels"};
    for (const char* id : extra)
        rows.push_back({id, nullptr, 0, kInt, 0, 1, ENotify::ReadOnly, pixels});
    // Put after the generated rows. As ExpectRows stops at the first id that is not published, a
    // missing pixel binding also hides the result of these.
    rows.insert(rows.end(), fixed.begin(), fixed.end());
    ExpectRows(rows);
    // The count drops its fraction, 1500.7 reading back as 1500, although its text shows decimals.
    Param("xy.positions_count")->SetValue(1500.7);
    EXPECT_EQ(Param("xy.positions_count")->GetValue(), 1500.0);
    // 2.5 lies above the range and has a fraction; cutting the fraction and holding it to the
    // maximum both lead to 2.
    Param("cs.draw_style")->SetValue(2.5);
    EXPECT_EQ(Param("cs.draw_style")->GetValue(), 2.0);
    ExpectHostileWritesHarmless(rows);
    ExpectDefaultsAfterDisconnect(rows);
}

TEST_F(BindingTablesTest, ControlViewerPadAndButtonBindingsAreAsTabled)
{
    // Must be written before the skin is opened, because the meter names this file as its image.
    WriteImage("meter.png", 10, 30);
    // The two parameters have ranges other than 0 to 1, so a control value that failed to be
    // scaled would show up in the table.
    ASSERT_TRUE(OpenWanted(R"(<SKIN width="300" height="120" layout_type="row">
        <INVISIBLE_PARAM_BUTTON id="b" param_id="mode" width="20" height="20" loop="true" max_zoom="4"/>
        <IMAGE_PARAM_METER id="m" param_id="gain" image="meter.png"/>
        <XYZ_PARAM_SCRATCH_PAD id="s" x_param_id="gain" y_param_id="gain" x_pixel_range="100" width="40"
            height="40"/>
        <CURVE_GRAPH id="g" curve_id="ramp" width="40" height="30" orientation="vertical"/>
        <MODEL><PARAM id="gain" min="0" max="10" default="5"/><PARAM id="mode" min="0" max="3" type="integer"/>
            <FORMULA_CURVE id="ramp" formula="x" x_max="1" y_max="1"/></MODEL>
        </SKIN>)"))
        << ReportText();
    // The control values run from 0 to 1 although mode goes up to 3 and gain up to 10. The zoom
    // range follows max_zoom, which gives b 1 to 4, and m, which does not set it, gets 1 to 10.
    // The trailing true on b.pushed is listedReadOnly: the skin may read the state but not press
    // the button.
    const std::vector<CRow> rows = {
        {"b.zoom", nullptr, 1, 4, 1, 2, ENotify::ThroughOwner, {{1, "1.00"}}},
        {"b.offset", nullptr, 0, 1, 0, 2, ENotify::ThroughOwner, {{0.5, "0.50"}}},
        {"b.value", nullptr, 0, 1, kUnchecked, 1, ENotify::ThroughOwner, {{0.5, "0.50"}}},
        {"b.pushed", "Pushed", 0, 1, 0, 0, ENotify::ThroughOwner, {{0, "up"}, {1, "down"}}, true},
        {"b.loop", "Loop", 0, 1, 1, 0, ENotify::OnEveryWrite, {{0, "false"}, {1, "true"}}},
        {"m.value", nullptr, 0, 1, kUnchecked, 2, ENotify::ReadOnly, {{0.5, "0.50"}}},
        {"m.zoom", nullptr, 1, 10, 1, 2, ENotify::ThroughOwner, {}},
        {"s.x_pixel_range", nullptr, 0, kInt, 100, 1, ENotify::OnEveryWrite, {{100, "100.00"}}},
        {"s.y_pixel_range", nullptr, 0, kInt, kUnchecked, 1, ENotify::OnEveryWrite, {}},
        {"s.x_value", nullptr, 0, 1, kUnchecked, 1, ENotify::ThroughOwner, {}},
        {"g.orientation", nullptr, 0, 1, 1, 0, ENotify::OnEveryWrite, {{0, "horizontal"}, {1, "vertical"}}},
        {"g.x_offset", nullptr, 0, 1, 0, 2, ENotify::ThroughOwner, {}},
    };
    ExpectRows(rows);
    // The positions count describes the zoomed count and notifies on every write.
    IConstCaptureParam* positions = Readable("b.positions_count");
    // Kept out of the table, so only its kind and its text are checked and not its range or
    // default.
    ASSERT_NE(positions, nullptr);
    EXPECT_EQ(positions->GetInfo().GetType(), 1);
    EXPECT_EQ(Shown(positions->GetInfo(), 4), "4.00");
    // 2.9 becomes 2, the same truncation as for the other whole-number bindings.
    Param("s.x_pixel_range")->SetValue(2.9);
    EXPECT_EQ(Param("s.x_pixel_range")->GetValue(), 2.0);
    // The control's value shares the control's gestures: a capture through the binding is the control's.
    ICaptureParam* value = Param("b.value");
    // The binding is captured, but the state is read from the parameter mode behind the control,
    // which shows that the gesture passes from the binding through the control to its parameter.
    value->Capture();
    EXPECT_TRUE(Param("mode")->IsCaptured());
    value->Release();
    EXPECT_FALSE(Param("mode")->IsCaptured());
    // By now every gesture has been released, so the writes meet controls that nobody holds.
    ExpectHostileWritesHarmless(rows);
    ExpectDefaultsAfterDisconnect(rows);
}

// Sets one id conflict each for a window, a cell and a graph, and checks which of their remaining
// bindings are still published, as the three publishers react differently to a refusal.
TEST_F(BindingTablesTest, StopRulesOfThePublishers)
{
    // What the model holds when the parse reaches PROBE, the last element (the refused registrations fail
    // the load, which then drops everything).
    const char* const watched[] = {"win.focus", "win.title", "win.h_position", "win.v_position", "c.h_margin",
                                   "c.internal_h_align", "c.v_offset", "c.layout_type", "c.reflow",
                                   "g.x_extra_pixels", "g.y_extra_pixels", "g.anti_alias"};
    // Filled by PROBE while the parse is running, since nothing would be left to look at once the
    // load has failed.
    std::set<std::string> published;
    // The element must be registered before the skin is opened. Its handler refers to locals of
    // this test, so it may only run while the test does.
    widget->GetUIFactory().GetElementsHandler().RegisterHostElement(
        "PROBE",
        [&](Pellit::AppEngine::CSkinUIElementsHandler& handler, const Pellit::Containers::IConstNamedAttributes& a) {
            // Finding the id is not enough: the strings placed in the model below use some of the
            // same ids. Only an object that is a parameter counts, so such a string is not
            // mistaken for a binding.
            for (const char* id : watched)
                if (auto* object = handler.GetSkinUI()->GetModel().GetObjects().Find(id);
                    object != nullptr && Pellit::Runtime::GetDynamicInterface<IConstCaptureParam>(object) != nullptr)
                    published.insert(id);
            // PROBE makes an ordinary box, so it behaves as a normal element for the parser.
            return SkinUITest::OpenBox(handler, a);
        },
        nullptr);
    // Objects of the model take the ids of a window's h_position, a cell's v_margin and a graph's
    // x_extra_pixels (as strings, so that the bindings' ids are refused).
    EXPECT_FALSE(OpenWanted(R"(<SKIN width="200" height="120" layout_type="row">
        <MODEL><STRING id="win.h_position"/><STRING id="c.v_margin"/><STRING id="g.x_extra_pixels"/>
            <FORMULA_CURVE id="ramp" formula="x"/></MODEL>
        <WINDOW id="win" title="T" width="20" height="20"/>
        <COLUMN id="c"><TEXT text="x"/></COLUMN>
        <CURVE_GRAPH id="g" curve_id="ramp" width="20" height="20"/>
        <PROBE/>
        </SKIN>)"));
    // The window: "v_position" is still attempted after a refused "h_position".
    EXPECT_EQ(published.count("win.focus"), 1u);
    // A refused h_position must not end the window's publishing, so its neighbour is expected even
    // though the load fails as a whole.
    EXPECT_EQ(published.count("win.v_position"), 1u);
    // The cell: nothing after the refusal, and no group binding after a failed cell binder.
    EXPECT_EQ(published.count("c.h_margin"), 1u);
    // The refused id is c.v_margin, and c.h_margin comes before it. The cell's later bindings are
    // missing from here on, which pins down the order in which they are registered as well as the
    // stop.
    EXPECT_EQ(published.count("c.internal_h_align"), 0u);
    EXPECT_EQ(published.count("c.v_offset"), 0u);
    EXPECT_EQ(published.count("c.layout_type"), 0u);
    // Belongs to the column as a group of cells, so its absence shows that the failure of the
    // cell's binder is passed on and not ignored.
    EXPECT_EQ(published.count("c.reflow"), 0u);
    // The graph: every binding is attempted.
    EXPECT_EQ(published.count("g.y_extra_pixels"), 1u);
    // Published in spite of the refused x_extra_pixels, so a graph neither stops among its pixel
    // bindings nor skips the ones of its own kind.
    EXPECT_EQ(published.count("g.anti_alias"), 1u);
}

} // namespace
