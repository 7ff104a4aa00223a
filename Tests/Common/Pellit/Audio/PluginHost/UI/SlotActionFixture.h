/*
 * Builds a skin model in which a single slot action can run without a real user. SetUp fills the
 * model with parameters, strings and custom properties under fixed ids, and Declare then parses an
 * action element that refers to those ids, so SetUp has to come first. The recording factory hands
 * the parsed action back to the test. While a command blocks in a modal loop, scripted dialog
 * answers and a step posted to a hidden helper window act for the user. Tests read the outcome
 * from the slot, the mapping table, the strings and the parameters, and TearDown clears the model
 * before it destroys the windows.
 */
#pragma once
// A skin model with one "load_plugin_action" over slot 3 and everything it binds to (the slot's custom
// property, the mirrors, the mapping and routing tables, two mapping controls, a host widget in a window),
// the preferences that point the VST 2 plug-ins folder at the host's own test plug-ins, and the platform's
// scripted dialogs, message boxes, menus and clipboard.

#include <dlfcn.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Pellit/Audio/PluginHost/MIDIRoutingTable.h"
#include "Common/Pellit/Audio/PluginHost/ParamsMappingTable.h"
#include "Common/Pellit/Audio/PluginHost/UI/LoadAudioPluginAction.h"
#include "Common/Pellit/Audio/VST3Host/TestVST3Fixture.h"
#include "Common/Pellit/Audio/VST3Host/VST3PluginPropertyValue.h"
#include "Common/Pellit/Audio/VSTHost/VSTPluginPropertyValue.h"
#include "Common/Pellit/DataModel/Objects/CaptureCustomProperty.h"
#include "Common/Pellit/DataModel/Objects/CaptureString.h"
#include "Common/Pellit/DataModel/Objects/EmptyDynamicPropertyValue.h"
#include "Common/Pellit/GUI/CustomWidget.h"
#include "Common/Pellit/GUI/FrameWindow.h"
#include "Common/Pellit/Runtime/DynamicObject.h"
#include "Common/Pellit/SkinEngine/SkinModelFactoryFixture.h"
#include "Common/Pellit/System/Clipboard.h"
#include "Common/Pellit/System/CriticalSection.h"
#include "Platform/Controls/CommonDialogTesting.h"
#include "Platform/Kernel/Clipboard.h"
#include "Platform/User/DialogTesting.h"
#include "Platform/User/MenuTesting.h"
#include "Platform/User/UserTesting.h"
#include "Platform/User/WinUser.h"
#include "Support/SkinModelDouble.h"
#include "Support/TestPaths.h"

namespace ZMTest {

// The name comes without folder or extension: "gain" gives ZM_TEST_VST_DIR followed by "/gain.so".
inline std::string TestVSTModule(const char* name) { return std::string(ZM_TEST_VST_DIR) + "/" + name + ".so"; }

// True while the module is loaded in this process.
inline bool IsModuleLoaded(const std::string& path)
{
    // RTLD_NOLOAD yields a handle only if the module is already resident, so asking does not load
    // it.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    // A successful lookup takes a reference even with RTLD_NOLOAD. Without this dlclose the
    // question itself would keep the module loaded, and later calls would go on answering true.
    if (handle != nullptr)
        dlclose(handle);
    return handle != nullptr;
}

class SlotActionFixture : public TSkinModelFactoryFixture<>
{
public:
    // The digit at the end of the id is the slot's index, so this constant and SlotIndex have to
    // change together.
    static constexpr const char* SlotId = "dsp.input_property3";
    static constexpr int32_t SlotIndex = 3;

protected:
    // The factory that makes the action of the test's MODEL and remembers it.
    class CRecordingFactory : public Pellit::Audio::PluginHost::CLoadAudioPluginActionFactory
    {
    public:
        using CLoadAudioPluginActionFactory::CLoadAudioPluginActionFactory;
        // The base class does the creating; the cast only notes the result, and leaves a null in
        // last when the made object is not a load action.
        Pellit::AppEngine::ICustomAction*
        Create(const Pellit::Containers::IConstNamedAttributes& attributes) const override
        {
            Pellit::AppEngine::ICustomAction* made = CLoadAudioPluginActionFactory::Create(attributes);
            last = dynamic_cast<Pellit::Audio::PluginHost::CLoadAudioPluginAction*>(made);
            return made;
        }
        // Mutable because Create is const. It is a plain pointer to the latest action and is not
        // released here, so it is of no use once TearDown has cleared the model.
        mutable Pellit::Audio::PluginHost::CLoadAudioPluginAction* last = nullptr;
    };

