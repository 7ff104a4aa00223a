/*
 * Brings objects of one model into another under ids prefixed with the source's name. Both imports
 * first collect the formed ids and object pointers into a list and then add that list to the
 * target, so no iterator is open while the target grows. They differ only in which of the source's
 * dictionaries they list.
 */
#include "Common/Pellit/AppEngine/Model/ModelImports.h"

#include <memory>

#include "Common/Pellit/AppEngine/Model/SkinModel.h"

namespace Pellit::AppEngine {

namespace {

bool AddAll(ISkinModel& target, const std::vector<CImportedObject>& imports)
{
    bool ok = true;
    // Add stands before ok in the && so that it runs for every import, also after one has failed.
    for (const CImportedObject& import : imports)
        ok = target.GetObjects().Add(import.id.c_str(), import.object, false) && ok;
    return ok;
}

} // namespace

std::string FormImportedId(const char* modelName, const char* id)
{
    std::string formed = modelName != nullptr ? modelName : "";
    // An empty name acts like a null one: "" and "x" give "x", without a leading dot.
    if (!formed.empty())
        formed += '.';
    formed += id != nullptr ? id : "";
    return formed;
}

std::vector<CImportedObject> ListImportedObjects(IConstSkinDynamicObjectsDictionary& objects, const char* modelName,
                                                 const ISkinModelExposure* filter)
{
    std::vector<CImportedObject> list;
    std::unique_ptr<Containers::IIterator<Runtime::IDynamicObject*>> values(objects.GetIterator());
    std::unique_ptr<Containers::IConstValueIterator<const char*>> ids(objects.GetIdsIterator());
    for (values->First(), ids->First(); !values->IsDone() && !ids->IsDone(); values->Next(), ids->Next()) {
        Runtime::IDynamicObject* object = values->GetCurrent();
        const char* id = ids->GetValue();
        if (object == nullptr || id == nullptr)
            continue;
        std::string formed = FormImportedId(modelName, id);
        // The filter is asked about the formed id: for a model named m it must expose "m.x", not
        // "x".
        if (filter != nullptr && !filter->IsExposed(formed.c_str()))
            continue;
        list.push_back(CImportedObject{std::move(formed), object});
    }
    return list;
}

bool ImportModelObjects(ISkinModel& target, ISkinModel& source, const ISkinModelExposure* filter)
{
    // Listed before anything is added: target and source may be one model.
    return AddAll(target, ListImportedObjects(source.GetExposedObjects(), source.GetName(), filter));
}

bool ImportSubSkinObjects(ISkinModel& target, ISkinModel& source, const ISkinModelExposure* filter)
{
    return AddAll(target, ListImportedObjects(source.GetObjects(), source.GetName(), filter));
}

} // namespace Pellit::AppEngine
