/*
 * Runs a plug-in's filter for a host: it carries input values to the filter, publishes the
 * filter's outputs, saves and loads state, and ties the editor and the model to the same objects.
 * Input changes gather in the pending end values of filterProperties; a block takes them as
 * variations from start to end, while set-up and idle updates push them whole through
 * CommitInputs. The usual order is construction, AttachHost, SetProcessingConfig, blocks from
 * BeginBlock to AfterBlock, then DetachHost. processingLock covers the filter and the pending
 * values; within it, inputsLock guards the shared input items, outputsLock the published output
 * objects, and filterStateLock a filter with internal state. When blocks stop, a timer takes over
 * the output refresh.
 */
#include "Common/Pellit/Audio/Plugin/AudioPluginInternals.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>

#include "Common/Pellit/Audio/Plugin/CustomPropertyValuePostCreateCallback.h"
#include "Common/Pellit/Audio/Plugin/HostedValueConnect.h"
#include "Common/Pellit/Audio/Plugin/HostingFunctions.h"
#include "Common/Pellit/Core/SaturatingCast.h"
#include "Common/Pellit/DataModel/Objects/EnumToText.h"

namespace Pellit::Audio::Plugin {

namespace {

constexpr int32_t kPurgePeriodMs = 100;
// OnIdleTick counts one tick as 0.05 s of frames, so a change here needs the same change there.
constexpr int32_t kIdleTickPeriodMs = 50;
// Used only without stateChangesOnGUICommand; with that option OnHostIdle applies program changes
// instead.
constexpr int32_t kProgramChangePeriodMs = 50;
// Ticks without a block after which the host counts as stopped (1.5 s).
constexpr int32_t kIdleTicksToStop = 1500 / kIdleTickPeriodMs;
constexpr double kBypassFadeMs = 10.0;

// The filter reads its curves, surfaces and custom properties through writable item interfaces, the
// factories hand out read-only ones: a view shares the factory's item (one reference), so the factory's
// garbage collection waits for it. Views come from a pool made at set-up, so that a change allocates
// nothing on the audio thread; every view operation runs under the processing lock.
template <class X>
class TItemView : public virtual Core::IRefCountItem<X&>
{
public:
    TItemView() noexcept = default;
    TItemView(const TItemView&) = delete;
    TItemView& operator=(const TItemView&) = delete;

    // Only the pool holds it: it shows nothing and may take a new item.
    bool IsIdle() const noexcept { return refCount.load(std::memory_order_acquire) == 1 && pooled; }
    // Call only on an idle view: source is overwritten without a release, so an item still shown
    // would keep its reference for good.
    void Show(Core::IRefCountItem<const X&>* item) noexcept
    {
        item->AddRef();
        source = item;
    }
    // The pool lets go; whoever still shows the view keeps it alive.
    void Unpool() noexcept
    {
        // Cleared before the release, so that a view somebody still shows (count 2 to 1) keeps its
        // item instead of dropping it as an idle pooled view would. With no other holder the count
        // reaches 0 and the view deletes itself.
        pooled = false;
        Release();
    }

    void AddRef() override { refCount.fetch_add(1, std::memory_order_relaxed); }
    void Release() override
    {
        // A pooled view goes from 1 to 2 when a holder takes it. Back at 1 only the pool is left,
        // so the factory's item is let go at once and can be collected, while the view itself
        // stays for reuse. 0 is reached only after Unpool.
        const int32_t left = refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0) {
            Drop();
            delete this;
        } else if (left == 1 && pooled) {
            Drop();
        }
    }
    int32_t GetRefCount() const override { return refCount.load(std::memory_order_relaxed); }
    // The filter never writes its input values.
    X& GetValue() const override { return const_cast<X&>(source->GetValue()); }

private:
    // Private because a view ends through Release alone; it has to live on the heap.
    ~TItemView() override = default;
    void Drop() noexcept
    {
        if (source != nullptr)
            source->Release();
        source = nullptr;
    }

    // One reference is held on it while it is not null.
    Core::IRefCountItem<const X&>* source = nullptr;
    std::atomic<int32_t> refCount{1}; // the pool's
    bool pooled = true;
};

// Views for one input kind: each entry is shown by at most the current and the pending values at once.
template <class X>
class TItemViewPool
{
public:
    // With one view current and one pending, a newer item still needs a third: TakeItem takes the
    // new view before the pending one is replaced.
    static constexpr int32_t PerEntry = 3;

    // Entry e owns the views from 3e to 3e + 2, so 4 entries make 12 views and entry 2 uses 6, 7
    // and 8. A negative count makes an empty pool.
    explicit TItemViewPool(int32_t entries) : views(static_cast<size_t>(std::max(entries, 0) * PerEntry))
    {
        for (auto*& view : views)
            view = new TItemView<X>();
    }
    TItemViewPool(const TItemViewPool&) = delete;
    TItemViewPool& operator=(const TItemViewPool&) = delete;
    ~TItemViewPool()
    {
        // Not deleted directly, since a holder may outlive the pool; the last release then frees
        // the view.
        for (TItemView<X>* view : views)
            view->Unpool();
    }

