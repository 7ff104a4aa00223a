#pragma once
// The custom ACTION types that layers above the skinned editor add to every skin it loads: each is made
// by the editor once its connections are set, over the editor's own objects, and dropped when they go.

#include <vector>

namespace Pellit::AppEngine {
class ICustomActionFactory;
class ISkinModel;
} // namespace Pellit::AppEngine
namespace Pellit::Core {
class ICommand;
class ILock;
} // namespace Pellit::Core

namespace Pellit::Audio::Plugin {

// Called on the GUI thread by the editor: a new factory (the editor takes it) over the editor's state lock,
// the command that reports a changed plug-in state, and the plug-in model's named objects (null without a
// plug-in model). All three are the editor's and outlive the factory.
using EditorActionFactoryMaker = AppEngine::ICustomActionFactory* (*)(Core::ILock& stateLock,
                                                                      Core::ICommand& stateChange,
                                                                      AppEngine::ISkinModel* namedObjects);

struct EditorActionType
{
    // A literal: it lives as long as the program.
    const char* name;
    EditorActionFactoryMaker maker;
};

// Called during static initialisation (or on the GUI thread before any editor is made): adds the type, or
// gives a known name its new maker.
void SetEditorActionType(const char* name, EditorActionFactoryMaker maker);
// Called on the GUI thread: every type, in the order they were first set.
std::vector<EditorActionType> GetEditorActionTypes();

} // namespace Pellit::Audio::Plugin
