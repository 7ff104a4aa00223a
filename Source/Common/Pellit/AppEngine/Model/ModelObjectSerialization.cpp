/*
 * Writes and reads the value of a model object by asking which interfaces it offers and taking the
 * first that fits. Numbers and text go to the stream directly, while curves, surfaces and custom
 * properties go through typed records. A group goes through a content serializer that calls the
 * same two functions for its members, so nested groups become recursion. Two thread-local
 * counters, kept by a guard object in each group visit, bound that recursion. Reading puts
 * defaults in place of missing values unless the stream is incremental.
 */
#include "Common/Pellit/AppEngine/Model/ModelObjectSerialization.h"

#include "Common/Pellit/AppEngine/Model/DictionaryEntries.h"
#include "Common/Pellit/AppEngine/Model/ModelObjectKinds.h"
#include "Common/Pellit/DataModel/Objects/CaptureObjects.h"
#include "Common/Pellit/DataModel/Objects/CurveInfo.h"
#include "Common/Pellit/DataModel/Objects/CustomPropertyInfo.h"
#include "Common/Pellit/DataModel/Objects/DynamicPropertyValue.h"
#include "Common/Pellit/DataModel/Objects/ParamInfo.h"
#include "Common/Pellit/DataModel/Objects/StringInfo.h"
#include "Common/Pellit/DataModel/Objects/SurfaceInfo.h"
#include "Common/Pellit/Math/Function.h"
#include "Common/Pellit/Runtime/DynamicObject.h"
#include "Common/Pellit/Serialization/DataStream.h"
#include "Common/Pellit/Serialization/RuntimeDeSerializer.h"
#include "Common/Pellit/Serialization/TypeSerializer.h"
#include "Common/Pellit/Serialization/XmlDataObject.h"

#include <memory>

