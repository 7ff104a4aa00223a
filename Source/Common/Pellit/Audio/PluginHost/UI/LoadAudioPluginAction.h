#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "Common/Pellit/AppEngine/UI/CustomActions.h"
#include "Common/Pellit/Audio/DSP/AudioInit.h"
#include "Common/Pellit/Audio/PluginHost/AudioPluginPropertyValue.h"
#include "Common/Pellit/Core/2DGeometry.h"
#include "Common/Pellit/Core/CharString.h"
#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/Lock.h"
#include "Common/Pellit/DataModel/Objects/CaptureObjects.h"
#include "Common/Pellit/System/AsyncCommand.h"
#include "Common/Pellit/System/CriticalSection.h"
#include "Common/Pellit/System/ThreadInvoker.h"
#include "Common/Pellit/System/TimerProvider.h"
#include "Platform/Win32/WinTypes.h"

namespace Pellit::AppEngine {
class ISkinModel;
}
namespace Pellit::Audio::Plugin {
class CAudioPluginSkinGUI;
class CPluginEditor;
} // namespace Pellit::Audio::Plugin
namespace Pellit::DataModel::GUIWidgets {
class CGUISysStringFineEditDialog;
}
namespace Pellit::GUI {
class IMenu;
class IWidget;
} // namespace Pellit::GUI

class CParameterListener;

// Delivers the events that hosted parameters reported to their listeners, on the skin's model thread, at
// the ticks of a timer of that thread's timer provider.
class CParameterEventPump
{
public:
    // The model's other timers (the meters' and controls' proxies) run at 50 ms, and the model's timer
    // serializer ticks at the greatest common divisor of its periods: a shorter period here would wake the
    // model's thread five times as often while the controls that show a delivery move at 50 ms anyway.
    static constexpr int32_t kPeriodMs = 50;

    // The command (borrowed) runs at every tick after the listeners' deliveries.
    explicit CParameterEventPump(Pellit::Core::ICommand* afterDelivery = nullptr) : afterDelivery(afterDelivery) {}
    CParameterEventPump(const CParameterEventPump&) = delete;
    CParameterEventPump& operator=(const CParameterEventPump&) = delete;
    ~CParameterEventPump() { Stop(); }

    // Called on the thread that connects or disconnects the owner: ticks on the provider (borrowed until
    // Stop); a null provider delivers nothing.
    void Start(Pellit::System::ITimerProvider* provider);
    void Stop();
    // Called on the model thread (the timer): delivers what every listener has pending (listeners may
    // be added and removed meanwhile), then runs the command after delivery.
    void DeliverPending();

    // Called on the model thread.
    void Add(CParameterListener* listener);
    void Remove(CParameterListener* listener);

private:
    std::vector<CParameterListener*> listeners;
    Pellit::Core::ICommand* afterDelivery;
    int32_t delivering = 0;
    Pellit::System::ITimerProvider* timers = nullptr;
    Pellit::Core::TCommand<CParameterEventPump> tick{this, &CParameterEventPump::DeliverPending};
};

// Listens to the begin-edit, value-changed and end-edit events of one hosted parameter and runs the
// matching handler on the skin's model thread. The events may fire on any thread, the audio thread
// included: they only mark what happened, in one atomic word, and the pump runs the handlers later.
// Events between two deliveries are merged: a gesture's begin comes before its changes, its changes
// before its end, and a gesture that is still open at delivery is begun last.
class CParameterListener
{
public:
    // Called on the model thread; starts listening at once. The parameter is borrowed and must outlive
    // the listener or its Disconnect; the pump must outlive the listener's Disconnect.
    CParameterListener(CParameterEventPump* pump, Pellit::Audio::Plugin::IProcessorParam& parameter);
    CParameterListener(const CParameterListener&) = delete;
    CParameterListener& operator=(const CParameterListener&) = delete;

    // Called on the model thread: stops listening, drops what is pending and forgets the parameter.
    virtual void Disconnect();
    virtual ~CParameterListener();

    // Called on the model thread (by the pump): runs the handlers of what fired since the last call.
    void DeliverPending();

protected:
    // Called on the model thread, in event order.
    virtual void OnBeginEdit() {}
    virtual void OnValueChanged() {}
    virtual void OnEndEdit() {}