    // The view is not marked as taken: it stays idle until a holder adds a reference. The caller
    // must show and store it before the next call for the same entry, or the same view comes back.
    // Null means that all three are in use.
    TItemView<X>* Take(int32_t entry) noexcept
    {
        for (int32_t k = 0; k < PerEntry; ++k) {
            const auto at = static_cast<size_t>(entry * PerEntry + k);
            if (at < views.size() && views[at]->IsIdle())
                return views[at];
        }
        return nullptr;
    }

private:
    std::vector<TItemView<X>*> views;
};

// The pending element i of a holder kind takes the factory's current item.
template <class V>
bool TakeItem(V& values, int32_t i, Core::IRefCountItem<const char*>* item, std::nullptr_t) noexcept
{
    // Strings need no view, because the filter reads the factory's item as it is; the null pool
    // argument selects this overload.
    values.GetStorage().data[i] = item;
    return true;
}

template <class V, class X>
bool TakeItem(V& values, int32_t i, Core::IRefCountItem<const X&>* item, TItemViewPool<X>* pool) noexcept
{
    TItemView<X>* view = pool->Take(i);
    // Nothing has been touched yet: the pending value stays, and CollectKind leaves the factory
    // marked as changed, so the item is tried again later.
    if (view == nullptr)
        return false;
    // The view gets its item before it is stored, so the pending values never hold an empty view.
    view->Show(item);
    values.GetStorage().data[i] = view;
    return true;
}

// Moves the changed (or, with all, every) factory item of one kind into the pending values.
template <class Factories, class V, class Pool>
bool CollectKind(Factories& factories, V& values, DSP::CDirtyFlags& flags, bool all, Pool pool) noexcept
{
    // The caller holds the inputs lock, which these factories share, so the current item cannot be
    // swapped between reading it and clearing the changed mark.
    bool any = false;
    // The three lists should agree in length; the shortest one bounds the loop so that no index
    // runs past any of them.
    const int32_t n = std::min({factories.GetCount(), values.GetStorage().count, flags.GetCount()});
    for (int32_t i = 0; i < n; ++i) {
        auto& factory = factories[i];
        if (!all && !factory.IsChanged())
            continue;
        auto* item = factory.GetCurrentItem();
        if (item == nullptr || !TakeItem(values, i, item, pool))
            continue; // kept for the next collection
        // Reached only when the item really went into the pending values. Clearing the changed
        // mark earlier would lose the change when no view was free.
        flags[i].SetDirty();
        factory.ClearChanged();
        any = true;
    }
    return any;
}

// Must run with the outputs lock held. Only outputs the filter marked dirty are pointed to again;
// the mark is cleared here, so an unchanged output costs nothing at the next flush. A missing flag
// counts as not dirty.
template <class Factories, class Dirty>
void PointOutputsAtFilter(Factories& factories, Dirty& dirty, const auto& values) noexcept
{
    const int32_t n = std::min({factories.GetCount(), dirty.GetCount(), values.GetCount()});
    for (int32_t i = 0; i < n; ++i) {
        Core::IDirty* flag = dirty.GetItem(i);
        if (flag == nullptr || !flag->IsDirty())
            continue;
        flag->ClearDirty();
        factories[i].PointTo(values.GetValue(i));
    }
}

// Called after the outputs lock is released, so that a listener may read the outputs and take that
// lock itself.
template <class Factories>
void NotifyChangedOutputs(Factories& factories)
{
    for (int32_t i = 0; i < factories.GetCount(); ++i)
        factories[i].NotifyIfChanged();
}

template <class Factories>
void CollectGarbageOf(Factories& factories)
{
    for (int32_t i = 0; i < factories.GetCount(); ++i)
        factories[i].CollectGarbage();
}

template <class Factories>
void ListenTo(Factories& factories, Core::INotify* listener, bool add)
{
    for (int32_t i = 0; i < factories.GetCount(); ++i) {
        Core::IEventProvider& events = factories[i].GetValueChangedEventProvider();
        if (add)
            events.AddNotify(listener);
        else
            events.RemoveNotify(listener);
    }
}

// Two NaNs count as equal. With plain comparison a NaN parameter would differ from itself and be
// sent as a change whenever the values are compared.
bool SameValue(double a, double b) noexcept { return a == b || (std::isnan(a) && std::isnan(b)); }

// A configuration that declares no buses but has channels counts as one bus: 0 buses with 2
// channels give 1, 0 buses with 0 channels give 0.
int32_t BusCount(const Containers::IVector<DSP::IBusInfo>& buses, int32_t channels) noexcept
{
    const int32_t declared = buses.GetCount();
    return declared > 0 ? declared : (channels > 0 ? 1 : 0);
}

// Checked inside the initializer list, because the initializers that follow already read the
// filter's parameter and object infos.
DSP::IFilter* RequireFilter(DSP::IFilter* filter)
{
    if (filter == nullptr)
        throw std::invalid_argument("plug-in description without a filter");
    return filter;
}

// Stands in when there is neither a copied product info nor a filter, as after DetachHost. Being
// static, the reference stays valid after the frame is gone.
const DSP::IConstFilterProductInfo& EmptyProductInfo()
{
    static const DSP::CFilterProductInfo empty;
    return empty;
}

// The filter state lock around one filter call, only for filters with a state.
class CFilterStateScope
{
public:
    CFilterStateScope(System::CCriticalSection& lock, bool used) noexcept : lock(used ? &lock : nullptr)
    {
        // The constructor's parameter hides the member of the same name; the member is null when
        // no locking is wanted, and the destructor tests the same pointer.
        if (this->lock != nullptr)
            this->lock->Lock();
    }
    CFilterStateScope(const CFilterStateScope&) = delete;
    CFilterStateScope& operator=(const CFilterStateScope&) = delete;
    ~CFilterStateScope()
    {
        if (lock != nullptr)
            lock->Unlock();
    }

private:
    System::CCriticalSection* lock;
};

} // namespace

// One pool for each input kind that needs a view, sized from the factory counts when the frame is
// made. Strings have none, since their items are passed on directly.
struct CAudioPluginInternalsBase::CInputViews
{
    CInputViews(int32_t curveCount, int32_t surfaceCount, int32_t propertyCount)
        : curves(curveCount),
          surfaces(surfaceCount),
          customProperties(propertyCount)
    {}

    TItemViewPool<Math::IFunction> curves;
    TItemViewPool<Math::IBinaryFunction> surfaces;
    TItemViewPool<DataModel::Objects::IDynamicPropertyValue> customProperties;
};

