/*
 * Gives scripts a "dictionary" of string keys and a "dictionaryValue" that holds a number, a
 * boolean, an enumeration, an object or a handle. CDictionary keeps CValue entries in a map whose
 * memory is counted, and CValue takes a place from ScriptReferences for an object it holds when
 * the type is counted, giving it back in FreeValue. Work that may allocate runs inside Counted,
 * which turns a refusal into a script exception. Both types report their references to the
 * collector, so cycles through a dictionary can be found and broken.
 */
#include "Common/Pellit/AngelScriptEngine/ScriptDictionary.h"

#include "Common/Pellit/AngelScriptEngine/ScriptMemory.h"
#include "Common/Pellit/AngelScriptEngine/ScriptReferences.h"
#include "Common/Pellit/AngelScriptEngine/ScriptString.h"

#include <scriptarray.h>

#include <cstring>
#include <functional>
#include <map>
#include <new>
#include <string>

namespace Pellit::AngelScriptEngine {

using namespace AngelScript;

namespace {

using Key = std::basic_string<char, std::char_traits<char>, ScriptMemory::TCountedAllocator<char>>;

// Without a running script there is no context to carry the exception, and the call does nothing.
void Raise(const char* text)
{
    if (asIScriptContext* context = asGetActiveContext())
        context->SetException(text);
}

// Runs work, turning a refused allocation into the script exception of the refusal.
template <typename Work>
void Counted(Work&& work)
{
    try {
        // Nothing is rolled back: whatever work had finished before the refusal stays.
        work();
    } catch (const ScriptMemory::CRefused& refused) {
        // A refusal by the account carries its own reason, which is passed on; a plain bad_alloc
        // is reported as lack of memory.
        ScriptMemory::RaiseRefusal(refused.refusal);
    } catch (const std::bad_alloc&) {
        ScriptMemory::RaiseRefusal(ScriptMemory::Refusal::NoMemory);
    }
}

// Relies on the library numbering its integer ids in one run from int8 to uint64. Booleans lie
// below that run, and float, double and enumerations above it, so all of those give false.
bool IsInteger(int typeId) { return typeId >= asTYPEID_INT8 && typeId <= asTYPEID_UINT64; }

// Values the library hands over by reference may sit at 4-byte boundaries of its stack.
template <typename T>
T Load(const void* reference)
{
    T value{};
    std::memcpy(&value, reference, sizeof value);
    return value;
}

// The counterpart of Load, with the same freedom from alignment.
template <typename T>
void Store(void* reference, T value)
{
    std::memcpy(reference, &value, sizeof value);
}

// "dictionaryValue": one value of any type. A script may keep one on its stack at a 4-byte boundary,
// so the pointers are kept as bytes. Numbers are kept as int64 or double, booleans and enumerations
// as int64 under their own type.
class alignas(4) CValue
{
public:
    CValue() noexcept = default;
    // A plain copy would duplicate the held pointer without a reference or a place of its own, and
    // both copies would release it. Copies go through Assign instead.
    CValue(const CValue&) = delete;
    CValue& operator=(const CValue&) = delete;
    ~CValue() { FreeValue(); }

    // Empties the value and may be called repeatedly. An empty value has type id 0, so the
    // destructor finds nothing left to release after an explicit call.
    void FreeValue() noexcept
    {
        asIScriptEngine* engine = Engine();
        // A null handle keeps its type id but never took a place or a reference, so it is skipped
        // here.
        if ((typeId & asTYPEID_MASK_OBJECT) != 0 && Object() != nullptr && engine != nullptr) {
            if (ScriptReferences::Counts(engine, typeId))
                ScriptReferences::Give(engine, 1);
            // The owner and the type id must still be intact at this point, because the engine
            // needs the type to know how to release the object.
            engine->ReleaseScriptObject(Object(), engine->GetTypeInfoById(typeId));
        }
        typeId = 0;
        std::memset(value, 0, sizeof value);
    }