    Pellit::Audio::Plugin::IProcessorParam* GetParameter() const noexcept { return parameter; }

private:
    enum : uint32_t
    {
        kBegun = 1,   // a gesture began since the last delivery
        kChanged = 2, // the value changed since the last delivery
        kEnded = 4,   // a gesture ended since the last delivery
        kOpen = 8     // the last gesture event was a begin
    };

    // Marks its event when the event fires.
    class CRelay : public virtual Pellit::Core::INotify
    {
    public:
        CRelay(CParameterListener& owner, uint32_t event) : owner(owner), event(event) {}
        // Called on the thread that fires the event, the audio thread included: allocates nothing.
        void Notify() override { owner.Mark(event); }

    private:
        CParameterListener& owner;
        uint32_t event;
    };

    // Any thread: lock-free, allocates nothing.
    void Mark(uint32_t event) noexcept;

    Pellit::Audio::Plugin::IProcessorParam* parameter;
    CParameterEventPump* pump;
    std::atomic<uint32_t> pending{0};
    // Model thread: a gesture has begun and not ended, as delivered (or found when listening began).
    bool gestureOpen;
    CRelay beginEdit{*this, kBegun};
    CRelay valueChanged{*this, kChanged};
    CRelay endEdit{*this, kEnded};
};

namespace Pellit::Audio::PluginHost {

class CPluginEditorWindow;
class CParamsMappingTable;

// The attributes of a "load_plugin_action" element, as read by its factory.
struct CLoadAudioPluginActionAttributes
{
    // Reads the eighteen single attributes (null gives "") and splits the five lists at every ';', empty
    // fields kept; empty sample rate and block size ids take their defaults.
    explicit CLoadAudioPluginActionAttributes(const Containers::IConstNamedAttributes& attributes);
    CLoadAudioPluginActionAttributes() = default;

    Core::CCharString pluginPropertyId;
    Core::CCharString sampleRateParamId{"dsp.sample_rate"};
    Core::CCharString maxBlockSizeParamId{"dsp.max_block_size"};
    Core::CCharString pluginNameStringId;
    Core::CCharString pluginCustomNameStringId;
    Core::CCharString pluginErrorParamId;
    Core::CCharString pluginBypassParamId;
    Core::CCharString pluginShowEditorParamId;
    Core::CCharString pluginEditorHPositionParamId;
    Core::CCharString pluginEditorVPositionParamId;
    Core::CCharString pluginLoadedParamId;
    Core::CCharString trackPluginUndoParamId;
    Core::CCharString vstPathStringId;
    Core::CCharString messageStringId;
    Core::CCharString paramMappingPropertyId;
    Core::CCharString midiRoutingPropertyId;
    Core::CCharString displayPrefix;
    Core::CCharString genericEditorSkinPath;
    std::vector<Core::CCharString> mappingParametersIds;
    std::vector<Core::CCharString> mappingParametersNamesStringsIds;
    std::vector<Core::CCharString> mappingEnabledParamIds;
    std::vector<Core::CCharString> midiInputPorts;
    std::vector<Core::CCharString> midiOutputPorts;
};

// The skin action of one hosted plug-in slot: it follows the slot's custom property, mirrors the slot's
// state into skin parameters and strings, and offers the slot menu, the editor window, parameter mapping
// and MIDI routing. Model events arrive on the skin's model thread, menus and windows run on the GUI
// thread; hosted parameter events may come from any thread and only queue work to the model thread.
class CLoadAudioPluginAction : public AppEngine::CBaseCustomAction
{
public:
    class CMappedParameter;
    class CParamLearner;

    // The argument of the MIDI input commands.
    struct MIDIInSpec
    {
        // Index in "midi_input_ports"; -1 is every port.
        int32_t port = -1;
        // 0 is every channel, 1 to 16 one MIDI channel.
        int32_t channel = 0;
    };

    static constexpr double NoPosition = 9999999.0;