// Takes over the filter and the editor, which DetachHost and the destructor delete. Without a
// timer provider the frame's own message loop serves; a given provider must last until DetachHost
// has removed the timers. Host parameter 0 is the frame's bypass, so input counts are one above
// the filter's: a filter with 3 parameters shows 4, and its parameter 2 is host parameter 3.
CAudioPluginInternalsBase::CAudioPluginInternalsBase(const CAudioPluginDescription& description,
                                                     IStaticSettings& staticSettings, System::ITimerProvider* timers)
    : filter(RequireFilter(description.filter)),
      editor(description.editor),
      inputParamInfos(&ownParams, &filter->GetInputParamsInfo()),
      outputParamInfos(&filter->GetOutputParamsInfo()),
      midiController(1 + filter->GetInputParamsInfo().GetCount(), filter->GetOutputParamsInfo().GetCount()),
      lastSentCC(static_cast<size_t>(filter->GetOutputParamsInfo().GetCount()), -1),
      staticSettings(staticSettings),
      inputCurves(filter->GetInputCurvesInfo(), &inputsLock),
      inputStrings(filter->GetInputStringsInfo(), &inputsLock),
      inputSurfaces(filter->GetInputSurfacesInfo(), &inputsLock),
      inputCustomProperties(filter->GetInputCustomPropertiesInfo(), &inputsLock),
      outputCurves(filter->GetOutputCurvesInfo(), filter->GetOutputCurvesValues(), &outputsLock),
      outputStrings(filter->GetOutputStringsInfo(), filter->GetOutputStringsValues(), &outputsLock),
      outputSurfaces(filter->GetOutputSurfacesInfo(), filter->GetOutputSurfacesValues(), &outputsLock),
      outputCustomProperties(filter->GetOutputCustomPropertiesInfo(), filter->GetOutputCustomPropertiesValues(),
                             &outputsLock),
      presets(new CPresetsManager(static_cast<IPresetsManagerHost&>(*this),
                                  staticSettings.GetDataPath().GetFactoryPresetsFolder(),
                                  staticSettings.GetDataPath().GetUserPresetsFolder())),
      programChange(presets->CurrentBank()),
      inputViews(std::make_unique<CInputViews>(inputCurves.GetCount(), inputSurfaces.GetCount(),
                                               inputCustomProperties.GetCount())),
      settings(description.frameSettings),
      timerProvider(timers != nullptr ? timers : &messageLoop)
{
    using DataModel::Objects::CParamInfo;
    // Added before staticSettings.Init reads the combined infos, which hold a pointer to ownParams
    // and therefore see it.
    ownParams.Add(new CParamInfo(DataModel::Objects::ParamTypeBoolean, 0.0, 1.0, 0.0, "Bypass", "", "",
                                 new DataModel::Objects::CEnumToText("Off;On", 0)));

    // Copied, so that the connections do not depend on how long the description lives.
    if (description.packageInfo != nullptr) {
        packageInfoCopy.Assign(*description.packageInfo);
        connections.packageInfo = &packageInfoCopy;
    }

    const DSP::IConstParamInfos& privateInfos = filter->GetPrivateOutputParamsInfo();
    privateOutputParams.SetCount(privateInfos.GetCount());
    for (int32_t i = 0; i < privateInfos.GetCount(); ++i) {
        privateOutputParams[i].SetInfo(*privateInfos.GetItem(i));
        // Gives readers the default until the first FlushOutputs brings the filter's own value.
        privateOutputParams[i].SetValue(privateInfos.GetItem(i)->GetDefault());
    }

    // These three listeners stay until the destructor, not just until DetachHost, so their
    // handlers have to work without a filter.
    CAudioPluginDefaultSettings& defaults = staticSettings.GetDefaultSettings();
    defaults.GetInputCCSettingsChangedEvent().AddNotify(&inputCCDefaultsListener);
    defaults.GetOutputCCSettingsChangedEvent().AddNotify(&outputCCDefaultsListener);
    defaults.GetOutputRefreshRateChangedEvent().AddNotify(&refreshRateListener);

    if (description.productInfo != nullptr)
        productInfoCopy = std::make_unique<DSP::CFilterProductInfo>(*description.productInfo);

    // Two orders of variation are reserved, because a parameter ramp has a first and a second
    // increment.
    filterProperties.Configure(*filter, 2);

    // The depth is unsigned and the history counts in int32_t: a depth of 4000000000 becomes
    // 2147483647 instead of turning negative.
    history.SetMaxCount(static_cast<int32_t>(std::min<uint32_t>(settings.undoHistoryDepth, INT32_MAX)));
    history.SetIncrementalRestore(true);

    // The description's rate goes in only as a default, before Init; the rate really used is read
    // back from the settings afterwards.
    defaults.SetDefaultOutputRefreshRate(description.outputRefreshRate);
    staticSettings.Init(inputParamInfos, *outputParamInfos);
    defaults.GetInputCCSettings(midiController.GetInputSettings());
    defaults.GetOutputCCSettings(midiController.GetOutputSettings());
    outputDataSync.SetRefreshRate(defaults.GetOutputRefreshRate());
    // Both counters get the rate, since GetOutputDataSync prefers the filter's own and falls back
    // to the frame's once the filter is gone.
    if (DSP::IOutputDataSync* own = filter->GetOutputDataSync())
        own->SetRefreshRate(defaults.GetOutputRefreshRate());

    presets->Setup();

    // Fixed here for the life of the frame. Lock and Unlock each test it, so a change between them
    // would leave the state lock held or release one never taken.
    filterHasState = filter->GetInternalState() != nullptr;

    messageLoop.Start();

    if (HasInputObjects()) {
        // With this option PurgeInputValues leaves the custom properties out. Their collectors are
        // bound here first and again from OnHostIdle.
        if (IsOptionSet(CAudioPluginSettings::refreshInputsOnGUICommand))
            BindCustomPropertyCollectors(true);
        timerProvider->AddTimer(kPurgePeriodMs, &purgeTimer);
        hasPurgeTimer = true;
    }

    // First values for the model and the editor; SetProcessingConfig replaces them with the counts
    // really in use.
    if (const DSP::IIOConfiguration* io = filter->GetIOConfigurations()) {
        inputChannelCount.SetValue(io->GetInputs().GetCount());
        outputChannelCount.SetValue(io->GetOutputs().GetCount());
    }

    // Registered after the presets are set up, so that what set-up does to the inputs is not
    // announced as a change of state.
    ListenToInputObjects(&stateChangedCommand, true);
    if (editor != nullptr)
        editor->GetChangeEventProvider().AddNotify(&stateChangedCommand);
    model.GetModelChangedEvent().AddNotify(&stateChangedCommand);

    // May tick before a host is attached: OnIdleTick returns while there is no output command or
    // no processing configuration.
    timerProvider->AddTimer(kIdleTickPeriodMs, &idleTickTimer);
    hasIdleTickTimer = true;
    if (!IsOptionSet(CAudioPluginSettings::stateChangesOnGUICommand)) {
        timerProvider->AddTimer(kProgramChangePeriodMs, &programChangeTimer);
        hasProgramChangeTimer = true;
    }
}

// DetachHost does nothing if the host has already called it. It has to come first, since it takes
// the connections away from the editor and the model; only then may the editor, and the product
// info the connections point to, be destroyed.
CAudioPluginInternalsBase::~CAudioPluginInternalsBase()
{
    DetachHost();
    delete editor;
    editor = nullptr;
    productInfoCopy.reset();
    presets.reset();
    CAudioPluginDefaultSettings& defaults = staticSettings.GetDefaultSettings();
    defaults.GetInputCCSettingsChangedEvent().RemoveNotify(&inputCCDefaultsListener);
    defaults.GetOutputCCSettingsChangedEvent().RemoveNotify(&outputCCDefaultsListener);
    defaults.GetOutputRefreshRateChangedEvent().RemoveNotify(&refreshRateListener);
}

// Host binding

void CAudioPluginInternalsBase::AttachHost(IHostInputParams* inputs, const IHostOutputParams* outputs,
                                           Core::INotify* changeListener, Core::ICommand* outputCommand)
{
    // A detached frame has lost its filter and cannot be attached again.
    if (detached)
        return;
    hostInputs = inputs;
    hostOutputs = outputs;

    // The connections only borrow: the pointers lead into this frame, the filter and the host's
    // lists. DetachHost therefore has to clear them from the editor and the model before any of
    // these go.
    connections.productInfo = &GetProductInfo();
    connections.ioConfigurations = filter->GetIOConfigurations();
    connections.inputChannelCount = &inputChannelCount;
    connections.outputChannelCount = &outputChannelCount;
    connections.inputBusCount = &inputBusCount;
    connections.outputBusCount = &outputBusCount;
    connections.inputParams = inputs;
    connections.inputStrings = &inputStrings;
    connections.inputCurves = &inputCurves;
    connections.inputSurfaces = &inputSurfaces;
    connections.inputCustomProperties = &inputCustomProperties;
    connections.outputParams = outputs;
    connections.privateOutputParams = &privateOutputParams;
    connections.outputStrings = &outputStrings;
    connections.outputCurves = &outputCurves;
    connections.outputSurfaces = &outputSurfaces;
    connections.outputCustomProperties = &outputCustomProperties;
    connections.model = &model;
    connections.state = this;
    connections.undoHistory = &history;
    connections.midiController = &midiController;
    connections.defaultSettings = &staticSettings.GetDefaultSettings();
    connections.midiInputDefault = &midiInputDefault;
    connections.midiOutputDefault = &midiOutputDefault;
    connections.dataPath = &staticSettings.GetDataPath();
    connections.presetsManager = this;
    connections.sampleRate = &sampleRate;
    connections.maxBlockSize = &maxBlockSize;
    connections.settings = settings;
    // Handed out whenever state is saved, and whenever an option leaves work to it: without the command a
    // program change waiting for it would never be applied.
    const bool guiCommand = settings.saveState || IsOptionSet(CAudioPluginSettings::refreshInputsOnGUICommand) ||
                            IsOptionSet(CAudioPluginSettings::stateChangesOnGUICommand);
    connections.idleCommand = guiCommand ? &idleCommand : nullptr;

    // The model is connected before the editor; DetachHost disconnects them in the reverse order.
    model.SetConnections(&staticSettings.GetDataPath(), &connections);
    if (editor != nullptr)
        editor->SetConnections(&connections);

    hostChangeListener = changeListener;
    if (hostChangeListener != nullptr)
        ListenToInputObjects(hostChangeListener, true);
    // The idle tick does nothing while this is null, so it is set only once the connections are
    // complete.
    hostOutputCommand = outputCommand;
    ListenToHostInputs(true);
}

