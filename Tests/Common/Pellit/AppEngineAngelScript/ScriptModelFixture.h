/*
 * Lets a test publish model objects under script ids, build the engine's module over them and run
 * snippets, then check the effect on the C++ objects it still holds. The Add methods keep a model
 * object in a list and enter a dynamic object for it in `entries`; the object model reads those
 * entries through the fixture itself, which is its object source. The order is to add objects,
 * call BuildModel, then call Run as often as needed. Compile and run messages gather in the one
 * `log`.
 */
#pragma once
// Model objects behind dynamic objects, a collection double, and an engine with the proxy types and
// an object model built over them.

#include "Common/Pellit/AngelScriptEngine/ASEngine.h"
#include "Common/Pellit/AppEngineAngelScript/ASProxies.h"
#include "Common/Pellit/AppEngineAngelScript/ASScriptObjectModel.h"
#include "Common/Pellit/Core/ArgEventProvider.h"
#include "Common/Pellit/DataModel/Objects/Action.h"
#include "Common/Pellit/DataModel/Objects/CaptureCurve.h"
#include "Common/Pellit/DataModel/Objects/CaptureParam.h"
#include "Common/Pellit/DataModel/Objects/CaptureString.h"
#include "Common/Pellit/DataModel/Objects/CaptureSurface.h"
#include "Common/Pellit/DataModel/Objects/Collection.h"
#include "Common/Pellit/Math/ConstantFunction.h"
#include "Common/Pellit/Math/LibraryFunction.h"
#include "Common/Pellit/Runtime/DynamicObject.h"

#include "Common/Pellit/AngelScriptEngine/ScriptTestSupport.h"
#include "Support/CollectionDouble.h"

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>

namespace ZMTest {

using namespace Pellit;
using namespace Pellit::DataModel::Objects;

// Counts its runs and may notify a provider while running.
class CountingCommand : public Core::ICommand
{
public:
    // The count goes up before the provider is notified, so a handler that looks at `runs` during
    // Notify already finds this run in it.
    void Execute() override
    {
        ++runs;
        if (notify != nullptr)
            notify->Notify();
    }
    int runs = 0;
    Core::CEventProvider* notify = nullptr;
};

class ScriptModelFixture : public ::testing::Test, public AppEngineAngelScript::IScriptObjectSource
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, so no test runs on an engine
        // without its proxy types.
        ASSERT_TRUE(engine.Initialize(nullptr));
        ASSERT_TRUE(AppEngineAngelScript::RegisterPlainProxyTypes(engine.GetEngine()));
    }
    void TearDown() override
    {
        // The model was built in the engine, so it lets go first, while the engine and the listed
        // objects still exist; the fixture's members are destroyed after TearDown.
        model.Disconnect();
        engine.Reset();
    }

    void GetEntries(AppEngineAngelScript::CScriptObjectEntries& out) const override { out = entries; }

    // The entry holds a plain pointer and `objects` owns the object, so an entry is good as long
    // as the fixture is. Ids are not compared: adding one twice makes two entries.
    Runtime::CDynamicObject& NewObject(const std::string& id)
    {
        objects.emplace_back(std::make_unique<Runtime::CDynamicObject>());
        entries.emplace_back(id, objects.back().get());
        return *objects.back();
    }

    // The parameter lives by value in a std::list, whose elements stay in place when others are
    // added, so the returned reference and the pointers in the dynamic object remain good. With
    // readOnly set, IConstCaptureParam is the sole interface published.
    CCaptureParam& AddParam(const std::string& id, double min = 0.0, double max = 10.0, bool readOnly = false)
    {
        params.emplace_back();
        CCaptureParam& param = params.back();
        param.GetParamInfo().SetMin(min);
        param.GetParamInfo().SetMax(max);
        Runtime::CDynamicObject& object = NewObject(id);
        if (!readOnly)
            object.AddInterface<ICaptureParam>(&param, false);
        object.AddInterface<IConstCaptureParam>(&param, false);
        return param;
    }

    CCaptureString& AddString(const std::string& id)
    {
        strings.emplace_back();
        Runtime::CDynamicObject& object = NewObject(id);
        object.AddInterface<ICaptureString>(&strings.back(), false);
        object.AddInterface<IConstCaptureString>(&strings.back(), false);
        return strings.back();
    }

    CCaptureCurve& AddCurve(const std::string& id, double value)
    {
        curves.emplace_back();
        const Math::CConstantFunction function(value);
        curves.back().SetValue(function);
        Runtime::CDynamicObject& object = NewObject(id);
        object.AddInterface<ICaptureCurve>(&curves.back(), false);
        object.AddInterface<IConstCaptureCurve>(&curves.back(), false);
        return curves.back();
    }

    CCaptureSurface& AddSurface(const std::string& id, const Math::IBinaryFunction& function)
    {
        surfaces.emplace_back();
        surfaces.back().SetValue(function);
        Runtime::CDynamicObject& object = NewObject(id);
        object.AddInterface<ICaptureSurface>(&surfaces.back(), false);
        object.AddInterface<IConstCaptureSurface>(&surfaces.back(), false);
        return surfaces.back();
    }

    // The command stays the caller's and must outlive the scripts that may run the action.
    CAction& AddAction(const std::string& id, CountingCommand& command)
    {
        actions.emplace_back(&command, false);
        NewObject(id).AddInterface<IConstAction>(&actions.back(), false);
        return actions.back();
    }

    Core::CEventProvider& AddEvent(const std::string& id)
    {
        events.emplace_back();
        NewObject(id).AddInterface<Core::IEventProvider>(&events.back(), false);
        return events.back();
    }

    CollectionDouble& AddCollection(const std::string& id, int32_t count)
    {
        collections.emplace_back();
        collections.back().SetCount(count);
        Runtime::CDynamicObject& object = NewObject(id);
        object.AddInterface<DataModel::IConstCollection>(&collections.back(), false);
        return collections.back();
    }

    // A failed ASSERT leaves this method but not the calling test, which goes on unless it checks
    // HasFatalFailure itself.
    void BuildModel()
    {
        ASSERT_TRUE(model.Prepare(engine.GetEngine(), *this));
        ASSERT_TRUE(model.Build(engine.GetEngine(), *this));
        ASSERT_TRUE(engine.BuildModule(&log)) << log.All();
    }

    // False covers both a snippet that does not compile and one that fails while running; `log`
    // tells which. The compiled script is released on return, so every call compiles anew.
    bool Run(const std::string& code)
    {
        std::unique_ptr<AngelScriptEngine::IASScript> script(engine.CompileScript(code.c_str(), &log));
        return script && script->Execute(&log);
    }

    AngelScriptEngine::CASEngine engine;
    AppEngineAngelScript::CASScriptObjectModel model;
    TextLog log;
    AppEngineAngelScript::CScriptObjectEntries entries;
    std::list<std::unique_ptr<Runtime::CDynamicObject>> objects;
    std::list<CCaptureParam> params;
    std::list<CCaptureString> strings;
    std::list<CCaptureCurve> curves;
    std::list<CCaptureSurface> surfaces;
    std::list<CAction> actions;
    std::list<Core::CEventProvider> events;
    std::list<CollectionDouble> collections;
};

} // namespace ZMTest
