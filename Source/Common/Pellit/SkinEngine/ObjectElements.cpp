/*
 * Turns string, property and group elements into model objects, and the persistence and exposure
 * lists into id sets. The three object handlers go the same way: refuse an element without an id,
 * pass over one whose id requiredSet does not expose, create and describe the object, hand it to
 * the model, then read its persistence flags. A group cannot collect its members while the
 * document is still being read, so it queues look-up commands that add them later.
 */
#include "Common/Pellit/SkinEngine/SkinModelFactory.h"

#include "Common/Pellit/AppEngine/Model/ConnectCommands.h"
#include "Common/Pellit/Core/MessageLog.h"
#include "Common/Pellit/DataModel/Objects/CaptureCustomProperty.h"
#include "Common/Pellit/DataModel/Objects/CaptureString.h"
#include "Common/Pellit/SkinEngine/AttributeReaders.h"
#include "Common/Pellit/SkinEngine/ObjectsGroup.h"

#include <optional>
#include <string>
#include <vector>

namespace Pellit::AppEngine {

namespace {

bool HasId(const char* id) { return id != nullptr && id[0] != '\0'; }

} // namespace

void CSkinModelFactory::RegisterObjectHandlers()
{
    AddOpenHandler("STRING", &CSkinModelFactory::OnString);
    AddOpenHandler("PROPERTY", &CSkinModelFactory::OnProperty);
    AddOpenHandler("GROUP", &CSkinModelFactory::OnGroup);
    AddOpenHandler("PERSISTENT_PARAMS", &CSkinModelFactory::OnPersistentObjects);
    // Both persistence tags share one handler, which tells the two attribute spellings apart
    // itself.
    AddOpenHandler("PERSISTENT_OBJECTS", &CSkinModelFactory::OnPersistentObjects);
    AddOpenHandler("EXPOSED_OBJECTS", &CSkinModelFactory::OnExposedObjects);
}

bool CSkinModelFactory::OnString(const Containers::IConstNamedAttributes& attributes)
{
    const char* id = attributes.GetValue("id");
    if (!HasId(id)) {
        Message(Core::IMessageLog::Error, "Cannot create string, id field is empty.");
        return false;
    }
    // An id nobody requires is no error: the element counts as read and no object is created.
    if (!requiredSet->IsExposed(id))
        return true;
    auto* text = new DataModel::Objects::CCaptureString();
    DataModel::Objects::CStringInfo& description = text->GetStringInfo();
    description.SetDefault(attributes.GetValue("default"));
    const bool result = BindNameAndComment(&description, attributes);
    // The value starts as the default held by the description, so the default has to be set before
    // this line.
    text->SetValue(description.GetDefault());
    // A refused id is reported by the model; the element still counts as read.
    model->AddString(id, text, requiredSet, 1);
    ReadPersistenceFlags(id, attributes);
    return result;
}

bool CSkinModelFactory::OnProperty(const Containers::IConstNamedAttributes& attributes)
{
    const char* id = attributes.GetValue("id");
    if (!HasId(id)) {
        Message(Core::IMessageLog::Error, "Cannot create property, id field is empty.");
        return false;
    }
    if (!requiredSet->IsExposed(id))
        return true;
    auto* property = new DataModel::Objects::CCaptureCustomProperty();
    BindNameAndComment(&property->GetCustomPropertyInfo(), attributes);
    model->AddCustomProperty(id, property, requiredSet, 1);
    ReadPersistenceFlags(id, attributes);
    return true;
}

bool CSkinModelFactory::OnGroup(const Containers::IConstNamedAttributes& attributes)
{
    const char* id = attributes.GetValue("id");
    if (!HasId(id)) {
        Message(Core::IMessageLog::Error, "Cannot create group, id field is empty.");
        return false;
    }
    if (!requiredSet->IsExposed(id))
        return true;
    auto* group = new CObjectsGroup();
    bool result = BindNameAndComment(&group->GetInfo(), attributes);
    const std::vector<std::string> members = SplitIdList(attributes.GetValue("object_ids"));
    const std::vector<std::string> aliases = SplitIdList(attributes.GetValue("object_aliases"));
    // Aliases are matched to members by position, and a member without one goes by its own id.
    // With three members and the single alias "x", the first is added as "x" and the other two
    // under their ids. Surplus aliases are ignored.
    for (size_t i = 0; i < members.size(); ++i) {
        std::optional<std::string> alias;
        if (i < aliases.size()) {
            // An empty alias makes the element fail, yet the member still joins under its own id
            // because alias stays unset.
            if (aliases[i].empty()) {
                Message(Core::IMessageLog::Error, "Cannot create group with empty alias.");
                result = false;
            } else {
                alias = aliases[i];
            }
        }
        // Added at the close of MODEL, when every object of the document exists; the group belongs to the model.
        AddLinkCommand(MakeLookupCommand<Runtime::IDynamicObject>(
            *objectDictionary, members[i].c_str(),
            [group, name = alias.value_or(members[i])](Runtime::IDynamicObject& found) {
                group->AddObject(name.c_str(), &found);
            }));
    }
    // Owned by the model also when its id is refused, so the queued members always find it alive.
    model->AddObjectsGroup(id, group, requiredSet, 1);
    ReadPersistenceFlags(id, attributes);
    return result;
}

bool CSkinModelFactory::OnPersistentObjects(const Containers::IConstNamedAttributes& attributes)
{
    const char* ids = attributes.GetValue("param_ids");
    // param_ids wins whenever the attribute is present, even if it is empty; object_ids is read
    // only when param_ids is missing.
    ExposeIdList(ids != nullptr ? ids : attributes.GetValue("object_ids"), &persistentSet);
    return true;
}

bool CSkinModelFactory::OnExposedObjects(const Containers::IConstNamedAttributes& attributes)
{
    // These ids go into the same set that ReadPersistenceFlags fills from the exposed flag of
    // single elements.
    ExposeIdList(attributes.GetValue("object_ids"), exposedSet);
    return true;
}

} // namespace Pellit::AppEngine
