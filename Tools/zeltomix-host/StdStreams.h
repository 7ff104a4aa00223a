#pragma once
// "-" as a file name: standard input read whole into a private file before streaming (libsndfile
// needs to seek in most formats), and a finished output copied to standard output. Main thread.

#include <string>

#include "TempFiles.h"

namespace ZeltomixHost {

// Copies standard input into a new file in the folder; its path through `path`.
bool SpoolStandardInput(CTempFolder& folder, std::string& path, std::string& error);
// Copies the file to standard output.
bool CopyToStandardOutput(const std::string& path, std::string& error);

} // namespace ZeltomixHost
