#pragma once

#include <string>
#include <vector>

#include "Common/Pellit/AppEngine/Model/ModelObjectKinds.h"

// Moving named objects of one skin model into another. An object x of a source model named m arrives as
// "m.x"; of an unnamed source model, as "x". Every operation runs on the thread of both models.

namespace Pellit::AppEngine {

class ISkinModel;

// The id under which an object of the named model is imported.
std::string FormImportedId(const char* modelName, const char* id);

struct CImportedObject
{
    std::string id;
    Runtime::IDynamicObject* object;
};

// The dictionary's objects under their imported ids, those the filter exposes (null: all), in the
// dictionary's order.
std::vector<CImportedObject> ListImportedObjects(IConstSkinDynamicObjectsDictionary& objects, const char* modelName,
                                                 const ISkinModelExposure* filter);

// Adds the source's exposed objects themselves (not owned) to the target's objects under their imported
// ids. True when every add succeeded: an id already taken fails and leaves the entry in place.
bool ImportModelObjects(ISkinModel& target, ISkinModel& source, const ISkinModelExposure* filter = nullptr);

// The same over every named object of the source's objects dictionary (a sub-skin's import of its
// parent's objects).
bool ImportSubSkinObjects(ISkinModel& target, ISkinModel& source, const ISkinModelExposure* filter = nullptr);

} // namespace Pellit::AppEngine
