#pragma once

#include <string>
#include <vector>

#include "Platform/Registry/Registry.h"

namespace PellitExt::DXPlugin {

// The class id in registry form, with braces, in ANSI; empty when it does not convert.
std::string ClassIdText(REFCLSID clsid);

// Deletes a key with all its sub-keys; the Win32 error code.
LSTATUS DeleteRegistryTree(HKEY root, const char* path);

// Writes "DXPlugins\{id}" and "MfxSoftSynths\{id}" with "Description", "HelpFilePath" and
// "HelpFileTopic". Best effort: a failure to create the first key skips it; a failure on the second
// stops. False when the second could not be written.
bool RegisterHostKeys(REFCLSID clsid, const WCHAR* displayName);
// Removes both keys with everything below them; a missing key is no error.
void UnregisterHostKeys(REFCLSID clsid);

// The filter runs as a DXi instrument when every given filter class has its "MfxSoftSynths" key.
bool IsDXiRegistered(const std::vector<CLSID>& filterClasses);

} // namespace PellitExt::DXPlugin
