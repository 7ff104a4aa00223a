#pragma once

#include "Common/Pellit/AppEngine/Model/TypedObjectLookup.h"
#include "Common/Pellit/Core/Command.h"

#include <optional>
#include <string>

// Deferred connections of model objects: a command made while an element is parsed looks an id up when
// the model closes (the object may be declared further down) and hands what it found to its target. The
// command owns neither the target nor the dictionary; both must outlive it. Each runs on the thread that
// loads the skin.

namespace Pellit::AppEngine {

// Looks the id up as Kind, reporting a miss into the dictionary's log, and calls connect(found) on the
// target. Face is the class that declares connect (the target's class or one of its bases, virtual ones
// included); its result, if any, is dropped. True when the object was found.
template <class Target, class Kind, class Face = Target, class Result = void>
class TConnectCommand : public Core::TIReturnCommand<bool>
{
public:
    using Connect = Result (Face::*)(Kind*);

    // A null id is looked up as none and fails.
    TConnectCommand(const IConstSkinDynamicObjectsDictionary& lookup, Target* target, Connect connect, const char* id)
        : lookup(lookup),
          target(target),
          connect(connect)
    {
        if (id != nullptr)
            this->id = id;
    }

    // Called at the close of the model.
    bool Execute() override
    {
        Kind* found = FindTypedObject<Kind>(lookup, id ? id->c_str() : nullptr, true);
        if (found == nullptr || target == nullptr)
            return false;
        (static_cast<Face*>(target)->*connect)(found);
        return true;
    }

private:
    const IConstSkinDynamicObjectsDictionary& lookup;
    Target* target;
    Connect connect;
    std::optional<std::string> id;
};

// The same over an operation that takes the found object by reference.
template <class Target, class Kind, class Face = Target, class Result = void>
class TConnectByRefCommand : public Core::TIReturnCommand<bool>
{
public:
    using Connect = Result (Face::*)(Kind&);

    TConnectByRefCommand(const IConstSkinDynamicObjectsDictionary& lookup, Target* target, Connect connect,
                         const char* id)
        : lookup(lookup),
          target(target),
          connect(connect)
    {
        if (id != nullptr)
            this->id = id;
    }

    // Called at the close of the model.
    bool Execute() override
    {
        Kind* found = FindTypedObject<Kind>(lookup, id ? id->c_str() : nullptr, true);
        if (found == nullptr || target == nullptr)
            return false;
        (static_cast<Face*>(target)->*connect)(*found);
        return true;
    }

private:
    const IConstSkinDynamicObjectsDictionary& lookup;
    Target* target;
    Connect connect;
    std::optional<std::string> id;
};

// Calls connect(name, found) with name the alias when one was given, else the id.
template <class Target, class Kind, class Face = Target, class Result = void>
class TConnectByRefWithIdCommand : public Core::TIReturnCommand<bool>
{
public:
    using Connect = Result (Face::*)(const char*, Kind&);

    TConnectByRefWithIdCommand(const IConstSkinDynamicObjectsDictionary& lookup, Target* target, Connect connect,
                               const char* id, const char* alias = nullptr)
        : lookup(lookup),
          target(target),
          connect(connect)
    {
        if (id != nullptr)
            this->id = id;
        if (alias != nullptr)
            this->alias = alias;
    }

    // Called at the close of the model.
    bool Execute() override
    {
        const char* key = id ? id->c_str() : nullptr;
        Kind* found = FindTypedObject<Kind>(lookup, key, true);
        if (found == nullptr || target == nullptr)
            return false;
        (static_cast<Face*>(target)->*connect)(alias ? alias->c_str() : key, *found);
        return true;
    }

private:
    const IConstSkinDynamicObjectsDictionary& lookup;
    Target* target;
    Connect connect;
    std::optional<std::string> id;
    std::optional<std::string> alias;
};

// Deduce the target, face and result; Kind is what the lookup asks for. The caller owns the command.
template <class Kind, class Target, class Face, class Result>
Core::TIReturnCommand<bool>* MakeConnectCommand(const IConstSkinDynamicObjectsDictionary& lookup, Target* target,
                                                Result (Face::*connect)(Kind*), const char* id)
{
    return new TConnectCommand<Target, Kind, Face, Result>(lookup, target, connect, id);
}

template <class Kind, class Target, class Face, class Result>
Core::TIReturnCommand<bool>* MakeConnectByRefCommand(const IConstSkinDynamicObjectsDictionary& lookup, Target* target,
                                                     Result (Face::*connect)(Kind&), const char* id)
{
    return new TConnectByRefCommand<Target, Kind, Face, Result>(lookup, target, connect, id);
}

template <class Kind, class Target, class Face, class Result>
Core::TIReturnCommand<bool>* MakeConnectByRefWithIdCommand(const IConstSkinDynamicObjectsDictionary& lookup,
                                                           Target* target, Result (Face::*connect)(const char*, Kind&),
                                                           const char* id, const char* alias = nullptr)
{
    return new TConnectByRefWithIdCommand<Target, Kind, Face, Result>(lookup, target, connect, id, alias);
}

} // namespace Pellit::AppEngine
