#pragma once
// A skin model with the "load_plugin_action" type, the frame's objects a plug-in GUI publishes (slot 3's
// custom property, the processing context, "alive"), a recording state lock and state-change command,
// and slot values of the host's own test plug-ins: MODEL texts declare the action, tests drive the slot
// and read back what the skin sees.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Pellit/Audio/PluginHost/ParamsMappingTable.h"
#include "Common/Pellit/Audio/PluginHost/UI/LoadAudioPluginAction.h"
#include "Common/Pellit/Audio/VST3Host/VST3PluginPropertyValue.h"
#include "Common/Pellit/Audio/VSTHost/VSTPluginPropertyValue.h"
#include "Common/Pellit/DataModel/Objects/CaptureCustomProperty.h"
#include "Common/Pellit/DataModel/Objects/EmptyDynamicPropertyValue.h"
#include "Common/Pellit/GUI/WidgetAdapter.h"
#include "Platform/User/DialogTesting.h"
#include "Platform/User/UserTesting.h"
#include "Platform/User/WinDialog.h"
#include "Platform/User/WinUser.h"
#include "Common/Pellit/SkinEngine/SkinModelFactoryFixture.h"
#include "TestPluginFixture.h"
#include "TestVST3Fixture.h"

namespace ZMTest {

// Counts its holds and remembers whether it is held.
class CRecordingLock : public Pellit::Core::ILock
{
public:
    void Lock() override
    {
        ++depth;
        ++locks;
    }
    void Unlock() override { --depth; }
    int depth = 0;
    int locks = 0;
};

// Counts its runs, and those that ran while the lock was held.
class CStateChangeCommand : public Pellit::Core::ICommand
{
public:
    explicit CStateChangeCommand(const CRecordingLock& lock) : lock(lock) {}
    void Execute() override
    {
        ++runs;
        locked += lock.depth > 0 ? 1 : 0;
    }
    int runs = 0;
    int locked = 0;

private:
    const CRecordingLock& lock;
};

class LoadActionFixture : public TSkinModelFactoryFixture<>
{
protected:
    using CAction = Pellit::Audio::PluginHost::CLoadAudioPluginAction;
    using CTable = Pellit::Audio::PluginHost::CParamsMappingTable;

    // Keeps the last action it made, for the tests to call.
    class CRecordingFactory : public Pellit::Audio::PluginHost::CLoadAudioPluginActionFactory
    {
    public:
        CRecordingFactory(LoadActionFixture& owner, Pellit::Core::ILock* lock, Pellit::Core::ICommand* command)
            : CLoadAudioPluginActionFactory(lock, command, nullptr),
              owner(owner)
        {}
        Pellit::AppEngine::ICustomAction*
        Create(const Pellit::Containers::IConstNamedAttributes& attributes) const override
        {
            Pellit::AppEngine::ICustomAction* made = CLoadAudioPluginActionFactory::Create(attributes);
            owner.action = dynamic_cast<CAction*>(made);
            return made;
        }

    private:
        LoadActionFixture& owner;
    };

    LoadActionFixture() : TSkinModelFactoryFixture(Services{true, true})
    {
        factory.RegisterCustomActionFactory(Pellit::Audio::PluginHost::CLoadAudioPluginActionFactory::TypeName,
                                            new CRecordingFactory(*this, &stateLock, &stateChange), true);
        AddFrameObjects();
    }

    // What the plug-in GUI and the skin widget publish. The widget object offers no widget: the action
    // then shows no menu, dialog or message box.
    void AddFrameObjects(double sampleRate = 48000)
    {
        slot = AddProperty("dsp.input_property3");
        AddParam("dsp.sample_rate", 0, 192000, sampleRate);
        AddParam("alive", 0, 1, 1);
        if (!withSetUp)
            return;
        AddParam("dsp.max_block_size", 0, 65536, 512);
        AddParam("dsp.connected_inputs_count", 0, 64, 2);
        AddParam("dsp.connected_outputs_count", 0, 64, 2);
        AddParam("dsp.input_busses_count", 0, 64, 1);
        AddParam("dsp.output_busses_count", 0, 64, 1);
        auto* widgetObject = new Pellit::Runtime::CDynamicObject();
        if (hostWindow != nullptr)
            widgetObject->AddObject(new Pellit::Core::TOwnership<Pellit::GUI::IWidget>(
                                        Pellit::GUI::Win32::GetObjectFromHandle(hostWindow), 0),
                                    "{38101C8C-BF9A-4DC9-A467-2ED34D14D7CB}");
        model.GetObjects().Add("pellitUI.widget", widgetObject, true);
    }