    // Counts the runs of the state-change command.
    class CCountingCommand : public Pellit::Core::ICommand
    {
    public:
        void Execute() override { ++runs; }
        int32_t runs = 0;
    };

    SlotActionFixture() : TSkinModelFactoryFixture(Services{true, true}), folder(MakePrivateFolder("slot")) {}

    // Whether the model publishes the skin's host widget ("pellitUI.widget").
    virtual bool WithHostWidget() const { return true; }

    void SetUp() override
    {
        // The reset comes before the clock and screen settings, so state left by an earlier test
        // does not carry over into this one.
        User::Testing::Reset();
        User::Testing::UseManualClock(true);
        User::Testing::SetScreenSize(1000, 800);
        ResetPlatform();
        // Has to happen before Declare, whose element names the action by its type and relies on
        // this factory being known to the parser.
        factory.RegisterCustomActionFactory(Pellit::Audio::PluginHost::CLoadAudioPluginActionFactory::TypeName,
                                            &actionFactory, false);

        // The folder reaches the action in three layers: a string value, a dynamic object that
        // exposes it as a constant string, and the preferences entry "vst_plugins_path" that holds
        // the object.
        pluginsPath.SetValue(ZM_TEST_VST_DIR);
        pathObject.AddInterface<Pellit::DataModel::Objects::IConstCaptureString>(&pluginsPath, false);
        preferences.Add("vst_plugins_path", pathObject);

        AddParam("dsp.sample_rate", 0, 192000, 44100);
        AddParam("dsp.max_block_size", 0, 8192, 256);
        AddParam("dsp.connected_inputs_count", 0, 8, 1);
        AddParam("dsp.connected_outputs_count", 0, 8, 1);
        AddParam("dsp.input_busses_count", 0, 8, 1);
        AddParam("dsp.output_busses_count", 0, 8, 1);
        AddParam("alive", 0, 1, 1);
        // These start at 0 and are the ids Declare binds for the error, loaded, bypass and show
        // parameters and for the two mapping switches; renaming one here means renaming it there.
        for (const char* id : {"error", "loaded", "bypass", "show", "i0", "i1"})
            AddParam(id, 0, 1, 0);
        AddParam("undo", 0, 1, 1);
        // The range leaves room for the starting value 9999999, which is one below the upper bound
        // of 1e7.
        AddParam("hpos", -1e7, 1e7, 9999999.0);
        AddParam("vpos", -1e7, 1e7, 9999999.0);
        Named(AddParam("c0", 0, 1, 0), "Control A");
        Named(AddParam("c1", 0, 1, 0), "Control B");
        // Declare's own attributes do not mention "vst_path"; a test that needs it binds it
        // through the extra text.
        for (const char* id : {"name", "custom", "message", "n0", "n1", "vst_path"})
            AddString(id);
        // The slot starts without a value being set, whereas the mapping and routing properties
        // start with an empty table.
        slot = AddProperty(SlotId, nullptr);
        Pellit::Audio::PluginHost::CParamsMappingTable table;
        mapping = AddProperty("map", &table);
        Pellit::Audio::PluginHost::CMIDIRoutingTable routes;
        routing = AddProperty("routing", &routes);

        WNDCLASSEXA helperClass{};
        helperClass.cbSize = sizeof helperClass;
        helperClass.lpfnWndProc = &HelperProc;
        helperClass.lpszClassName = HelperClass;
        // The result is not checked here; if no class of this name is registered, the window
        // creation below fails and the assertion reports it.
        RegisterClassExA(&helperClass);
        // Created without WS_VISIBLE and not shown later: the window serves to receive the WM_APP
        // message that WhenModal posts.
        helper = CreateWindowExA(0, HelperClass, "helper", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(helper, nullptr);
        ASSERT_TRUE(window.Create(nullptr));
        ASSERT_TRUE(content.CreateInWindow(window));
        window.SetContent(&content, false);
        if (!WithHostWidget())
            return;
        // The content widget is a fixture member, so it is published through a dynamic object that
        // exposes it under the widget interface id.
        auto* widgetObject = new Pellit::Runtime::CDynamicObject();
        widgetObject->AddObject(new Pellit::Core::TOwnership<Pellit::GUI::IWidget>(&content, 0), WidgetInterfaceId);
        model.GetObjects().Add("pellitUI.widget", widgetObject, true);
    }

    void TearDown() override
    {
        // The actions go first: they listen to the widget and the model's objects.
        model.Clear();
        // Calls still queued on the invoker run now, after the actions are gone but while the
        // windows still exist.
        invoker.RunPending();
        window.Destroy();
        DestroyWindow(helper);
        // The pending step is static and outlives the fixture; a leftover one could run in a later
        // test with references into this one.
        Pending() = nullptr;
        ResetPlatform();
        User::Testing::Reset();
        // With an error code, a folder that cannot be removed does not throw out of TearDown.
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }

    // Runs at both ends of a test, so neither scripts nor clipboard text pass from one test to the
    // next. The simulated hold by another process is lifted before the clipboard is cleared.
    static void ResetPlatform()
    {
        Controls::Testing::ResetCommonDialogs();
        User::Testing::ResetDialogs();
        User::Testing::ResetMenus();
        ZMSetClipboardHeldByOtherProcess(false);
        Pellit::System::CClipboard::GetInstance().Clear();
    }

    // Declares the slot's action with every attribute bound (the mapping table unless told otherwise), then
    // the extra ones, and answers it.
    Pellit::Audio::PluginHost::CLoadAudioPluginAction* Declare(const std::string& extra = "", bool withMapping = true)
    {
        // The extra text goes in raw before the closing "/>", so it has to be whole attributes
        // such as "a='b'". The lists with semicolons run in parallel: c0, n0 and i0 describe the
        // first mapping control, c1, n1 and i1 the second.
        const std::string element =
            "<ACTION id='slot' type='load_plugin_action' plugin_property_id='" + std::string(SlotId) +
            "' plugin_name_string_id='name' plugin_custom_name_string_id='custom' plugin_error_param_id='error'"
            " plugin_loaded_param_id='loaded' plugin_bypass_param_id='bypass' plugin_show_editor_param_id='show'"
            " plugin_editor_h_position_param_id='hpos' plugin_editor_v_position_param_id='vpos'"
            " track_plugin_undo_param_id='undo' message_string_id='message'" +
            std::string(withMapping ? " param_mapping_property_id='map'" : "") +
            " midi_routing_property_id='routing' mapping_parameters_ids='c0;c1'"
            " mapping_parameters_names_strings_ids='n0;n1' mapping_enabled_param_ids='i0;i1' " +
            extra + "/>";
        // Cleared first, so a parse that makes no action answers null and not the action of an
        // earlier call.
        actionFactory.last = nullptr;
        // EXPECT and not ASSERT, because an ASSERT cannot be used in a function that returns a
        // value. The first parse error, if there is one, goes into the failure message.
        EXPECT_TRUE(Parse(element)) << (Errors().empty() ? "" : Errors().front());
        return actionFactory.last;
    }

    // The user answers each file dialog in turn with the next path (nothing: Cancel); later ones cancel.
    void AnswerFileDialogs(std::vector<std::optional<std::string>> answers)
    {
        // Shared, because the script outlives this call and copies of the std::function must use
        // up one common queue.
        auto queue = std::make_shared<std::vector<std::optional<std::string>>>(std::move(answers));
        Controls::Testing::SetFileDialogScript(
            [queue](const Controls::Testing::FileDialogCall&) -> std::optional<std::string> {
                // With the answers {"a.so", nullopt} the first dialog gets "a.so", the second is
                // cancelled by its own entry, and a third finds the queue empty and is cancelled
                // here.
                if (queue->empty())
                    return std::nullopt;
                std::optional<std::string> next = queue->front();
                queue->erase(queue->begin());
                return next;
            });
    }
    // Runs the step once the next modal loop pumps messages, that is inside the dialog the command opens.
    void WhenModal(std::function<void()> step)
    {
        // Call this before the command that opens the dialog, as posting returns at once. There is
        // room for one step: a second call before the first has run replaces it, and the extra
        // message then finds nothing to do.
        Pending() = std::move(step);
        PostMessageA(helper, WM_APP, 0, 0);
    }
    // "caption: text" of every message box shown.
    static std::vector<std::string> Boxes()
    {
        std::vector<std::string> shown;
        for (const User::Testing::MessageBoxCall& call : User::Testing::MessageBoxCalls())
            shown.push_back(call.caption + ": " + call.text);
        return shown;
    }

    // Null when the slot's value does not offer the plug-in interface. The pointer is borrowed
    // from the value, so fetch it again after the slot changes.
    const Pellit::Audio::PluginHost::IAudioPluginPropertyValue* SlotValue() const
    {
        return static_cast<const Pellit::Audio::PluginHost::IAudioPluginPropertyValue*>(
            slot->GetValue().GetObject(Pellit::Audio::PluginHost::IAudioPluginPropertyValue::InterfaceId));
    }
    // Asks for the concrete VST 2 class, where SlotValue asks for the general plug-in interface.
    const Pellit::Audio::VSTHost::CVSTPluginPropertyValue* SlotVST() const
    {
        return static_cast<const Pellit::Audio::VSTHost::CVSTPluginPropertyValue*>(
            slot->GetValue().GetObject(Pellit::Audio::VSTHost::CVSTPluginPropertyValue::ClassId));
    }
    // The display name of the slot's loaded plug-in, "" when the slot holds none.
    std::string LoadedName() const
    {
        const auto* value = SlotValue();
        // Two cases count as empty: a value that is no plug-in value, and a plug-in value with no
        // plug-in loaded.
        if (value == nullptr || value->GetPlugin() == nullptr)
            return "";
        Pellit::Core::CCharString name;
        return value->GetPluginName(name).c_str();
    }
    // A VST 2 value of the module, prepared as the action prepares one, written to the slot.
    void PutVST(const std::string& path, int32_t id = 0)
    {
        Pellit::Audio::VSTHost::CVSTPluginPropertyValue value;
        value.LoadPlugin(path.c_str(), id);
        // Writes the property directly, without going through a command of the action.
        slot->SetValue(value);
    }
    // Replaces the whole table. Each pair is the plug-in's property index, then the parameter
    // index: {{5, 1}} ties property 5 to parameter 1.
    void SetTable(const std::vector<std::pair<int32_t, int32_t>>& items)
    {
        Pellit::Audio::PluginHost::CParamsMappingTable table;
        for (const auto& [plugin, param] : items)
            table.items.emplace_back(plugin, param);
        mapping->SetValue(table);
    }
    // Reads back what SetTable wrote, in the same pair order. A property without a mapping table
    // gives an empty list too, so the two cases look alike.
    std::vector<std::pair<int32_t, int32_t>> Table() const
    {
        std::vector<std::pair<int32_t, int32_t>> items;
        if (const auto* table = static_cast<const Pellit::Audio::PluginHost::CParamsMappingTable*>(
                mapping->GetValue().GetObject(Pellit::Audio::PluginHost::CParamsMappingTable::ClassId)))
            for (const auto& item : table->items)
                items.emplace_back(item.pluginPropIndex, item.paramIndex);
        return items;
    }
    // The lookup result is used unchecked, so the id has to be a string the model holds; Value
    // asks the same of a parameter id.
    std::string Text(const char* id) { return Find<Pellit::DataModel::Objects::ICaptureString>(id)->GetValue(); }
    double Value(const char* id) { return Find<Pellit::DataModel::Objects::ICaptureParam>(id)->GetValue(); }

    static constexpr const char* WidgetInterfaceId = "{38101C8C-BF9A-4DC9-A467-2ED34D14D7CB}";

    std::filesystem::path folder;
    Pellit::System::CCriticalSection stateLock;
    CCountingCommand stateChange;
    Pellit::DataModel::Objects::CCaptureString pluginsPath;
    Pellit::Runtime::CDynamicObject pathObject;
    ManualThreadInvoker preferencesThread;
    SkinModelDouble preferences{&preferencesThread};
    // Takes the addresses of the three members declared above it, and the preferences likewise
    // take that of their thread, so this order of declaration keeps them constructed first and
    // destroyed last.
    CRecordingFactory actionFactory{&stateLock, &stateChange, &preferences};
    Pellit::DataModel::Objects::CCaptureCustomProperty* slot = nullptr;
    Pellit::DataModel::Objects::CCaptureCustomProperty* mapping = nullptr;
    Pellit::DataModel::Objects::CCaptureCustomProperty* routing = nullptr;
    Pellit::GUI::CFrameWindow window;
    Pellit::GUI::CCustomWidget content{false};

private:
    static constexpr const char* HelperClass = "SlotActionFixtureHelper";

    // Static because HelperProc is a plain window callback with no pointer to the fixture.
    static std::function<void()>& Pending()
    {
        static std::function<void()> step;
        return step;
    }
    static LRESULT HelperProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_APP) {
            // The step is taken out and the slot emptied before it runs, so a step may itself call
            // WhenModal. A moved-from std::function has no specified content, hence the explicit
            // null.
            std::function<void()> step = std::move(Pending());
            Pending() = nullptr;
            if (step)
                step();
            return 0;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }

    HWND helper = nullptr;

    static void Named(Pellit::DataModel::Objects::CCaptureParam* param, const char* name)
    {
        param->GetParamInfo().SetName(name);
    }
    Pellit::DataModel::Objects::CCaptureCustomProperty*
    AddProperty(const char* id, const Pellit::DataModel::Objects::IDynamicPropertyValue* value)
    {
        auto* property = new Pellit::DataModel::Objects::CCaptureCustomProperty();
        if (value != nullptr)
            property->SetValue(*value);
        EXPECT_TRUE(model.AddCustomProperty(id, property, nullptr, 1));
        return property;
    }
};

} // namespace ZMTest
