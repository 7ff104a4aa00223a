#pragma once
// The "--set LABEL=VALUE" form the tool's commands share. Main thread, before streaming starts.

#include <string>
#include <vector>

#include "ModuleFacts.h"

namespace ZeltomixHost {

// Sets each "LABEL=VALUE" (or "LABEL:=NUMBER", a real value without a unit) on the filter, in order;
// false with a one-line reason at the first that cannot be set.
bool ApplyParameterSets(DirectShowHost::CFilterHost& filter, CModuleFacts& facts, const std::vector<std::string>& sets,
                        std::string& error);

} // namespace ZeltomixHost
