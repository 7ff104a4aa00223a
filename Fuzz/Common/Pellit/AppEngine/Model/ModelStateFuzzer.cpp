// libFuzzer target for the model state: any XML document read as a full and as an incremental stream,
// written, read back and written again (the same bytes), copied, and applied to live objects of every
// kind (a group holding itself among them). Never a crash, a leak, a parameter outside its range or not
// a number, or a collection count below zero.
#include "Common/Pellit/AppEngine/Model/ModelObjectsDictionary.h"
#include "Common/Pellit/AppEngine/Model/ModelState.h"
#include "Common/Pellit/AppEngine/Model/SkinModel.h"
#include "Common/Pellit/CoreUtilities/MemMessageLog.h"
#include "Common/Pellit/DataModel/Objects/CaptureCurve.h"
#include "Common/Pellit/DataModel/Objects/CaptureCustomProperty.h"
#include "Common/Pellit/DataModel/Objects/CaptureParam.h"
#include "Common/Pellit/DataModel/Objects/CaptureString.h"
#include "Common/Pellit/DataModel/Objects/CaptureSurface.h"
#include "Common/Pellit/Serialization/XmlDataObject.h"
#include "Support/IncrementalView.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace Pellit;
using namespace Pellit::AppEngine;

namespace {

// A group over the model's objects, enough to drive the state's group lists.
class CFuzzGroup : public virtual DataModel::IObjectsGroup
{
public:
    bool AddObject(const char* alias, Runtime::IDynamicObject* object) override
    {
        return members.Add(alias, object, false);
    }
    const IConstSkinDynamicObjectsDictionary& GetObjects() const override { return members; }
    IConstSkinDynamicObjectsDictionary& GetObjects() override { return members; }
    const DataModel::IObjectInfo& GetInfo() const override { return info; }
    DataModel::IObjectInfo& GetInfo() override { return info; }
    Core::IEventProvider& GetValueChangedEventProvider() override { return changed; }
    void Disconnect() override { members.Clear(); }

private:
    CModelObjectsDictionary members;
    DataModel::CObjectInfo info;
    Core::CEventProvider changed;
};

// A count and nothing else; a count below zero is a finding. Written without override, so that it
// fits every form of the collection interface.
class CFuzzCollection : public virtual DataModel::ICollection
{
public:
    int32_t GetCount() const { return count; }
    void SetCount(int32_t newCount)
    {
        if (newCount < 0)
            std::abort();
        count = newCount;
    }
    Core::IEventProvider& GetCountChangedEvents() { return changed; }
    Core::TIArgEventProvider<int>& GetCountChangingEvents() { return changing; }
    bool PreCompile() { return true; }
    void Disconnect() {}

private:
    int32_t count = 0;
    Core::CEventProvider changed;
    Core::TArgEventProvider<int> changing;
};

std::string Print(const CModelState& state)
{
    Serialization::CXmlDataObject written("state");
    state.Serialize(written);
    char* text = nullptr;
    if (!written.PrintToString(&text))
        std::abort();
    std::string printed(text);
    delete[] text;
    return printed;
}

// What a state writes reads back whole and writes the same bytes again.
void CheckRoundTrip(const CModelState& state)
{
    const std::string first = Print(state);
    Serialization::CXmlDataObject parsed("state");
    if (!parsed.Parse(first.data(), first.size()))
        std::abort();
    CModelState read;
    if (!read.DeSerialize(parsed) || Print(read) != first)
        std::abort();
    if (Print(CModelState(state)) != first)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Serialization::CXmlDataObject document("state");
    if (!document.Parse(reinterpret_cast<const char*>(data), size))
        return 0;
    DataModel::Objects::CCaptureParam param;
    param.GetParamInfo().SetMin(-1.0);
    param.GetParamInfo().SetMax(1.0);
    DataModel::Objects::CCaptureString text;
    DataModel::Objects::CCaptureCurve curve;
    DataModel::Objects::CCaptureSurface surface;
    DataModel::Objects::CCaptureCustomProperty property;
    CFuzzCollection bands;
    CFuzzGroup group;
    CoreUtilities::CMemMessageLog log;
    CSkinModel model(nullptr, nullptr);
    model.AddCaptureParam("p", &param, nullptr, 0);
    model.AddString("s", &text, nullptr, 0);
    model.AddCurve("c", &curve, nullptr, 0);
    model.AddSurface("f", &surface, nullptr, 0);
    model.AddCustomProperty("prop", &property, nullptr, 0);
    model.AddCollection("bands", &bands, nullptr, 0);
    model.AddObjectsGroup("g", &group, nullptr, 0);
    ISkinDynamicObjectsDictionary& objects = model.GetObjects();
    group.AddObject("p", objects.Find("p"));
    group.AddObject("self", objects.Find("g"));
    CModelObjectsDictionary persistent(&log);
    for (const char* id : {"p", "s", "c", "f", "prop", "bands", "g"})
        persistent.Add(id, objects.Find(id), false);

    CModelState full;
    full.DeSerialize(document);
    full.ReportReadProblems(log);
    CheckRoundTrip(full);
    full.ApplyTo(persistent, false);

    CModelState incremental;
    incremental.CaptureFrom(persistent);
    ZMFuzz::CIncrementalView view(document);
    incremental.DeSerialize(view);
    CheckRoundTrip(incremental);
    incremental.ApplyTo(persistent, true);

    const double value = param.GetValue();
    if (!std::isfinite(value) || value < -1.0 || value > 1.0)
        std::abort();
    group.Disconnect();
    model.Clear();
    return 0;
}
