/*
 * Registers the add-on's CScriptArray as the script's "array<T>" and wraps the operations that
 * change an array's length, so that elements which ScriptReferences counts have their places taken
 * and given back. Factories pass through Made, which takes places before the array exists, and
 * length changes pass through ChangeLength, which takes them ahead and then settles by the length
 * really reached. Release gives back what remains when the last reference goes. Insertions first
 * call Grow, which reserves the capacity that GrownCapacity works out. Calls that leave the length
 * alone, such as sorting and searching, go straight to the add-on.
 */
#include "Common/Pellit/AngelScriptEngine/ScriptArray.h"

#include "Common/Pellit/AngelScriptEngine/ScriptMemory.h"
#include "Common/Pellit/AngelScriptEngine/ScriptReferences.h"

#include <scriptarray.h>

#include <climits>
#include <cstdint>
#include <cstring>

namespace Pellit::AngelScriptEngine {

using namespace AngelScript;

namespace {

// The user data key under which the add-on's array keeps each array type's comparison functions, and
// that cache's layout; both are the add-on's own.
constexpr asPWORD ArrayCacheKey = 1000;
// Cleanup casts the add-on's user data to this layout, so the order and types of the fields must
// stay as the add-on has them.
struct CArrayCache
{
    // Both function pointers are only borrowed here: cleanup frees the block that holds them and
    // releases neither function.
    asIScriptFunction* compare;
    asIScriptFunction* equals;
    int compareReturnCode;
    int equalsReturnCode;
};

// The add-on's buffer header ahead of the elements, and its largest buffer.
constexpr size_t BufferHeader = 2 * sizeof(asDWORD);
// The header takes 8 bytes, which leaves 4294967287 for the elements.
constexpr size_t LargestBuffer = 0xFFFFFFFFul - BufferHeader;

// The engine runs this for a type that is being destroyed, under the key given at registration.
// The block goes back through ScriptMemory::Free, so the add-on must have taken it from the same
// allocator.
void CleanupArrayCache(asITypeInfo* type)
{
    auto* cache = static_cast<CArrayCache*>(type->GetUserData(ArrayCacheKey));
    // A type whose comparison functions were never looked up has no cache.
    if (cache == nullptr)
        return;
    cache->~CArrayCache();
    ScriptMemory::Free(cache);
}

// Only a constructor that declares no parameters counts. One whose single parameter has a default
// value still reports a parameter count of 1 and is passed over.
bool HasDefaultConstructor(asITypeInfo* type)
{
    for (asUINT n = 0; n < type->GetBehaviourCount(); ++n) {
        asEBehaviours behaviour{};
        asIScriptFunction* function = type->GetBehaviourByIndex(n, &behaviour);
        if (behaviour == asBEHAVE_CONSTRUCT && function->GetParamCount() == 0)
            return true;
    }
    return false;
}

// Factories are listed apart from the other behaviours, so reference types need this loop of their
// own. As with constructors, default arguments do not make a factory count.
bool HasDefaultFactory(asITypeInfo* type)
{
    for (asUINT n = 0; n < type->GetFactoryCount(); ++n)
        if (type->GetFactoryByIndex(n)->GetParamCount() == 0)
            return true;
    return false;
}

// Which element types an array takes, and which arrays the collector need not track: those whose
// elements cannot lead back to the array.
bool TemplateCallback(asITypeInfo* type, bool& dontGarbageCollect)
{
    const int subTypeId = type->GetSubTypeId();
    asIScriptEngine* engine = type->GetEngine();
    if (subTypeId == asTYPEID_VOID)
        return false;
    // Primitives and enumerations have no object bits in their type id. They hold no references,
    // so such an array can never be part of a cycle.
    if ((subTypeId & asTYPEID_MASK_OBJECT) == 0) {
        dontGarbageCollect = true;
        return true;
    }
    asITypeInfo* subType = engine->GetTypeInfoById(subTypeId);
    const asDWORD flags = subType->GetFlags();
    // Elements held by value: the array must be able to make them itself, for instance when resize
    // lengthens it.
    if ((subTypeId & asTYPEID_OBJHANDLE) == 0) {
        // Plain-data value types pass without a constructor, because their memory can be used
        // without running one.
        if ((flags & asOBJ_VALUE) != 0 && (flags & asOBJ_POD) == 0 && !HasDefaultConstructor(subType)) {
            engine->WriteMessage("array", 0, 0, asMSGTYPE_ERROR, "The subtype has no default constructor");
            return false;
        }
        // A reference type held by value is made through its factory and filled by assignment, so
        // an engine that disallows value assignment for such types rules it out too.
        if ((flags & asOBJ_REF) != 0 &&
            (engine->GetEngineProperty(asEP_DISALLOW_VALUE_ASSIGN_FOR_REF_TYPE) != 0 || !HasDefaultFactory(subType))) {
            engine->WriteMessage("array", 0, 0, asMSGTYPE_ERROR, "The subtype has no default factory");
            return false;
        }
        // An element held by value is exactly the declared type, so that type's own flag settles
        // the question; no derived class can stand in its place.
        if ((flags & asOBJ_GC) == 0)
            dontGarbageCollect = true;
        return true;
    }
    // A handle to a script class may hold a derived class that the collector must see, unless nothing
    // can derive from it.
    if ((flags & asOBJ_GC) == 0 && ((flags & asOBJ_SCRIPT_OBJECT) == 0 || (flags & asOBJ_NOINHERIT) != 0))
        dontGarbageCollect = true;
    return true;
}

// Gives the bytes one element takes in the add-on's buffer, for the capacity limits. Objects are
// stored as pointers whether the array holds handles or values, so a large value type still counts
// as one pointer.
size_t ElementSize(const CScriptArray* array)
{
    const int typeId = array->GetElementTypeId();
    if ((typeId & asTYPEID_MASK_OBJECT) != 0)
        return sizeof(void*);
    const int size = array->GetArrayObjectType()->GetEngine()->GetSizeOfPrimitiveType(typeId);
    // The fallback of 1 keeps a size of zero or less from reaching the size_t conversion.
    return size > 0 ? static_cast<size_t>(size) : 1;
}

// Reserves room ahead of an insertion, so that the add-on's own insertion finds the capacity there
// and need not reallocate for every element.
void Grow(CScriptArray* array, asUINT extra)
{
    const asUINT size = array->GetSize();
    // A sum past 32 bits cannot be a length. Nothing is reserved then, and the insertion that
    // follows meets the limit itself.
    if (extra > UINT_MAX - size)
        return;
    array->Reserve(GrownCapacity(size, extra, ElementSize(array), ScriptMemory::Available()));
}

asIScriptEngine* EngineOf(const CScriptArray* array) { return array->GetArrayObjectType()->GetEngine(); }

// Runs change, which should leave the array at length expected, with the places its elements take:
// taken ahead, so that a refused length changes nothing, and settled by the length it really has.
template <typename Change>
void ChangeLength(CScriptArray* array, uint64_t expected, Change change)
{
    // Callers pass 0 as expected when they only remove, which takes nothing ahead. Removing one of
    // three handles gives taken 0 and grown -1, so one place is given back.
    asIScriptEngine* engine = EngineOf(array);
    // Elements that are not counted, such as numbers, need no settling and the change runs
    // directly.
    if (!ScriptReferences::Counts(engine, array->GetElementTypeId())) {
        change();
        return;
    }
    // Signed 64-bit arithmetic lets a shrinking array give a negative difference.
    const int64_t before = array->GetSize();
    const int64_t taken = static_cast<int64_t>(expected) > before ? static_cast<int64_t>(expected) - before : 0;
    // Leaving here skips change altogether, so neither the length nor the capacity moves.
    if (!ScriptReferences::Take(engine, taken))
        return;
    change();
    const int64_t grown = static_cast<int64_t>(array->GetSize()) - before;
    // Appending to three handles takes 1. If the array reaches four, 1 - 1 gives back nothing; if
    // the add-on could not grow it, 1 - 0 returns the place. Shrinking from 10 to 4 gives 0 -
    // (-6), six places.
    ScriptReferences::Give(engine, taken - grown);
}

// Makes an array of length elements of type, with their places.
template <typename Make>
CScriptArray* Made(asITypeInfo* type, asUINT length, Make make)
{
    asIScriptEngine* engine = type->GetEngine();
    // Types that are not counted ask for zero places, and the settling below is then skipped.
    const int64_t taken = ScriptReferences::Counts(engine, type->GetSubTypeId()) ? length : 0;
    if (!ScriptReferences::Take(engine, taken))
        return nullptr;
    CScriptArray* array = make();
    // The add-on reports a buffer it could not get by setting an exception on the active context,
    // not by returning null, so the context's state has to be looked at as well.
    asIScriptContext* context = asGetActiveContext();
    if (array != nullptr && context != nullptr && context->GetState() == asEXECUTION_EXCEPTION) {
        // A refused buffer leaves the array without one, which nothing may read: it goes at once.
        array->Release();
        // The member Release above does not touch the count of places, unlike the wrapper of the
        // same name, so the step below still gives back all that were taken.
        array = nullptr;
    }
    if (taken > 0)
        ScriptReferences::Give(engine, taken - (array != nullptr ? static_cast<int64_t>(array->GetSize()) : 0));
    return array;
}

// Stands in for the add-on's own release behaviour. The length has to be read before
// self->Release(), which may destroy the array.
void Release(CScriptArray* self)
{
    // The last reference: its elements' places go with it.
    if (self->GetRefCount() == 1 && ScriptReferences::Counts(EngineOf(self), self->GetElementTypeId()))
        ScriptReferences::Give(EngineOf(self), self->GetSize());
    self->Release();
}

// The collector calls this to break a cycle. The places go back by the length that is left
// afterwards, so the later final Release gives back only what still remains and no place is
// returned twice.
void ReleaseAllHandles(asIScriptEngine* engine, CScriptArray* self)
{
    ChangeLength(self, 0, [&] { self->ReleaseAllHandles(engine); });
}

void InsertLast(void* value, CScriptArray* self)
{
    // The sum is made in 64 bits so that a full array's length plus one does not wrap to 0.
    ChangeLength(self, uint64_t{self->GetSize()} + 1, [&] {
        // Growing happens inside the change, after the place was granted, so a refused place costs
        // no memory.
        Grow(self, 1);
        self->InsertLast(value);
    });
}

void InsertAtValue(asUINT index, void* value, CScriptArray* self)
{
    // An index equal to the length appends. With length 3, index 3 takes a place and index 4 takes
    // none.
    const bool inside = index <= self->GetSize();
    ChangeLength(self, uint64_t{self->GetSize()} + (inside ? 1 : 0), [&] {
        if (inside)
            Grow(self, 1);
        // An index outside the array is still passed on, so that the add-on deals with it in its
        // usual way.
        self->InsertAt(index, value);
    });
}

void InsertAtArray(asUINT index, const CScriptArray& other, CScriptArray* self)
{
    const bool inside = index <= self->GetSize();
    // The length of other is read before anything changes, which matters when a script inserts an
    // array into itself.
    ChangeLength(self, uint64_t{self->GetSize()} + (inside ? other.GetSize() : 0), [&] {
        if (inside)
            Grow(self, other.GetSize());
        self->InsertAt(index, other);
    });
}

CScriptArray& Assign(const CScriptArray& other, CScriptArray* self)
{
    // Only the difference is taken or returned: assigning five handles over two takes three
    // places, and assigning two over five gives three back.
    ChangeLength(self, other.GetSize(), [&] { *self = other; });
    return *self;
}

void Resize(asUINT length, CScriptArray* self)
{
    // Works in both directions: lengthening takes the new places first, shortening gives them back
    // afterwards.
    ChangeLength(self, length, [&] { self->Resize(length); });
}

void RemoveAt(asUINT index, CScriptArray* self)
{
    // If the index is refused, the length stays the same and the settling comes to zero.
    ChangeLength(self, 0, [&] { self->RemoveAt(index); });
}

void RemoveLast(CScriptArray* self)
{
    ChangeLength(self, 0, [&] { self->RemoveLast(); });
}

void RemoveRange(asUINT start, asUINT count, CScriptArray* self)
{
    // How many elements really go is left to the add-on; the places follow from the length before
    // and after, not from count.
    ChangeLength(self, 0, [&] { self->RemoveRange(start, count); });
}

// An empty array holds no elements, so it needs no places and does not go through Made.
CScriptArray* Factory(asITypeInfo* type) { return CScriptArray::Create(type); }

CScriptArray* LengthFactory(asITypeInfo* type, asUINT length)
{
    return Made(type, length, [&] { return CScriptArray::Create(type, length); });
}

CScriptArray* ValueFactory(asITypeInfo* type, asUINT length, void* value)
{
    // All the new elements start as copies of value, and a copied handle takes a place like any
    // other.
    return Made(type, length, [&] { return CScriptArray::Create(type, length, value); });
}

// The list's buffer starts with its length.
CScriptArray* ListFactory(asITypeInfo* type, void* list)
{
    // The length is needed before the array exists, so that its places can be taken first. It is
    // copied out as bytes, which asks no alignment of the buffer.
    asUINT length = 0;
    std::memcpy(&length, list, sizeof length);
    return Made(type, length, [&] { return CScriptArray::Create(type, list); });
}

} // namespace

// For 4-byte elements, size 100 and extra 1 need 101 and reserve 128. With 450 bytes available
// only 112 elements are affordable, so it falls back to exactly 101.
asUINT GrownCapacity(asUINT size, asUINT extra, size_t elementSize, size_t available)
{
    const uint64_t needed = static_cast<uint64_t>(size) + extra;
    uint64_t capacity = 8;
    // The sum of two 32-bit numbers stays below 2^33, so doubling in 64 bits cannot overflow and
    // the loop ends.
    while (capacity < needed)
        capacity *= 2;
    const uint64_t largest = LargestBuffer / (elementSize > 0 ? elementSize : 1);
    const uint64_t affordable = available / (elementSize > 0 ? elementSize : 1);
    // For 8-byte elements the largest buffer holds 536870910, so 300000001 needed elements would
    // double to 536870912, which is too many, and 300000001 is used. Whether that exact size fits
    // is not tested here.
    if (capacity > largest || capacity > affordable || capacity > UINT_MAX)
        capacity = needed;
    return static_cast<asUINT>(capacity);
}

// Returns false if any step fails. If the type itself cannot be registered it stops at once, since
// everything after it refers to "array<T>".
bool RegisterScriptArrayType(asIScriptEngine* engine)
{
    struct CEntry
    {
        const char* declaration;
        asSFuncPtr function;
        asDWORD callConvention;
    };
    // Set before any array type exists, so no comparison cache can be left without its cleanup.
    engine->SetTypeInfoUserDataCleanupCallback(CleanupArrayCache, ArrayCacheKey);
    if (engine->RegisterObjectType("array<class T>", 0, asOBJ_REF | asOBJ_GC | asOBJ_TEMPLATE) < 0)
        return false;
    // The leading int&in of the factories and of the template callback is the hidden argument in
    // which the engine passes the array's type.
    const struct
    {
        asEBehaviours behaviour;
        CEntry entry;
    } behaviours[] = {
        {asBEHAVE_TEMPLATE_CALLBACK, {"bool f(int&in, bool&out)", asFUNCTION(TemplateCallback), asCALL_CDECL}},
        {asBEHAVE_FACTORY, {"array<T>@ f(int&in)", asFUNCTION(Factory), asCALL_CDECL}},
        {asBEHAVE_FACTORY, {"array<T>@ f(int&in, uint length) explicit", asFUNCTION(LengthFactory), asCALL_CDECL}},
        {asBEHAVE_FACTORY,
         {"array<T>@ f(int&in, uint length, const T &in value)", asFUNCTION(ValueFactory), asCALL_CDECL}},
        {asBEHAVE_LIST_FACTORY,
         {"array<T>@ f(int&in type, int&in list) {repeat T}", asFUNCTION(ListFactory), asCALL_CDECL}},
        {asBEHAVE_ADDREF, {"void f()", asMETHOD(CScriptArray, AddRef), asCALL_THISCALL}},
        {asBEHAVE_RELEASE, {"void f()", asFUNCTION(Release), asCALL_CDECL_OBJLAST}},
        {asBEHAVE_GETREFCOUNT, {"int f()", asMETHOD(CScriptArray, GetRefCount), asCALL_THISCALL}},
        {asBEHAVE_SETGCFLAG, {"void f()", asMETHOD(CScriptArray, SetFlag), asCALL_THISCALL}},
        {asBEHAVE_GETGCFLAG, {"bool f()", asMETHOD(CScriptArray, GetFlag), asCALL_THISCALL}},
        {asBEHAVE_ENUMREFS, {"void f(int&in)", asMETHOD(CScriptArray, EnumReferences), asCALL_THISCALL}},
        {asBEHAVE_RELEASEREFS, {"void f(int&in)", asFUNCTION(ReleaseAllHandles), asCALL_CDECL_OBJLAST}},
    };
    bool ok = true;
    // The call stands before "&& ok", so an earlier failure does not keep the remaining behaviours
    // from being registered.
    for (const auto& behaviour : behaviours)
        ok = engine->RegisterObjectBehaviour("array<T>", behaviour.behaviour, behaviour.entry.declaration,
                                             behaviour.entry.function, behaviour.entry.callConvention) >= 0 &&
             ok;
    // Must come before the methods, because the declaration of sort names less.
    ok = engine->RegisterFuncdef("bool array<T>::less(const T&in a, const T&in b)") >= 0 && ok;
    // Methods that change the length point to the wrappers above. Binding one of them straight to
    // CScriptArray would let the count of places drift from the elements held.
    const CEntry methods[] = {
        {"T &opIndex(uint index)", asMETHODPR(CScriptArray, At, (asUINT), void*), asCALL_THISCALL},
        {"const T &opIndex(uint index) const", asMETHODPR(CScriptArray, At, (asUINT) const, const void*),
         asCALL_THISCALL},
        {"array<T> &opAssign(const array<T>&in)", asFUNCTION(Assign), asCALL_CDECL_OBJLAST},
        {"void insertAt(uint index, const T&in value)", asFUNCTION(InsertAtValue), asCALL_CDECL_OBJLAST},
        {"void insertAt(uint index, const array<T>& arr)", asFUNCTION(InsertAtArray), asCALL_CDECL_OBJLAST},
        {"void insertLast(const T&in value)", asFUNCTION(InsertLast), asCALL_CDECL_OBJLAST},
        {"void removeAt(uint index)", asFUNCTION(RemoveAt), asCALL_CDECL_OBJLAST},
        {"void removeLast()", asFUNCTION(RemoveLast), asCALL_CDECL_OBJLAST},
        {"void removeRange(uint start, uint count)", asFUNCTION(RemoveRange), asCALL_CDECL_OBJLAST},
        {"uint length() const", asMETHOD(CScriptArray, GetSize), asCALL_THISCALL},
        {"void reserve(uint length)", asMETHOD(CScriptArray, Reserve), asCALL_THISCALL},
        {"void resize(uint length)", asFUNCTION(Resize), asCALL_CDECL_OBJLAST},
        {"void sortAsc()", asMETHODPR(CScriptArray, SortAsc, (), void), asCALL_THISCALL},
        {"void sortAsc(uint startAt, uint count)", asMETHODPR(CScriptArray, SortAsc, (asUINT, asUINT), void),
         asCALL_THISCALL},
        {"void sortDesc()", asMETHODPR(CScriptArray, SortDesc, (), void), asCALL_THISCALL},
        {"void sortDesc(uint startAt, uint count)", asMETHODPR(CScriptArray, SortDesc, (asUINT, asUINT), void),
         asCALL_THISCALL},
        {"void reverse()", asMETHOD(CScriptArray, Reverse), asCALL_THISCALL},
        {"int find(const T&in value) const", asMETHODPR(CScriptArray, Find, (void*) const, int), asCALL_THISCALL},
        {"int find(uint startAt, const T&in value) const", asMETHODPR(CScriptArray, Find, (asUINT, void*) const, int),
         asCALL_THISCALL},
        {"int findByRef(const T&in value) const", asMETHODPR(CScriptArray, FindByRef, (void*) const, int),
         asCALL_THISCALL},
        {"int findByRef(uint startAt, const T&in value) const",
         asMETHODPR(CScriptArray, FindByRef, (asUINT, void*) const, int), asCALL_THISCALL},
        {"bool opEquals(const array<T>&in) const", asMETHOD(CScriptArray, operator==), asCALL_THISCALL},
        {"bool isEmpty() const", asMETHOD(CScriptArray, IsEmpty), asCALL_THISCALL},
        {"void sort(const less &in, uint startAt = 0, uint count = uint(-1))",
         asMETHODPR(CScriptArray, Sort, (asIScriptFunction*, asUINT, asUINT), void), asCALL_THISCALL},
    };
    for (const CEntry& method : methods)
        ok =
            engine->RegisterObjectMethod("array<T>", method.declaration, method.function, method.callConvention) >= 0 &&
            ok;
    // Makes "T[]" mean this array; the call again comes first so that it runs even after a
    // failure.
    return engine->RegisterDefaultArrayType("array<T>") >= 0 && ok;
}

} // namespace Pellit::AngelScriptEngine
