#pragma once
// The editor command: a module's property page opened live on the display (EditorLive.h), or with --png in
// a headless host window, audio streamed through the filter while the editor is open, and the window
// written as PNG. Main thread.

#include <string>
#include <vector>

namespace ZeltomixHost {

// Runs "editor" with the arguments that follow the command's name. Answers the exit code: 0, 1 on errors
// (a skin error among them), 2 on usage errors.
int RunEditorCommand(const std::vector<std::string>& args);

} // namespace ZeltomixHost
