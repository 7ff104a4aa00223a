// Two skin widgets in one process share the process-wide resources (the image cache, cursors, the private
// fonts): loading, reloading and closing one never takes from the other what it still shows. Run under
// ASan, a dropped shared image shows as a use after free.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "PrivateFontTestKit.h"
#include "SkinUIFixture.h"

using SkinUITest::SkinUIFixture;

namespace {

constexpr const char* kFamily = SkinUITest::kPrivateFontFamily;
using SkinUITest::ResolvedFace;

// A skin with a picture, a cursor and a text in its own font, all from files of the folder.
std::string SharedSkin(const char* background)
{
    return std::string(R"(<SKIN width="80" height="40" background_color=")") + background +
           R"("><LOAD_FONT file="face.ttf"/><IMAGE image="pic.png" cursor="one.cur" mouse_sensitive="true"/>)"
           R"(<TEXT value="Ag" font_face="DejaVu Math TeX Gyre" font_size="8"/></SKIN>)";
}

class TwoSkinsTest : public SkinUIFixture
{
protected:
    void SetUp() override
    {
        SkinUIFixture::SetUp();
        std::filesystem::copy_file(SkinUITest::kPrivateFontFile, folder / "face.ttf");
        std::vector<uint32_t> pixels(80 * 20, 0xFF20C040u);
        HBITMAP bitmap = CreateBitmap(80, 20, 1, 32, pixels.data());
        ASSERT_NE(bitmap, nullptr);
        ASSERT_TRUE(GdiSaveBitmapAsPng(bitmap, (folder / "pic.png").string().c_str(), FALSE));
        DeleteObject(bitmap);
        // A 1 x 1 cursor: the directory with one entry, then a 32-bit image and its mask.
        std::vector<uint8_t> cursor = {0, 0, 2, 0,  1, 0, 1, 1, 0, 0, 0, 0, 0, 0, 48, 0, 0, 0,  22,
                                       0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0,  1, 0, 32, 0};
        cursor.resize(cursor.size() + 24, 0);
        cursor.insert(cursor.end(), {1, 2, 3, 255, 0, 0, 0, 0});
        std::ofstream(folder / "one.cur", std::ios::binary)
            .write(reinterpret_cast<const char*>(cursor.data()), static_cast<std::streamsize>(cursor.size()));
        secondTop = Top(520, 100, 400, 300);
        secondHost = Pellit::GUI::Win32::GetObjectFromHandle(secondTop);
        ASSERT_NE(secondHost, nullptr);
        second = MakeWidget();
    }

    void TearDown() override
    {
        second.reset();
        SkinUIFixture::TearDown();
    }

    static std::unique_ptr<Pellit::AppEngine::CGUISkinWidget> MakeWidget()
    {
        auto made = std::make_unique<Pellit::AppEngine::CGUISkinWidget>();
        made->SetShowReport(false);
        return made;
    }

    bool OpenSecond(const std::string& path) { return second->OpenSkin(*secondHost, path.c_str(), true); }

    // A point of the picture as the widget draws it now, every part painted again.
    static COLORREF PictureShown(Pellit::AppEngine::CGUISkinWidget& shown)
    {
        RedrawWindow(shown.GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        User::Testing::PumpUntilIdle();
        return Paint::Testing::GetComposedPixel(shown.GetHandle(), 40, 10);
    }

    // The cursor over the picture.
    static HCURSOR CursorShown(Pellit::AppEngine::CGUISkinWidget& shown)
    {
        POINT point{40, 10};
        ClientToScreen(shown.GetHandle(), &point);
        // The first move enters the widget, the second is over it.
        User::Testing::MouseMove(point.x - 1, point.y);
        User::Testing::PumpUntilIdle();
        User::Testing::MouseMove(point.x, point.y);
        User::Testing::PumpUntilIdle();
        return GetCursor();
    }

    HWND secondTop = nullptr;
    Pellit::GUI::IWidget* secondHost = nullptr;
    std::unique_ptr<Pellit::AppEngine::CGUISkinWidget> second;
};

const COLORREF kPicture = RGB(0x20, 0xC0, 0x40);

} // namespace

TEST_F(TwoSkinsTest, TwoEditorsOfOneSkinKeepWhatTheOtherStillShows)
{
    widget->SetShowReport(false);
    const std::string skin = WriteSkin(SharedSkin("#101010"));
    ASSERT_TRUE(widget->OpenSkin(*host, skin.c_str(), true));
    ASSERT_TRUE(OpenSecond(skin));
    EXPECT_EQ(PictureShown(*widget), kPicture);
    EXPECT_EQ(PictureShown(*second), kPicture);
    const HCURSOR cursor = CursorShown(*widget);
    EXPECT_NE(cursor, LoadCursorA(nullptr, IDC_ARROW));

    // Reloading the second clears the shared caches after its load.
    second->Destroy();
    ASSERT_TRUE(OpenSecond(skin));
    second->Destroy();
    EXPECT_EQ(ResolvedFace(), kFamily);
    EXPECT_EQ(PictureShown(*widget), kPicture);
    EXPECT_EQ(CursorShown(*widget), cursor);

    // The other way round: the first goes, the second loads again and stays.
    ASSERT_TRUE(OpenSecond(skin));
    widget.reset();
    EXPECT_EQ(ResolvedFace(), kFamily);
    EXPECT_EQ(PictureShown(*second), kPicture);
    second.reset();
    EXPECT_NE(ResolvedFace(), kFamily);
}

TEST_F(TwoSkinsTest, SkinsOfTwoModulesSharingFilesKeepWhatTheOtherStillShows)
{
    widget->SetShowReport(false);
    ASSERT_TRUE(widget->OpenSkin(*host, WriteSkin(SharedSkin("#101010"), "mono.xml").c_str(), true));
    const std::string stereo = WriteSkin(SharedSkin("#303030"), "stereo.xml");
    ASSERT_TRUE(OpenSecond(stereo));
    second->Destroy();
    // A failed load of the second, which clears nothing of the first either.
    EXPECT_FALSE(second->OpenSkin(*secondHost, WriteSkin("<SKIN><TABLE_ROW/></SKIN>", "bad.xml").c_str(), true));
    EXPECT_EQ(ResolvedFace(), kFamily);
    EXPECT_EQ(PictureShown(*widget), kPicture);

    ASSERT_TRUE(OpenSecond(stereo));
    widget->Destroy();
    EXPECT_EQ(ResolvedFace(), kFamily);
    EXPECT_EQ(PictureShown(*second), kPicture);
    second->Destroy();
    EXPECT_NE(ResolvedFace(), kFamily);
}
