#pragma once
// HRESULTs as the tool prints them: the name, the code and what it means, so that a refusal reads as
// a sentence and still shows the code a search finds. Any thread.

#include <string>

#include "Platform/COM/Com.h"

namespace ZeltomixHost {

// "NAME (0xXXXXXXXX): meaning"; a code the tool does not know shows as the code alone.
std::string DescribeHResult(HRESULT hr);

} // namespace ZeltomixHost