    // For a handle, reference is the address of the handle; for an object held by value, it is the
    // object itself. Assign and the list factory prepare their argument to fit this.
    void Set(asIScriptEngine* engine, void* reference, int newTypeId)
    {
        FreeValue();
        SetPointer(owner, engine);
        // An object held takes a place of the engine's count; a refused one leaves the value empty.
        const bool counts = ScriptReferences::Counts(engine, newTypeId);
        if ((newTypeId & asTYPEID_OBJHANDLE) != 0) {
            void* object = Load<void*>(reference);
            // A null handle is stored without taking a place. If the place is refused, the type id
            // is still 0 from FreeValue, so the value reads as empty.
            if (object != nullptr && counts && !ScriptReferences::Take(engine, 1))
                return;
            // The value holds a reference of its own, which FreeValue releases.
            if (object != nullptr)
                engine->AddRefScriptObject(object, engine->GetTypeInfoById(newTypeId));
            SetPointer(value, object);
            typeId = newTypeId;
        } else if ((newTypeId & asTYPEID_MASK_OBJECT) != 0) {
            // The place is taken before the copy is made, so a refusal costs no copy.
            if (counts && !ScriptReferences::Take(engine, 1))
                return;
            void* object = engine->CreateScriptObjectCopy(reference, engine->GetTypeInfoById(newTypeId));
            // The copy may fail after its place was granted; the place then goes back and the
            // value stays empty.
            if (object == nullptr && counts)
                ScriptReferences::Give(engine, 1);
            SetPointer(value, object);
            typeId = object != nullptr ? newTypeId : 0;
        } else if (newTypeId == asTYPEID_FLOAT || newTypeId == asTYPEID_DOUBLE) {
            // A float is widened to double, so only one real type ever has to be read back.
            SetDouble(engine, newTypeId == asTYPEID_FLOAT ? Load<float>(reference) : Load<double>(reference));
        } else if (newTypeId != asTYPEID_VOID) {
            // An int8 of -5 is kept as the int64 -5 under the int64 id, while true is kept as 1
            // under the bool id. A void type falls past this branch and leaves the value empty.
            SetInteger(engine, ReadInteger(reference, newTypeId), IsInteger(newTypeId) ? asTYPEID_INT64 : newTypeId);
        }
    }

    // number arrives by value, so freeing the old content first cannot disturb it. Callers that
    // pass a type id give an enumeration or bool, whose own id is kept.
    void SetInteger(asIScriptEngine* engine, asINT64 number, int newTypeId = asTYPEID_INT64)
    {
        FreeValue();
        SetPointer(owner, engine);
        std::memcpy(value, &number, sizeof number);
        typeId = newTypeId;
    }

    // Needs neither a place nor memory from the account.
    void SetDouble(asIScriptEngine* engine, double number)
    {
        FreeValue();
        SetPointer(owner, engine);
        std::memcpy(value, &number, sizeof number);
        typeId = asTYPEID_DOUBLE;
    }

    // False when the value cannot be given as targetTypeId.
    bool Get(void* reference, int targetTypeId) const
    {
        asIScriptEngine* engine = Engine();
        // A handle can only be had from a held object or handle; numbers, booleans and empty
        // values give false.
        if ((targetTypeId & asTYPEID_OBJHANDLE) != 0) {
            if ((typeId & asTYPEID_MASK_OBJECT) == 0 || engine == nullptr)
                return false;
            // A handle to a const object is not given out as one that could change it.
            if ((typeId & asTYPEID_HANDLETOCONST) != 0 && (targetTypeId & asTYPEID_HANDLETOCONST) == 0)
                return false;
            // The cast writes a handle with a reference of its own, so the script's handle and
            // this value are released independently.
            engine->RefCastObject(Object(), engine->GetTypeInfoById(typeId), engine->GetTypeInfoById(targetTypeId),
                                  static_cast<void**>(reference));
            return true;
        }
        if ((targetTypeId & asTYPEID_MASK_OBJECT) != 0) {
            // The handle bits are masked off the stored type, so a value holding a handle to T can
            // also be copied into a T. No conversion between different types is tried.
            if (engine == nullptr || Object() == nullptr ||
                (typeId & ~(asTYPEID_OBJHANDLE | asTYPEID_HANDLETOCONST)) != targetTypeId)
                return false;
            engine->AssignScriptObject(reference, Object(), engine->GetTypeInfoById(targetTypeId));
            return true;
        }
        // From here on only numbers, booleans and enumerations are left, on both sides.
        if ((typeId & asTYPEID_MASK_OBJECT) != 0 || typeId == 0)
            return false;
        const bool real = typeId == asTYPEID_DOUBLE;
        // Both forms are prepared, so each target below picks the one that loses least: a stored
        // 3.9 gives 3 as an int and 3.9 as a double.
        const double number = real ? Double() : static_cast<double>(Integer());
        const asINT64 integer = real ? static_cast<asINT64>(Double()) : Integer();
        switch (targetTypeId) {
        case asTYPEID_BOOL:
            // A real number is compared as a double: 0.5 is true, although its integer form is 0.
            Store<bool>(reference, real ? number != 0.0 : integer != 0);
            return true;
        case asTYPEID_FLOAT:
            Store<float>(reference, static_cast<float>(number));
            return true;
        case asTYPEID_DOUBLE:
            Store<double>(reference, number);
            return true;
        default:
            // Narrow targets get the low bits: a stored 300 read as uint8 gives 44.
            WriteInteger(reference, targetTypeId, integer);
            return true;
        }
    }

