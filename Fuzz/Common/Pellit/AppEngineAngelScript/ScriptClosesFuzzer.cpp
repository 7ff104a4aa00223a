// Skin ids, one a line, exposed to scripts over up to three closes of one model: a line "---" starts
// the next close, a line starting with '#' names a collection (of the count after the '#' and a blank),
// one starting with '$' a string, every other line a parameter. Each close compiles a snippet per id
// of its own that writes the id, then every snippet made until then runs and the collections change
// their counts.
#include <cstdint>
#include <cstdlib>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "Common/Pellit/AppEngine/Model/ModelObjectsDictionary.h"
#include "Common/Pellit/AppEngineAngelScript/ASAppScriptEngine.h"
#include "Common/Pellit/Core/ArgEventProvider.h"
#include "Common/Pellit/DataModel/Objects/CaptureParam.h"
#include "Common/Pellit/DataModel/Objects/CaptureString.h"
#include "Common/Pellit/DataModel/Objects/Collection.h"
#include "Common/Pellit/Runtime/DynamicObject.h"
#include "Support/CollectionDouble.h"
#include "Support/FuzzEnvironment.h"

// Splits the whole input into closes first, then plays them in order against one script engine and
// one dictionary, neither of which is emptied in between. A later close therefore meets the ids
// and snippets of the earlier ones, and an id may come back as another kind. Within a close the
// snippets are created first, then the model is prepared, built and compiled, and only then do the
// commands run and the counts change. The commands run once more after the engine is disconnected,
// and are released after it is destroyed.
ZM_FUZZ_PREPARE_ENVIRONMENT

namespace {

using namespace Pellit;

using Collection = ZMTest::CollectionDouble;

// One id and what it stands for: kind is 'c' for a collection, 's' for a string, 'p' for a
// parameter; count is used for 'c' alone.
struct Line
{
    std::string id;
    char kind;
    int count;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    std::vector<std::vector<Line>> closes(1);
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t lines = 0;
    // The <= lets empty input still give one line, with an empty id; after the last line start is
    // size + 1, which ends the loop. Separators count towards the 64 as well.
    for (size_t start = 0; start <= text.size() && lines < 64; ++lines) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line == "---") {
            // A third separator ends the parsing, and the text after it is dropped.
            if (closes.size() == 3)
                break;
            closes.emplace_back();
            continue;
        }
        Line entry{line, 'p', 0};
        if (!line.empty() && line[0] == '#') {
            const size_t blank = line.find(' ');
            // For "#70 bands" atoi stops at the blank and gives 70, & 63 leaves 6, and the id is
            // "bands". The mask also keeps negative numbers in 0..63 (-1 becomes 63). Without a
            // blank the id is empty.
            entry = {blank == std::string::npos ? std::string() : line.substr(blank + 1), 'c',
                     std::atoi(line.substr(1).c_str()) & 63};
        } else if (!line.empty() && line[0] == '$') {
            entry = {line.substr(1), 's', 0};
        }
        closes.back().push_back(entry);
    }

    // Lists, because pointers to the elements are handed out while later closes still append; a
    // growing vector would move them. Declared ahead of the engine so that they outlive it.
    std::list<Runtime::CDynamicObject> objects;
    std::list<DataModel::Objects::CCaptureParam> params;
    std::list<DataModel::Objects::CCaptureString> strings;
    std::list<Collection> collections;
    AppEngine::CModelObjectsDictionary dictionary;
    std::vector<std::unique_ptr<Core::ICommand>> commands;
    {
        AppEngineAngelScript::CASAppScriptEngine engine(nullptr);
        if (!engine.Init())
            return 0;
        engine.SetExecutionBudget(10000);
        for (const std::vector<Line>& close : closes) {
            for (const Line& line : close) {
                objects.emplace_back();
                Runtime::CDynamicObject& object = objects.back();
                if (line.kind == 'c') {
                    collections.emplace_back();
                    collections.back().SetCount(line.count);
                    object.AddInterface<DataModel::IConstCollection>(&collections.back(), false);
                } else if (line.kind == 's') {
                    strings.emplace_back();
                    object.AddInterface<DataModel::Objects::ICaptureString>(&strings.back(), false);
                    object.AddInterface<DataModel::Objects::IConstCaptureString>(&strings.back(), false);
                } else {
                    params.emplace_back();
                    object.AddInterface<DataModel::Objects::ICaptureParam>(&params.back(), false);
                    object.AddInterface<DataModel::Objects::IConstCaptureParam>(&params.back(), false);
                }
                dictionary.Add(line.id.c_str(), &object, false);
                // The id goes in as it stands, so a line may bring any script text, not just a
                // name.
                const std::string code = line.kind == 's' ? line.id + " = \"x\"; " + line.id + " += \"y\";"
                                                          : line.id + " = 1; " + line.id + " += 1;";
                commands.emplace_back(engine.CreateScriptCommand(code.c_str(), nullptr, "fuzz", 1));
            }
            engine.PrepareScriptModel(dictionary);
            engine.BuildScriptModel(dictionary);
            engine.CompileScripts(nullptr);
            for (const std::unique_ptr<Core::ICommand>& command : commands)
                command->Execute();
            for (Collection& collection : collections) {
                // From 10: 73 & 63 is 9, then 9 / 3 is 3. Neither step can go below zero.
                collection.SetCount((collection.GetCount() * 7 + 3) & 63);
                collection.SetCount(collection.GetCount() / 3);
            }
        }
        engine.Disconnect();
        for (const std::unique_ptr<Core::ICommand>& command : commands)
            command->Execute();
    }
    commands.clear();
    return 0;
}
