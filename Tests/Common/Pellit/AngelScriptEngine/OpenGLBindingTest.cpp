/*
 * Runs scripts that call OpenGL against an off-screen Mesa context whose colour buffer is an array
 * in the fixture, so a test can read the drawn bytes directly. SetUp makes a new context current
 * before it initializes the engine, and each test loads the GL names into the engine itself with
 * RequireLibrary. Scripts go through Run, or through EvaluateToDouble when a value is wanted back,
 * and both write to the one log. GL state that a script sets stays in the context, so the C++ side
 * can query it afterwards with the plain GL functions.
 */
#include "Common/Pellit/AngelScriptEngine/ASEngine.h"

#include "Common/Pellit/AngelScriptEngine/ScriptTestSupport.h"

#include <GL/osmesa.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

using Pellit::AngelScriptEngine::CASEngine;
using Pellit::AngelScriptEngine::IASScript;
using ZMTest::TextLog;

// Mesa keeps a framebuffer of every context made current until the process ends.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    // The leak sanitizer's runtime finds this hook by its name, hence the C linkage and default
    // visibility. Leaks whose call stack matches the pattern are not reported.
    return "leak:libOSMesa.so\n";
}

namespace {

// A current Mesa off-screen context of 4 x 4 pixels for the scripts to draw into.
class OpenGLBindingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Sixteen depth bits, no stencil or accumulation buffer, and no other context to share
        // lists with.
        context = OSMesaCreateContextExt(OSMESA_RGBA, 16, 0, 0, nullptr);
        ASSERT_NE(context, nullptr);
        // GL calls act on the calling thread's current context, so this has to come before a
        // script draws. Mesa renders straight into pixels, without a copy.
        ASSERT_TRUE(OSMesaMakeCurrent(context, pixels.data(), GL_UNSIGNED_BYTE, 4, 4));
        ASSERT_TRUE(engine.Initialize(nullptr));
    }
    void TearDown() override
    {
        engine.Reset();
        // Unbound first: Mesa frees the context's framebuffer only when it is no longer current.
        OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0);
        OSMesaDestroyContext(context);
    }

    // False stands both for code that did not compile (a null script) and for code that stopped
    // with an exception; the log tells the two apart.
    bool Run(const std::string& code)
    {
        std::unique_ptr<IASScript> script(engine.CompileScript(code.c_str(), &log));
        return script && script->Execute(&log);
    }

    OSMesaContext context = nullptr;
    // Four bytes (red, green, blue, alpha) for each pixel, bottom row first: pixel x of row y
    // starts at byte (y * 4 + x) * 4.
    std::array<unsigned char, 4 * 4 * 4> pixels{};
    CASEngine engine;
    TextLog log;
};