void CAudioPluginInternalsBase::ListenToHostInputs(bool add)
{
    // The change counter says nothing about values set before the listener was added, so the next
    // collection compares all parameters once.
    inputsInStep = false;
    if (hostInputs == nullptr)
        return;
    // Starts at 1, because parameter 0 is the bypass, which is not an input of the filter.
    for (int32_t i = 1; i < hostInputs->GetCount(); ++i) {
        Core::IEventProvider& changed = hostInputs->GetItem(i)->GetValueChangedEventProvider();
        if (add)
            changed.AddNotify(&hostInputChanges);
        else
            changed.RemoveNotify(&hostInputChanges);
    }
}

void CAudioPluginInternalsBase::DetachHost()
{
    // Runs once, in an order that matters: timers and listeners first, so that no callback meets
    // half-removed objects; then the links to models; then the filter under the processing lock;
    // and last the replaced input values, which the filter no longer holds.
    if (detached)
        return;
    if (hasPurgeTimer)
        timerProvider->RemoveTimer(&purgeTimer, false);
    if (hasIdleTickTimer)
        timerProvider->RemoveTimer(&idleTickTimer, false);
    if (hasProgramChangeTimer)
        timerProvider->RemoveTimer(&programChangeTimer, false);
    hasPurgeTimer = hasIdleTickTimer = hasProgramChangeTimer = false;
    messageLoop.Stop();

    if (hostChangeListener != nullptr)
        ListenToInputObjects(hostChangeListener, false);
    ListenToHostInputs(false);
    ListenToInputObjects(&stateChangedCommand, false);
    // Done while the model is still connected, since hosted values may be tied to it.
    ReleaseHostedValueLinks();
    hostOutputCommand = nullptr;

    if (editor != nullptr) {
        editor->GetChangeEventProvider().RemoveNotify(&stateChangedCommand);
        editor->SetConnections(nullptr);
    }
    // The plug-in model watches the connections' objects: it goes before the filter and the host's objects.
    model.GetModelChangedEvent().RemoveNotify(&stateChangedCommand);
    model.SetConnections(nullptr);

    {
        // The audio thread has stopped by now; the lock keeps a late block out all the same.
        Core::CAutoLock scope(processingLock);
        // The bypass manager was given the filter by SetProcessingConfig and must let go of it
        // before it is deleted.
        bypassManager.Init(nullptr, sampleRate.GetValue(), 0);
        // Lets go of the items and views in the start and end values, so that the final purge
        // below can free the replaced ones.
        filterProperties.ReleaseValues();
        changesOutstanding = false;
        // Descriptions die with the filter.
        inputParamInfos = CParamInfosMux(&ownParams, &noParams);
        outputParamInfos = &noParams;
        delete filter;
        filter = nullptr;
    }

    // PurgeInputValues skips custom properties while this option is set. It is switched off for
    // one last purge, with the collectors unbound so that this thread may do the work, and then
    // put back.
    const bool bound = IsOptionSet(CAudioPluginSettings::refreshInputsOnGUICommand);
    settings.options[CAudioPluginSettings::refreshInputsOnGUICommand] = false;
    BindCustomPropertyCollectors(false);
    PurgeInputValues();
    settings.options[CAudioPluginSettings::refreshInputsOnGUICommand] = bound;

    // Cleared only now, because ListenToHostInputs above still needed the list to remove its
    // listener.
    hostInputs = nullptr;
    hostOutputs = nullptr;
    hostChangeListener = nullptr;
    detached = true;
}

// State

CAudioPluginStateParts CAudioPluginInternalsBase::StateParts() const
{
    // The parts serve both reading and writing and so carry writable pointers, although WriteState
    // is const. They borrow from this frame and the host, so they are built anew for each use and
    // not stored.
    auto* self = const_cast<CAudioPluginInternalsBase*>(this);
    CAudioPluginStateParts parts;
    parts.presets = self->presets.get();
    parts.midi = &self->midiController;
    parts.midiInputDefault = &self->midiInputDefault;
    parts.midiOutputDefault = &self->midiOutputDefault;
    parts.defaults = &self->staticSettings.GetDefaultSettings();
    parts.hostParams = hostInputs;
    parts.strings = &self->inputStrings;
    parts.curves = &self->inputCurves;
    parts.surfaces = &self->inputSurfaces;
    parts.customProperties = &self->inputCustomProperties;
    // Null once the filter is gone or when it has no internal state.
    parts.internalState = filter != nullptr ? filter->GetInternalState() : nullptr;
    parts.filterStateLock = &self->filterStateLock;
    parts.model = &self->model;
    parts.editor = editor;
    parts.editorEvents = editor;
    parts.hostChangeListener = hostChangeListener;
    parts.lastSentCC = self->lastSentCC.data();
    parts.lastSentCCCount = static_cast<int32_t>(lastSentCC.size());
    // While this is set by a load, OnIdleTick stays away from the inputs.
    parts.loadingState = &self->loadingState;
    // Null when the description brought no product info, even if the filter has its own.
    parts.productName = productInfoCopy != nullptr ? productInfoCopy->GetName() : nullptr;
    return parts;
}

bool CAudioPluginInternalsBase::SaveState(Serialization::IWriteDataStream& stream)
{
    // With saving switched off nothing is written and the host still gets success.
    return !settings.saveState || WriteState(stream);
}

// Does not ask the saveState option: a state the host passes in is read even where SaveState
// writes none.
bool CAudioPluginInternalsBase::LoadState(Serialization::IReadDataStream& stream) { return ReadState(stream); }

bool CAudioPluginInternalsBase::WriteState(Serialization::IWriteDataStream& stream) const
{
    return WritePluginState(StateParts(), stream);
}

bool CAudioPluginInternalsBase::ReadState(Serialization::IReadDataStream& stream)
{
    CHostedProcessingConfig processing;
    GetProcessingConfig(processing);
    // Custom property values made during the read get the model and the current sample rate and
    // sizes through this callback. It lives on the stack together with the configuration, which is
    // enough because the read ends before they do.
    CCustomPropertyValuePostCreateCallback prepare(&model, &processing);
    CAudioPluginStateParts parts = StateParts();
    parts.customPropertyCreated = &prepare;
    // The log holds the messages of the latest load only.
    stateLog.Clear();
    parts.log = &stateLog;
    return ReadPluginState(parts, stream);
}

// A preset is written even when the saveState option makes SaveState write nothing.
bool CAudioPluginInternalsBase::WritePresetState(Serialization::IWriteDataStream& stream) { return WriteState(stream); }

bool CAudioPluginInternalsBase::ReadPresetState(Serialization::IReadDataStream& stream) { return ReadState(stream); }

void CAudioPluginInternalsBase::ResetToDefaults()
{
    // Parameters are reset through the host's list, so the filter hears of it like any other host
    // change. Without a host only the other inputs are reset.
    if (hostInputs != nullptr)
        ResetInputParams(*hostInputs);
    CHostedProcessingConfig processing;
    GetProcessingConfig(processing);
    CCustomPropertyValuePostCreateCallback prepare(&model, &processing);
    CAudioPluginStateParts parts = StateParts();
    parts.customPropertyCreated = &prepare;
    ResetNonParamInputs(parts);
}

const DSP::ILegacyPresets* CAudioPluginInternalsBase::GetLegacyPresets()
{
    return filter != nullptr ? &filter->GetLegacyPresets() : nullptr;
}

// Processing