    // Gives 0 when the value is empty or holds an object, because Get then returns without writing
    // to number.
    asINT64 GetInteger() const
    {
        asINT64 number = 0;
        Get(&number, asTYPEID_INT64);
        return number;
    }

    // An int64 is converted, so large integers may lose their lowest digits in the double.
    double GetDouble() const
    {
        double number = 0.0;
        Get(&number, asTYPEID_DOUBLE);
        return number;
    }

    void Assign(const CValue& other)
    {
        // Without this, assigning a value to itself would free the content it is about to copy.
        if (this == &other)
            return;
        asIScriptEngine* engine = other.Engine();
        // An object needs a reference or a copy of its own, and a counted one its own place, so it
        // goes through Set and not through a copy of the bytes.
        if ((other.typeId & asTYPEID_MASK_OBJECT) != 0 && engine != nullptr) {
            void* object = other.Object();
            // Set reads a handle through its address, hence the address of the local pointer here
            // and the object itself in the next branch.
            if ((other.typeId & asTYPEID_OBJHANDLE) != 0)
                Set(engine, &object, other.typeId);
            else if (object != nullptr)
                Set(engine, object, other.typeId);
            else
                FreeValue();
        } else {
            // What is left holds no reference, so its bytes can be copied. An empty source makes
            // this value empty as well.
            FreeValue();
            std::memcpy(value, other.value, sizeof value);
            std::memcpy(owner, other.owner, sizeof owner);
            typeId = other.typeId;
        }
    }

    // Called while the collector looks for cycles. It has to name what the value keeps alive; a
    // reference left out would make a dead cycle look as if it were still held from outside.
    void EnumReferences(asIScriptEngine* engine) const
    {
        if ((typeId & asTYPEID_MASK_OBJECT) == 0)
            return;
        asITypeInfo* type = engine->GetTypeInfoById(typeId);
        if (void* object = Object()) {
            // Objects with their own reference count are reported directly. A value object has
            // none, so its inner references are reported for it through ForwardGCEnumReferences.
            if ((typeId & asTYPEID_OBJHANDLE) != 0 || (type->GetFlags() & asOBJ_REF) != 0)
                engine->GCEnumCallback(object);
            else if ((type->GetFlags() & asOBJ_GC) != 0)
                engine->ForwardGCEnumReferences(object, type);
        }
        // The type is reported too, even when the handle is null.
        engine->GCEnumCallback(type);
    }

    int TypeId() const noexcept { return typeId; }

private:
    // Copies the pointer's bytes, since value and owner may lie where a pointer could not be
    // stored directly.
    static void SetPointer(unsigned char* bytes, const void* pointer) noexcept
    {
        std::memcpy(bytes, &pointer, sizeof pointer);
    }

    // Null for a value that was never set, because owner starts as zero bytes. Callers test for
    // that before using it.
    asIScriptEngine* Engine() const noexcept
    {
        asIScriptEngine* engine = nullptr;
        std::memcpy(&engine, owner, sizeof engine);
        return engine;
    }
    // Object, Integer and Double read the same bytes in different ways. Only typeId tells which
    // one applies, so it has to be checked first.
    void* Object() const noexcept
    {
        void* object = nullptr;
        std::memcpy(&object, value, sizeof object);
        return object;
    }
    asINT64 Integer() const noexcept
    {
        asINT64 number = 0;
        std::memcpy(&number, value, sizeof number);
        return number;
    }
    double Double() const noexcept
    {
        double number = 0.0;
        std::memcpy(&number, value, sizeof number);
        return number;
    }

