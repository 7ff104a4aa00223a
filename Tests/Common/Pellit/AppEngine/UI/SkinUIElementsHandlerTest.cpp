#include "SkinUIFixture.h"

#include <map>

#include "Common/Pellit/GUI/FrameWindow.h"

namespace {

using namespace Pellit;
using AppEngine::CSkinUIElementsHandler;
using Containers::IConstNamedAttributes;
using SkinUITest::SkinUIFixture;

class SkinUIElementsHandlerTest : public SkinUIFixture
{
protected:
    // What PROBE saw of the build state when it opened.
    struct CProbe
    {
        std::size_t cells;
        std::size_t parents;
        std::size_t fonts;
        std::size_t colours;
        Graphics::CColor colour;
    };

    void SetUp() override
    {
        SkinUIFixture::SetUp();
        CSkinUIElementsHandler& handler = widget->GetUIFactory().GetElementsHandler();
        handler.RegisterHostElement(
            "PROBE",
            [this](CSkinUIElementsHandler& h, const IConstNamedAttributes&) {
                probes.push_back({h.GetCellDepth(), h.GetParentContextDepth(), h.GetFontDepth(), h.GetTextColorDepth(),
                                  h.GetCurrentTextColor()});
                return true;
            },
            [](CSkinUIElementsHandler&) { return true; });
        // QUEUE key="k" queues an opening command that records k; UNQUEUE key="k" removes it again.
        handler.RegisterHostElement(
            "QUEUE",
            [this](CSkinUIElementsHandler& h, const IConstNamedAttributes& attributes) {
                const std::string key = attributes.GetValue("key");
                h.Add(&keys[key], new Core::TCallCommand([this, key] { ran.push_back(key); }));
                return true;
            },
            [](CSkinUIElementsHandler&) { return true; });
        handler.RegisterHostElement(
            "UNQUEUE",
            [this](CSkinUIElementsHandler& h, const IConstNamedAttributes& attributes) {
                h.Remove(&keys[attributes.GetValue("key")]);
                return true;
            },
            [](CSkinUIElementsHandler&) { return true; });
        // POST result="false" queues a post-open command that records its key and answers false.
        handler.RegisterHostElement(
            "POST",
            [this](CSkinUIElementsHandler& h, const IConstNamedAttributes& attributes) {
                const std::string key = attributes.GetValue("key");
                const bool result = !AppEngine::GetBool(attributes, "result", "false");
                h.AddPostOpenCommand(new CPostCommand([this, key, result] {
                    ran.push_back(key);
                    return result;
                }));
                return true;
            },
            [](CSkinUIElementsHandler&) { return true; });
        // WIN: a top-level window of the skin holding the following elements.
        handler.RegisterHostElement(
            "WIN",
            [](CSkinUIElementsHandler& h, const IConstNamedAttributes& attributes) {
                h.PushInheritedStyle(attributes, true);
                auto* window = new GUI::CFrameWindow();
                window->SetSize(Core::C2DSize(80, 60));
                return h.AddWindow(window, attributes);
            },
            [](CSkinUIElementsHandler& h) { return h.CloseWindow(); });
    }

    class CPostCommand : public Core::TIReturnCommand<bool>
    {
    public:
        explicit CPostCommand(std::function<bool()> function) : function(std::move(function)) {}
        bool Execute() override { return function(); }

    private:
        std::function<bool()> function;
    };

