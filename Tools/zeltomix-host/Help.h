#pragma once
// The tool's help texts. Main thread.

#include <string>

namespace ZeltomixHost {

// The help of one command ("" for the overview); false when there is no such command.
bool PrintHelp(const std::string& command);
// The two-line pointer to the help that follows a usage error on stderr.
void PrintUsageHint(const std::string& command);

} // namespace ZeltomixHost
