#include "Common/Pellit/AngelScriptEngine/ScriptArray.h"

#include "Common/Pellit/AngelScriptEngine/ScriptMemory.h"

#include <scriptarray.h>

#include <climits>
#include <cstdint>

namespace Pellit::AngelScriptEngine {

using namespace AngelScript;

namespace {

// The user data key under which the add-on's array keeps each array type's comparison functions, and
// that cache's layout; both are the add-on's own.
constexpr asPWORD ArrayCacheKey = 1000;
struct CArrayCache
{
    asIScriptFunction* compare;
    asIScriptFunction* equals;
    int compareReturnCode;
    int equalsReturnCode;
};

// The add-on's buffer header ahead of the elements, and its largest buffer.
constexpr size_t BufferHeader = 2 * sizeof(asDWORD);
constexpr size_t LargestBuffer = 0xFFFFFFFFul - BufferHeader;

void CleanupArrayCache(asITypeInfo* type)
{
    auto* cache = static_cast<CArrayCache*>(type->GetUserData(ArrayCacheKey));
    if (cache == nullptr)
        return;
    cache->~CArrayCache();
    ScriptMemory::Free(cache);
}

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
    if ((subTypeId & asTYPEID_MASK_OBJECT) == 0) {
        dontGarbageCollect = true;
        return true;
    }
    asITypeInfo* subType = engine->GetTypeInfoById(subTypeId);
    const asDWORD flags = subType->GetFlags();
    if ((subTypeId & asTYPEID_OBJHANDLE) == 0) {
        if ((flags & asOBJ_VALUE) != 0 && (flags & asOBJ_POD) == 0 && !HasDefaultConstructor(subType)) {
            engine->WriteMessage("array", 0, 0, asMSGTYPE_ERROR, "The subtype has no default constructor");
            return false;
        }
        if ((flags & asOBJ_REF) != 0 &&
            (engine->GetEngineProperty(asEP_DISALLOW_VALUE_ASSIGN_FOR_REF_TYPE) != 0 || !HasDefaultFactory(subType))) {
            engine->WriteMessage("array", 0, 0, asMSGTYPE_ERROR, "The subtype has no default factory");
            return false;
        }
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

size_t ElementSize(const CScriptArray* array)
{
    const int typeId = array->GetElementTypeId();
    if ((typeId & asTYPEID_MASK_OBJECT) != 0)
        return sizeof(void*);
    const int size = array->GetArrayObjectType()->GetEngine()->GetSizeOfPrimitiveType(typeId);
    return size > 0 ? static_cast<size_t>(size) : 1;
}

void Grow(CScriptArray* array, asUINT extra)
{
    const asUINT size = array->GetSize();
    if (extra > UINT_MAX - size)
        return;
    array->Reserve(GrownCapacity(size, extra, ElementSize(array), ScriptMemory::Available()));
}

void InsertLast(void* value, CScriptArray* self)
{
    Grow(self, 1);
    self->InsertLast(value);
}

void InsertAtValue(asUINT index, void* value, CScriptArray* self)
{
    if (index <= self->GetSize())
        Grow(self, 1);
    self->InsertAt(index, value);
}

void InsertAtArray(asUINT index, const CScriptArray& other, CScriptArray* self)
{
    if (index <= self->GetSize())
        Grow(self, other.GetSize());
    self->InsertAt(index, other);
}

CScriptArray* Factory(asITypeInfo* type) { return CScriptArray::Create(type); }

CScriptArray* LengthFactory(asITypeInfo* type, asUINT length) { return CScriptArray::Create(type, length); }

CScriptArray* ValueFactory(asITypeInfo* type, asUINT length, void* value)
{
    return CScriptArray::Create(type, length, value);
}

CScriptArray* ListFactory(asITypeInfo* type, void* list) { return CScriptArray::Create(type, list); }

} // namespace

asUINT GrownCapacity(asUINT size, asUINT extra, size_t elementSize, size_t available)
{
    const uint64_t needed = static_cast<uint64_t>(size) + extra;
    uint64_t capacity = 8;
    while (capacity < needed)
        capacity *= 2;
    const uint64_t largest = LargestBuffer / (elementSize > 0 ? elementSize : 1);
    const uint64_t affordable = available / (elementSize > 0 ? elementSize : 1);
    if (capacity > largest || capacity > affordable || capacity > UINT_MAX)
        capacity = needed;
    return static_cast<asUINT>(capacity);
}

bool RegisterScriptArrayType(asIScriptEngine* engine)
{
    struct CEntry
    {
        const char* declaration;
        asSFuncPtr function;
        asDWORD callConvention;
    };
    engine->SetTypeInfoUserDataCleanupCallback(CleanupArrayCache, ArrayCacheKey);
    if (engine->RegisterObjectType("array<class T>", 0, asOBJ_REF | asOBJ_GC | asOBJ_TEMPLATE) < 0)
        return false;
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
        {asBEHAVE_RELEASE, {"void f()", asMETHOD(CScriptArray, Release), asCALL_THISCALL}},
        {asBEHAVE_GETREFCOUNT, {"int f()", asMETHOD(CScriptArray, GetRefCount), asCALL_THISCALL}},
        {asBEHAVE_SETGCFLAG, {"void f()", asMETHOD(CScriptArray, SetFlag), asCALL_THISCALL}},
        {asBEHAVE_GETGCFLAG, {"bool f()", asMETHOD(CScriptArray, GetFlag), asCALL_THISCALL}},
        {asBEHAVE_ENUMREFS, {"void f(int&in)", asMETHOD(CScriptArray, EnumReferences), asCALL_THISCALL}},
        {asBEHAVE_RELEASEREFS, {"void f(int&in)", asMETHOD(CScriptArray, ReleaseAllHandles), asCALL_THISCALL}},
    };
    bool ok = true;
    for (const auto& behaviour : behaviours)
        ok = engine->RegisterObjectBehaviour("array<T>", behaviour.behaviour, behaviour.entry.declaration,
                                             behaviour.entry.function, behaviour.entry.callConvention) >= 0 &&
             ok;
    ok = engine->RegisterFuncdef("bool array<T>::less(const T&in a, const T&in b)") >= 0 && ok;
    const CEntry methods[] = {
        {"T &opIndex(uint index)", asMETHODPR(CScriptArray, At, (asUINT), void*), asCALL_THISCALL},
        {"const T &opIndex(uint index) const", asMETHODPR(CScriptArray, At, (asUINT) const, const void*),
         asCALL_THISCALL},
        {"array<T> &opAssign(const array<T>&in)", asMETHOD(CScriptArray, operator=), asCALL_THISCALL},
        {"void insertAt(uint index, const T&in value)", asFUNCTION(InsertAtValue), asCALL_CDECL_OBJLAST},
        {"void insertAt(uint index, const array<T>& arr)", asFUNCTION(InsertAtArray), asCALL_CDECL_OBJLAST},
        {"void insertLast(const T&in value)", asFUNCTION(InsertLast), asCALL_CDECL_OBJLAST},
        {"void removeAt(uint index)", asMETHOD(CScriptArray, RemoveAt), asCALL_THISCALL},
        {"void removeLast()", asMETHOD(CScriptArray, RemoveLast), asCALL_THISCALL},
        {"void removeRange(uint start, uint count)", asMETHOD(CScriptArray, RemoveRange), asCALL_THISCALL},
        {"uint length() const", asMETHOD(CScriptArray, GetSize), asCALL_THISCALL},
        {"void reserve(uint length)", asMETHOD(CScriptArray, Reserve), asCALL_THISCALL},
        {"void resize(uint length)", asMETHODPR(CScriptArray, Resize, (asUINT), void), asCALL_THISCALL},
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
    return engine->RegisterDefaultArrayType("array<T>") >= 0 && ok;
}

} // namespace Pellit::AngelScriptEngine
