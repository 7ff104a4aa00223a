#pragma once

#include "Common/Pellit/AppEngine/Model/TypedObjectLookup.h"
#include "Common/Pellit/Core/Command.h"

#include <optional>
#include <string>
#include <type_traits>
#include <utility>

// Deferred connections of model objects: a command made while an element is parsed looks an id up when
// the model closes (the object may be declared further down) and hands what it found to its target. The
// command owns neither the target nor the dictionary; both must outlive it. Each runs on the thread that
// loads the skin.

namespace Pellit::AppEngine {

// Looks the id up as Kind, reporting a miss into the dictionary's log, and hands what it found to use.
// Use takes a Kind&; when it gives a bool, that is the command's result, else a found object gives true.
template <class Kind, class Use>
class TLookupCommand : public Core::TIReturnCommand<bool>
{
public:
    // A null id is looked up as none and fails.
    TLookupCommand(const IConstSkinDynamicObjectsDictionary& lookup, const char* id, Use use)
        : lookup(lookup),
          use(std::move(use))
    {
        if (id != nullptr)
            this->id = id;
    }

    // Called at the close of the model.
    bool Execute() override
    {
        Kind* found = FindTypedObject<Kind>(lookup, id ? id->c_str() : nullptr, true);
        if (found == nullptr)
            return false;
        if constexpr (std::is_same_v<std::invoke_result_t<Use&, Kind&>, bool>) {
            return use(*found);
        } else {
            use(*found);
            return true;
        }
    }

private:
    const IConstSkinDynamicObjectsDictionary& lookup;
    std::optional<std::string> id;
    Use use;
};

// Kind is what the lookup asks for. The caller owns the command.
template <class Kind, class Use>
Core::TIReturnCommand<bool>* MakeLookupCommand(const IConstSkinDynamicObjectsDictionary& lookup, const char* id,
                                               Use use)
{
    return new TLookupCommand<Kind, Use>(lookup, id, std::move(use));
}

// Calls connect(found) on the target. Face is the class that declares connect (the target's class or one
// of its bases, virtual ones included); its result, if any, is dropped. True when the object was found
// and there is a target.
template <class Kind, class Target, class Face, class Result>
Core::TIReturnCommand<bool>* MakeConnectCommand(const IConstSkinDynamicObjectsDictionary& lookup, Target* target,
                                                Result (Face::*connect)(Kind*), const char* id)
{
    return MakeLookupCommand<Kind>(lookup, id, [target, connect](Kind& found) {
        if (target == nullptr)
            return false;
        (static_cast<Face*>(target)->*connect)(&found);
        return true;
    });
}

// The same over an operation that takes the found object by reference.
template <class Kind, class Target, class Face, class Result>
Core::TIReturnCommand<bool>* MakeConnectByRefCommand(const IConstSkinDynamicObjectsDictionary& lookup, Target* target,
                                                     Result (Face::*connect)(Kind&), const char* id)
{
    return MakeLookupCommand<Kind>(lookup, id, [target, connect](Kind& found) {
        if (target == nullptr)
            return false;
        (static_cast<Face*>(target)->*connect)(found);
        return true;
    });
}

// Calls connect(name, found) with name the alias when one was given, else the id.
template <class Kind, class Target, class Face, class Result>
Core::TIReturnCommand<bool>* MakeConnectByRefWithIdCommand(const IConstSkinDynamicObjectsDictionary& lookup,
                                                           Target* target, Result (Face::*connect)(const char*, Kind&),
                                                           const char* id, const char* alias = nullptr)
{
    // A null id never finds anything, so the name is not used then.
    std::string name = alias != nullptr ? alias : id != nullptr ? id : "";
    return MakeLookupCommand<Kind>(lookup, id, [target, connect, name = std::move(name)](Kind& found) {
        if (target == nullptr)
            return false;
        (static_cast<Face*>(target)->*connect)(name.c_str(), found);
        return true;
    });
}

} // namespace Pellit::AppEngine
