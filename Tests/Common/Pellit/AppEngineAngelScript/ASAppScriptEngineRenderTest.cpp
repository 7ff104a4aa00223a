#include "Common/Pellit/AppEngineAngelScript/ASAppScriptEngine.h"

#include "Common/Pellit/AppEngineAngelScript/ScriptModelFixture.h"

#include <GL/osmesa.h>

#include <array>
#include <memory>

// Mesa keeps a framebuffer of every context made current until the process ends.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    return "leak:libOSMesa.so\n";
}

namespace {

// A skin whose 3D object renders with a script that reads the model: what the OpenGL view runs
// around its render scripts, with a Mesa off-screen context current.
class ASAppScriptEngineRenderTest : public ZMTest::ScriptModelFixture
{
protected:
    void SetUp() override
    {
        ZMTest::ScriptModelFixture::SetUp();
        context = OSMesaCreateContextExt(OSMESA_RGBA, 16, 0, 0, nullptr);
        ASSERT_NE(context, nullptr);
        ASSERT_TRUE(OSMesaMakeCurrent(context, pixels.data(), GL_UNSIGNED_BYTE, 2, 2));
        ASSERT_TRUE(skin.Init());
    }
    void TearDown() override
    {
        skin.Disconnect();
        OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0);
        OSMesaDestroyContext(context);
        ZMTest::ScriptModelFixture::TearDown();
    }

    Pellit::AppEngineAngelScript::CASAppScriptEngine skin{&log};
    OSMesaContext context = nullptr;
    std::array<unsigned char, 2 * 2 * 4> pixels{};
};

TEST_F(ASAppScriptEngineRenderTest, ARenderScriptDrawsWithTheModelsValues)
{
    auto& red = AddParam("view.red", 0.0, 1.0);
    auto& frames = AddParam("view.frames", 0.0, 1000.0);
    ASSERT_TRUE(skin.RequireLibrary("OpenGL"));
    std::unique_ptr<Pellit::Core::ICommand> render(skin.CreateScriptCommand(
        "glClearColor(float(this.red), 0, 1, 1); glClear(GL_COLOR_BUFFER_BIT); glFinish(); this.frames++;", "view",
        "skin.xml", 30));
    ASSERT_TRUE(skin.PrepareScriptModel(*this));
    ASSERT_TRUE(skin.BuildScriptModel(*this));
    ASSERT_TRUE(skin.CompileScripts(&log)) << log.All();

    red.SetValue(1.0);
    render->Execute();
    EXPECT_EQ(pixels[0], 255);
    EXPECT_EQ(pixels[2], 255);
    red.SetValue(0.0);
    render->Execute();
    EXPECT_EQ(pixels[0], 0);
    EXPECT_EQ(pixels[2], 255);
    EXPECT_EQ(frames.GetValue(), 2.0);
}

} // namespace