    std::vector<CProbe> probes;
    std::map<std::string, int> keys;
    std::vector<std::string> ran;
};

TEST_F(SkinUIElementsHandlerTest, WidgetElementsStackInTheSkinsCellsAndTheSkinFitsThem)
{
    ASSERT_TRUE(Open(R"(<SKIN background_color="#000000">
      <BOX color="#FF0000" width="30" height="10"/>
      <BOX color="#0000FF" width="30" height="20"/>
    </SKIN>)"));
    EXPECT_EQ(widget->GetSize(), Core::C2DSize(30, 30));
    EXPECT_EQ(Pixel(15, 5), RGB(255, 0, 0));
    EXPECT_EQ(Pixel(15, 20), RGB(0, 0, 255));

    widget->Destroy();
    ASSERT_TRUE(Open(R"(<SKIN background_color="#000000" layout_type="row" margin="2" spacing="4">
      <BOX color="#FF0000" width="10" height="10"/>
      <BOX color="#0000FF" width="10" height="10"/>
    </SKIN>)"));
    EXPECT_EQ(widget->GetSize(), Core::C2DSize(2 + 10 + 4 + 10 + 2, 14));
    EXPECT_EQ(Pixel(6, 6), RGB(255, 0, 0));
    EXPECT_EQ(Pixel(14, 6), RGB(0, 0, 0)) << "the spacing shows the background";
    EXPECT_EQ(Pixel(20, 6), RGB(0, 0, 255));
}

TEST_F(SkinUIElementsHandlerTest, EachCloseUndoesItsOpenAlsoWhenTheOpenFailed)
{
    EXPECT_FALSE(Open(R"(<SKIN text_color="#112233">
      <PROBE/>
      <BOX fail="true" text_color="#445566"><PROBE/></BOX>
      <PROBE/>
      <BOX><BOX><PROBE/></BOX></BOX>
      <PROBE/>
    </SKIN>)"));
    ASSERT_EQ(probes.size(), 5u);
    const CProbe& first = probes[0];
    for (std::size_t i : {2u, 4u}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(probes[i].cells, first.cells);
        EXPECT_EQ(probes[i].parents, first.parents);
        EXPECT_EQ(probes[i].fonts, first.fonts);
        EXPECT_EQ(probes[i].colours, first.colours);
        EXPECT_EQ(probes[i].colour, Graphics::CColor(0x11, 0x22, 0x33));
    }
    EXPECT_EQ(probes[1].cells, first.cells + 1);
    EXPECT_EQ(probes[1].parents, first.parents + 1);
    EXPECT_EQ(probes[1].colour, Graphics::CColor(0x44, 0x55, 0x66));
    EXPECT_EQ(probes[3].fonts, first.fonts + 2);
    EXPECT_EQ(probes[3].colour, Graphics::CColor(0x11, 0x22, 0x33)) << "inherited through two levels";
}

TEST_F(SkinUIElementsHandlerTest, AWidgetPublishesItsVisibilityOnlyWhenTheSkinRefersToIt)
{
    ASSERT_TRUE(Open(R"(<SKIN background_color="#000000">
      <EXPOSED_OBJECTS object_ids="b1.visible"/>
      <BOX id="b1" color="#FF0000" width="20" height="20"/>
      <BOX id="b2" color="#00FF00" width="20" height="20"/>
    </SKIN>)"));
    EXPECT_EQ(Param("b2.visible"), nullptr);
    DataModel::Objects::ICaptureParam* visible = Param("b1.visible");
    ASSERT_NE(visible, nullptr);
    EXPECT_EQ(visible->GetValue(), 1.0);
    EXPECT_EQ(visible->GetInfo().GetType(), DataModel::Objects::ParamTypeBoolean);
    char* text = nullptr;
    visible->GetInfo().GetValueToText()->ValueToText(0.0, &text);
    EXPECT_STREQ(text, "Hide");
    delete[] text;
    EXPECT_EQ(Pixel(10, 10), RGB(255, 0, 0));

    visible->SetValue(0.0);
    EXPECT_NE(Pixel(10, 10), RGB(255, 0, 0));
}

TEST_F(SkinUIElementsHandlerTest, QueuedOpeningsRunInOrderUnlessRemovedAndAFalsePostOpenCommandFailsTheBuild)
{
    EXPECT_FALSE(Open(R"(<SKIN>
      <POST key="post1" result="false"/>
      <QUEUE key="a"/><QUEUE key="b"/><QUEUE key="c"/>
      <UNQUEUE key="b"/>
      <POST key="post2"/>
    </SKIN>)"));
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "c", "post1", "post2"}));
}

TEST_F(SkinUIElementsHandlerTest, ALaterRegistrationOfANameReplacesTheEarlierOne)
{
    int calls = 0;
    widget->GetUIFactory().GetElementsHandler().RegisterHostElement(
        "BOX",
        [&calls](CSkinUIElementsHandler&, const IConstNamedAttributes&) {
            ++calls;
            return true;
        },
        [](CSkinUIElementsHandler&) { return true; });
    ASSERT_TRUE(Open(R"(<SKIN><BOX color="#FF0000"/></SKIN>)"));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Pixel(5, 5), RGB(0, 0, 0)) << "no red box was made";
}

// A collection item's build: a handler of its own over a skin UI of its own, started from the state of
// the outer build at the element, its open commands dropped.
struct CNestedBuild
{
    CNestedBuild(CSkinUIElementsHandler& outer, std::vector<std::string>& ran)
        : data(outer.GetSkinUI()->GetModel().GetTimerProvider(), outer.GetSkinUI()->GetModel().GetThreadInvoker(),
               &log),
          parser(&log),
          handler(&log, &parser, &data, outer.GetResourcesManager(), outer.GetSkinUI())
    {
        handler.RegisterHostElement("BOX", &SkinUITest::OpenBox, nullptr);
        handler.RegisterHostElement(
            "QUEUE",
            [&ran](CSkinUIElementsHandler& h, const IConstNamedAttributes&) {
                h.Add(&ran, new Core::TCallCommand([&ran] { ran.push_back("nested"); }));
                return true;
            },
            [](CSkinUIElementsHandler&) { return true; });
        handler.RegisterHandlers();
        using Open = Core::TArgReturnCommand<CNestedBuild, bool, const IConstNamedAttributes&>;
        parser.RegisterOpenHandler("ITEM", new Open(this, &CNestedBuild::OpenRoot));
        parser.RegisterCloseHandler("ITEM", new Core::TReturnCommand<CNestedBuild, bool>(this, &CNestedBuild::Close));
        handler.SetBaseState(outer.GetState());
    }
    bool OpenRoot(const IConstNamedAttributes& attributes) { return handler.OpenItemRoot(attributes); }
    bool Close() { return handler.BuildWidgets(); }

    CoreUtilities::CMemMessageLog log;
    AppEngine::CGUISkinData data;
    AppEngine::CSkinParser parser;
    CSkinUIElementsHandler handler;
};

TEST_F(SkinUIElementsHandlerTest, ANestedBuildPlacesItsWidgetsInTheOuterSkinAndDropsItsOpenings)
{
    std::unique_ptr<CNestedBuild> nested;
    widget->GetUIFactory().GetElementsHandler().RegisterHostElement(
        "NEST",
        [this, &nested](CSkinUIElementsHandler& outer, const IConstNamedAttributes&) {
            nested = std::make_unique<CNestedBuild>(outer, ran);
            // The item goes with the outer skin, before the cells it sits in.
            outer.GetSkinUI()->AddUnloadCommand(new Core::TCallCommand([&nested] { nested->data.Clear(); }));
            return nested->parser.ParseBuffer(R"(<ITEM><BOX color="#00FF00" width="20" height="20"/><QUEUE/></ITEM>)");
        },
        [](CSkinUIElementsHandler&) { return true; });
    ASSERT_TRUE(Open(R"(<SKIN background_color="#000000" refresh_priority="normal"><NEST/></SKIN>)"));
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(widget->GetSize(), Core::C2DSize(20, 20));
    EXPECT_EQ(Pixel(10, 10), RGB(0, 255, 0));
    EXPECT_TRUE(ran.empty()) << "an item's openings are its owner's";
    EXPECT_EQ(nested->data.GetRefreshPriority(), 1u) << "the item runs at its parent's priority";
    widget->Destroy();
    widget->SetRefreshPriority(0);
}

// The shown top-level windows of the framework's frame class.
std::size_t FrameWindows()
{
    std::size_t count = 0;
    for (HWND window : User::Testing::TopLevelWindows()) {
        char name[128] = {};
        GetClassNameA(window, name, sizeof name);
        count += std::string(name).find("FrameWindowClass") != std::string::npos ? 1 : 0;
    }
    return count;
}

TEST_F(SkinUIElementsHandlerTest, AWindowOfTheSkinOpensWithTheSkinAndGoesWithIt)
{
    ASSERT_TRUE(Open(R"(<SKIN width="20" height="20">
      <WIN><BOX color="#00FF00" width="15" height="15"/></WIN>
    </SKIN>)"));
    EXPECT_EQ(widget->GetSkinData().GetWindowRootCount(), 1u);
    EXPECT_EQ(FrameWindows(), 1u);
    widget->Destroy();
    EXPECT_EQ(widget->GetSkinData().GetWindowRootCount(), 0u);
    EXPECT_EQ(FrameWindows(), 0u);
}

TEST_F(SkinUIElementsHandlerTest, ThePreParseRecordsTheIdsThatUIElementsReferTo)
{
    struct Case
    {
        const char* element;
        std::vector<const char*> ids;
    };
    const Case cases[] = {
        {R"(<TEXT string_id="s1"/>)", {"s1"}},
        {R"(<IMAGE_PARAM_KNOB param_id="k1"/>)", {"k1"}},
        {R"(<XY_PARAM_PAD x_param_id="x1" y_param_id="y1" z_param_id="z1"/>)", {"x1", "y1", "z1"}},
        {R"(<XY_ZOOM_SELECT_PAD x_zoom_param_id="xz" y_offset_param_id="yo"/>)", {"xz", "yo"}},
        {R"(<GRID x_param_info_id="gx" y_param_info_id="gy"/>)", {"gx", "gy"}},
        {R"(<XY_CURVES_GRAPH x_curve_id="cx" y_curve_id="cy"/>)", {"cx", "cy"}},
        {R"(<SURFACE_COLORMAP_2DPLOT surface_id="sf"/>)", {"sf"}},
        {R"(<SYSTEM_ACTION_BUTTON action_id="a1" action="a2"/>)", {"a1", "a2"}},
        {R"(<MENU_ITEM checked_param_id="chk"/>)", {"chk"}},
        {R"(<FILE_SELECT_MENU file_path_string_id="fp" file_name_string_id="fn"/>)", {"fp", "fn"}},
        {R"(<VIEW_3D id="v" persistent_viewpoint="true"/>)",
         {"v.transform.tx", "v.transform.ty", "v.transform.tz", "v.transform.rx", "v.transform.ry", "v.transform.rz"}},
        // Replayed elements: the parser names them by the last element read from the document.
        {R"(<TEMPLATE id="T" n="1"><PARAM_TEXT param_id="t$n$"/><TEXT string_id="u$n$"/></TEMPLATE><T n="2"/>)"
         R"(<COLUMN><T n="3"></T></COLUMN>)",
         {"t2", "u2", "t3", "u3"}},
        {R"(<REPEAT count="2"><IMAGE_PARAM_KNOB param_id="r$index$"/><CURVE_GRAPH curve_id="c$index$"/></REPEAT>)",
         {"r0", "r1", "c0", "c1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        const AppEngine::ISkinModelExposure* ids =
            widget->PreParseSkin(WriteSkin(std::string("<SKIN>") + c.element + "</SKIN>").c_str());
        ASSERT_NE(ids, nullptr);
        for (const char* id : c.ids)
            EXPECT_TRUE(ids->IsExposed(id)) << id;
        EXPECT_FALSE(ids->IsExposed("param_id"));
    }
    const AppEngine::ISkinModelExposure* ids =
        widget->PreParseSkin(WriteSkin(R"(<SKIN><VIEW_3D id="w"/><TEXT param_id="nope"/></SKIN>)").c_str());
    ASSERT_NE(ids, nullptr);
    EXPECT_FALSE(ids->IsExposed("w.transform.tx")) << "only a persistent viewpoint";
    EXPECT_FALSE(ids->IsExposed("nope")) << "only the attributes of the element's own list";
}

} // namespace
