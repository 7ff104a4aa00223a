// libFuzzer target for dollar substitution: the input's lines before the first empty line are
// name=value defines, the rest is the text. Any bytes give a text, never a crash, leak or unbounded time.
#include "Common/Pellit/Containers/NamedAttributes.h"
#include "Common/Pellit/SkinEngine/Defines.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace Pellit;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find("\n\n");
    const std::string table = input.substr(0, split);
    Containers::CNamedAttributes defines;
    size_t from = 0;
    while (from < table.size()) {
        size_t end = table.find('\n', from);
        if (end == std::string::npos)
            end = table.size();
        const std::string line = table.substr(from, end - from);
        const size_t equals = line.find('=');
        if (equals != std::string::npos)
            defines.SetValue(line.substr(0, equals).c_str(), line.substr(equals + 1).c_str());
        from = end + 1;
    }
    Core::CCharString text(split == std::string::npos ? "" : input.substr(split + 2).c_str());
    const std::string before = text.c_str();
    const bool replaced = AppEngine::ExpandDefines(defines, text, '$');
    // Nothing replaced leaves the text as it was.
    if (!replaced && before != text.c_str())
        __builtin_trap();
    return 0;
}