void CAudioPluginInternalsBase::SetProcessingConfig(double rate, const DSP::CFilterInitSettings& config)
{
    // Set before waiting for the lock, so that an idle tick meanwhile sees a busy host, and once
    // more at the end, because ticks during a long set-up may have cleared it.
    blockActivity = true;
    Core::CAutoLock scope(processingLock);
    hostProcessing = true;

    sampleRate.SetValue(rate);
    maxBlockSize.SetValue(config.maxBlockSize > 0 ? config.maxBlockSize : 0);
    // The adapter gives no block size: everything is sized for the host's buffers before streaming.
    const int32_t blockFrames = config.maxBlockSize > 0 ? config.maxBlockSize : std::max(hostBufferFrames, 0);

    if (filter != nullptr) {
        filterProperties.Configure(*filter, 2);
        const auto params = static_cast<size_t>(filter->GetInputParamsInfo().GetCount());
        // Old ramps are forgotten, and the arrays get their size here so that SetParamRamp has
        // nothing to allocate during a block.
        ramped.assign(params, 0);
        rampFirst.assign(params, 0.0);
        rampSecond.assign(params, 0.0);
        anyRamped = false;
        inputsInStep = false;
    }
    outputDataSync.SetSampleRate(rate);

    // Comes before the filter is initialised and before CommitInputs below, which then pushes the
    // preset's values along with everything else.
    if (config.setDefaultInputs != 0)
        LoadDefaultPreset();

    if (filter != nullptr) {
        DSP::CFilterInitSettings copy = config;
        // The frame has just applied the defaults itself, so the filter is not asked to do it
        // again.
        copy.setDefaultInputs = 0;
        if (blockFrames > 0)
            copy.maxBlockSize = blockFrames;
        {
            CFilterStateScope state(filterStateLock, filterHasState);
            filter->Init(rate, copy);
        }
        // Read after Init, since the filter settles on its configuration there.
        const DSP::IIOConfiguration* current = filter->GetCurrentIOConfiguration();
        const int32_t currentIn = current != nullptr ? current->GetInputs().GetCount() : 0;
        const int32_t currentOut = current != nullptr ? current->GetOutputs().GetCount() : 0;
        // A negative count in the configuration means the filter's own: -1 with a filter of 2
        // inputs gives 2, while 0 is taken as no inputs.
        inputChannelCount.SetValue(config.inputsCount >= 0 ? config.inputsCount : currentIn);
        outputChannelCount.SetValue(config.outputsCount >= 0 ? config.outputsCount : currentOut);
        inputBusCount.SetValue(current != nullptr ? BusCount(current->GetInputBuses(), currentIn) : 0);
        outputBusCount.SetValue(current != nullptr ? BusCount(current->GetOutputBuses(), currentOut) : 0);
    }

    bypassManager.Init(filter, rate, blockFrames);
    bypassManager.SetFadeTime(kBypassFadeMs);

    // Makes CommitInputs send every input, not just the changed ones, since the filter has been
    // initialised anew.
    inputsPushed = false;
    // Must precede ConfigureHostedValues, which gets this size through GetProcessingConfig when
    // the host named no maximum.
    blockFramesInUse = blockFrames;
    // Hosted values get the new rate before the inputs are committed, so that the filter receives
    // the prepared ones.
    ConfigureHostedValues(rate);
    CommitInputs();
    if (filter != nullptr) {
        CFilterStateScope state(filterStateLock, filterHasState);
        filter->UpdateOutputs();
    }
    // Waiting for the outputs lock is acceptable here, outside a block.
    FlushOutputs(true);
    // Back to the constructor's starting mark, so that controller values sent before this set-up
    // no longer count.
    std::fill(lastSentCC.begin(), lastSentCC.end(), -1);

    configured = true;
    blockActivity = true;
}

void CAudioPluginInternalsBase::ResetProcessing()
{
    if (filter == nullptr)
        return;
    Core::CAutoLock scope(processingLock);
    {
        CFilterStateScope state(filterStateLock, filterHasState);
        // Reset and update share one hold of the state lock, so nobody using Lock sees a cleared
        // state with the old outputs.
        filter->Reset();
        filter->UpdateOutputs();
    }
    bypassManager.ResetFade();
    FlushOutputs(true);
}

// Holds off filter calls while others use the internal state. Without such a state it does
// nothing, and neither does Unlock.
void CAudioPluginInternalsBase::Lock() noexcept
{
    if (filterHasState)
        filterStateLock.Lock();
}

void CAudioPluginInternalsBase::Unlock() noexcept
{
    if (filterHasState)
        filterStateLock.Unlock();
}

void CAudioPluginInternalsBase::BeginBlock() noexcept
{
    blockActivity = true;
    // Stays locked until AfterBlock, so every BeginBlock needs its AfterBlock on the same thread,
    // even when the block does no work.
    processingLock.Lock();
    hostProcessing = true;
}

void CAudioPluginInternalsBase::EndBlock(int32_t frames) noexcept
{
    // A filter with its own counter keeps the count itself; the frame's counter runs only in its
    // absence.
    if (filter == nullptr || filter->GetOutputDataSync() == nullptr)
        outputDataSync.AdvanceSyncCounter(frames);
}

void CAudioPluginInternalsBase::AfterBlock() noexcept
{
    // Settled before the lock is released, since an idle tick may use the pending values right
    // after it.
    SettleOutstanding();
    processingLock.Unlock();
    // Set a second time, because an idle tick during a long block may already have consumed the
    // mark from BeginBlock.
    blockActivity = true;
}

const DSP::IConstFilterPropertiesVariations* CAudioPluginInternalsBase::GetChangedInputs(int32_t frames) noexcept
{
    // Null means that nothing changed. Otherwise the result is the frame's own object and holds
    // good only until the changes are settled, by CommitChanges, AfterBlock or the next
    // collection.
    if (!CollectInputChanges())
        return nullptr;
    filterProperties.ComputeVariations(std::max(frames, 0));
    // The commit waits, because the filter still reads the start values, the end values and the
    // variations while it processes the block.
    changesOutstanding = true;
    return &filterProperties;
}

void CAudioPluginInternalsBase::SettleOutstanding() noexcept
{
    if (changesOutstanding) {
        filterProperties.CommitChanges();
        changesOutstanding = false;
    }
}

void CAudioPluginInternalsBase::CommitChanges() noexcept { SettleOutstanding(); }

// Takes the filter's own index, without the bypass. Ramps are announced first, one call for each
// parameter, and FinishParamRamps then turns them all into variations; indexes out of range are
// ignored.
void CAudioPluginInternalsBase::SetParamRamp(int32_t filterParam, double endValue, double firstIncrement,
                                             double secondIncrement) noexcept
{
    if (filter == nullptr || filterParam < 0 || filterParam >= static_cast<int32_t>(ramped.size()) ||
        filterParam >= filterProperties.GetEnd().paramsValues.GetCount())
        return;
    // Changes of the previous stretch become the start values before a new end value is written,
    // otherwise the ramp would run from the wrong start.
    SettleOutstanding();
    filterProperties.GetEnd().SetChangedParam(filterParam, endValue);
    // The ramp's end need not equal the host's value, so the next collection without this ramp
    // must compare again.
    inputsInStep = false;
    const auto i = static_cast<size_t>(filterParam);
    ramped[i] = 1;
    rampFirst[i] = firstIncrement;
    rampSecond[i] = secondIncrement;
    anyRamped = true;
}