TEST_F(OpenGLBindingTest, ScriptsDrawIntoTheCurrentContext)
{
    ASSERT_TRUE(engine.RequireLibrary("OpenGL"));
    // The projection maps one unit to one pixel, so the quad from x = 0 to 2 fills the two left
    // columns and the blue clear colour stays in the two right ones. glFinish completes the
    // drawing before the array is read.
    ASSERT_TRUE(Run("glClearColor(0, 0, 1, 1); glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);"
                    "glMatrixMode(GL_PROJECTION); glLoadIdentity(); glOrtho(0, 4, 0, 4, -1, 1);"
                    "glMatrixMode(GL_MODELVIEW); glLoadIdentity();"
                    "glColor3f(1, 0, 0); glBegin(GL_QUADS); glVertex2f(0, 0); glVertex2f(2, 0); glVertex2f(2, 4);"
                    "glVertex2f(0, 4); glEnd(); glFinish();"))
        << log.All();
    // Row 0, pixel 0 lies in the red quad, pixel 3 outside it.
    EXPECT_EQ(pixels[0], 255);
    EXPECT_EQ(pixels[2], 0);
    EXPECT_EQ(pixels[3 * 4 + 0], 0);
    EXPECT_EQ(pixels[3 * 4 + 2], 255);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(OpenGLBindingTest, ConstantsAndQueriesCarryTheLibrarysValues)
{
    ASSERT_TRUE(engine.RequireLibrary("OpenGL"));
    double value = 0.0;
    struct Case
    {
        const char* expression;
        double expected;
    };
    const Case cases[] = {
        {"GL_VERSION_1_1", 1.0},
        {"GL_ACCUM", static_cast<double>(GL_ACCUM)},
        {"GL_ALWAYS", static_cast<double>(GL_ALWAYS)},
        {"GL_ALL_ATTRIB_BITS", static_cast<double>(GL_ALL_ATTRIB_BITS)},
        {"GL_CLIENT_ALL_ATTRIB_BITS", static_cast<double>(GL_CLIENT_ALL_ATTRIB_BITS)},
        {"GL_BGRA_EXT", static_cast<double>(0x80E1)},
        {"GL_EDGE_FLAG_ARRAY_POINTER_EXT", static_cast<double>(0x8093)},
        {"GL_TEXTURE_COMPONENTS", static_cast<double>(GL_TEXTURE_INTERNAL_FORMAT)},
        {"glIsEnabled(GL_LIGHTING)", 0.0},
        {"glGetError()", static_cast<double>(GL_NO_ERROR)},
    };
    for (const Case& c : cases) {
        // The conversion to double in the script brings enums, floats and integers back by one
        // path. A double holds 32-bit values exactly, so the comparison below needs no tolerance.
        ASSERT_TRUE(
            ZMTest::EvaluateToDouble(engine, std::string("return any(double(") + c.expression + "));", value, &log))
            << c.expression << log.All();
        EXPECT_EQ(value, c.expected) << c.expression;
    }
}

TEST_F(OpenGLBindingTest, ArraySettersPassTheValuesAndRefuseShortArrays)
{
    ASSERT_TRUE(engine.RequireLibrary("OpenGL"));
    ASSERT_TRUE(Run("array<GLfloat> p = {1, 2, 3, 0}; glLightfv(GL_LIGHT0, GL_POSITION, p);"
                    "array<GLfloat> s = {0.25f, 0.5f, 0.75f, 1}; glMaterialfv(GL_FRONT, GL_SPECULAR, s);"))
        << log.All();
    GLfloat position[4] = {};
    glGetLightfv(GL_LIGHT0, GL_POSITION, position);
    // The position is kept in eye coordinates; the model-view matrix is the identity here.
    EXPECT_EQ(position[0], 1.0f);
    EXPECT_EQ(position[1], 2.0f);
    EXPECT_EQ(position[2], 3.0f);
    EXPECT_EQ(position[3], 0.0f);
    GLfloat specular[4] = {};
    glGetMaterialfv(GL_FRONT, GL_SPECULAR, specular);
    EXPECT_EQ(specular[1], 0.5f);

    // GL reads four values for GL_POSITION and GL_AMBIENT and three for GL_COLOR_INDEXES; these
    // arrays hold one, none and two.
    const char* shortArrays[] = {
        "array<GLfloat> p = {9}; glLightfv(GL_LIGHT0, GL_POSITION, p);",
        "array<GLfloat> p; glLightfv(GL_LIGHT0, GL_AMBIENT, p);",
        "array<GLint> p = {1, 2}; glMaterialiv(GL_FRONT, GL_COLOR_INDEXES, p);",
    };
    for (const char* code : shortArrays) {
        log.entries.clear();
        EXPECT_FALSE(Run(code)) << code;
        EXPECT_TRUE(log.Contains("Exception: Array too short")) << code << log.All();
    }
    // Still 1 and not the 9 of the first short array: the refusal came before the value reached
    // GL.
    glGetLightfv(GL_LIGHT0, GL_POSITION, position);
    EXPECT_EQ(position[0], 1.0f);
}

TEST_F(OpenGLBindingTest, WithoutTheLibraryTheNamesAreUnknown)
{
    EXPECT_FALSE(Run("glClear(GL_COLOR_BUFFER_BIT);"));
    EXPECT_TRUE(log.Contains("Error: ")) << log.All();
    // The library can be added to an engine that has already refused a script for lack of it; the
    // same code then compiles without a new Initialize.
    EXPECT_TRUE(engine.RequireLibrary("OpenGL"));
    EXPECT_TRUE(Run("glClear(GL_COLOR_BUFFER_BIT);")) << log.All();
}

} // namespace
