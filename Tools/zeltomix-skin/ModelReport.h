#pragma once
// What the skin tool prints of a load and of a skin model, and the model state files it reads and writes.
// Main thread.

#include <cstdint>

namespace Pellit::AppEngine {
class ISkinModel;
}
namespace Pellit::Core {
class IMessageLog;
}
namespace Pellit::CoreUtilities {
class CMemMessageLog;
}

namespace SkinTool {

// Prints the records from index first on, one a line as "error: ", "warning: " or "info: " and the text;
// true when one was an error.
bool PrintMessages(const Pellit::CoreUtilities::CMemMessageLog& log, int32_t first);
// Lists the model's objects sorted by id as "object ID KIND VALUE".
void PrintObjects(Pellit::AppEngine::ISkinModel& model);
// Reads the state file into the persistent objects, reporting what it cannot use into the log.
void ReadState(const char* path, Pellit::AppEngine::ISkinModel& model, Pellit::Core::IMessageLog& log);
// Writes the persistent objects' state to the file; a failure goes into the log.
void WriteState(const char* path, Pellit::AppEngine::ISkinModel& model, Pellit::Core::IMessageLog& log);

} // namespace SkinTool
