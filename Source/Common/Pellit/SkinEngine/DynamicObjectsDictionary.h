#pragma once

#include "Common/Pellit/AppEngine/Model/ModelObjectsDictionary.h"
#include "Common/Pellit/AppEngine/Model/SkinModel.h"
#include "Common/Pellit/Core/ArgEventProvider.h"
#include "Common/Pellit/Core/MessageLog.h"
#include "Common/Pellit/Core/Ownership.h"
#include "Common/Pellit/CoreUtilities/ArgEventProviderMux.h"
#include "Common/Pellit/Runtime/DynamicObject.h"
#include "Common/Pellit/Runtime/DynamicObjectsDictionary.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace Pellit::AppEngine {

// The skin engine's dictionary is the model's: ids to dynamic objects, owned or borrowed, with a
// notification per entry that arrives or leaves. Used on the thread that owns the skin model.
using CDynamicObjectsDictionary = CModelObjectsDictionary;
using DictionaryEntry = IConstSkinDynamicObjectsDictionary::Entry;
using DictionaryEvents = Core::TIArgEventProvider<DictionaryEntry&>;

// A read-only view of two dictionaries (borrowed, they must outlive it): lookups try the first, then the
// second; iteration visits the first's entries, then the second's; its events repeat both dictionaries'.
class CConstObjectsDictionaryMux : public virtual IConstSkinDynamicObjectsDictionary
{
public:
    CConstObjectsDictionaryMux(ISkinDynamicObjectsDictionary* first, ISkinDynamicObjectsDictionary* second);

    Runtime::IDynamicObject* Find(const char* id) const override;
    Containers::IIterator<Runtime::IDynamicObject*>* GetIterator() override;
    Containers::IConstIterator<Runtime::IDynamicObject*>* GetConstIterator() const override;
    Containers::IConstValueIterator<const char*>* GetIdsIterator() const override;

    // Only stored and handed back.
    Core::IMessageLog* SetMessageLog(Core::IMessageLog* newLog) override;
    Core::IMessageLog* GetMessageLog() const override { return log; }
    DictionaryEvents& GetObjectAddedEvents() override { return added; }
    DictionaryEvents& GetObjectRemovedEvents() override { return removed; }

private:
    ISkinDynamicObjectsDictionary* first;
    ISkinDynamicObjectsDictionary* second;
    CoreUtilities::TArgEventProviderMux<DictionaryEntry&> added;
    CoreUtilities::TArgEventProviderMux<DictionaryEntry&> removed;
    Core::IMessageLog* log = nullptr;
};

} // namespace Pellit::AppEngine