    // ---- attributes, model objects and life cycle -------------------------------------------------
    // Called on the model thread by the factory. The lock, the command and the named objects are the
    // factory's, borrowed; they must outlive the action.
    CLoadAudioPluginAction(const CLoadAudioPluginActionAttributes& attributes, Core::ILock* stateLock,
                           Core::ICommand* stateChangeCommand, AppEngine::ISkinModel* namedObjects);
    CLoadAudioPluginAction(const CLoadAudioPluginAction&) = delete;
    CLoadAudioPluginAction& operator=(const CLoadAudioPluginAction&) = delete;
    // Expects Disconnect to have run.
    ~CLoadAudioPluginAction() override;

    // Called on the model thread: resolves every object and starts listening; true when the slot's
    // property, the sample rate and "alive" were all found.
    bool Connect(AppEngine::IAppModelConnect& model) override;
    // Called on the GUI thread (and first by Connect): stops listening, closes the editor window and
    // releases the plug-in.
    void Disconnect() override;
    // Called on the GUI thread when the user clicks the slot's button: the slot menu.
    void Execute() override;

    // Called on any thread: the attributes as read.
    const CLoadAudioPluginActionAttributes& GetAttributes() const noexcept { return attributes; }
    // Called on any thread: the slot's index in the mapping and routing tables, -1 when the property id
    // carries none.
    int32_t GetPropertyIndex() const noexcept { return propertyIndex; }
    // Called on any thread: "dsp.input_property" removed from the id wherever it occurs, the rest read as
    // a decimal number; -1 when no digit can be read or it does not fit.
    static int32_t ParsePropertyIndex(const char* id);
    // Called on the model's or the GUI thread: the record for a new hosted value of this slot.
    DSP::CAudioInitInfo GetAudioInitInfo() const;
    // Called on the model's or the GUI thread: whether hosted parameter changes record undo steps.
    bool IsTrackingUndo() const noexcept { return trackUndo; }
    // Called on the model's or the GUI thread: the plug-in the action follows, null when none is loaded.
    Plugin::IAudioPlugin* GetLoadedPlugin() const noexcept;

    // ---- loading, relocating and clipboard commands (GUI thread, from the menu) --------------------
    void LoadVSTPlugin();
    void LoadVST3Plugin();
    void RelocateVSTPlugin();
    void RelocateVST3Plugin();
    void RemovePlugin();
    void CutPlugin();
    void CopyPlugin();
    void PastePlugin();
    void PastePluginWithMap();
    bool CanPastePlugin();
    bool CanPasteParamsMap();

    // ---- slot menu, MIDI routing and small commands (GUI thread, from the menu) --------------------
    void ToggleBypass();
    void ToggleTrackUndo();
    void RenamePlugin();
    void EditAudioIO();
    void DisconnectMIDIInput(MIDIInSpec input);
    void ConnectMIDIInput(MIDIInSpec input);
    void DisconnectMIDIOutput(int32_t port);
    void ConnectMIDIOutput(int32_t port);

    // ---- parameter mapping and learn mode (model thread) ------------------------------------------
    // Rebuilds the mapped parameters, names and indicators of this slot from the table.
    void ApplyParamMapping();
    // Deletes the mapped parameters and resets the names and indicators of the controls no item uses.
    void ClearParamMapping();
    // Assigns or releases parameter p (-1: every item of this slot) in the caller's table; false only
    // when no control is free.
    bool MapParameter(CParamsMappingTable& table, int32_t p);
    // MapParameter on a copy of the property's table, written back when it returned true.
    bool MapParameterAndCommit(int32_t p);
    // Menu commands (GUI thread).
    void ToggleParamMapping(int32_t p);
    void MapAllParams();
    void ToggleLearnMode();
    void StartLearning();
    void StopLearning();
    // Called on the model thread: learn mode, and the number of learners and mapped parameters.
    bool IsLearning() const noexcept { return learnMode; }
    size_t GetLearnerCount() const noexcept { return learners.size(); }
    size_t GetMappedParameterCount() const noexcept { return mappedParameters.size(); }

