/*
 * CHeadlessEditor answers the editor interface with empty bodies and reports success for
 * serialization without touching the stream. CWindowEditor adds the window interface on top and
 * appends a word to calls for open, close, show, hide and size, so a test can compare their order.
 */
#pragma once
// Editor objects for the wrapper tests: one with a window face that records the calls made on it, one
// without.

#include <string>
#include <vector>

#include "Common/Pellit/Audio/Plugin/PluginEditor.h"
#include "Common/Pellit/Audio/Plugin/PluginGUI.h"
#include "Common/Pellit/Core/EventProvider.h"

namespace PluginTest {

class CHeadlessEditor : public virtual Pellit::Audio::Plugin::IPluginGUI
{
public:
    void SetConnections(const Pellit::Audio::Plugin::CGUIConnections*) override {}
    Pellit::Core::IEventProvider& GetChangeEventProvider() override { return changed; }
    void BeginStateRestore() override {}
    void EndStateRestore() override {}
    bool Serialize(Pellit::Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerialize(Pellit::Serialization::IReadDataStream&) override { return true; }

    Pellit::Core::CEventProvider changed;
};

// Virtual inheritance keeps a single copy of any base that the two interfaces share.
class CWindowEditor : public CHeadlessEditor, public virtual Pellit::Audio::Plugin::IPluginGUIWindow
{
public:
    bool Open(HWND parent) override
    {
        // The attempt and its parent are recorded even when openResult is false, so a failed
        // opening can be checked too.
        calls.push_back("open");
        openedWith = parent;
        return openResult;
    }
    void Close() override { calls.push_back("close"); }
    void Show(bool show) override { calls.push_back(show ? "show" : "hide"); }
    Pellit::Core::C2DSize& GetSize(Pellit::Core::C2DSize& size) override
    {
        calls.push_back("size");
        size = current;
        return size;
    }
    // Asking for the events leaves no entry in calls, unlike asking for the size.
    Pellit::Core::IEventProvider& GetSizeEvents() override { return sizeEvents; }

    std::vector<std::string> calls;
    HWND openedWith = nullptr;
    bool openResult = true;
    Pellit::Core::C2DSize current{640, 480};
    Pellit::Core::CEventProvider sizeEvents;
};

} // namespace PluginTest
