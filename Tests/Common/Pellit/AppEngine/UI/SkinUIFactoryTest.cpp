/*
 * Opens small SKIN texts on a headless widget and checks what the root element's attributes and
 * the first child elements leave behind. Open writes the text to skin.xml in the test's folder and
 * loads it; the checks then read the widget's getters, the model's objects, single pixels or the
 * last message box, split into lines by LastReport. One widget serves a whole test, so tests that
 * load several skins usually call Destroy in between, and state that a load may leave behind is
 * reset by hand. A failed load is checked through its report, since the widget then has nothing to
 * show.
 */
#include "SkinUIFixture.h"

#include <algorithm>

#include "Common/Pellit/DataModel/Objects/ParamInfo.h"

namespace {

using namespace Pellit;
using SkinUITest::SkinUIFixture;

// The lines of the report, in order, that are among the wanted ones.
std::vector<std::string> Among(const std::vector<std::string>& lines, const std::vector<std::string>& wanted)
{
    std::vector<std::string> found;
    // Walking the report and not the wanted list keeps the report's own order and its repeats, so
    // a pass logged twice or out of turn makes the comparison fail.
    for (const std::string& line : lines)
        if (std::find(wanted.begin(), wanted.end(), line) != wanted.end())
            found.push_back(line);
    return found;
}

TEST_F(SkinUIFixture, AFileAndATextReportTheirPassesInOrder)
{
    const std::string skin = R"(<SKIN show_info="true" width="20" height="20"></SKIN>)";
    // Holds the lines of both ways of opening. Each expectation below lists a part of them, so it
    // also proves that the other way's lines are absent: a file logs no "- Pre-Parsing the
    // skin..." and a text no "- Parsing the skin...".
    const std::vector<std::string> steps = {
        "- Pre-Parsing the model...", "- Pre-Parsing the skin...", "- Parsing the skin...",
        "- Parsing the string...",    "- Building widgets...",     "- Executing Post Open Commands",
        "- Skin loading successful",
    };
    ASSERT_TRUE(Open(skin));
    SkinUIFixture::CReport report = LastReport();
    EXPECT_EQ(report.caption, "PSML Info");
    EXPECT_EQ(Among(report.lines, steps),
              (std::vector<std::string>{"- Pre-Parsing the model...", "- Parsing the skin...", "- Building widgets...",
                                        "- Executing Post Open Commands", "- Skin loading successful"}));

    // The text is opened straight over the loaded file, without Destroy. LastReport reads the
    // newest message box, so the lines below belong to this second load.
    ASSERT_TRUE(widget->OpenSkinBuffer(*host, skin.c_str(), true));
    report = LastReport();
    EXPECT_EQ(Among(report.lines, steps),
              (std::vector<std::string>{"- Pre-Parsing the skin...", "- Parsing the string...", "- Building widgets...",
                                        "- Executing Post Open Commands", "- Skin loading successful"}));
}

TEST_F(SkinUIFixture, UnknownAndHandlerlessElementsAreSkippedWithAnInfoAndTheSkinLoads)
{
    ASSERT_TRUE(Open(R"(<SKIN show_info="true"><FOO/><SCENE_3D/><IMAGE_ACTIVATE_BUTTON/><BOX/></SKIN>)"));
    const SkinUIFixture::CReport report = LastReport();
    // Each pass skips them.
    for (const char* name : {"FOO", "SCENE_3D", "IMAGE_ACTIVATE_BUTTON"}) {
        SCOPED_TRACE(name);
        // CountLines compares whole lines, so the text must match the log exactly, prefix and
        // quotes included.
        EXPECT_EQ(CountLines(report, std::string("- Skipping '") + name + "': unknown tag"), 2u);
    }
    // The fixture registers a handler for BOX before the skin is opened, which is why it is not
    // skipped like the other three.
    EXPECT_EQ(CountLines(report, "- Skipping 'BOX': unknown tag"), 0u) << "an element of the vocabulary";
}

TEST_F(SkinUIFixture, TheSkinRootGivesTheWidgetItsInformationAndReportFlags)
{
    struct Case
    {
        const char* attributes;
        bool showInfo;
        bool showWarnings;
        uint32_t priority;
    };
    // The first row gives the defaults: no information, warnings on, priority 0. The flag words
    // are matched exactly: "TRUE" and "yes" do not turn information on, and "no" does not turn
    // warnings off. For the priority, "normal" is 1, "high" is 2, and "idle" and the unknown
    // "fast" both give 0.
    const Case cases[] = {
        {"", false, true, 0},
        {R"(show_info="true" show_warnings="false" refresh_priority="normal")", true, false, 1},
        {R"(show_info="TRUE" show_warnings="no" refresh_priority="high")", false, true, 2},
        {R"(show_info="yes" show_warnings="true" refresh_priority="idle")", false, true, 0},
        {R"(refresh_priority="fast")", false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        widget->SetShowReport(false);
        ASSERT_TRUE(Open(std::string("<SKIN name=\"Dark\" author=\"Ann\" comment=\"c\" language_version=\"1.5\" ") +
                         c.attributes + "></SKIN>"));
        const auto& information = widget->GetInformation();
        EXPECT_EQ(information.showInfo, c.showInfo);
        EXPECT_EQ(information.showWarnings, c.showWarnings);
        EXPECT_EQ(widget->GetSkinUI().GetRefreshPriority(), c.priority);
        EXPECT_STREQ(widget->GetName(), "Dark");
        EXPECT_STREQ(widget->GetAuthor(), "Ann");
        EXPECT_STREQ(widget->GetComment(), "c");
        EXPECT_STREQ(widget->GetLanguageVersion(), "1.5");
        EXPECT_STREQ(widget->GetEngineLanguageVersion(), "2.0");
        widget->Destroy();
        // Puts the priority back by hand, so that the "idle" row, which expects 0, does not start
        // from the 2 that the "high" row set.
        widget->SetRefreshPriority(0);
    }
}

TEST_F(SkinUIFixture, WindowOpacityReadsAPercentOrANumberClampedToOneAndZero)
{
    struct Case
    {
        const char* value;
        double opacity;
    };
    // "150%" reads as 1.5 and is cut to 1, and -1 is raised to 0. An empty or unreadable value
    // leaves the skin fully opaque instead of failing the load. The expected numbers are exact in
    // binary, so EXPECT_EQ can compare them.
    const Case cases[] = {{"50%", 0.5}, {"150%", 1.0}, {"-1", 0.0}, {"0.25", 0.25}, {"", 1.0}, {"x", 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ASSERT_TRUE(Open(std::string(R"(<SKIN width="20" height="20" window.opacity=")") + c.value + "\"></SKIN>"));
        EXPECT_EQ(widget->GetSkinOpacity(), c.opacity);
        widget->Destroy();
    }
}

TEST_F(SkinUIFixture, WindowObjectsArePublishedOnlyWhenTheSkinRefersToThem)
{
    ASSERT_TRUE(Open(R"(<SKIN width="20" height="20"></SKIN>)"));
    EXPECT_EQ(Find("window.opacity"), nullptr);
    EXPECT_EQ(Find("window.loaded"), nullptr);
    widget->Destroy();

    // Naming the ids in EXPOSED_OBJECTS is the reference that makes the model publish them; the
    // opacity attribute also supplies the parameter's default, 80% giving 0.8.
    ASSERT_TRUE(Open(R"(<SKIN width="20" height="20" window.opacity="80%">
      <EXPOSED_OBJECTS object_ids="window.opacity;window.loaded"/>
    </SKIN>)"));
    DataModel::Objects::ICaptureParam* opacity = Param("window.opacity");
    ASSERT_NE(opacity, nullptr);
    EXPECT_STREQ(opacity->GetInfo().GetName(), "Window Opacity");
    EXPECT_DOUBLE_EQ(opacity->GetInfo().GetDefault(), 0.8);
    // The parameter is tied to the widget: writing it changes the skin's opacity at once, with no
    // message pumping in between.
    opacity->SetValue(0.5);
    EXPECT_EQ(widget->GetSkinOpacity(), 0.5);

    // The object offers the const interface alone. Param asks for the writable one and therefore
    // answers null further down, although Find does find the object.
    auto* loaded = Runtime::GetDynamicInterface<DataModel::Objects::IConstCaptureParam>(Find("window.loaded"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_STREQ(loaded->GetInfo().GetName(), "Window Loaded");
    EXPECT_EQ(loaded->GetValue(), 1.0);
    EXPECT_EQ(Param("window.loaded"), nullptr) << "read-only";
}

TEST_F(SkinUIFixture, TheBackgroundColourFillsTheSkin)
{
    ASSERT_TRUE(Open(R"(<SKIN width="40" height="30" background_color="#204060"></SKIN>)"));
    EXPECT_EQ(Pixel(5, 5), RGB(0x20, 0x40, 0x60));
    // The last pixel of a 40 x 30 skin, so the fill must reach the far corner.
    EXPECT_EQ(Pixel(39, 29), RGB(0x20, 0x40, 0x60));
    widget->Destroy();
    ASSERT_TRUE(Open(R"(<SKIN width="40" height="30"></SKIN>)"));
    EXPECT_EQ(Pixel(5, 5), RGB(0, 0, 0)) << "black by default";
}

TEST_F(SkinUIFixture, WithoutLightModeTheSkinWidgetDrawsTheBackgroundItself)
{
    for (const char* mode : {R"(light_mode="false")", R"(system_widget="true")"}) {
        SCOPED_TRACE(mode);
        // The BOX keeps its default 10 x 10, so (1, 1) still shows the green background while (15,
        // 10), the middle of the 30 x 20 skin, shows the red box.
        ASSERT_TRUE(Open(std::string("<SKIN ") + mode +
                         R"( width="30" height="20" background_color="#00FF00"><BOX color="#FF0000"/></SKIN>)"));
        EXPECT_EQ(widget->GetSize(), Core::C2DSize(30, 20));
        EXPECT_EQ(Pixel(1, 1), RGB(0, 255, 0));
        EXPECT_EQ(Pixel(15, 10), RGB(255, 0, 0)) << "the content is placed in the skin widget";
        widget->Destroy();
    }
}

TEST_F(SkinUIFixture, AFixedBackgroundImageSizesTheSkinAndARepeatedOneLetsItFitItsContent)
{
    // A 24 x 16 green picture.
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 24;
    info.bmiHeader.biHeight = 16;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP picture = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(picture, nullptr);
    // Each 32-bit pixel reads as alpha, red, green, blue from the top byte down: 0xFF00C000 is
    // opaque with green 0xC0, the RGB(0, 0xC0, 0) expected below. Rows of 32-bit pixels need no
    // padding, so 24 * 16 values fill the bitmap.
    std::fill_n(static_cast<uint32_t*>(bits), 24 * 16, 0xFF00C000u);
    // Saved beside skin.xml, so the skin can name the picture by its bare file name.
    ASSERT_TRUE(GdiSaveBitmapAsPng(picture, (folder / "back.png").string().c_str(), FALSE));
    DeleteObject(picture);
    DeleteDC(dc);

    ASSERT_TRUE(Open(R"(<SKIN background_image="back.png"></SKIN>)"));
    EXPECT_EQ(widget->GetSize(), Core::C2DSize(24, 16));
    EXPECT_EQ(Pixel(3, 3), RGB(0, 0xC0, 0));
    widget->Destroy();

    // With repeat the picture no longer dictates the size: the skin takes 50 x 30 from its BOX,
    // not 24 x 16.
    ASSERT_TRUE(Open(R"(<SKIN background_image="back.png" repeat="true"><BOX width="50" height="30"/></SKIN>)"));
    EXPECT_EQ(widget->GetSize(), Core::C2DSize(50, 30));
    widget->Destroy();

    // A picture that cannot be loaded costs one warning, and the skin still opens.
    EXPECT_TRUE(Open(R"(<SKIN background_image="missing.png"></SKIN>)"));
    EXPECT_EQ(CountLines(LastReport(), "- warning: Could not load background image 'missing.png'."), 1u);
}

TEST_F(SkinUIFixture, ASkinWithOnlyAWidthTakesItsHeightFromTheHost)
{
    // The size set before opening supplies what the skin leaves out: the height 45 stays, while
    // the skin's width of 30 replaces 70.
    widget->SetSize(Core::C2DSize(70, 45));
    ASSERT_TRUE(Open(R"(<SKIN width="30"></SKIN>)"));
    EXPECT_EQ(widget->GetSize(), Core::C2DSize(30, 45));
}

TEST_F(SkinUIFixture, AnEmptyRightClickActionSetsThePlaceholderAndUnloadingClearsIt)
{
    // An empty attribute differs from a missing one: it yields the model's placeholder action, not
    // null.
    ASSERT_TRUE(Open(R"(<SKIN width="20" height="20" right_click_action=""></SKIN>)"));
    EXPECT_EQ(widget->GetRightClickAction(), Model().GetActionPlaceholder());
    widget->Destroy();
    EXPECT_EQ(widget->GetRightClickAction(), nullptr);
}

TEST_F(SkinUIFixture, AnUnknownRightClickActionIsReportedByItsId)
{
    // Unlike the empty id above, an id that names no object makes the whole load fail.
    EXPECT_FALSE(Open(R"(<SKIN right_click_action="nothing"></SKIN>)"));
    EXPECT_EQ(CountLines(LastReport(), "- error: nothing: Unknown identifier (object does not exist)."), 1u);
}

TEST_F(SkinUIFixture, AWrongRootFailsInThePreParseAndIsReportedOnce)
{
    // The load stops at the first pass that sees the root, so each error stands in the report once
    // and is not repeated by a later pass.
    EXPECT_FALSE(Open("<MODEL></MODEL>"));
    const SkinUIFixture::CReport report = LastReport();
    EXPECT_EQ(CountLines(report, "- error: Fatal error: skin loading failed"), 1u);
    EXPECT_EQ(CountLines(report, "- error: Invalid file: root element must be 'SKIN'"), 1u);
}

TEST_F(SkinUIFixture, ModelElementsOfTheSkinBuildTheSkinModel)
{
    // The root's id becomes the model's name, and the PARAM becomes a live parameter holding its
    // default, 4 within 0 to 10.
    ASSERT_TRUE(Open(R"(<SKIN id="main" width="20" height="20">
      <PARAM id="gain" min="0" max="10" default="4" exposed="true"/>
    </SKIN>)"));
    EXPECT_STREQ(Model().GetName(), "main");
    ASSERT_NE(Param("gain"), nullptr);
    EXPECT_EQ(Param("gain")->GetValue(), 4.0);
    EXPECT_TRUE(Model().IsEnabled());
}

} // namespace