const DSP::IConstFilterPropertiesVariations* CAudioPluginInternalsBase::FinishParamRamps(int32_t frames) noexcept
{
    // The collection stands on the left so that it runs even when there are ramps; the other way
    // round it would be skipped and other input changes would wait.
    const bool changed = CollectInputChanges() || anyRamped;
    if (!changed)
        return nullptr;
    // Fills in the variations of all changed inputs first; the ramped parameters are overwritten
    // below with their own increments.
    filterProperties.ComputeVariations(std::max(frames, 0));
    if (anyRamped) {
        DSP::CVariationRows& rows = filterProperties.GetVariationRows(DSP::InputKindParams);
        const int32_t n =
            std::min(filterProperties.GetEnd().paramsValues.GetCount(), static_cast<int32_t>(ramped.size()));
        // Rows were reserved for two orders by SetProcessingConfig.
        rows.SetCount(2, false);
        rows[0].SetCount(n);
        rows[1].SetCount(n);
        const DSP::IConstParamInfos& infos = filter->GetInputParamsInfo();
        for (int32_t i = 0; i < n; ++i) {
            const auto k = static_cast<size_t>(i);
            if (ramped[k] == 0) {
                // Keeps the first-order step computed above; the second row may still hold an
                // increment from an earlier block.
                rows[1].SetValue(i, 0.0);
                continue;
            }
            double first = rampFirst[k];
            double second = rampSecond[k];
            if (i < infos.GetCount())
                KeepRampInRange(*infos.GetItem(i), i, frames, first, second);
            rows[0].SetValue(i, first);
            rows[1].SetValue(i, second);
            // A ramp serves one call only; a parameter not announced again follows the host's
            // value.
            ramped[k] = 0;
        }
        DSP::TrimVariations(rows);
        anyRamped = false;
    }
    changesOutstanding = true;
    return &filterProperties;
}

void CAudioPluginInternalsBase::KeepRampInRange(const DataModel::Objects::IConstParamInfo& info, int32_t param,
                                                int32_t frames, double& first, double& second) noexcept
{
    // The course runs from the value in force, which a jump or a rounding may have moved away from
    // the start the ramp was fitted to: v(j) = start + j (first + second / 2) + j^2 second / 2.
    const double low = std::min(info.GetMin(), info.GetMax());
    // Minimum and maximum are sorted, so a parameter described in reverse works as well.
    const double high = std::max(info.GetMin(), info.GetMax());
    DSP::CFilterProperties& end = filterProperties.GetEnd();
    const double start = filterProperties.GetStart().paramsValues.GetValue(param);
    double target = end.paramsValues.GetValue(param);
    // Written as a negated test so that NaN, which fails both comparisons, is caught too. NaN
    // becomes the default, and 1.7 in a range of 0 to 1 becomes 1. The corrected value goes back
    // into the end values, so that they agree with the course.
    if (!(target >= low && target <= high)) {
        target = std::isnan(target) ? info.GetDefault() : std::clamp(target, low, high);
        end.SetChangedParam(param, target);
    }
    auto within = [&](double x) { return x >= low && x <= high; };
    // At least 1, since the straight course below divides by it.
    const double n = static_cast<double>(std::max(frames, 1));
    const double b = first + 0.5 * second;
    const double c = 0.5 * second;
    bool ok = within(start) && within(start + b * n + c * n * n);
    if (ok && c != 0.0) {
        // A curve may leave the range between two good ends. With start 0.9, range 0 to 1, 10
        // frames, first 0.1 and second -0.02, b is 0.09 and c is -0.01: the end is 0.8, but the
        // turning point at 4.5 reaches 1.1025. The ramp is then replaced by the straight step (0.8
        // - 0.9) / 10 = -0.01.
        const double vertex = -b / (2.0 * c);
        ok = !(vertex > 0.0 && vertex < n) || within(start + b * vertex + c * vertex * vertex);
    }
    if (ok)
        return;
    // The straight course from a value in range to the end stays in range; from a value outside it
    // the end applies at once.
    first = within(start) ? (target - start) / n : 0.0;
    second = 0.0;
}

bool CAudioPluginInternalsBase::CollectInputChanges() noexcept
{
    if (filter == nullptr)
        return false;
    // With ramps waiting, SetParamRamp has already settled the previous changes. Settling again
    // would turn the ramp ends into start values and leave the ramps nothing to cover.
    if (!anyRamped)
        SettleOutstanding();
    DSP::CFilterProperties& pending = filterProperties.GetEnd();
    // True until CommitInputs has sent a full set since the last set-up.
    const bool all = !inputsPushed;
    bool any = false;

    // Read before the values: a change that lands during the comparison counts for the next block.
    const uint32_t changes = hostInputChanges.count.load(std::memory_order_acquire);
    // The walk over the parameters is skipped when no host input has announced a change since the
    // last complete comparison.
    if (all || anyRamped || !inputsInStep || changes != collectedInputChanges) {
        const int32_t paramsCount = pending.paramsValues.GetCount();
        const int32_t hostCount = hostInputs != nullptr ? hostInputs->GetCount() : 0;
        const DSP::IConstParamInfos& infos = filter->GetInputParamsInfo();
        for (int32_t i = 0; i < paramsCount; ++i) {
            // The end value of a ramp stands; the host's value must not overwrite it.
            if (anyRamped && static_cast<size_t>(i) < ramped.size() && ramped[static_cast<size_t>(i)] != 0)
                continue;
            double value;
            // Shifted by one for the bypass. Without a host parameter the first push uses the
            // default, and later collections leave the value alone.
            if (i + 1 < hostCount)
                value = hostInputs->GetItem(i + 1)->GetValue();
            else if (all && i < infos.GetCount())
                value = infos.GetItem(i)->GetDefault();
            else
                continue;
            if (all || !SameValue(value, pending.paramsValues.GetValue(i))) {
                pending.SetChangedParam(i, value);
                any = true;
            }
        }
        collectedInputChanges = changes;
        // Ramped parameters were left out; without host inputs nothing announces a change.
        inputsInStep = !anyRamped && hostInputs != nullptr;
    }

    if (HasInputObjects()) {
        Core::CAutoLock scope(inputsLock);
        // The call stands left of the or, here and for the other kinds, so that each kind is
        // collected even after an earlier one reported a change.
        any =
            CollectKind(inputStrings, pending.stringsValues, pending.dirtyFlags[DSP::InputKindStrings], all, nullptr) ||
            any;
        any = CollectKind(inputCurves, pending.curvesValues, pending.dirtyFlags[DSP::InputKindCurves], all,
                          &inputViews->curves) ||
              any;
        any = CollectKind(inputSurfaces, pending.surfacesValues, pending.dirtyFlags[DSP::InputKindSurfaces], all,
                          &inputViews->surfaces) ||
              any;
        any = CollectKind(inputCustomProperties, pending.customPropertiesValues,
                          pending.dirtyFlags[DSP::InputKindCustomProperties], all, &inputViews->customProperties) ||
              any;
    }
    return any;
}

void CAudioPluginInternalsBase::CommitInputs() noexcept
{
    if (filter == nullptr)
        return;
    // The direct way without variations, for set-up and idle updates; the caller holds the
    // processing lock. The filter gets the end values at once.
    if (CollectInputChanges()) {
        inputsPushed = true;
        CFilterStateScope state(filterStateLock, filterHasState);
        filter->SetParamsValues(filterProperties.GetEnd());
    }
    // Done even when nothing was collected, so that start and end agree. Ramps still waiting are
    // dropped below.
    filterProperties.CommitChanges();
    changesOutstanding = false;
    anyRamped = false;
    std::fill(ramped.begin(), ramped.end(), uint8_t{0});
}

DSP::IOutputDataSync& CAudioPluginInternalsBase::GetOutputDataSync() noexcept
{
    if (filter != nullptr)
        if (DSP::IOutputDataSync* own = filter->GetOutputDataSync())
            return *own;
    return outputDataSync;
}