    // ---- plug-in editor window (GUI thread) ---------------------------------------------------------
    bool IsEditorShown();
    void ShowEditor(bool show, bool writeBack);
    void ShowEditorOrReportMissing(bool show, bool writeBack);
    void ToggleEditor();
    void CenterEditor();
    // Opens the plug-in's own editor, or the generic one when the plug-in has none or its own editor
    // cannot open in this window system.
    void OpenEditor(HWND owner);
    // The own editor unless it refused to open here, else the generic editor (made on first need; null
    // without "generic_editor_skin_path").
    Plugin::IPluginEditor* GetPluginEditor(Plugin::IAudioPlugin& plugin);
    void ApplyEditorPosition();
    bool HasStoredEditorPosition() const;
    bool IsAlive() const;
    // Called on the GUI thread: the slot's editor window, null before the first open.
    CPluginEditorWindow* GetEditorWindow() const noexcept { return editorWindow.get(); }

private:
    // ---- attributes, model objects and life cycle -------------------------------------------------
    // Model thread: the handlers of the slot's model objects.
    void OnSlotChanged();
    void UpdateNameDisplay();
    void OnBypassChanged();
    void OnTrackUndoChanged();
    // Any thread, the audio thread included: the events of the hosted parameters, only marked.
    void OnHostedBeginEdit() noexcept { hostedBegins.fetch_add(1); }
    void OnHostedValueChanged() noexcept { hostedChanged.store(true); }
    void OnHostedEndEdit() noexcept { hostedEnds.fetch_add(1); }
    // Model thread (the pump's tick): follows the marked events, begins before the change before ends.
    void DeliverHostedEvents();
    // Model thread: the undo tracking of one event; TrackEndEdit is true when the last gesture ended.
    void TrackBeginEdit();
    void TrackValueChanged();
    bool TrackEndEdit();
    // Model thread: executes the state-change command.
    void RunStateChange();
    // Model thread: the end of a hosted gesture.
    void CommitStateChange();
    using CModelStep = System::TAsyncCommand<CLoadAudioPluginAction>;
    // Runs the member on the model thread: at once when already there (or without an invoker), else
    // queued through its step without waiting.
    void RunOnModelThread(CModelStep& step, void (CLoadAudioPluginAction::*member)());
    // Listens to, or stops listening to, the three events of every parameter of the held plug-in.
    void ListenToHostedParams(bool listen);
    // Switches learn mode off, drops the mapping, the generic editor and the hosted listeners, and lets
    // the plug-in go.
    void ReleasePlugin();
    // Stops listening to the window, destroys its native window and deletes it.
    void DeleteEditorWindow();
    // The slot's current value as a hosted value, null for anything else (also without the property).
    const IAudioPluginPropertyValue* GetHostedValue() const;
    // The window that owns the host widget, null without the widget.
    HWND GetHostOwnerWindow() const;
    // The held plug-in's writable parameters, null without a loaded plug-in.
    Plugin::IProcessorParams* GetHostedParams() const;
    // Plain writes (no gesture) and writes inside one; a null capture is skipped.
    static void WritePlain(DataModel::Objects::ICaptureParam* param, double value);
    static void WriteGesture(DataModel::Objects::ICaptureParam* param, double value);
    static void WriteGesture(DataModel::Objects::ICaptureString* string, const char* text);

    // ---- loading, relocating and clipboard commands -------------------------------------------------
    // GUI thread. Connects a value that has just been made to the slot's description, the named objects and
    // the current audio set-up.
    void PrepareNewValue(Runtime::IDynamicObject& value);
    // GUI thread. Writes a loaded value to the slot unless it equals the current one.
    void InstallValue(IAudioPluginPropertyValue& value);
    // GUI thread. Writes the clipboard's hosted value and custom name to the slot; false when the clipboard
    // holds no readable hosted value (the slot is then unchanged).
    bool PasteValue();
    // GUI thread. Shows the editor and writes the show-editor parameter, unless the editor window is open.
    void ShowEditorUnlessOpen();

    // ---- slot menu, MIDI routing and small commands --------------------------------------------------
    // GUI thread, while the slot menu is built: its "Params Map" and MIDI sub-menus.
    void AddParamsMapMenu(GUI::IMenu& menu);
    void AddMIDIMenus(GUI::IMenu& menu);

    // ---- plug-in editor window: event handlers ------------------------------------------------------
    void OnShowEditorChanged();
    void OnEditorWindowClosed();
    void OnEditorWindowMoved();
    void OnAliveChanged();
    void OnHostWidgetChanged();

