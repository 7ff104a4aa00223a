#pragma once
// A skin model with a set of referenced ids, as the attribute binders see them during a parse, and the
// helpers that read back what they published.

#include "Common/Pellit/AppEngine/Model/SkinModel.h"
#include "Common/Pellit/AppEngine/Model/SkinModelExposure.h"
#include "Common/Pellit/AppEngine/UI/AttributeBinders.h"
#include "Common/Pellit/Containers/NamedAttributes.h"
#include "Common/Pellit/CoreUtilities/MemMessageLog.h"
#include "Common/Pellit/DataModel/Objects/ParamInfo.h"
#include "Common/Pellit/Runtime/DynamicObject.h"
#include "Common/Pellit/SkinEngine/SkinModelFactory.h"
#include "Common/Pellit/SkinEngine/SkinParser.h"

#include "Support/ManualTimerProvider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ZMTest {

inline Pellit::Containers::CNamedAttributes
Attributes(std::initializer_list<std::pair<const char*, const char*>> values)
{
    Pellit::Containers::CNamedAttributes attributes;
    for (const auto& [name, value] : values)
        attributes.SetValue(name, value);
    return attributes;
}

class BinderFixture : public ::testing::Test
{
public:
    using IConstCaptureParam = Pellit::DataModel::Objects::IConstCaptureParam;
    using ICaptureParam = Pellit::DataModel::Objects::ICaptureParam;

    BinderFixture()
    {
        context.model = &model;
        context.referenced = &referenced;
        context.modelFactory = &factory;
        context.log = &log;
    }

    // What the binders bound lives in the derived fixtures and goes before this base: the model lets go
    // of it first, as a skin does when it is cleared.
    ~BinderFixture() override { model.Clear(); }

    void Refer(std::initializer_list<const char*> ids)
    {
        for (const char* id : ids)
            referenced.Expose(id);
    }

    // The writable face of a published parameter, or null (also for a read-only one).
    ICaptureParam* Writable(const char* id)
    {
        return Pellit::Runtime::GetDynamicInterface<ICaptureParam>(model.GetObjects().Find(id));
    }
    IConstCaptureParam* Readable(const char* id)
    {
        return Pellit::Runtime::GetDynamicInterface<IConstCaptureParam>(model.GetObjects().Find(id));
    }
    bool Has(const char* id) { return model.GetObjects().Find(id) != nullptr; }

    // The ids in the model that start with prefix.
    std::vector<std::string> Published(const std::string& prefix)
    {
        std::vector<std::string> ids;
        std::unique_ptr<Pellit::Containers::IConstValueIterator<const char*>> it(model.GetObjects().GetIdsIterator());
        for (it->First(); !it->IsDone(); it->Next()) {
            const std::string id = it->GetValue();
            if (id.rfind(prefix, 0) == 0 && id.find('.', prefix.size()) == std::string::npos)
                ids.push_back(id);
        }
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    std::vector<std::string> Warnings() const
    {
        std::vector<std::string> texts;
        for (int32_t i = 0; i < log.GetRecordCount(); ++i)
            if (log.GetRecord(i).level == Pellit::Core::IMessageLog::Warning)
                texts.emplace_back(log.GetRecord(i).text.c_str());
        return texts;
    }

    Pellit::CoreUtilities::CMemMessageLog log;
    ManualTimerProvider timers;
    Pellit::AppEngine::CSkinModel model{&timers, nullptr, &log};
    // The skin's referenced ids are the model's required set, which the model factory's binders read too.
    Pellit::AppEngine::ISkinModelExposure& referenced{model.GetRequiredSet()};
    Pellit::AppEngine::CSkinParser parser{&log};
    Pellit::AppEngine::CSkinModelFactory factory{&log, &parser, &model};
    Pellit::AppEngine::Binders::CBinderContext context;
};

} // namespace ZMTest
