#include "SkinUIFixture.h"

#include <list>
#include <memory>
#include <vector>

#include "Common/Pellit/AppEngine/Model/TypedObjectLookup.h"

#include "Common/Pellit/DataModel/Controls/ParamViewer.h"
#include "Common/Pellit/GUI/Widgets/TextEditBox.h"

namespace {

using Pellit::DataModel::Controls::CParamControl;

// Tells the test every parameter it is connected to.
class CRecordedControl : public CParamControl
{
public:
    CRecordedControl(Pellit::DataModel::Objects::ICaptureParam& param, std::vector<const void*>& connected)
        : CParamControl(param),
          connected(connected)
    {}
    void Connect(Pellit::DataModel::Objects::ICaptureParam& param) override
    {
        connected.push_back(&param);
        CParamControl::Connect(param);
    }

private:
    std::vector<const void*>& connected;
};

// IMAGE_PARAM_KNOB as these tests build it: a parameter control made over the placeholder, connected by
// "param_id" and bound with the control attributes, as the knob element does; the element's own id
// collector makes the model create the parameter it names.
class ModelObjectBindersSkin : public SkinUITest::SkinUIFixture
{
protected:
    void SetUp() override
    {
        SkinUIFixture::SetUp();
        widget->GetUIFactory().GetElementsHandler().RegisterHostElement(
            "IMAGE_PARAM_KNOB",
            [this](Pellit::AppEngine::CSkinUIElementsHandler& handler,
                   const Pellit::Containers::IConstNamedAttributes& attributes) {
                Pellit::AppEngine::ISkinModel& model = handler.GetSkinUI()->GetModel();
                placeholder = model.GetParamPlaceholder();
                auto* control = new CRecordedControl(*model.GetParamPlaceholder(), connected);
                // Destroyed with the model, after the skin let go of it.
                Pellit::AppEngine::AddOwnedToModel(model, control);
                knobs.push_back(control);
                handler.ConnectParam(control, attributes);
                return handler.BindControlAttributes(control, attributes);
            },
            nullptr);
        // TEXT_EDIT_BOX without its string: the box and the binder.
        widget->GetUIFactory().GetElementsHandler().RegisterHostElement(
            "TEXT_EDIT_BOX",
            [](Pellit::AppEngine::CSkinUIElementsHandler& handler,
               const Pellit::Containers::IConstNamedAttributes& attributes) {
                handler.PushInheritedStyle(attributes, false);
                return handler.BindEditBoxAttributes(new Pellit::GUI::Widgets::CTextEditBox(), attributes);
            },
            [](Pellit::AppEngine::CSkinUIElementsHandler& handler) { return handler.CloseElement(); });
    }
    // Borrowed from the skin's model.
    std::list<CParamControl*> knobs;
    std::vector<const void*> connected;
    const void* placeholder = nullptr;
};

TEST_F(ModelObjectBindersSkin, AKnobIsConnectedAfterTheParseAndPublishesItsValueOnlyWhenReferred)
{
    ASSERT_TRUE(Open(R"(<SKIN width="10" height="10">
        <IMAGE_PARAM_KNOB id="k" param_id="gain" fine_ratio="4"/>
        <IMAGE_PARAM_KNOB id="other" param_id="gain"/>
        <MODEL>
            <PARAM id="gain" min="0" max="10" default="5"/>
            <PARAM id="mirror" min="0" max="1" default="0"/>
            <PARAM_LINK from="k.value" to="mirror"/>
        </MODEL>
    </SKIN>)"));
    ASSERT_EQ(knobs.size(), 2u);
    CParamControl& knob = *knobs.front();
    EXPECT_EQ(&knob.GetControlledParam(), Param("gain"));
    EXPECT_EQ(knob.GetFineRatio(), 4);
    EXPECT_DOUBLE_EQ(knob.GetPosition(), 0.5);
    auto* value = Param("k.value");
    ASSERT_NE(value, nullptr);
    EXPECT_DOUBLE_EQ(value->GetValue(), 0.5);
    value->SetValue(1.0);
    EXPECT_DOUBLE_EQ(Param("gain")->GetValue(), 10.0);
    EXPECT_EQ(Find("other.value"), nullptr);
}

TEST_F(ModelObjectBindersSkin, AKnobOnAStringFailsTheLoadWithTheWrongTypeMessageAndStaysOnThePlaceholder)
{
    EXPECT_FALSE(Open(R"(<SKIN width="10" height="10">
        <MODEL><STRING id="name" default="x"/></MODEL>
        <IMAGE_PARAM_KNOB param_id="name"/>
    </SKIN>)"));
    const SkinUITest::SkinUIFixture::CReport report = LastReport();
    EXPECT_EQ(CountLines(report, "- error: name: Unknown parameter identifier (wrong object type)."), 1u)
        << report.caption;
    ASSERT_EQ(knobs.size(), 1u);
    // Never connected to the string; the refused skin, torn down at once, handed it the placeholder again.
    EXPECT_FALSE(widget->IsLoaded());
    EXPECT_EQ(connected, std::vector<const void*>{placeholder});
}

TEST_F(ModelObjectBindersSkin, EditBoxesAreCreatedInTheSkinInOrderWithTheirColours)
{
    ASSERT_TRUE(Open(R"(<SKIN background_color="#303840" layout_type="row" margin="6" spacing="4">
        <TEXT_EDIT_BOX background_color="#F0E0A0" width="40" height="20"/>
        <TEXT_EDIT_BOX background_color="#A0E0F0" show_edges="false" width="30" height="12"/>
    </SKIN>)"));
    // The boxes are children of the skin's content, the later one placed directly above the earlier.
    HWND content = GetWindow(widget->GetHandle(), GW_CHILD);
    ASSERT_NE(content, nullptr);
    HWND later = GetWindow(content, GW_CHILD);
    ASSERT_NE(later, nullptr);
    HWND earlier = GetWindow(later, GW_HWNDNEXT);
    ASSERT_NE(earlier, nullptr);
    EXPECT_EQ(GetWindow(earlier, GW_HWNDNEXT), nullptr);
    RECT a;
    RECT b;
    GetWindowRect(earlier, &a);
    GetWindowRect(later, &b);
    EXPECT_EQ(a.right - a.left, 40);
    EXPECT_EQ(b.right - b.left, 30);
    // Inside their edges the boxes show their background colours.
    EXPECT_EQ(Pixel(6 + 20, 6 + 10), RGB(0xF0, 0xE0, 0xA0));
    EXPECT_EQ(Pixel(6 + 40 + 4 + 15, 6 + 10), RGB(0xA0, 0xE0, 0xF0));
    EXPECT_EQ(MatchReference("EditBoxes"), 0);
}

} // namespace
