// The skinned editor offers "load_plugin_action" to its skins while it has connections.

#include <gtest/gtest.h>

#include "Common/Pellit/Audio/PluginGUI/AudioPluginSkinGUI.h"
#include "Common/Pellit/Audio/PluginHost/UI/LoadAudioPluginAction.h"
#include "GUIFixture.h"

using namespace Pellit;

namespace {

class LoadActionRegistrationTest : public GUITest::GUIFixture
{};

TEST_F(LoadActionRegistrationTest, TheEditorOffersTheSlotActionOnlyWhileItHasConnections)
{
    // A new editor has no connections yet, so the lookup by type name must give null.
    Audio::Plugin::CAudioPluginSkinGUI editor;
    const AppEngine::CSkinModelFactory& factory = editor.GetSkinWidget().GetUIFactory().GetModelFactory();
    EXPECT_EQ(factory.FindCustomActionFactory("load_plugin_action"), nullptr);
    Audio::Plugin::CGUIConnections connections;
    // The second round sets the same connections again: the type must still be found, so a
    // repeated call may not take the registration away.
    for (int round = 0; round < 2; ++round) {
        editor.SetConnections(&connections);
        EXPECT_NE(dynamic_cast<const Audio::PluginHost::CLoadAudioPluginActionFactory*>(
                      factory.FindCustomActionFactory("load_plugin_action")),
                  nullptr)
            << round;
    }
    // Null connections withdraw the type, which brings the factory back to the state it had before
    // the first call.
    editor.SetConnections(nullptr);
    EXPECT_EQ(factory.FindCustomActionFactory("load_plugin_action"), nullptr);
}

} // namespace