namespace Pellit::AppEngine {

namespace {

using namespace DataModel::Objects;
using Runtime::GetDynamicInterface;

template <class Face>
bool WriteTyped(Serialization::IWriteDataStream& stream, const char* key, Face& face)
{
    const Serialization::CTypeSerializer record(&face.GetValue());
    return stream.WriteObject(key, &record);
}

// A typed record into a writable function-valued object; the default when it cannot be read from a
// full stream.
template <class I, class Face, class Default>
void ReadTyped(Serialization::IReadDataStream& stream, const char* key, Face& face, Default reset)
{
    I* read = nullptr;
    Serialization::TRuntimeDeSerializer<I> record(&read);
    const bool ok = stream.ReadObject(key, &record);
    // The holder owns whatever the record created, also when ReadObject reports failure, and
    // deletes it on return, after SetValue has run.
    std::unique_ptr<I> holder(read);
    if (ok && holder != nullptr)
        face.SetValue(*holder);
    else if (!stream.IsIncremental())
        reset();
}

// Visits every member, also after one fails; true when every visit was.
template <class Visit>
bool ForEachMember(const IConstSkinDynamicObjectsDictionary& members, Visit visit)
{
    // Below, visit stands before result in the &&, so it runs even when result is already false:
    // outcomes of true, false, true visit all three members and give false.
    bool result = true;
    ForEachEntry(members,
                 [&](const char* alias, Runtime::IDynamicObject* member) { result = visit(alias, member) && result; });
    return result;
}

// Groups may hold groups, also themselves: nesting deeper than this fails instead of recursing on.
constexpr int kMaxGroupDepth = 32;
// Bounds the groups one outermost read or write visits, since a group may hold the same group under
// several aliases (or itself), which would otherwise multiply the work at every level.
constexpr int kMaxGroupVisits = 1 << 14;
// Each thread has its own counters, so work on one thread does not use up the limits of another;
// reads and writes on the same thread share them.
thread_local int groupDepth = 0;
thread_local int groupVisits = 0;

// One group's content being read or written; the outermost one starts a new count of visits.
class CGroupVisit
{
public:
    CGroupVisit() noexcept
    {
        // Depth 0 means that no group is open on this thread, so the count of visits starts anew;
        // nested visits keep adding to the same count.
        if (groupDepth == 0)
            groupVisits = 0;
        // Decided before the increments: the outermost visit sees depth 0, so a group that holds
        // itself is let in at depths 0 to 31 and refused at 32.
        allowed = groupDepth < kMaxGroupDepth && groupVisits < kMaxGroupVisits;
        // Raised for a refused visit too, since the destructor lowers the depth in either case.
        ++groupDepth;
        ++groupVisits;
    }
    ~CGroupVisit() { --groupDepth; }
    CGroupVisit(const CGroupVisit&) = delete;
    CGroupVisit& operator=(const CGroupVisit&) = delete;
    bool Allowed() const noexcept { return allowed; }

private:
    bool allowed;
};

} // namespace

// The order of the tests decides for an object that offers several of these interfaces.
// GetObjectDataType tests the same kinds in the same order, so the kind it reports matches the
// form written here; a change to one chain needs the same change in the other.
bool SerializeModelObject(Serialization::IWriteDataStream& stream, const char* key, Runtime::IDynamicObject* object)
{
    if (auto* param = GetDynamicInterface<IConstCaptureParam>(object))
        return stream.WriteDouble(key, param->GetValue());
    if (auto* text = GetDynamicInterface<IConstCaptureString>(object))
        return stream.WriteString(key, text->GetValue());
    if (auto* curve = GetDynamicInterface<IConstCaptureCurve>(object))
        return WriteTyped(stream, key, *curve);
    if (auto* surface = GetDynamicInterface<IConstCaptureSurface>(object))
        return WriteTyped(stream, key, *surface);
    if (auto* property = GetDynamicInterface<IConstCaptureCustomProperty>(object))
        return WriteTyped(stream, key, *property);
    if (auto* group = GetDynamicInterface<DataModel::IConstObjectsGroup>(object)) {
        const CObjectsGroupContentSerializer content(group);
        return stream.WriteObject(key, &content);
    }
    return false;
}

// Asks for the writable interfaces, so an object that offers only a read-only one can be written
// but gives false here. For a single value the result is true even when the read failed, because
// the default or the kept value then stands.
bool DeSerializeModelObject(Serialization::IReadDataStream& stream, const char* key, Runtime::IDynamicObject* object)
{
    const bool incremental = stream.IsIncremental();
    if (auto* param = GetDynamicInterface<ICaptureParam>(object)) {
        double value = 0.0;
        // With a default of 0.5 and no readable value, a full stream sets 0.5, while an
        // incremental one leaves a current 0.8 alone.
        if (stream.ReadDouble(key, &value))
            param->SetValue(value);
        else if (!incremental)
            param->SetValue(param->GetInfo().GetDefault());
        return true;
    }
    if (auto* text = GetDynamicInterface<ICaptureString>(object)) {
        char* value = nullptr;
        if (stream.ReadString(key, &value))
            text->SetValue(value);
        else if (!incremental)
            text->SetValue(text->GetInfo().GetDefault());
        // Reached whether or not the read succeeded, and only after SetValue has used the text.
        Serialization::ReleaseString(value);
        return true;
    }
    if (auto* curve = GetDynamicInterface<ICaptureCurve>(object)) {
        ReadTyped<Math::IFunction>(stream, key, *curve,
                                   [curve] { curve->SetValue(curve->GetInfo().GetDefaultFunction()); });
        return true;
    }
    if (auto* surface = GetDynamicInterface<ICaptureSurface>(object)) {
        ReadTyped<Math::IBinaryFunction>(stream, key, *surface,
                                         [surface] { surface->SetValue(surface->GetInfo().GetDefaultFunction()); });
        return true;
    }
    if (auto* property = GetDynamicInterface<ICaptureCustomProperty>(object)) {
        ReadTyped<IDynamicPropertyValue>(stream, key, *property,
                                         [property] { property->SetValue(property->GetInfo().GetDefaultValue()); });
        return true;
    }
    if (auto* group = GetDynamicInterface<DataModel::IObjectsGroup>(object)) {
        CObjectsGroupContentDeSerializer content(group);
        if (stream.ReadObject(key, &content))
            return true;
        // What could not be read goes back to its defaults, and the read reports the loss.
        Serialization::CXmlDataObject empty("Root");
        // The result is not looked at, since the loss is reported as false whatever this second
        // pass gives.
        content.DeSerialize(empty);
        return false;
    }
    return false;
}

// Read-only interfaces are enough here, as for writing, so an object that cannot be read back
// still has a kind.
const char* GetObjectDataType(Runtime::IDynamicObject* object)
{
    if (GetDynamicInterface<IConstCaptureParam>(object) != nullptr)
        return Runtime::InterfaceIds::IConstCaptureParam;
    if (GetDynamicInterface<IConstCaptureString>(object) != nullptr)
        return Runtime::InterfaceIds::IConstCaptureString;
    if (GetDynamicInterface<IConstCaptureCurve>(object) != nullptr)
        return Runtime::InterfaceIds::IConstCaptureCurve;
    if (GetDynamicInterface<IConstCaptureSurface>(object) != nullptr)
        return Runtime::InterfaceIds::IConstCaptureSurface;
    if (GetDynamicInterface<IConstCaptureCustomProperty>(object) != nullptr)
        return Runtime::InterfaceIds::IConstCaptureCustomProperty;
    if (GetDynamicInterface<DataModel::IConstObjectsGroup>(object) != nullptr)
        return Runtime::InterfaceIds::IConstObjectsGroup;
    return nullptr;
}

bool CObjectsGroupContentSerializer::Serialize(Serialization::IWriteDataStream& stream) const
{
    // Without a group there are no members to write, which counts as success.
    if (group == nullptr)
        return true;
    // A named local, so that the visit stays open until every member is done; a temporary would
    // lower the depth again before the members recurse.
    const CGroupVisit visit;
    if (!visit.Allowed())
        return false;
    // The alias becomes the key. A member that is itself a group comes back to this method through
    // SerializeModelObject, one level deeper.
    return ForEachMember(group->GetObjects(), [&stream](const char* alias, Runtime::IDynamicObject* member) {
        return SerializeModelObject(stream, alias, member);
    });
}

bool CObjectsGroupContentDeSerializer::DeSerialize(Serialization::IReadDataStream& stream)
{
    if (group == nullptr)
        return true;
    const CGroupVisit visit;
    // A refusal comes before the first member is looked at, so the members keep their values in
    // this call.
    if (!visit.Allowed())
        return false;
    // Walks the group's members rather than the stream's keys, so a member whose alias the stream
    // lacks is still visited and can get its default.
    return ForEachMember(group->GetObjects(), [&stream](const char* alias, Runtime::IDynamicObject* member) {
        return DeSerializeModelObject(stream, alias, member);
    });
}

} // namespace Pellit::AppEngine