bool CAudioPluginInternalsBase::FlushOutputs(bool wait) noexcept
{
    // True means that nothing is left to hand over; false, further down, asks the caller to try
    // again later.
    if (filter == nullptr)
        return true;
    // These values are copied before the outputs lock is asked for, so they are fresh even when
    // the call gives up on a busy lock.
    const DSP::IConstParamsValues& privateValues = filter->GetPrivateOutputParamsValues();
    const int32_t privateCount = std::min(privateValues.GetCount(), privateOutputParams.GetCount());
    for (int32_t i = 0; i < privateCount; ++i)
        privateOutputParams[i].SetValue(privateValues.GetValue(i));

    if (!HasOutputObjects())
        return true;
    // Without wait the call must not block, so a busy lock ends it. The dirty flags are still set
    // then, and the next call picks the same outputs up.
    if (wait)
        outputsLock.Lock();
    else if (!outputsLock.TryLock())
        return false;
    {
        CFilterStateScope state(filterStateLock, filterHasState);
        filter->UpdateOutputObjects();
    }
    PointOutputsAtFilter(outputStrings, filter->GetOutputStringsDirty(), filter->GetOutputStringsValues());
    PointOutputsAtFilter(outputCurves, filter->GetOutputCurvesDirty(), filter->GetOutputCurvesValues());
    PointOutputsAtFilter(outputSurfaces, filter->GetOutputSurfacesDirty(), filter->GetOutputSurfacesValues());
    PointOutputsAtFilter(outputCustomProperties, filter->GetOutputCustomPropertiesDirty(),
                         filter->GetOutputCustomPropertiesValues());
    // Released before the notifications, so that listeners are not called under the lock.
    outputsLock.Unlock();

    NotifyChangedOutputs(outputStrings);
    NotifyChangedOutputs(outputCurves);
    NotifyChangedOutputs(outputSurfaces);
    NotifyChangedOutputs(outputCustomProperties);
    return true;
}

void CAudioPluginInternalsBase::OnIdleTick() noexcept
{
    if (hostOutputCommand == nullptr || !configured || loadingState)
        return;
    // Reads and clears the mark in one step, so a block that starts in between is seen by the next
    // tick.
    if (blockActivity.exchange(false)) {
        idleTicks = 0;
        return;
    }
    if (hostProcessing) {
        // The first tick after the last block clears the mark; 30 quiet ticks of 50 ms later the
        // host counts as stopped. If the lock is busy the count stays above the limit and the next
        // tick tries again.
        if (++idleTicks >= kIdleTicksToStop && processingLock.TryLock()) {
            idleTicks = 0;
            hostProcessing = false;
            processingLock.Unlock();
        }
        if (hostProcessing)
            return;
    } else {
        idleTicks = 0;
    }
    // The timer never waits for a block; a missed tick only delays the refresh.
    if (!processingLock.TryLock())
        return;
    // Tested again under the lock, because a block may have begun after the test above.
    if (!hostProcessing) {
        // Stands for the frames of one tick, so that the refresh rate holds without blocks: at
        // 48000 Hz that is 2400.
        EndBlock(std::max(Core::SaturateToInt32(sampleRate.GetValue() * 0.05), 0));
        IdleUpdate();
    }
    processingLock.Unlock();
}

// Does for a silent host what blocks do otherwise: inputs go to the filter, then its outputs are
// updated, then the host and the object listeners hear of them. The caller holds the processing
// lock.
void CAudioPluginInternalsBase::IdleUpdate() noexcept
{
    DSP::IOutputDataSync& sync = GetOutputDataSync();
    if (sync.IsSyncDue()) {
        sync.ResetSyncCounter();
        CommitInputs();
        if (filter != nullptr) {
            CFilterStateScope state(filterStateLock, filterHasState);
            filter->UpdateOutputs();
        }
        // Loaded once into a local, since DetachHost may clear the pointer between the test and
        // the call.
        if (Core::ICommand* command = hostOutputCommand.load())
            command->Execute();
        flushPending = !FlushOutputs(false);
    } else if (flushPending) {
        // The last hand-over met a busy lock; only that step is repeated, not the whole update.
        flushPending = !FlushOutputs(false);
    }
}

void CAudioPluginInternalsBase::GetProcessingConfig(CHostedProcessingConfig& config) const noexcept
{
    config.sampleRate = sampleRate.GetValue();
    config.maxBlockSize = Core::SaturateToInt32(maxBlockSize.GetValue() + 0.5);
    // Hosted plug-ins are sized like the frame when the host gave no maximum.
    if (config.maxBlockSize <= 0)
        config.maxBlockSize = blockFramesInUse;
    config.inputsCount = inputChannelCount.GetValue();
    config.outputsCount = outputChannelCount.GetValue();
    config.inputBusesCount = inputBusCount.GetValue();
    config.outputBusesCount = outputBusCount.GetValue();
}

void CAudioPluginInternalsBase::ConfigureHostedValues(double rate)
{
    struct CPrepared
    {
        int32_t index;
        CMTInputCustomProperty::Item* from;
        DataModel::Objects::IDynamicPropertyValue* clone;
    };
    std::vector<CPrepared> prepared;
    CHostedProcessingConfig processing;
    GetProcessingConfig(processing);
    {
        Core::CAutoLock scope(inputsLock);
        for (int32_t i = 0; i < inputCustomProperties.GetCount(); ++i) {
            CMTInputCustomProperty::Item* item = inputCustomProperties[i].GetCurrentItem();
            if (item == nullptr)
                continue;
            const DataModel::Objects::IDynamicPropertyValue& current = item->GetValue();
            // Values without a sample rate or an audio set-up do not depend on the configuration
            // and stay as they are.
            if (Runtime::GetDynamicInterface<const IHostedSampleRate>(&current) == nullptr &&
                Runtime::GetDynamicInterface<const DSP::IAudioInit>(&current) == nullptr)
                continue;
            // The current value may be in use by the filter or a reader, so a copy is prepared and
            // put in its place.
            std::unique_ptr<DataModel::Objects::IDynamicPropertyValue> clone(current.Clone());
            bool changed = false;
            if (auto* rateFace = Runtime::GetDynamicInterface<IHostedSampleRate>(clone.get())) {
                // An equal rate alone brings no replacement, but a value with an audio set-up is
                // always initialised and replaced.
                if (rateFace->GetSampleRate() != rate) {
                    rateFace->SetSampleRate(rate);
                    changed = true;
                }
            }
            if (auto* init = Runtime::GetDynamicInterface<DSP::IAudioInit>(clone.get())) {
                init->Init(processing);
                changed = true;
            }
            if (changed) {
                // Held, so that the comparison below cannot meet a new item at the same address.
                item->AddRef();
                // From here the list owns the clone; the loop below either hands it to the
                // property or deletes it.
                prepared.push_back({i, item, clone.release()});
            }
        }
    }
    // Handed over outside the lock, so that the property's listeners are not called under it; a value
    // replaced meanwhile (by the editor) is newer and stays.
    for (const CPrepared& p : prepared) {
        CMTInputCustomProperty& property = inputCustomProperties[p.index];
        bool still;
        {
            Core::CAutoLock scope(inputsLock);
            still = property.GetCurrentItem() == p.from;
        }
        // The factory or its garbage list still holds the item: this never destroys it.
        p.from->Release();
        if (still)
            property.AdoptValue(*p.clone);
        else
            delete p.clone;
    }
}

