#pragma once

#include <vector>

#include "Platform/DirectShow/ClassFactory.h"

namespace PellitExt::DXPlugin {

// The module's DllRegisterServer and DllUnregisterServer over its factory table: the class library's
// routine (in-process servers, "ThreadingModel" "Both", filter registration from the setup records),
// then the host keys of every filter entry. A failure of the routine is returned at once; the host keys
// are best effort.
HRESULT RegisterDXServer(const CFactoryTemplate* templates, int count);
HRESULT UnregisterDXServer(const CFactoryTemplate* templates, int count);

// The pins every adapter filter registers: "Input" and "Output", audio of any subtype.
extern const AMOVIESETUP_PIN kAudioTransformPins[2];

// The class ids of the entries that register a filter: what the DXi probe looks for.
std::vector<CLSID> FilterClasses(const CFactoryTemplate* templates, int count);

} // namespace PellitExt::DXPlugin
