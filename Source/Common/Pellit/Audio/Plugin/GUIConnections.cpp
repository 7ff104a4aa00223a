/*
 * Gives an editor access to the frame's objects in two ways. Assign copies the pointers one by one
 * from another set of connections, so both sides then refer to the same objects. CreateMTProxies
 * instead goes through the objects a source model exposes and has RegisterProxy wrap each in a
 * proxy matching its kind, which the target model then owns. The proxies refer to the original
 * objects and carry access across threads through the two models' invokers.
 */
#include "Common/Pellit/Audio/Plugin/GUIConnections.h"

#include "Common/Pellit/AppEngine/Model/ModelImports.h"
#include "Common/Pellit/AppEngine/Model/SkinModel.h"
#include "Common/Pellit/DataModel/Capture/CaptureValueMTProxy.h"
#include "Common/Pellit/DataModel/Capture/ObjectMTProxy.h"
#include "Common/Pellit/Runtime/DynamicObject.h"

namespace Pellit::Audio::Plugin {

namespace {

namespace Objects = DataModel::Objects;

// The first live-value face the object offers, in the order writable before read-only for each kind:
// surfaces, curves, custom properties, parameters, strings. Its proxy goes to the target, owned by it.
// False when a registration was refused; offering no face at all is not a failure.
bool RegisterProxy(AppEngine::ISkinModel& target, const char* id, Runtime::IDynamicObject* object,
                   System::IThreadInvoker* targetInvoker, System::IThreadInvoker* sourceInvoker,
                   AppEngine::ISkinModelExposure* filter)
{
    using Runtime::GetDynamicInterface;
    // The read-only face is queried only when the writable one is missing, so at most one of each
    // pair is set and an object that answers to both is published as writable.
    auto* surface = GetDynamicInterface<Objects::ICaptureSurface>(object);
    auto* constSurface = surface == nullptr ? GetDynamicInterface<Objects::IConstCaptureSurface>(object) : nullptr;
    auto* curve = GetDynamicInterface<Objects::ICaptureCurve>(object);
    auto* constCurve = curve == nullptr ? GetDynamicInterface<Objects::IConstCaptureCurve>(object) : nullptr;
    auto* property = GetDynamicInterface<Objects::ICaptureCustomProperty>(object);
    auto* constProperty =
        property == nullptr ? GetDynamicInterface<Objects::IConstCaptureCustomProperty>(object) : nullptr;
    auto* param = GetDynamicInterface<Objects::ICaptureParam>(object);
    auto* constParam = param == nullptr ? GetDynamicInterface<Objects::IConstCaptureParam>(object) : nullptr;
    auto* text = GetDynamicInterface<Objects::ICaptureString>(object);
    auto* constText = text == nullptr ? GetDynamicInterface<Objects::IConstCaptureString>(object) : nullptr;
    // Tested before the invoker, so an object with nothing to show is skipped as a success even
    // when the source has no thread invoker.
    const bool offersFace = surface != nullptr || constSurface != nullptr || curve != nullptr ||
                            constCurve != nullptr || property != nullptr || constProperty != nullptr ||
                            param != nullptr || constParam != nullptr || text != nullptr || constText != nullptr;
    if (!offersFace)
        return true;
    // A proxy needs the source's thread to reach its object.
    if (sourceInvoker == nullptr)
        return false;
    System::IThreadInvoker& from = *sourceInvoker;
    // The order of these tests decides for an object with several faces, since the first match
    // returns. One that offers both a parameter and a string, for instance, is registered as a
    // parameter only.
    if (surface != nullptr)
        return target.AddSurfaceProxy(id, new DataModel::CSurfaceMTProxy(*surface, targetInvoker, from), filter, 1);
    if (constSurface != nullptr)
        return target.AddConstSurfaceProxy(id, new DataModel::CConstSurfaceMTProxy(*constSurface, targetInvoker, from),
                                           filter, 1);
    if (curve != nullptr)
        return target.AddCurveProxy(id, new DataModel::CCurveMTProxy(*curve, targetInvoker, from), filter, 1);
    if (constCurve != nullptr)
        return target.AddConstCurveProxy(id, new DataModel::CConstCurveMTProxy(*constCurve, targetInvoker, from),
                                         filter, 1);
    if (property != nullptr)
        return target.AddCustomPropertyProxy(id, new DataModel::CCustomPropertyMTProxy(*property, targetInvoker, from),
                                             filter, 1);
    if (constProperty != nullptr)
        return target.AddConstCustomPropertyProxy(
            id, new DataModel::CConstCustomPropertyMTProxy(*constProperty, targetInvoker, from), filter, 1);
    if (param != nullptr)
        return target.AddParamProxy(id, new DataModel::CParamMTProxy(*param, targetInvoker, from), filter, 1);
    if (constParam != nullptr)
        return target.AddConstParamProxy(id, new DataModel::CConstParamMTProxy(*constParam, targetInvoker, from),
                                         filter, 1);
    if (text != nullptr)
        return target.AddStringProxy(id, new DataModel::CStringMTProxy(*text, targetInvoker, from), filter, 1);
    // constText cannot be null here: at least one of the ten faces was found, and the other nine
    // have been ruled out above.
    return target.AddConstStringProxy(id, new DataModel::CConstStringMTProxy(*constText, targetInvoker, from), filter,
                                      1);
}

} // namespace

// Members are overwritten in place, and whatever they pointed to before is left alone. A member
// added to the holder needs a line here as well, or it would keep its old value when a new source
// is assigned.
void CGUIConnections::Assign(const IPluginGUIConnections* source)
{
    // Assigning a fresh holder clears the pointers and also returns the settings record to its
    // defaults.
    if (source == nullptr) {
        *this = CGUIConnections();
        return;
    }
    productInfo = source->GetProductInfo();
    packageInfo = source->GetPackageInfo();
    ioConfigurations = source->GetIOConfigurations();
    // This and the other counts are observable objects, not numbers. Copying the pointer means
    // later changes made by the frame are seen here without another Assign.
    inputChannelCount = source->GetConnectedInputsCount();
    outputChannelCount = source->GetConnectedOutputsCount();
    inputBusCount = source->GetInputBussesCount();
    outputBusCount = source->GetOutputBussesCount();
    inputParams = source->GetInputParams();
    inputStrings = source->GetInputStrings();
    inputCurves = source->GetInputCurves();
    inputSurfaces = source->GetInputSurfaces();
    inputCustomProperties = source->GetInputCustomProperties();
    outputParams = source->GetOutputParams();
    privateOutputParams = source->GetPrivateOutputParams();
    outputStrings = source->GetOutputStrings();
    outputCurves = source->GetOutputCurves();
    outputSurfaces = source->GetOutputSurfaces();
    outputCustomProperties = source->GetOutputCustomProperties();
    model = source->GetListenerSource();
    state = source->GetCurrentPreset();
    undoHistory = source->GetHistory();
    midiController = source->GetMIDIController();
    defaultSettings = source->GetGlobalDefaultSettings();
    midiInputDefault = source->GetMIDIInputDefault();
    midiOutputDefault = source->GetMIDIOutputDefault();
    presetsManager = source->GetPresetsManager();
    dataPath = source->GetFilePaths();
    sampleRate = source->GetSampleRate();
    maxBlockSize = source->GetMaxBlockSize();
    // Unlike the pointers around it, this is a copy, so changes the source makes to its record
    // afterwards do not show up until the next Assign.
    settings = source->GetStaticSettings();
    // May be null, in which case there is no command for the editor to run.
    idleCommand = source->GetGUIRefreshCommand();
}

// A missing source invoker makes the result false only if some listed object has a face to
// publish. Proxies registered before or after a failure stay in the target; nothing is rolled
// back.
bool CGUIConnections::CreateMTProxies(AppEngine::ISkinModel& target, AppEngine::ISkinModel& source,
                                      AppEngine::ISkinModelExposure* filter)
{
    System::IThreadInvoker* targetInvoker = target.GetThreadInvoker();
    System::IThreadInvoker* sourceInvoker = source.GetThreadInvoker();
    bool ok = true;
    // The listing already applies the filter and builds the ids from the source's name.
    // RegisterProxy stands before "&& ok" so that it runs for each object: if the second of three
    // is refused, the third is still registered and the result is false.
    for (const AppEngine::CImportedObject& import :
         AppEngine::ListImportedObjects(source.GetExposedObjects(), source.GetName(), filter))
        ok = RegisterProxy(target, import.id.c_str(), import.object, targetInvoker, sourceInvoker, filter) && ok;
    return ok;
}

} // namespace Pellit::Audio::Plugin