    // ---- state: attributes, factory references and resolved objects ---------------------------------
    CLoadAudioPluginActionAttributes attributes;
    Core::ILock* stateLock;
    Core::ICommand* stateChangeCommand;
    AppEngine::ISkinModel* namedObjects;

    System::IThreadInvoker* invoker = nullptr;
    DataModel::Objects::ICaptureCustomProperty* pluginProperty = nullptr;
    DataModel::Objects::IConstCaptureParam* sampleRateParam = nullptr;
    DataModel::Objects::IConstCaptureParam* maxBlockSizeParam = nullptr;
    DataModel::Objects::IConstCaptureParam* connectedInputsParam = nullptr;
    DataModel::Objects::IConstCaptureParam* connectedOutputsParam = nullptr;
    DataModel::Objects::IConstCaptureParam* inputBussesParam = nullptr;
    DataModel::Objects::IConstCaptureParam* outputBussesParam = nullptr;
    DataModel::Objects::IConstCaptureParam* aliveParam = nullptr;
    GUI::IWidget* hostWidget = nullptr;
    DataModel::Objects::ICaptureString* nameString = nullptr;
    DataModel::Objects::ICaptureString* customNameString = nullptr;
    DataModel::Objects::ICaptureParam* errorParam = nullptr;
    DataModel::Objects::ICaptureParam* loadedParam = nullptr;
    DataModel::Objects::ICaptureParam* bypassParam = nullptr;
    DataModel::Objects::ICaptureParam* showEditorParam = nullptr;
    DataModel::Objects::ICaptureParam* hPositionParam = nullptr;
    DataModel::Objects::ICaptureParam* vPositionParam = nullptr;
    DataModel::Objects::ICaptureParam* trackUndoParam = nullptr;
    DataModel::Objects::ICaptureString* vstPathString = nullptr;
    DataModel::Objects::ICaptureString* messageString = nullptr;
    DataModel::Objects::ICaptureCustomProperty* mappingProperty = nullptr;
    DataModel::Objects::ICaptureCustomProperty* routingProperty = nullptr;
    std::vector<DataModel::Objects::ICaptureParam*> mappingControls;
    std::vector<DataModel::Objects::ICaptureString*> mappingNames;
    std::vector<DataModel::Objects::ICaptureParam*> mappingIndicators;

    // ---- state: the slot, the editor, mapping and undo tracking --------------------------------------
    int32_t propertyIndex = -1;
    // One count held while followed.
    IAudioPluginItem* plugin = nullptr;
    std::unique_ptr<CPluginEditorWindow> editorWindow;
    std::unique_ptr<Plugin::CAudioPluginSkinGUI> genericGUI;
    std::unique_ptr<Plugin::CPluginEditor> genericEditor;
    // The plug-in's own editor refused to open here: the generic editor serves it until it is released.
    bool ownEditorRefused = false;
    // Owned; deleted on the model thread after their Disconnect.
    std::vector<CMappedParameter*> mappedParameters;
    std::vector<CParamLearner*> learners;
    // Marked by the hosted parameters' events on any thread, taken by DeliverHostedEvents.
    std::atomic<int32_t> hostedBegins{0};
    std::atomic<bool> hostedChanged{false};
    std::atomic<int32_t> hostedEnds{0};
    Core::TCommand<CLoadAudioPluginAction> hostedEventsDelivery{this, &CLoadAudioPluginAction::DeliverHostedEvents};
    // Delivers the hosted events to the mapped parameters, the learners and the undo tracking.
    CParameterEventPump parameterPump{&hostedEventsDelivery};
    // Guards gestureDepth and changePending; never held while the state lock is taken.
    System::CCriticalSection gestureSection;
    int32_t gestureDepth = 0;
    bool changePending = false;
    // The pending change belongs to a gesture, whose end commits it.
    bool pendingInGesture = false;
    // Read where a hosted gesture ends, on the model thread.
    std::atomic<bool> trackUndo{true};
    bool followShowParam = true;
    bool learnMode = false;
    Core::C2DPoint menuPosition;
    std::unique_ptr<DataModel::GUIWidgets::CGUISysStringFineEditDialog> renameDialog;

