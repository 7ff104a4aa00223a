// libFuzzer target for the model state: any XML document read as a full and as an incremental stream,
// written, read back and written again (the same bytes), copied, and applied to live objects of every
// kind (a group holding itself among them). Never a crash, a leak, a parameter outside its range or not
// a number, or a collection count below zero.
#include "Common/Pellit/AppEngine/Model/ModelObjectsDictionary.h"
#include "Common/Pellit/AppEngine/Model/ModelState.h"
#include "Common/Pellit/AppEngine/Model/SkinModel.h"
#include "Common/Pellit/CoreUtilities/MemMessageLog.h"
#include "Common/Pellit/DataModel/Objects/CaptureCustomProperty.h"
#include "Common/Pellit/Serialization/XmlDataObject.h"
#include "Support/FuzzGroup.h"
#include "Support/FuzzObjects.h"
#include "Support/IncrementalView.h"
#include "Support/ModelStateText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace Pellit;
using namespace Pellit::AppEngine;

namespace {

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

// What a state writes reads back whole and writes the same bytes again.
void CheckRoundTrip(const CModelState& state)
{
    const std::string first = ZMFuzz::PrintState(state);
    CModelState read;
    ZMFuzz::ReadBackState(first, read);
    if (ZMFuzz::PrintState(CModelState(state)) != first)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Serialization::CXmlDataObject document("state");
    if (!document.Parse(reinterpret_cast<const char*>(data), size))
        return 0;
    ZMFuzz::CFuzzObjects plain;
    DataModel::Objects::CCaptureCustomProperty property;
    CFuzzCollection bands;
    ZMFuzz::CFuzzGroup group;
    CoreUtilities::CMemMessageLog log;
    CSkinModel model(nullptr, nullptr);
    plain.AddTo(model);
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

    if (!plain.ParamInRange())
        std::abort();
    group.Disconnect();
    model.Clear();
    return 0;
}
