/*
 * Brings a VST3 class up as a host plug-in, keeps its component, controller and processor in step,
 * and takes them down again. CreateVST3PluginAdapter loads the module, creates the objects and
 * gathers the product data; the constructor then links component and controller and installs the
 * handler that carries controller edits to the processor's parameters. Presets go through that
 * same handler, so choosing a program reaches both sides. Saving stores component and controller
 * state as separate chunks, restored in that order. The module must outlive the plug-in's objects,
 * because their code lives in it.
 */
#include "Common/Pellit/Audio/VST3Host/VST3PluginAdapter.h"

#include "Common/Pellit/Audio/VST3Host/VST3MemoryStream.h"
#include "Common/Pellit/Audio/VST3Host/VST3Strings.h"
#include "Common/Pellit/Serialization/DataStream.h"

#include <algorithm>
#include <cstring>

namespace Pellit::Audio::VST3Host {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// A successful queryInterface adds a reference, so the caller must release a non-null result. A
// null object gives null, which lets callers query an absent controller.
template <typename T>
T* Query(FUnknown* object)
{
    void* result = nullptr;
    if (!object || object->queryInterface(T::iid, &result) != kResultOk)
        return nullptr;
    return static_cast<T*>(result);
}

// The factory's text fields have a fixed size and may be filled to the last byte, so the length is
// bounded by the field instead of relying on a terminator.
std::string Terminated(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

} // namespace

int32_t MapVST3SubCategories(const char* subCategories) noexcept
{
    // The first matching prefix wins, so the bare "Fx" must stay last or it would swallow the
    // specific entries. "Fx|Reverb|Stereo" gives 7, "Fx|EQ" falls through to 2, and "Spatial"
    // matches nothing and gives 14.
    static const struct
    {
        const char* prefix;
        int32_t category;
    } map[] = {{"Fx|Analyzer", 0}, {"Fx|Dynamics", 1},   {"Fx|Filter", 4},   {"Fx|Distortion", 5}, {"Fx|Delay", 6},
               {"Fx|Reverb", 7},   {"Fx|Modulation", 8}, {"Instrument", 10}, {"Fx|Generator", 11}, {"Fx", 2}};
    if (!subCategories)
        return 14;
    for (const auto& entry : map)
        if (std::strncmp(subCategories, entry.prefix, std::strlen(entry.prefix)) == 0)
            return entry.category;
    return 14;
}

// The module is loaded just for the listing and unloaded on return. A failed load gives an empty
// list, the same as a module without audio effect classes; GetLastVST3LoadError tells them apart.
std::vector<VST3ClassEntry> ListVST3Classes(const char* modulePath)
{
    std::vector<VST3ClassEntry> classes;
    std::unique_ptr<CVST3Module> module = CVST3Module::Load(modulePath ? modulePath : "");
    if (!module)
        return classes;
    IPluginFactory* factory = module->GetFactory();
    const int32 n = factory->countClasses();
    for (int32 i = 0; i < n; ++i) {
        PClassInfo info{};
        // An entry the factory cannot describe is skipped, and the rest are still listed.
        if (factory->getClassInfo(i, &info) != kResultOk)
            continue;
        if (Terminated(info.category, sizeof(info.category)) == kVstAudioEffectClass)
            classes.push_back({FUID(info.cid), Core::CCharString(Terminated(info.name, sizeof(info.name)).c_str())});
    }
    return classes;
}

// Returns null if the module, the component, its audio interface or its initialization fails. A
// missing controller is not a failure: the adapter then runs without parameter edits, editor or
// programs. On the early returns the plug-in's objects are released by hand before the local
// module pointer unloads their code.
CVST3PluginAdapter* CreateVST3PluginAdapter(const char* modulePath, const FUID& classId, System::ITimerProvider* timers)
{
    std::unique_ptr<CVST3Module> module = CVST3Module::Load(modulePath ? modulePath : "");
    if (!module)
        return nullptr;
    IPluginFactory* factory = module->GetFactory();
    void* object = nullptr;
    if (factory->createInstance(classId.GetData(), IComponent::iid, &object) != kResultOk || !object)
        return nullptr;
    auto* component = static_cast<IComponent*>(object);
    auto* processor = Query<IAudioProcessor>(component);
    if (!processor) {
        component->release();
        return nullptr;
    }

    DSP::CFilterProductInfo info;
    bool described = false;
    // IPluginFactory2 is preferred because its class record also carries vendor, version and
    // subcategories. The search stops at the class that was asked for.
    if (auto* factory2 = Query<IPluginFactory2>(factory)) {
        for (int32 i = 0; i < factory2->countClasses() && !described; ++i) {
            PClassInfo2 c{};
            if (factory2->getClassInfo2(i, &c) != kResultOk || !(FUID(c.cid) == classId))
                continue;
            info.SetName(Terminated(c.name, sizeof(c.name)).c_str());
            info.SetMaker(Terminated(c.vendor, sizeof(c.vendor)).c_str());
            info.SetLegalNotice(Terminated(c.vendor, sizeof(c.vendor)).c_str());
            info.SetVersion(Terminated(c.version, sizeof(c.version)).c_str());
            info.SetCategory(MapVST3SubCategories(Terminated(c.subCategories, sizeof(c.subCategories)).c_str()));
            described = true;
        }
        factory2->release();
    }
    // Reached when the factory lacks the newer interface or did not describe this class there. The
    // name then comes from the basic class record and the maker from the factory as a whole;
    // version and category keep their defaults.
    if (!described) {
        for (int32 i = 0; i < factory->countClasses(); ++i) {
            PClassInfo c{};
            if (factory->getClassInfo(i, &c) == kResultOk && FUID(c.cid) == classId) {
                info.SetName(Terminated(c.name, sizeof(c.name)).c_str());
                break;
            }
        }
        PFactoryInfo f{};
        if (factory->getFactoryInfo(&f) == kResultOk) {
            info.SetMaker(Terminated(f.vendor, sizeof(f.vendor)).c_str());
            info.SetLegalNotice(Terminated(f.vendor, sizeof(f.vendor)).c_str());
        }
    }

    auto* hostContext = new CVST3HostApplication;
    if (component->initialize(hostContext) != kResultOk) {
        component->terminate();
        processor->release();
        component->release();
        hostContext->release();
        return nullptr;
    }

    // True when the component object is also the controller. Such an object is initialized and
    // terminated once, as the component, so the flag keeps the destructor from terminating it a
    // second time.
    bool ownController = false;
    IEditController* controller = Query<IEditController>(component);
    if (controller) {
        ownController = true;
    } else {
        // A separate controller is looked for first under the class id the component names. If
        // either call fails, the controller stays null and the module's class list is tried.
        TUID cid{};
        if (component->getControllerClassId(cid) == kResultOk &&
            factory->createInstance(cid, IEditController::iid, &object) == kResultOk)
            controller = static_cast<IEditController*>(object);
        if (!controller) {
            // The last controller class the module lists.
            for (int32 i = 0; i < factory->countClasses(); ++i) {
                PClassInfo c{};
                if (factory->getClassInfo(i, &c) != kResultOk ||
                    Terminated(c.category, sizeof(c.category)) != kVstComponentControllerClass)
                    continue;
                void* made = nullptr;
                if (factory->createInstance(c.cid, IEditController::iid, &made) == kResultOk && made) {
                    // Each later success replaces the earlier candidate, which must be released.
                    // If A and B can be created and C cannot, B is kept.
                    if (controller)
                        controller->release();
                    controller = static_cast<IEditController*>(made);
                }
            }
        }
        // Only a separate controller gets here; a combined one was already initialized through the
        // component.
        if (controller)
            controller->initialize(hostContext);
    }

    auto* adapter = new CVST3PluginAdapter(std::move(module), component, processor, controller, ownController,
                                           hostContext, info, timers);
    // The adapter took its own references to component and controller, so the ones held here are
    // given back.
    if (controller)
        controller->release();
    processor->release();
    component->release();
    return adapter;
}

CVST3PluginAdapter::CVST3PluginAdapter(std::unique_ptr<CVST3Module> ownedModule, IComponent* component,
                                       IAudioProcessor* vst3Processor, IEditController* controller, bool ownController,
                                       CVST3HostApplication* hostContext, const DSP::CFilterProductInfo& info,
                                       System::ITimerProvider* timers)
    : productInfo(info),
      module(std::move(ownedModule)),
      component(component),
      controller(controller),
      ownController(ownController),
      hostContext(hostContext)
{
    component->addRef();
    if (controller) {
        controller->addRef();
        // The two halves are connected before any state is passed, so messages they exchange while
        // taking it can arrive.
        Connect(true);
        CVST3MemoryStream stream;
        // Gives the controller the component's starting state so both begin with the same values.
        // getState leaves the position at the end of the data, hence the rewind.
        if (component->getState(&stream) == kResultOk && stream.seek(0, IBStream::kIBSeekSet, nullptr) == kResultOk)
            controller->setComponentState(&stream);
    }
    processor = std::make_unique<CVST3AudioProcessor>(vst3Processor, component, controller, timers);
    if (controller) {
        // The handler keeps a pointer to the processor's parameters, so the processor has to be
        // built first.
        handler = new CVST3ComponentHandler(processor->GetParamsAdapter());
        controller->setComponentHandler(handler);
        if (auto* controller2 = Query<IEditController2>(controller)) {
            controller2->setKnobMode(kLinearMode);
            controller2->release();
        }
        // createView returns a reference owned by the caller, which is released whether or not the
        // editor adapter takes the view.
        if (IPlugView* view = controller->createView(ViewType::kEditor)) {
            if (CVST3EditorAdapter::TakesView(view))
                editor = new CVST3EditorAdapter(view);
            view->release();
        }
    }
    // Comes last because each preset copies the controller and handler pointers.
    BuildPrograms();
}

// Makes one preset per program of the root unit's list. It needs a program-change parameter on
// unit 0, a controller with IUnitInfo, and a list whose id matches the root unit's; if one is
// missing, there are no programs.
void CVST3PluginAdapter::BuildPrograms()
{
    if (!controller)
        return;
    ParameterInfo program{};
    bool found = false;
    const int32 parameters = std::min<int32>(controller->getParameterCount(), CVST3HostParamsAdapter::MaxParams);
    // Setting found ends the loop before another call can overwrite program, so it still describes
    // the match. The searches for the root unit and the list work the same way.
    for (int32 i = 0; i < parameters && !found; ++i)
        found = controller->getParameterInfo(i, program) == kResultOk &&
                (program.flags & ParameterInfo::kIsProgramChange) && program.unitId == 0;
    if (!found)
        return;
    auto* units = Query<IUnitInfo>(controller);
    if (!units)
        return;
    UnitInfo root{};
    bool hasRoot = false;
    for (int32 i = 0; i < units->getUnitCount() && !hasRoot; ++i)
        hasRoot = units->getUnitInfo(i, root) == kResultOk && root.id == 0;
    ProgramListInfo list{};
    bool hasList = false;
    // A programListId of -1 means the unit has no list. List ids are not indices, so the lists are
    // searched by id.
    if (hasRoot && root.programListId != -1)
        for (int32 i = 0; i < units->getProgramListCount() && !hasList; ++i)
            hasList = units->getProgramListInfo(i, list) == kResultOk && list.id == root.programListId;
    // A plug-in's count is bounded, so a hostile answer cannot exhaust memory.
    const int32 count = hasList ? std::clamp<int32>(list.programCount, 0, 16384) : 0;
    programs.reserve(static_cast<size_t>(count));
    for (int32 p = 0; p < count; ++p) {
        String128 name{};
        // A program without a readable name still gets a preset, with an empty name, so that
        // positions keep matching the plug-in's program numbers.
        if (units->getProgramName(list.id, p, name) != kResultOk)
            name[0] = 0;
        name[127] = 0;
        // Spreads the programs evenly over the normalized range: of 5 programs, number 2 gets 2 /
        // 4 = 0.5 and the last gets 1. A single program gets 0, avoiding a division by zero.
        const double value = count > 1 ? static_cast<double>(p) / (count - 1) : static_cast<double>(p);
        programs.emplace_back(ToUtf8(name).c_str(), static_cast<int32>(program.id), value, controller, handler);
    }
    units->release();
}

// Setting the controller alone would not reach the audio side, so the value is also reported
// through the handler, as if the plug-in's own editor had made the edit. A negative id marks a
// preset with no parameter and does nothing.
void CVST3Preset::Load()
{
    if (paramId < 0)
        return;
    if (controller)
        controller->setParamNormalized(static_cast<ParamID>(paramId), value);
    if (handler)
        handler->performEdit(static_cast<ParamID>(paramId), value);
}

// Links or unlinks the halves in both directions, and only if both offer IConnectionPoint. The
// references from Query are dropped at once, so the link itself holds none from here.
void CVST3PluginAdapter::Connect(bool on)
{
    auto* controllerPoint = Query<IConnectionPoint>(controller);
    auto* componentPoint = Query<IConnectionPoint>(component);
    if (controllerPoint && componentPoint) {
        if (on) {
            controllerPoint->connect(componentPoint);
            componentPoint->connect(controllerPoint);
        } else {
            controllerPoint->disconnect(componentPoint);
            componentPoint->disconnect(controllerPoint);
        }
    }
    if (controllerPoint)
        controllerPoint->release();
    if (componentPoint)
        componentPoint->release();
}

// The order matters: the halves are disconnected while both still exist, processor and editor are
// shut down before the objects they use are terminated, and the controller goes before the
// component.
CVST3PluginAdapter::~CVST3PluginAdapter()
{
    if (controller)
        Connect(false);
    processor->Shutdown();
    if (editor)
        editor->Shutdown();
    // The plug-in may hold the handler longer than this, so the handler forgets the parameters
    // before the processor is destroyed below.
    if (handler)
        handler->Detach();
    if (controller) {
        controller->setComponentHandler(nullptr);
        if (!ownController)
            controller->terminate();
        controller->release();
    }
    component->terminate();
    component->release();
    processor.reset();
    hostContext->release();
    // Unloads the plug-in's code unless something else holds the library open; no call into the
    // plug-in may follow.
    module.reset();
    // The handler is host code, so it can outlive the module, and a reference the plug-in drops
    // while unloading still finds it alive.
    if (handler)
        handler->release();
    if (editor)
        editor->release();
}

bool CVST3PluginAdapter::Serialize(Serialization::IWriteDataStream& stream) const
{
    bool ok = stream.WriteInt32("version", 1);
    // The write stands before "&& ok" so that it runs even after an earlier one failed; the result
    // is true only if all succeeded.
    ok = stream.WriteBool("bypassed", processor->IsBypassed()) && ok;
    CVST3MemoryStream state;
    if (component->getState(&state) == kResultOk)
        ok = stream.WriteData("chunk", state.GetBytes().data(), state.GetBytes().size()) && ok;
    else
        ok = false;
    if (controller) {
        CVST3MemoryStream controllerState;
        // A controller that gives no state is not an error; its chunk is left out.
        if (controller->getState(&controllerState) == kResultOk)
            ok = stream.WriteData("controllerChunk", controllerState.GetBytes().data(),
                                  controllerState.GetBytes().size()) &&
                 ok;
    }
    return ok;
}

// The component's chunk goes to the component and then to the controller, so that the controller
// shows the restored values. The controller's own chunk follows and has the last word on its side.
bool CVST3PluginAdapter::DeSerialize(Serialization::IReadDataStream& stream)
{
    int32_t version = 0;
    const bool hasVersion = stream.ReadInt32("version", &version);
    bool bypass = false;
    const bool hasBypass = stream.ReadBool("bypassed", &bypass);
    if (hasBypass)
        processor->SetBypass(bypass);
    void* data = nullptr;
    size_t size = 0;
    const bool hasChunk = stream.ReadData("chunk", &data, &size);
    // An empty chunk counts as present but is not passed to the plug-in.
    if (hasChunk && data && size > 0) {
        CVST3MemoryStream state(data, size);
        component->setState(&state);
        // setState has moved the shared position, so the stream is rewound before the controller
        // reads the same bytes.
        if (controller && state.seek(0, IBStream::kIBSeekSet, nullptr) == kResultOk)
            controller->setComponentState(&state);
    }
    Serialization::ReleaseData(data);
    if (controller) {
        void* controllerData = nullptr;
        size_t controllerSize = 0;
        if (stream.ReadData("controllerChunk", &controllerData, &controllerSize) && controllerData &&
            controllerSize > 0) {
            CVST3MemoryStream state(controllerData, controllerSize);
            controller->setState(&state);
        }
        Serialization::ReleaseData(controllerData);
    }
    // The controller's chunk is optional. A full stream must hold the other three fields, while an
    // incremental one may omit any of them.
    return (hasVersion && hasBypass && hasChunk) || stream.IsIncremental();
}

} // namespace Pellit::Audio::VST3Host
