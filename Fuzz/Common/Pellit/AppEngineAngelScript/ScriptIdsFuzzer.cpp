// Skin ids, one a line, exposed to scripts: a line starting with '#' names a collection (of the count
// after the '#' and a blank), every other line a parameter. The model is built, a script walks a few
// names, and the collections change their counts.
#include <cstdint>
#include <cstdlib>
#include <list>
#include <memory>
#include <string>

#include "Common/Pellit/AngelScriptEngine/ASEngine.h"
#include "Common/Pellit/AppEngineAngelScript/ASProxies.h"
#include "Common/Pellit/AppEngineAngelScript/ASScriptObjectModel.h"
#include "Common/Pellit/Core/ArgEventProvider.h"
#include "Common/Pellit/DataModel/Objects/CaptureParam.h"
#include "Common/Pellit/DataModel/Objects/Collection.h"
#include "Common/Pellit/Runtime/DynamicObject.h"
#include "Support/CollectionDouble.h"
#include "Support/FuzzEnvironment.h"

// Turns each line into an entry of a source, builds a script model from it and runs one small
// script per entry. The entries are complete before the model sees them, since Prepare and Build
// both read the same source. The proxy types are registered with the engine ahead of both.
// Teardown runs from the inside out: the model is disconnected and the engine reset while both
// still exist, and the objects go last.
ZM_FUZZ_PREPARE_ENVIRONMENT

namespace {

using namespace Pellit;

using Collection = ZMTest::CollectionDouble;

class Source : public AppEngineAngelScript::IScriptObjectSource
{
public:
    // The copy carries the same object pointers, so the objects must outlive whoever keeps it.
    void GetEntries(AppEngineAngelScript::CScriptObjectEntries& out) const override { out = entries; }
    AppEngineAngelScript::CScriptObjectEntries entries;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    // Lists keep their elements in place as they grow, which the pointers held by the entries and
    // objects rely on.
    std::list<Runtime::CDynamicObject> objects;
    std::list<DataModel::Objects::CCaptureParam> params;
    std::list<Collection> collections;
    Source source;
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    // Each pass adds exactly one entry, so this also limits the lines read to 64.
    while (start <= text.size() && source.entries.size() < 64) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        objects.emplace_back();
        if (!line.empty() && line[0] == '#') {
            const size_t blank = line.find(' ');
            collections.emplace_back();
            // The count is read before line is cut down to the id: "#5 bands" gives 5, then
            // "bands".
            collections.back().SetCount(std::atoi(line.substr(1).c_str()) & 63);
            objects.back().AddInterface<DataModel::IConstCollection>(&collections.back(), false);
            line = blank == std::string::npos ? std::string() : line.substr(blank + 1);
        } else {
            params.emplace_back();
            objects.back().AddInterface<DataModel::Objects::ICaptureParam>(&params.back(), false);
        }
        source.entries.emplace_back(line, &objects.back());
    }

    AngelScriptEngine::CASEngine engine;
    if (!engine.Initialize(nullptr))
        return 0;
    AppEngineAngelScript::RegisterPlainProxyTypes(engine.GetEngine());
    {
        AppEngineAngelScript::CASScriptObjectModel model;
        model.Prepare(engine.GetEngine(), source);
        model.Build(engine.GetEngine(), source);
        engine.SetExecutionBudget(10000);
        for (const auto& [id, object] : source.entries) {
            std::unique_ptr<AngelScriptEngine::IASScript> script(engine.CompileScript((id + " = 1;").c_str(), nullptr));
            // An id that does not form a valid statement yields no script, which is an expected
            // outcome; the next id is tried.
            if (script)
                script->Execute(nullptr);
        }
        for (Collection& collection : collections) {
            // Done before Disconnect, with the model still in place. A count of 20 becomes 143 &
            // 63 = 15, then 5.
            collection.SetCount((collection.GetCount() * 7 + 3) & 63);
            collection.SetCount(collection.GetCount() / 3);
        }
        model.Disconnect();
        engine.Reset();
    }
    return 0;
}
