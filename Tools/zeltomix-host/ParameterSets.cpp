#include "ParameterSets.h"

#include "Platform/DirectShow/TestHost.h"

namespace ZeltomixHost {

bool ApplyParameterSets(DirectShowHost::CFilterHost& filter, CModuleFacts& facts, const std::vector<std::string>& sets,
                        std::string& error)
{
    for (const auto& s : sets) {
        const size_t eq = s.rfind('=');
        if (eq == std::string::npos || eq == 0) {
            error = "--set expects LABEL=VALUE, got '" + s + "'";
            return false;
        }
        const bool real = s[eq - 1] == ':' && eq >= 2;
        const std::string name = s.substr(0, real ? eq - 1 : eq);
        DWORD index = 0;
        if (filter.MediaParams() == nullptr || !facts.Find(name, index)) {
            error = "no parameter '" + name + "' (see 'zeltomix-host info')";
            return false;
        }
        double normalised = 0.0;
        if (!facts.Parse(index, s.substr(eq + 1), real, true, normalised, error)) {
            error = "--set: " + error;
            return false;
        }
    }
    return true;
}

} // namespace ZeltomixHost
