#pragma once
// A module's property page open in a headless host window, as a host opens it: the module loaded, its
// filter made and connected for float audio, a state and parameter values applied, the page open on a
// screen large enough for it. Shared by the editor command and the skin tool. Main thread, which pumps
// the window system's messages.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/DirectShow/PageHost.h"
#include "Platform/DirectShow/TestHost.h"

namespace Pellit::Audio::Plugin {
class ICustomPluginGUI;
}

namespace ZeltomixHost {

class CTempFolder;

struct CModuleEditorOptions
{
    std::string module;
    // The filter class; empty: the module's own.
    std::string clsid;
    // The stream's channels; 0: the module's first layout without a side chain.
    int channels = 0;
    int rate = 44100;
    // The longest block the filter is connected for.
    int blockFrames = 512;
    // The plug-in state to load before the page opens; empty: none.
    std::vector<BYTE> state;
    // Where the state came from, for messages.
    std::string stateName;
    // LABEL=VALUE parameter values, applied after the state.
    std::vector<std::string> sets;
    // The page's size; 0 by 0: its own.
    int width = 0, height = 0;
    // Called with the filter's skinned editor after the state and the values, before the page opens (a skin
    // override goes here); false fails Open with the reason it gave. Set, it fails Open for a module
    // without a skinned editor.
    std::function<bool(Pellit::Audio::Plugin::ICustomPluginGUI& editor, std::string& error)> prepareEditor;
    // A host frame titled with the page's title around the page, centred on the screen, in place of a bare
    // window at the screen's corner on a screen made large enough for it.
    bool framed = false;
};

// Closes in reverse order of opening: the page before the filter, the filter before its module, the
// run-only registry last.
class CModuleEditor
{
public:
    CModuleEditor();
    CModuleEditor(const CModuleEditor&) = delete;
    CModuleEditor& operator=(const CModuleEditor&) = delete;
    ~CModuleEditor();

    // False with a one-line reason.
    bool Open(const CModuleEditorOptions& options, std::string& error);

    DirectShowHost::CFilterHost& Filter() { return filter; }
    // The filter's skinned editor; null when it has none.
    Pellit::Audio::Plugin::ICustomPluginGUI* SkinnedEditor();
    HWND Window() const { return page.Window(); }
    // The filter's name as its class is registered; empty when the registration has none.
    const std::string& Name() const { return m_name; }

private:
    std::unique_ptr<CTempFolder> scratch;
    DirectShowHost::CModule module;
    DirectShowHost::CFilterHost filter;
    DirectShowHost::CPageHost page;
    std::string m_name;
};

} // namespace ZeltomixHost