    // Widens by the source type: the byte 0xC8 becomes 200 as uint8 and -56 as int8.
    static asINT64 ReadInteger(const void* reference, int typeId)
    {
        switch (typeId) {
        case asTYPEID_BOOL:
            return Load<bool>(reference) ? 1 : 0;
        case asTYPEID_INT8:
            return Load<int8_t>(reference);
        case asTYPEID_INT16:
            return Load<int16_t>(reference);
        case asTYPEID_INT64:
            return Load<int64_t>(reference);
        case asTYPEID_UINT8:
            return Load<uint8_t>(reference);
        case asTYPEID_UINT16:
            return Load<uint16_t>(reference);
        case asTYPEID_UINT32:
            return Load<uint32_t>(reference);
        case asTYPEID_UINT64:
            // Numbers above the int64 range keep their bit pattern and come back unchanged when
            // read as uint64, though they look negative as int64.
            return static_cast<asINT64>(Load<uint64_t>(reference));
        default: // int32 and enumerations
            return Load<int32_t>(reference);
        }
    }

    // Signed and unsigned types of one width share a case because their low bits are the same: -1
    // is stored as 0xFFFF for both int16 and uint16.
    static void WriteInteger(void* reference, int typeId, asINT64 number)
    {
        switch (typeId) {
        case asTYPEID_INT8:
        case asTYPEID_UINT8:
            Store<uint8_t>(reference, static_cast<uint8_t>(number));
            break;
        case asTYPEID_INT16:
        case asTYPEID_UINT16:
            Store<uint16_t>(reference, static_cast<uint16_t>(number));
            break;
        case asTYPEID_INT64:
        case asTYPEID_UINT64:
            Store<uint64_t>(reference, static_cast<uint64_t>(number));
            break;
        default: // int32, uint32 and enumerations
            Store<uint32_t>(reference, static_cast<uint32_t>(number));
            break;
        }
    }

    // Eight bytes hold an int64, a double or an object pointer, whichever typeId says.
    unsigned char value[8] = {};
    // The engine that released or copied objects belong to, stored as the bytes of a pointer. The
    // value does not hold a reference to the engine.
    unsigned char owner[sizeof(void*)] = {};
    // 0 means empty. Object bits mean that value is a pointer; otherwise the id is int64, double,
    // bool or an enumeration's own.
    int typeId = 0;
};

// "dictionary": the object, its entries and their keys live in the engine's memory account.
class CDictionary
{
public:
    // Returns null with a script exception set when the account refuses the memory. Otherwise the
    // caller owns the single reference the object starts with.
    static CDictionary* Create(asIScriptEngine* engine)
    {
        ScriptMemory::Refusal refusal = ScriptMemory::Refusal::None;
        void* memory = ScriptMemory::Allocate(sizeof(CDictionary), &refusal);
        if (memory == nullptr) {
            ScriptMemory::RaiseRefusal(refusal);
            return nullptr;
        }
        auto* dictionary = new (memory) CDictionary(engine);
        // The type is registered as collected, so each new object must be announced; without that
        // the collector would never look at cycles through it.
        engine->NotifyGarbageCollectorOfNewObject(dictionary, engine->GetTypeInfoByName("dictionary"));
        return dictionary;
    }

    void AddRef() const
    {
        // The collector sets this flag and later looks whether it is still set. Clearing it on
        // every change of the count shows that the object was in use meanwhile.
        gcFlag = false;
        ++references;
    }
    void Release() const
    {
        gcFlag = false;
        if (--references == 0) {
            // The object was built with placement new in counted memory, so it is destroyed by
            // hand and its block returned to the same allocator. Nothing may touch the object
            // afterwards.
            this->~CDictionary();
            ScriptMemory::Free(const_cast<CDictionary*>(this));
        }
    }
    int GetRefCount() const { return references; }
    void SetGCFlag() { gcFlag = true; }
    bool GetGCFlag() const { return gcFlag; }
    // Keys are plain text and refer to nothing, so only the values are asked.
    void EnumReferences(asIScriptEngine* scriptEngine)
    {
        for (const auto& entry : entries)
            entry.second.EnumReferences(scriptEngine);
    }
    // Breaks a cycle: erasing the entries runs their destructors, which release the objects and
    // give back their places. The dictionary itself remains until its count reaches zero.
    void ReleaseAllReferences(asIScriptEngine*) { entries.clear(); }

