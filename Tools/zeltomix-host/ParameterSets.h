#pragma once
// The "--set LABEL=VALUE" and "--envelope" forms the tool's commands share. Main thread, before streaming
// starts.

#include <string>
#include <vector>

#include "ModuleFacts.h"

namespace ZeltomixHost {

// Sets each "LABEL=VALUE" (or "LABEL:=NUMBER", a real value without a unit) on the filter, in order;
// false with a one-line reason at the first that cannot be set (an output of the module among them).
bool ApplyParameterSets(DirectShowHost::CFilterHost& filter, CModuleFacts& facts, const std::vector<std::string>& sets,
                        std::string& error);

// Adds each "LABEL:START:END:FROM:TO:SHAPE" (seconds, values as --set takes them, a curve shape) as an
// envelope segment of the parameter, in order; false with a one-line reason at the first refused.
bool ApplyEnvelopes(DirectShowHost::CFilterHost& filter, CModuleFacts& facts, const std::vector<std::string>& envelopes,
                    std::string& error);

// The curve shapes a parameter's capabilities name: "jump,linear", or "-".
std::string Shapes(DWORD caps);

} // namespace ZeltomixHost
