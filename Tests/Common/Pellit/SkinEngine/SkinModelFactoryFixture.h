#pragma once
// A message log, a parser, a skin model and the factory over them, with the helpers that parse a MODEL
// document into the model and read back its objects and messages.

#include "Common/Pellit/CoreUtilities/MemMessageLog.h"
#include "Common/Pellit/DataModel/Objects/CaptureParam.h"
#include "Common/Pellit/DataModel/Objects/CaptureString.h"
#include "Common/Pellit/Runtime/DynamicObject.h"
#include "Common/Pellit/SkinEngine/SkinModelFactory.h"
#include "Common/Pellit/SkinEngine/SkinParser.h"

#include "Support/ManualThreadInvoker.h"
#include "Support/ManualTimerProvider.h"
#include "Support/ModalTimeLimit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ZMTest {

// Model is the skin model class (or a recording subclass of it) the factory builds into.
template <class Model = Pellit::AppEngine::CSkinModel>
class TSkinModelFactoryFixture : public ::testing::Test
{
protected:
    // A box or dialog that a missed click leaves open fails the test instead of hanging the run.
    ZMTest::CModalTimeLimit modalTimeLimit{"modal UI opened by the test"};

public:
    // Which services the model is given: a model without them refuses what needs timers or a thread.
    struct Services
    {
        bool timers = true;
        bool invoker = false;
    };

    TSkinModelFactoryFixture() : TSkinModelFactoryFixture(Services{}) {}
    explicit TSkinModelFactoryFixture(Services services)
        : model{services.timers ? &timers : nullptr, services.invoker ? &invoker : nullptr, &log}
    {}

    // The texts logged at the level, in order.
    std::vector<std::string> Messages(uint32_t level) const
    {
        std::vector<std::string> texts;
        for (int32_t i = 0; i < log.GetRecordCount(); ++i)
            if (log.GetRecord(i).level == level)
                texts.emplace_back(log.GetRecord(i).text.c_str());
        return texts;
    }
    std::vector<std::string> Errors() const { return Messages(Pellit::Core::IMessageLog::Error); }
    // The errors without the parse driver's closing "Fatal error" line.
    std::vector<std::string> ElementErrors() const
    {
        std::vector<std::string> texts = Errors();
        if (!texts.empty() && texts.back() == "Fatal error: model parsing failed")
            texts.pop_back();
        return texts;
    }

    // Every id required, as in a parse without its own pre-parse.
    bool Parse(const std::string& content)
    {
        return factory.ParseModelBuffer(("<MODEL>" + content + "</MODEL>").c_str(), false);
    }

    template <class T>
    T* Find(const char* id)
    {
        return Pellit::Runtime::GetDynamicInterface<T>(model.GetObjects().Find(id));
    }

    // Objects the skin refers to, put into the model as the elements that make them would.
    Pellit::DataModel::Objects::CCaptureParam* AddParam(const char* id, double min, double max, double value,
                                                        const char* unit = nullptr)
    {
        auto* param = new Pellit::DataModel::Objects::CCaptureParam();
        param->GetParamInfo().SetMin(min);
        param->GetParamInfo().SetMax(max);
        if (unit != nullptr)
            param->GetParamInfo().SetUnit(unit);
        param->SetValue(value);
        EXPECT_TRUE(model.AddCaptureParam(id, param, nullptr, 1));
        return param;
    }
    Pellit::DataModel::Objects::CCaptureString* AddString(const char* id, const char* text = "")
    {
        auto* string = new Pellit::DataModel::Objects::CCaptureString();
        string->SetValue(text);
        EXPECT_TRUE(model.AddString(id, string, nullptr, 1));
        return string;
    }

    Pellit::CoreUtilities::CMemMessageLog log;
    ManualTimerProvider timers;
    ManualThreadInvoker invoker;
    Pellit::AppEngine::CSkinParser parser{&log};
    Model model;
    Pellit::AppEngine::CSkinModelFactory factory{&log, &parser, &model};
};

using SkinModelFactoryFixture = TSkinModelFactoryFixture<>;

} // namespace ZMTest