    CDictionary& Assign(const CDictionary& other)
    {
        // Clearing first would otherwise empty the very dictionary being copied.
        if (this == &other)
            return *this;
        Counted([&] {
            // The old entries go before the new ones are made, which frees their memory and places
            // for the copy. A refusal part way leaves the entries copied until then.
            entries.clear();
            for (const auto& entry : other.entries)
                Slot(entry.first).Assign(entry.second);
        });
        return *this;
    }

    void Set(const CScriptString& key, void* reference, int typeId)
    {
        // The entry is made before its value, so if the object's place is refused the key still
        // exists, with an empty value.
        Counted([&] { Slot(key.View()).Set(engine, reference, typeId); });
    }
    void SetInteger(const CScriptString& key, const void* number)
    {
        // The script passes the number by reference, and Load reads it without assuming 8-byte
        // alignment.
        Counted([&] { Slot(key.View()).SetInteger(engine, Load<asINT64>(number)); });
    }
    void SetDouble(const CScriptString& key, const void* number)
    {
        Counted([&] { Slot(key.View()).SetDouble(engine, Load<double>(number)); });
    }

    bool Get(const CScriptString& key, void* reference, int typeId) const
    {
        // A missing key and a value that cannot be given as the wanted type both return false. A
        // missing key leaves reference untouched.
        const CValue* found = Find(key.View());
        return found != nullptr && found->Get(reference, typeId);
    }
    bool GetInteger(const CScriptString& key, void* number) const { return Get(key, number, asTYPEID_INT64); }
    bool GetDouble(const CScriptString& key, void* number) const { return Get(key, number, asTYPEID_DOUBLE); }

    bool Exists(const CScriptString& key) const { return Find(key.View()) != nullptr; }
    bool IsEmpty() const { return entries.empty(); }
    asUINT GetSize() const { return static_cast<asUINT>(entries.size()); }
    // False when there was no such key. Erasing the entry releases its object through the value's
    // destructor.
    bool Delete(const CScriptString& key)
    {
        auto found = entries.find(key.View());
        if (found == entries.end())
            return false;
        entries.erase(found);
        return true;
    }
    void DeleteAll() { entries.clear(); }

    CScriptArray* GetKeys() const
    {
        // Looks the type up by its declaration, so "array<string>" must be known to the engine;
        // otherwise null is returned.
        asITypeInfo* type = engine->GetTypeInfoByDecl("array<string>");
        CScriptArray* keys =
            type != nullptr ? CScriptArray::Create(type, static_cast<asUINT>(entries.size())) : nullptr;
        if (keys == nullptr || keys->GetSize() != entries.size())
            return keys;
        asUINT n = 0;
        // The map is sorted, so the keys come in ascending order and not in the order of
        // insertion.
        for (const auto& entry : entries)
            if (!static_cast<CScriptString*>(keys->At(n++))->Assign(std::string_view(entry.first)))
                break;
        return keys;
    }

    // Writing through an index creates a missing key with an empty value. The map never moves its
    // nodes, so the returned address holds while other keys are added, until this entry is erased.
    CValue* Index(const CScriptString& key)
    {
        // Stays null when the new entry is refused; Counted has set the exception by then.
        CValue* slot = nullptr;
        Counted([&] { slot = &Slot(key.View()); });
        return slot;
    }
    // Reading a const dictionary cannot add a key, so a missing one raises an exception and
    // returns null.
    const CValue* IndexConst(const CScriptString& key) const
    {
        const CValue* found = Find(key.View());
        if (found == nullptr)
            Raise("Invalid access to non-existing value");
        return found;
    }

private:
    explicit CDictionary(asIScriptEngine* engine) : engine(engine) {}
    ~CDictionary() = default;

    // Finds or creates the entry. Creating allocates from the account and may throw, so callers
    // run it inside Counted.
    CValue& Slot(std::string_view key)
    {
        // The map's comparison accepts a string_view, so looking up an existing key builds no Key
        // and allocates nothing.
        auto found = entries.find(key);
        if (found != entries.end())
            return found->second;
        // The value is built in place, because CValue can be neither copied nor moved.
        return entries.try_emplace(Key(key.data(), key.size())).first->second;
    }
    // Allocates nothing, which is why the lookups that use it run outside Counted.
    const CValue* Find(std::string_view key) const
    {
        auto found = entries.find(key);
        return found != entries.end() ? &found->second : nullptr;
    }

