#pragma once
// The editor command on a real display: the module's property page open in a host frame window, audio
// streamed through the filter at its real rate on a thread of its own, until the user closes the window or
// presses Ctrl-C. Main thread.

#include <functional>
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

// The live page of a filter that another command streams through (play --editor): framed and centred on
// the display, titled with the page's title. Main thread, which serves the window system in Pump.
class CLivePage
{
public:
    enum class EEnd
    {
        Closed, // the user closed the window
        Done,   // `done` answered true
        DisplayLost,
    };

    CLivePage() = default;
    CLivePage(const CLivePage&) = delete;
    CLivePage& operator=(const CLivePage&) = delete;
    ~CLivePage() { Close(); }

    // Opens the page centred in a frame titled `title`. The module and the filter outlive the page. False
    // with a one-line reason (no display among them).
    bool Open(DirectShowHost::CModule& module, DirectShowHost::CFilterHost& filter, const std::string& title,
              std::string& error);
    // Serves the window system until the window closes, `done` (asked every few milliseconds) answers true
    // or the display goes away.
    EEnd Pump(const std::function<bool()>& done);
    // Closes the page as a host does, before the window goes. A second call does nothing.
    void Close() { m_page.Close(); }

private:
    DirectShowHost::CPageHost m_page;
};

} // namespace ZeltomixHost
