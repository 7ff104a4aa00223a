#pragma once
// What is wrong with a saved module state that a module refuses, read from its bytes: the persistence
// header, the text's length, the XML text, its root element and the product it names. Main thread only.

#include <string>
#include <vector>

#include "Platform/Win32/WinTypes.h"

namespace ZeltomixHost {

// Why the state cannot be the module's, in words ("" when its bytes show nothing wrong). own: a state
// the module saves now, whose header, root element and product name the module expects.
std::string DescribeStateFault(const std::vector<BYTE>& state, const std::vector<BYTE>& own);

} // namespace ZeltomixHost
