/*
 * Prints a skin model's objects and a load's messages to standard output, and carries the model's
 * persistent state between memory and an XML file. A listing classifies each object by the
 * interfaces it answers to and sorts the lines before printing any. Reading and writing state both
 * pass through a CModelState that stands between the XML object and the model. Those two print
 * nothing: their problems go into the caller's log, so PrintMessages has to run after them to show
 * these.
 */
#include "ModelReport.h"

#include "Common/Pellit/AppEngine/Model/DictionaryEntries.h"
#include "Common/Pellit/AppEngine/Model/ModelState.h"
#include "Common/Pellit/AppEngine/Model/SkinModel.h"
#include "Common/Pellit/CoreUtilities/MemMessageLog.h"
#include "Common/Pellit/DataModel/Objects/Action.h"
#include "Common/Pellit/DataModel/Objects/CaptureObjects.h"
#include "Common/Pellit/Runtime/DynamicObject.h"
#include "Common/Pellit/Serialization/XmlDataObject.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

using namespace Pellit;

namespace SkinTool {

namespace {

// The kind word and the value text of a model object; false for kinds that are not listed.
bool DescribeObject(Runtime::IDynamicObject* object, const char*& kind, std::string& value)
{
    using namespace DataModel::Objects;
    using Runtime::GetDynamicInterface;
    value = "-";
    // The first interface that matches decides the kind, so reordering these tests could change
    // the word for an object that offers several.
    if (auto* param = GetDynamicInterface<IConstCaptureParam>(object)) {
        char text[64];
        // Seventeen significant digits let a double be read back exactly; 0.1 prints as
        // 0.10000000000000001.
        std::snprintf(text, sizeof text, "%.17g", param->GetValue());
        kind = "param";
        value = text;
    } else if (GetDynamicInterface<IConstCaptureCurve>(object) != nullptr) {
        kind = "curve";
    } else if (GetDynamicInterface<IConstCaptureSurface>(object) != nullptr) {
        kind = "surface";
    } else if (auto* text = GetDynamicInterface<IConstCaptureString>(object)) {
        kind = "string";
        // A null text is listed as empty, since a std::string must not be built from null.
        value = text->GetValue() != nullptr ? text->GetValue() : "";
    } else if (GetDynamicInterface<IConstCaptureCustomProperty>(object) != nullptr) {
        kind = "property";
    } else if (GetDynamicInterface<DataModel::IConstObjectsGroup>(object) != nullptr) {
        kind = "group";
    } else if (auto* collection = GetDynamicInterface<DataModel::IConstCollection>(object)) {
        kind = "collection";
        value = std::to_string(collection->GetCount());
    } else if (GetDynamicInterface<IConstAction>(object) != nullptr) {
        kind = "action";
    } else {
        // kind is left unset here, so the caller must check the result before using it.
        return false;
    }
    return true;
}

} // namespace

void PrintObjects(AppEngine::ISkinModel& model)
{
    // Pairs compare by id first, so the output does not depend on the order in which ForEachEntry
    // visits the objects.
    std::vector<std::pair<std::string, std::string>> lines;
    AppEngine::ForEachEntry(model.GetObjects(), [&lines](const char* id, Runtime::IDynamicObject* object) {
        const char* kind = nullptr;
        std::string value;
        if (DescribeObject(object, kind, value))
            lines.emplace_back(id, std::string(kind) + " " + value);
    });
    // std::string orders bytes as unsigned values.
    std::sort(lines.begin(), lines.end());
    for (const auto& [id, rest] : lines)
        std::printf("object %s %s\n", id.c_str(), rest.c_str());
}

// Reads the state file into the persistent objects, reporting what it cannot use into the log.
void ReadState(const char* path, AppEngine::ISkinModel& model, Core::IMessageLog& log)
{
    Serialization::CXmlDataObject file("state");
    std::string message = std::string(path) + ": ";
    if (!file.LoadFile(path)) {
        log.AddMessage(Core::IMessageLog::Error, (message + "cannot read the model state file").c_str(), 0);
        return;
    }
    // A state of another build or another kind of file is read as far as it goes, but not silently.
    const char* root = file.GetRootName();
    if (root == nullptr || std::string(root) != "state")
        log.AddMessage(Core::IMessageLog::Warning,
                       (message + "the root element is '" + (root != nullptr ? root : "") + "', not 'state'").c_str(), 0);
    // A version that cannot be read gives no warning, because the comparison runs only after a
    // successful read.
    int32_t version = -1;
    if (file.ReadInt32("version", &version) && version != AppEngine::CModelState::Version)
        log.AddMessage(Core::IMessageLog::Warning,
                       (message + "a model state of version " + std::to_string(version) + "; this build writes " +
                        std::to_string(AppEngine::CModelState::Version))
                           .c_str(),
                       0);
    AppEngine::CModelState state;
    // The general error is added only when the state recorded no problems of its own; otherwise
    // ReportReadProblems gives the details. Either way the restore below still runs with what was
    // read.
    if (!state.DeSerialize(file) && !state.HasReadProblems())
        log.AddMessage(Core::IMessageLog::Error, (message + "not a model state").c_str(), 0);
    state.ReportReadProblems(log);
    // The caller's log is lent to the persistent objects for the restore only; putting the
    // previous one back keeps the model from holding a log that may be destroyed before it.
    Core::IMessageLog* previous = model.GetPersistentObjects().SetMessageLog(&log);
    model.RestoreState(state, false);
    model.GetPersistentObjects().SetMessageLog(previous);
}

void WriteState(const char* path, AppEngine::ISkinModel& model, Core::IMessageLog& log)
{
    AppEngine::CModelState state;
    model.SaveState(state);
    Serialization::CXmlDataObject file("state");
    // When Serialize fails, SaveFile is not called, so a file already at path stays as it was.
    if (!state.Serialize(file) || !file.SaveFile(path))
        log.AddMessage(Core::IMessageLog::Error, (std::string(path) + ": cannot write the model state").c_str(), 0);
}

// Prints the records from index first on; true when one was an error.
bool PrintMessages(const CoreUtilities::CMemMessageLog& log, int32_t first)
{
    bool failed = false;
    // With first equal to the record count nothing is printed and the result is false; errors
    // before first do not count.
    for (int32_t i = first; i < log.GetRecordCount(); ++i) {
        const CoreUtilities::CMemMessageLog::Record& r = log.GetRecord(i);
        const char* level = r.level == 0 ? "error" : r.level == 1 ? "warning" : "info";
        failed = failed || r.level == 0;
        std::printf("%s: %s\n", level, r.text.c_str());
    }
    return failed;
}

} // namespace SkinTool