    asIScriptEngine* engine;
    // Starts at 1 for whoever created the object. It is mutable so that const handles can be
    // counted too.
    mutable int references = 1;
    mutable bool gcFlag = false;
    // Keys, values and nodes come from the counted allocator, and std::less<> is what permits
    // lookup by string_view.
    std::map<Key, CValue, std::less<>, ScriptMemory::TCountedAllocator<std::pair<const Key, CValue>>> entries;
};

// The generic convention is used because the engine, which the object must remember, comes from
// the generic interface and not from a script argument.
void DictionaryFactory(asIScriptGeneric* generic)
{
    *static_cast<CDictionary**>(generic->GetAddressOfReturnLocation()) = CDictionary::Create(generic->GetEngine());
}

// The list holds its count, then per entry the key, the value's type id and the value: inline for
// primitives and value types, by address for reference types and handles. Entries start at 4-byte
// boundaries.
void DictionaryListFactory(asIScriptGeneric* generic)
{
    asIScriptEngine* engine = generic->GetEngine();
    // The result is stored in the return location before the list is read, so a null from a
    // refused creation also reaches the caller.
    CDictionary* dictionary = CDictionary::Create(engine);
    *static_cast<CDictionary**>(generic->GetAddressOfReturnLocation()) = dictionary;
    auto* buffer = static_cast<asBYTE*>(generic->GetArgAddress(0));
    if (dictionary == nullptr || buffer == nullptr)
        return;
    asUINT count = 0;
    std::memcpy(&count, buffer, sizeof count);
    buffer += sizeof count;
    // A key that appears twice in the list ends with the later value, because Set finds the
    // existing entry and replaces its content.
    for (asUINT n = 0; n < count; ++n) {
        // The key object lies in the buffer itself and is only read here; the dictionary makes its
        // own copy of the text.
        const auto* key = reinterpret_cast<const CScriptString*>(buffer);
        buffer += sizeof(CScriptString);
        int typeId = 0;
        std::memcpy(&typeId, buffer, sizeof typeId);
        buffer += sizeof typeId;
        void* reference = buffer;
        size_t size = 0;
        if ((typeId & asTYPEID_MASK_OBJECT) != 0) {
            asITypeInfo* type = engine->GetTypeInfoById(typeId);
            const bool inlineValue = (type->GetFlags() & asOBJ_VALUE) != 0 && (typeId & asTYPEID_OBJHANDLE) == 0;
            size = inlineValue ? type->GetSize() : sizeof(void*);
            // Set wants the object itself, while the buffer has its address, so that address is
            // loaded. A handle stays as the address of the handle, which is the form Set reads.
            if (!inlineValue && (typeId & asTYPEID_OBJHANDLE) == 0)
                reference = Load<void*>(reference);
        } else {
            // Type id 0 takes up a pointer's width in the buffer without carrying a value.
            size = typeId == 0 ? sizeof(void*) : static_cast<size_t>(engine->GetSizeOfPrimitiveType(typeId));
        }
        // Such an element is stepped over and its key is not added.
        if (typeId != 0)
            dictionary->Set(*key, reference, typeId);
        // Rounds the size up to a multiple of 4: a bool of 1 byte moves on by 4, a 6-byte value by
        // 8, and a double by exactly 8.
        buffer += (size + 3) & ~size_t(3);
    }
}

// The engine supplies the memory, on the script's stack or inside another object, so construction
// and destruction happen in place.
void ValueConstruct(void* memory) { new (memory) CValue(); }
void ValueDestruct(CValue* self) { self->~CValue(); }
CValue& ValueAssign(const CValue& other, CValue* self)
{
    // Copying an object can allocate, so a refusal must be caught before it passes into the script
    // library.
    Counted([&] { self->Assign(other); });
    return *self;
}
CValue& ValueAssignAny(void* reference, int typeId, CValue* self)
{
    // The engine is known only through the running context; without one the value is left as it
    // was.
    if (asIScriptContext* context = asGetActiveContext())
        Counted([&] { self->Set(context->GetEngine(), reference, typeId); });
    return *self;
}
// Serves "@=". A handle is stored as such, an object that is not a handle raises an exception, and
// anything else, including null with its type id 0, empties the value.
CValue& ValueHandleAssign(void* reference, int typeId, CValue* self)
{
    if ((typeId & asTYPEID_OBJHANDLE) != 0)
        return ValueAssignAny(reference, typeId, self);
    if ((typeId & asTYPEID_MASK_OBJECT) != 0)
        Raise("Cannot do handle assignment with a non-handle value");
    else
        self->FreeValue();
    return *self;
}
// Storing a number allocates nothing, so Counted is not needed here or in the integer form.
CValue& ValueAssignDouble(double number, CValue* self)
{
    if (asIScriptContext* context = asGetActiveContext())
        self->SetDouble(context->GetEngine(), number);
    return *self;
}
CValue& ValueAssignInteger(asINT64 number, CValue* self)
{
    if (asIScriptContext* context = asGetActiveContext())
        self->SetInteger(context->GetEngine(), number);
    return *self;
}
// The result of Get is dropped because a script conversion has no way to return it. If the value
// does not fit the wanted type, nothing is written to reference.
void ValueGet(void* reference, int typeId, CValue* self) { self->Get(reference, typeId); }
asINT64 ValueInteger(CValue* self) { return self->GetInteger(); }
double ValueDouble(CValue* self) { return self->GetDouble(); }
void ValueEnumReferences(asIScriptEngine* engine, CValue* self) { self->EnumReferences(engine); }
// The collector's way to break a cycle through a value that stands outside a dictionary.
void ValueReleaseReferences(asIScriptEngine*, CValue* self) { self->FreeValue(); }

} // namespace

// The declarations below name string and array<string>, so both must be registered before this is
// called. Returns false if any registration fails.
bool RegisterScriptDictionaryType(asIScriptEngine* engine)
{
    struct CEntry
    {
        const char* declaration;
        asSFuncPtr function;
        asDWORD callConvention;
    };
    // Both types come first, since the methods of one mention the other. The handle-like flag is
    // what lets scripts use "@=" on a dictionaryValue, and its size must be that of CValue because
    // scripts hold it inline.
    if (engine->RegisterObjectType("dictionaryValue", sizeof(CValue),
                                   asOBJ_VALUE | asOBJ_ASHANDLE | asOBJ_GC | asOBJ_APP_CLASS_CD) < 0 ||
        engine->RegisterObjectType("dictionary", 0, asOBJ_REF | asOBJ_GC) < 0)
        return false;
    const struct
    {
        const char* type;
        asEBehaviours behaviour;
        CEntry entry;
    } behaviours[] = {
        {"dictionaryValue", asBEHAVE_CONSTRUCT, {"void f()", asFUNCTION(ValueConstruct), asCALL_CDECL_OBJLAST}},
        {"dictionaryValue", asBEHAVE_DESTRUCT, {"void f()", asFUNCTION(ValueDestruct), asCALL_CDECL_OBJLAST}},
        {"dictionaryValue",
         asBEHAVE_ENUMREFS,
         {"void f(int&in)", asFUNCTION(ValueEnumReferences), asCALL_CDECL_OBJLAST}},
        {"dictionaryValue",
         asBEHAVE_RELEASEREFS,
         {"void f(int&in)", asFUNCTION(ValueReleaseReferences), asCALL_CDECL_OBJLAST}},
        {"dictionary", asBEHAVE_FACTORY, {"dictionary@ f()", asFUNCTION(DictionaryFactory), asCALL_GENERIC}},
        {"dictionary",
         asBEHAVE_LIST_FACTORY,
         {"dictionary @f(int &in) {repeat {string, ?}}", asFUNCTION(DictionaryListFactory), asCALL_GENERIC}},
        {"dictionary", asBEHAVE_ADDREF, {"void f()", asMETHOD(CDictionary, AddRef), asCALL_THISCALL}},
        {"dictionary", asBEHAVE_RELEASE, {"void f()", asMETHOD(CDictionary, Release), asCALL_THISCALL}},
        {"dictionary", asBEHAVE_GETREFCOUNT, {"int f()", asMETHOD(CDictionary, GetRefCount), asCALL_THISCALL}},
        {"dictionary", asBEHAVE_SETGCFLAG, {"void f()", asMETHOD(CDictionary, SetGCFlag), asCALL_THISCALL}},
        {"dictionary", asBEHAVE_GETGCFLAG, {"bool f()", asMETHOD(CDictionary, GetGCFlag), asCALL_THISCALL}},
        {"dictionary", asBEHAVE_ENUMREFS, {"void f(int&in)", asMETHOD(CDictionary, EnumReferences), asCALL_THISCALL}},
        {"dictionary",
         asBEHAVE_RELEASEREFS,
         {"void f(int&in)", asMETHOD(CDictionary, ReleaseAllReferences), asCALL_THISCALL}},
    };
    bool ok = true;
    for (const auto& behaviour : behaviours)
        ok = engine->RegisterObjectBehaviour(behaviour.type, behaviour.behaviour, behaviour.entry.declaration,
                                             behaviour.entry.function, behaviour.entry.callConvention) >= 0 &&
             ok;
    // The double and int64 forms stand beside the "?" forms so that plain numbers find a direct
    // match and skip the handling by type id.
    const CEntry valueMethods[] = {
        {"dictionaryValue &opAssign(const dictionaryValue &in)", asFUNCTION(ValueAssign), asCALL_CDECL_OBJLAST},
        {"dictionaryValue &opHndlAssign(const ?&in)", asFUNCTION(ValueHandleAssign), asCALL_CDECL_OBJLAST},
        {"dictionaryValue &opHndlAssign(const dictionaryValue &in)", asFUNCTION(ValueAssign), asCALL_CDECL_OBJLAST},
        {"dictionaryValue &opAssign(const ?&in)", asFUNCTION(ValueAssignAny), asCALL_CDECL_OBJLAST},
        {"dictionaryValue &opAssign(double)", asFUNCTION(ValueAssignDouble), asCALL_CDECL_OBJLAST},
        {"dictionaryValue &opAssign(int64)", asFUNCTION(ValueAssignInteger), asCALL_CDECL_OBJLAST},
        {"void opCast(?&out)", asFUNCTION(ValueGet), asCALL_CDECL_OBJLAST},
        {"void opConv(?&out)", asFUNCTION(ValueGet), asCALL_CDECL_OBJLAST},
        {"int64 opConv()", asFUNCTION(ValueInteger), asCALL_CDECL_OBJLAST},
        {"double opConv()", asFUNCTION(ValueDouble), asCALL_CDECL_OBJLAST},
    };
    for (const CEntry& method : valueMethods)
        ok = engine->RegisterObjectMethod("dictionaryValue", method.declaration, method.function,
                                          method.callConvention) >= 0 &&
             ok;
    // The two forms of opIndex differ in effect: the plain one adds a missing key, the const one
    // raises an exception.
    const CEntry methods[] = {
        {"dictionary &opAssign(const dictionary &in)", asMETHOD(CDictionary, Assign), asCALL_THISCALL},
        {"void set(const string &in, const ?&in)", asMETHOD(CDictionary, Set), asCALL_THISCALL},
        {"bool get(const string &in, ?&out) const", asMETHOD(CDictionary, Get), asCALL_THISCALL},
        {"void set(const string &in, const int64&in)", asMETHOD(CDictionary, SetInteger), asCALL_THISCALL},
        {"bool get(const string &in, int64&out) const", asMETHOD(CDictionary, GetInteger), asCALL_THISCALL},
        {"void set(const string &in, const double&in)", asMETHOD(CDictionary, SetDouble), asCALL_THISCALL},
        {"bool get(const string &in, double&out) const", asMETHOD(CDictionary, GetDouble), asCALL_THISCALL},
        {"bool exists(const string &in) const", asMETHOD(CDictionary, Exists), asCALL_THISCALL},
        {"bool isEmpty() const", asMETHOD(CDictionary, IsEmpty), asCALL_THISCALL},
        {"uint getSize() const", asMETHOD(CDictionary, GetSize), asCALL_THISCALL},
        {"bool delete(const string &in)", asMETHOD(CDictionary, Delete), asCALL_THISCALL},
        {"void deleteAll()", asMETHOD(CDictionary, DeleteAll), asCALL_THISCALL},
        {"array<string>@ getKeys() const", asMETHOD(CDictionary, GetKeys), asCALL_THISCALL},
        {"dictionaryValue &opIndex(const string &in)", asMETHOD(CDictionary, Index), asCALL_THISCALL},
        {"const dictionaryValue &opIndex(const string &in) const", asMETHOD(CDictionary, IndexConst), asCALL_THISCALL},
    };
    for (const CEntry& method : methods)
        ok = engine->RegisterObjectMethod("dictionary", method.declaration, method.function, method.callConvention) >=
                 0 &&
             ok;
    return ok;
}

} // namespace Pellit::AngelScriptEngine
