/*
 * Checks that CPluginEditor passes its calls on to the window it wraps, using a double that
 * records them by name in order. It also checks that GetPluginGUIWindow gives null for an editor
 * with no window.
 */
#include "Common/Pellit/Audio/Plugin/PluginEditor.h"

#include <gtest/gtest.h>

#include "EditorDoubles.h"

namespace {

using namespace Pellit;
using namespace Pellit::Audio::Plugin;

using PluginTest::CHeadlessEditor;
using CWindowDouble = PluginTest::CWindowEditor;

TEST(PluginEditorTest, OpenShowsTheWindowAndReturnsTheOpensResult)
{
    for (bool result : {true, false}) {
        CWindowDouble window;
        window.openResult = result;
        CPluginEditor editor(window);
        // The double's own address serves as a handle that is not null; the test only compares it.
        HWND parent = reinterpret_cast<HWND>(&window);
        EXPECT_EQ(editor.Open(parent), result);
        EXPECT_EQ(window.openedWith, parent);
        // The window is shown after the open even when the open returned false.
        EXPECT_EQ(window.calls, (std::vector<std::string>{"open", "show"}));
    }
}

TEST(PluginEditorTest, CloseSizeAndEventsForwardWhileIdleDoesNothing)
{
    CWindowDouble window;
    CPluginEditor editor(window);
    editor.Idle();
    EXPECT_TRUE(window.calls.empty());
    editor.Close();
    const Core::C2DSize size = static_cast<const Graphics::IConst2DSize&>(editor).GetSize();
    EXPECT_EQ(size.width, 640);
    EXPECT_EQ(size.height, 480);
    EXPECT_EQ(&editor.GetSizeEvents(), &window.sizeEvents);
    // Idle and GetSizeEvents leave no entry here.
    EXPECT_EQ(window.calls, (std::vector<std::string>{"close", "size"}));
}

TEST(PluginEditorTest, AnEditorWithoutAWindowFaceHasNoPluginEditor)
{
    CHeadlessEditor headless;
    EXPECT_EQ(GetPluginGUIWindow(&headless), nullptr);
    EXPECT_EQ(GetPluginGUIWindow(nullptr), nullptr);
}

} // namespace