    // ---- state: one listener per event ---------------------------------------------------------------
    using CHandler = Core::TCommand<CLoadAudioPluginAction>;
    CHandler slotHandler{this, &CLoadAudioPluginAction::OnSlotChanged};
    CHandler mappingHandler{this, &CLoadAudioPluginAction::ApplyParamMapping};
    CHandler customNameHandler{this, &CLoadAudioPluginAction::UpdateNameDisplay};
    CHandler aliveHandler{this, &CLoadAudioPluginAction::OnAliveChanged};
    CHandler trackUndoHandler{this, &CLoadAudioPluginAction::OnTrackUndoChanged};
    CHandler bypassHandler{this, &CLoadAudioPluginAction::OnBypassChanged};
    CHandler showEditorHandler{this, &CLoadAudioPluginAction::OnShowEditorChanged};
    CHandler positionHandler{this, &CLoadAudioPluginAction::ApplyEditorPosition};
    CHandler hostWidgetHandler{this, &CLoadAudioPluginAction::OnHostWidgetChanged};
    CHandler editorClosedHandler{this, &CLoadAudioPluginAction::OnEditorWindowClosed};
    CHandler editorMovedHandler{this, &CLoadAudioPluginAction::OnEditorWindowMoved};
    CHandler hostedBeginEditHandler{this, &CLoadAudioPluginAction::OnHostedBeginEdit};
    CHandler hostedValueChangedHandler{this, &CLoadAudioPluginAction::OnHostedValueChanged};
    CHandler hostedEndEditHandler{this, &CLoadAudioPluginAction::OnHostedEndEdit};
    // Queued steps do nothing once the action is gone.
    CModelStep stateChangeStep{this, &CLoadAudioPluginAction::RunStateChange, nullptr};
    CModelStep commitStep{this, &CLoadAudioPluginAction::CommitStateChange, nullptr};
};

// Follows one hosted parameter with one mapping control: a hosted gesture becomes a control gesture.
class CLoadAudioPluginAction::CMappedParameter : public CParameterListener
{
public:
    // Called on the model thread; the parameter and the control are borrowed.
    CMappedParameter(CParameterEventPump* pump, Plugin::IProcessorParam& parameter,
                     DataModel::Objects::ICaptureParam& control);
    // Called on the model thread: ends an open control gesture and forgets the control.
    void Disconnect() override;

protected:
    void OnBeginEdit() override;
    void OnValueChanged() override;
    void OnEndEdit() override;

private:
    DataModel::Objects::ICaptureParam* control;
    bool editing = false;
};

// Maps its hosted parameter to the next free control the first time it is touched in learn mode.
class CLoadAudioPluginAction::CParamLearner : public CParameterListener
{
public:
    // Called on the model thread; the parameter and the action are borrowed.
    CParamLearner(CParameterEventPump* pump, Plugin::IProcessorParam& parameter, CLoadAudioPluginAction& action,
                  int32_t index, bool learnable);
    // Called on the model thread: also forgets the action, which may go before the queued handlers.
    void Disconnect() override;
    // Called on the model thread.
    void SetLearnable(bool value) noexcept { learnable = value; }
    bool IsLearnable() const noexcept { return learnable; }

protected:
    void OnBeginEdit() override { OnTouched(); }
    void OnValueChanged() override { OnTouched(); }
    void OnEndEdit() override { OnTouched(); }

private:
    void OnTouched();

    CLoadAudioPluginAction* action;
    int32_t index;
    bool learnable;
};

// Makes the slot actions of "load_plugin_action"; every action shares the three references, which the
// plug-in GUI owns and which must outlive the factory.
class CLoadAudioPluginActionFactory : public AppEngine::CBaseCustomActionFactory
{
public:
    static constexpr const char* TypeName = "load_plugin_action";

    // Called on the GUI thread by the plug-in GUI when its connections are set.
    CLoadAudioPluginActionFactory(Core::ILock* stateLock, Core::ICommand* stateChangeCommand,
                                  AppEngine::ISkinModel* namedObjects);
    // Called on the model thread while the skin loads; never null.
    AppEngine::ICustomAction* Create(const Containers::IConstNamedAttributes& attributes) const override;

private:
    Core::ILock* stateLock;
    Core::ICommand* stateChangeCommand;
    AppEngine::ISkinModel* namedObjects;
};

} // namespace Pellit::Audio::PluginHost