void CAudioPluginInternalsBase::ReleaseHostedValueLinks()
{
    // The values stay where they are: only their ties to this instance go, from replaced values too, since
    // processing or a collection still to come may hold them past the models they are tied to. No lock is
    // held while a tie goes: a mirror of a model waits for the model's thread.
    for (int32_t i = 0; i < inputCustomProperties.GetCount(); ++i) {
        // The held items come with a reference each, returned below. They include replaced values
        // not yet collected.
        for (CMTInputCustomProperty::Item* item : inputCustomProperties[i].AcquireHeldItems()) {
            DisconnectHostedValue(const_cast<DataModel::Objects::IDynamicPropertyValue&>(item->GetValue()), true);
            item->Release();
        }
    }
    for (int32_t i = 0; i < outputCustomProperties.GetCount(); ++i) {
        Core::CAutoLock scope(outputsLock);
        if (const DataModel::Objects::IDynamicPropertyValue* value = outputCustomProperties[i].GetCurrentObject())
            DisconnectHostedValue(const_cast<DataModel::Objects::IDynamicPropertyValue&>(*value), false);
    }
}

void CAudioPluginInternalsBase::PurgeInputValues()
{
    CollectGarbageOf(inputStrings);
    CollectGarbageOf(inputCurves);
    CollectGarbageOf(inputSurfaces);
    // With the option set, custom properties are freed on the thread their collectors are bound
    // to, not by this timer.
    if (!IsOptionSet(CAudioPluginSettings::refreshInputsOnGUICommand))
        CollectGarbageOf(inputCustomProperties);
}

void CAudioPluginInternalsBase::OnHostIdle()
{
    // Bound on each call, since the thread that runs the host's idle work need not be the one that
    // made the frame.
    if (IsOptionSet(CAudioPluginSettings::refreshInputsOnGUICommand))
        BindCustomPropertyCollectors(true);
    if (IsOptionSet(CAudioPluginSettings::stateChangesOnGUICommand))
        OnProgramChangeTimer();
}

void CAudioPluginInternalsBase::BindCustomPropertyCollectors(bool bind)
{
    for (int32_t i = 0; i < inputCustomProperties.GetCount(); ++i) {
        if (bind)
            inputCustomProperties[i].BindCollectorThread();
        else
            inputCustomProperties[i].UnbindCollectorThread();
    }
}

// MIDI

bool CAudioPluginInternalsBase::ProcessMIDIInput(const MIDI::IConstMIDIEvent& message, CMIDICCMessage& record) noexcept
{
    // Only noted here, even without a host list; OnProgramChangeTimer selects the preset later,
    // away from the MIDI input.
    programChange.ProcessMessage(message, staticSettings.GetDefaultSettings().GetProgramChangeChannel());
    if (hostInputs == nullptr)
        return false;
    return ApplyMIDIControlChange(message, midiController.GetInputCCSettings(), *hostInputs, record);
}

bool CAudioPluginInternalsBase::GetMIDIOutput(int32_t index, MIDI::IMIDIEvent& event) noexcept
{
    // The index counts the filter's output parameters and is checked against each list it is used
    // on.
    if (filter == nullptr || index < 0 || index >= static_cast<int32_t>(lastSentCC.size()) ||
        index >= outputParamInfos->GetCount() || index >= filter->GetOutputParamsValues().GetCount())
        return false;
    const IMIDICCSetting* setting = midiController.GetOutputCCSettings().GetItem(index);
    if (setting == nullptr)
        return false;
    return BuildMIDIOutput(*setting, *outputParamInfos->GetItem(index), filter->GetOutputParamsValues().GetValue(index),
                           lastSentCC[static_cast<size_t>(index)], event);
}

void CAudioPluginInternalsBase::OnProgramChangeTimer()
{
    int32_t bank = 0;
    int32_t program = 0;
    // Called from the timer or from OnHostIdle, depending on stateChangesOnGUICommand. Selecting a
    // preset can read a whole state, which has no place in a block.
    if (programChange.TakePending(bank, program))
        presets->SelectPreset(bank, program);
}

// Listeners

void CAudioPluginInternalsBase::OnStateChanged() { stateChanged.Notify(); }

void CAudioPluginInternalsBase::OnInputCCDefaultsChanged()
{
    // Changed defaults reach only an instance that still follows them; one with its own controller
    // settings keeps those.
    if (midiInputDefault.GetValue())
        staticSettings.GetDefaultSettings().GetInputCCSettings(midiController.GetInputSettings());
}

void CAudioPluginInternalsBase::OnOutputCCDefaultsChanged()
{
    if (midiOutputDefault.GetValue())
        staticSettings.GetDefaultSettings().GetOutputCCSettings(midiController.GetOutputSettings());
}

void CAudioPluginInternalsBase::OnOutputRefreshRateChanged()
{
    // Goes to the filter's own counter if it has one, otherwise to the frame's, which also serves
    // after DetachHost.
    GetOutputDataSync().SetRefreshRate(staticSettings.GetDefaultSettings().GetOutputRefreshRate());
}

// Helpers

const DSP::IConstFilterProductInfo& CAudioPluginInternalsBase::GetProductInfo() const
{
    // The copy from the description wins over the filter's own info. A reference from the filter
    // is good only until DetachHost deletes it.
    if (productInfoCopy != nullptr)
        return *productInfoCopy;
    if (filter != nullptr)
        return filter->GetProductInfo();
    return EmptyProductInfo();
}

bool CAudioPluginInternalsBase::HasInputObjects() const noexcept
{
    // Without such inputs there is no purge timer, and collections do not take the inputs lock.
    return inputStrings.GetCount() + inputCurves.GetCount() + inputSurfaces.GetCount() +
               inputCustomProperties.GetCount() >
           0;
}

bool CAudioPluginInternalsBase::HasOutputObjects() const noexcept
{
    // When false, FlushOutputs ends after the private parameters and never touches the outputs
    // lock.
    return outputStrings.GetCount() + outputCurves.GetCount() + outputSurfaces.GetCount() +
               outputCustomProperties.GetCount() >
           0;
}

void CAudioPluginInternalsBase::ListenToInputObjects(Core::INotify* listener, bool add)
{
    // Covers the object inputs only; host parameters have their own listener in
    // ListenToHostInputs.
    ListenTo(inputStrings, listener, add);
    ListenTo(inputCurves, listener, add);
    ListenTo(inputSurfaces, listener, add);
    ListenTo(inputCustomProperties, listener, add);
}

// CAudioPluginInternals

CAudioPluginInternals::CAudioPluginInternals(const CAudioPluginDescription& description, System::ITimerProvider* timers)
    : CAudioPluginInternalsBase(description, GetModuleConfiguration(description.packageInfo), timers)
{}

// CSharedAudioPluginInternals

CSharedAudioPluginInternals::CSharedAudioPluginInternals(const char* name, const CAudioPluginDescription& description,
                                                         System::ITimerProvider* timers)
    : CAudioPluginConfigHolder(name, description.packageInfo),
      CAudioPluginInternalsBase(description, *CAudioPluginConfigHolder::GetStaticSettings(), timers)
{}

// The frame base goes first, then the holder releases the configuration.
CSharedAudioPluginInternals::~CSharedAudioPluginInternals() = default;

// An existing frame is returned as it is, and name and description are then ignored. The caller
// owns the result in both cases.
CAudioPluginInternalsBase* CreateSharedInternals(const char* name, const CAudioPluginDescription& description,
                                                 CAudioPluginInternalsBase* existing)
{
    if (existing != nullptr)
        return existing;
    return new CSharedAudioPluginInternals(name, description);
}

} // namespace Pellit::Audio::Plugin