    // A clean window system with a top window whose widget the next AddFrameObjects publishes as the
    // skin's host widget; message boxes then answer at once and are recorded.
    void UseHostWidget()
    {
        User::Testing::Reset();
        User::Testing::UseManualClock(true);
        User::Testing::SetScreenSize(1000, 800);
        User::Testing::ResetDialogs();
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = &DefWindowProcA;
        windowClass.lpszClassName = "LoadActionHost";
        ASSERT_NE(RegisterClassExA(&windowClass), 0);
        hostWindow = CreateWindowExA(0, "LoadActionHost", "host", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300, nullptr,
                                     nullptr, nullptr, nullptr);
        ASSERT_NE(hostWindow, nullptr);
    }
    // Caption and text of every message box shown, "caption: text".
    static std::vector<std::string> Boxes()
    {
        std::vector<std::string> shown;
        for (const User::Testing::MessageBoxCall& call : User::Testing::MessageBoxCalls())
            shown.push_back(call.caption + ": " + call.text);
        return shown;
    }
    // Delivers what the hosted parameters reported to the action's listeners (they listen on the model's
    // timer), then runs what was queued on the model's thread; returns how many queued commands ran.
    int32_t Deliver()
    {
        timers.Tick();
        return invoker.RunPending();
    }
    ~LoadActionFixture() override
    {
        model.Clear();
        invoker.RunPending();
        if (hostWindow != nullptr) {
            User::Testing::ResetDialogs();
            User::Testing::Reset();
        }
    }

    Pellit::DataModel::Objects::CCaptureCustomProperty* AddProperty(const char* id)
    {
        auto* property = new Pellit::DataModel::Objects::CCaptureCustomProperty();
        EXPECT_TRUE(model.AddCustomProperty(id, property, nullptr, 1));
        return property;
    }

    // The MODEL objects every slot test reads, and the action with the extra attributes.
    bool LoadSlot(const std::string& attributes = "")
    {
        return Load(R"(<PARAM id="loaded" max="1"/><PARAM id="error" max="1"/><PARAM id="bypass" max="1"/>
                       <STRING id="name"/>
                       <STRING id="custom"/>
                       <ACTION id="slot" type="load_plugin_action" plugin_property_id="dsp.input_property3"
                               plugin_loaded_param_id="loaded" plugin_error_param_id="error"
                               plugin_bypass_param_id="bypass" plugin_name_string_id="name"
                               plugin_custom_name_string_id="custom" )" +
                    attributes + "/>");
    }
    bool Load(const std::string& content)
    {
        log.Clear();
        return Parse(content);
    }

    double Value(const char* id)
    {
        auto* param = Find<Pellit::DataModel::Objects::ICaptureParam>(id);
        EXPECT_NE(param, nullptr) << id;
        return param != nullptr ? param->GetValue() : -1.0;
    }
    std::string Text(const char* id)
    {
        auto* string = Find<Pellit::DataModel::Objects::ICaptureString>(id);
        EXPECT_NE(string, nullptr) << id;
        return string != nullptr ? string->GetValue() : "<none>";
    }
    void SetValue(const char* id, double value)
    {
        Find<Pellit::DataModel::Objects::ICaptureParam>(id)->SetValue(value);
    }
    void SetText(const char* id, const char* text)
    {
        Find<Pellit::DataModel::Objects::ICaptureString>(id)->SetValue(text);
    }

    static std::unique_ptr<Pellit::Audio::VSTHost::CVSTPluginPropertyValue> VSTValue(const char* module)
    {
        auto value = std::make_unique<Pellit::Audio::VSTHost::CVSTPluginPropertyValue>();
        EXPECT_TRUE(value->LoadPlugin(TestPluginPath(module).c_str(), 0)) << module;
        return value;
    }
    static std::unique_ptr<Pellit::Audio::VST3Host::CVST3PluginPropertyValue> VST3Value()
    {
        auto value = std::make_unique<Pellit::Audio::VST3Host::CVST3PluginPropertyValue>();
        EXPECT_TRUE(value->LoadPlugin(TestVST3Bundle("ZMTestVST3Gain").c_str(), VST3GainClass()));
        return value;
    }
    static Steinberg::FUID VST3GainClass() { return Steinberg::FUID(0x5A4D3301, 0x11111111, 0x22222222, 0x33333333); }

    // The hosted parameters of the plug-in the action follows.
    Pellit::Audio::Plugin::IProcessorParams* HostedParams()
    {
        Pellit::Audio::Plugin::IAudioPlugin* plugin = action != nullptr ? action->GetLoadedPlugin() : nullptr;
        EXPECT_NE(plugin, nullptr);
        return plugin != nullptr ? plugin->GetProcessor()->GetParams() : nullptr;
    }

    CRecordingLock stateLock;
    CStateChangeCommand stateChange{stateLock};
    Pellit::DataModel::Objects::CCaptureCustomProperty* slot = nullptr;
    CAction* action = nullptr;
    // Whether AddFrameObjects adds the audio set-up and the widget object.
    bool withSetUp = true;
    HWND hostWindow = nullptr;
};

} // namespace ZMTest
