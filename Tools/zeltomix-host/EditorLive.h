#pragma once
// The editor command on a real display: the module's property page open in a host frame window, audio
// streamed through the filter at its real rate on a thread of its own, until the user closes the window or
// presses Ctrl-C. Main thread.

#include <string>
#include <vector>

#include "ModuleEditor.h"

namespace ZeltomixHost {

struct CLiveEditorOptions
{
    CModuleEditorOptions editor;
    // The stream, interleaved frames of editor.channels; empty: none.
    std::vector<float> samples;
    bool loop = false;
    // Where the filter's state goes when the run ends; empty: nowhere.
    std::string stateOut;
    bool quiet = false;
};

// Answers the exit code: 0, or 1 with a message on standard error (no display, a module or state error,
// the display lost during the run).
int RunLiveEditor(CLiveEditorOptions& options);

} // namespace ZeltomixHost
