/*
 * Brings a module from its file to an open property page in one call and takes it down again in
 * the destructor. Open loads the module, resolves its class, creates and connects the filter,
 * applies state and values, and opens the page last, so that the page first shows the final
 * values. A step that fails fills the error and returns at once; what was opened until then stays
 * with the members for the destructor.
 */
#include "ModuleEditor.h"

#include <algorithm>
#include <cstdio>

#include "Common/Pellit/Audio/PluginGUI/CustomPluginGUI.h"
#include "Common/PellitExt/DXPlugin/DXCustomData.h"
#include "ModuleFacts.h"
#include "ParameterSets.h"
#include "Platform/Registry/Registry.h"
#include "Platform/User/UserTesting.h"
#include "Registration.h"
#include "TempFiles.h"

namespace ZeltomixHost {

namespace {

using namespace DirectShowHost;

std::string Hex(HRESULT hr)
{
    char b[16];
    std::snprintf(b, sizeof b, "0x%08X", static_cast<unsigned>(hr));
    return b;
}

// Null when the filter lacks the custom interface or its editor is of another kind. The pointer
// carries no reference of its own, so it must not be used after the filter is gone.
Pellit::Audio::Plugin::ICustomPluginGUI* EditorOf(CFilterHost& filter)
{
    PellitExt::DXPlugin::IDXCustomData* custom = nullptr;
    if (FAILED(filter.QueryFilter(IID_IDXCustomData, reinterpret_cast<void**>(&custom))) || custom == nullptr)
        return nullptr;
    auto* editor = dynamic_cast<Pellit::Audio::Plugin::ICustomPluginGUI*>(custom->GetEditor());
    custom->Release();
    return editor;
}

} // namespace

Pellit::Audio::Plugin::ICustomPluginGUI* CModuleEditor::SkinnedEditor() { return EditorOf(filter); }

CModuleEditor::CModuleEditor() = default;

CModuleEditor::~CModuleEditor()
{
    // Pumping after the close lets messages still queued for the page run while the filter exists.
    page.Close();
    User::Testing::PumpUntilIdle();
    filter.Stop();
}

bool CModuleEditor::Open(const CModuleEditorOptions& o, std::string& error)
{
    if (!module.Load(o.module, &error))
        return false;
    CLSID clsid{};
    bool temporary = false;
    if (!ResolveClassForRun(module, o.clsid, clsid, temporary, scratch, error))
        return false;
    m_name = ClassName(clsid);
    HRESULT hr = filter.CreateFilter(module, clsid);
    if (FAILED(hr)) {
        error = "cannot create the filter " + GuidToString(clsid) + ": " + Hex(hr);
        return false;
    }
    CModuleFacts facts(filter);

    // The stream's shape: the given one, else the module's first layout without a side chain.
    int channels = o.channels;
    if (channels == 0) {
        channels = 1;
        // Layouts are tried in the module's order; a module that reports none gets one channel.
        for (const CChannelLayout& layout : facts.Layouts())
            if (layout.sideChainCount == 0 && layout.inputs > 0) {
                channels = layout.inputs;
                break;
            }
    }
    if (!facts.Layouts().empty()) {
        bool sideChain = false;
        const CChannelLayout* layout = MatchLayout(facts.Layouts(), channels, sideChain);
        // A match through a side-chain layout is refused too, since the stream has no channels set
        // apart for one.
        if (layout == nullptr || sideChain) {
            error = "the module takes " + DescribeLayouts(facts.Layouts()) + "; the stream has " +
                    std::to_string(channels) + " channels";
            return false;
        }
    }
    CAudioFormat format;
    format.tag = WAVE_FORMAT_IEEE_FLOAT;
    format.bits = 32;
    format.channels = static_cast<WORD>(channels);
    format.rate = static_cast<DWORD>(o.rate);
    hr = filter.Connect(format, static_cast<LONG>(o.blockFrames));
    if (FAILED(hr)) {
        error = "the filter refuses float audio with " + std::to_string(channels) + " channels at " +
                std::to_string(o.rate) + " Hz: " + Hex(hr);
        return false;
    }
    // Follows Connect and precedes the values, which would otherwise be overwritten by the state.
    if (!o.state.empty() && FAILED(hr = filter.LoadState(o.state))) {
        error = "the filter refuses the state in '" + o.stateName + "': " + Hex(hr);
        return false;
    }
    if (!ApplyParameterSets(filter, facts, o.sets, error))
        return false;
    if (o.prepareEditor) {
        Pellit::Audio::Plugin::ICustomPluginGUI* editor = EditorOf(filter);
        if (editor == nullptr) {
            error = "the module has no skinned editor";
            return false;
        }
        if (!o.prepareEditor(*editor, error))
            return false;
    }

    if (o.framed) {
        if (!page.Open(module, filter, CW_USEDEFAULT, 0, o.width, o.height, error, true, FrameTitle(m_name)))
            return false;
    } else {
        // The screen holds the page wherever a host would place it.
        User::Testing::SetScreenSize(std::max(o.width + 200, 1920), std::max(o.height + 200, 1200));
        // With 0 by 0 the screen is 1920 by 1200; a page 1800 wide makes it 2000 wide.
        if (!page.Open(module, filter, 0, 0, o.width, o.height, error))
            return false;
    }
    // Returns with the page's opening messages handled, so the caller finds it settled.
    User::Testing::PumpUntilIdle();
    return true;
}

} // namespace ZeltomixHost
