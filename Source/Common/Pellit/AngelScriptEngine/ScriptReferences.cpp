/*
 * Counts the places of an engine that hold references, in a CCount stored as the engine's user
 * data, so that engines don't share a count. Attach has to come first: without a count, Take lets
 * everything through and Give does nothing. What Take adds has to be given back in the same
 * amount, while InUse also adds the live script class instances, which Take doesn't check.
 */
#include "Common/Pellit/AngelScriptEngine/ScriptReferences.h"

namespace Pellit::AngelScriptEngine::ScriptReferences {

using namespace AngelScript;

namespace {

constexpr asPWORD CountKey = 0x5A4D5246;

struct CCount
{
    int64_t taken = 0;
};

CCount* CountOf(asIScriptEngine* engine) noexcept
{
    return engine != nullptr ? static_cast<CCount*>(engine->GetUserData(CountKey)) : nullptr;
}

void Cleanup(asIScriptEngine* engine) { delete static_cast<CCount*>(engine->GetUserData(CountKey)); }

// One for the instance, and one for each member that counts.
int64_t PlacesPerInstance(asIScriptEngine* engine, const asITypeInfo* type) noexcept
{
    // A class with one handle and one int member gives 2.
    int64_t places = 1;
    for (asUINT n = 0; n < type->GetPropertyCount(); ++n) {
        int typeId = 0;
        if (type->GetProperty(n, nullptr, &typeId) >= 0 && Counts(engine, typeId))
            ++places;
    }
    return places;
}

} // namespace

void Attach(asIScriptEngine* engine)
{
    if (CountOf(engine) != nullptr)
        return;
    engine->SetEngineUserDataCleanupCallback(Cleanup, CountKey);
    engine->SetUserData(new CCount, CountKey);
}

bool Counts(asIScriptEngine* engine, int typeId) noexcept
{
    if ((typeId & asTYPEID_MASK_OBJECT) == 0)
        return false;
    if ((typeId & asTYPEID_OBJHANDLE) != 0)
        return true;
    const asITypeInfo* type = engine->GetTypeInfoById(typeId);
    // An unknown type is counted, which errs towards refusing.
    return type == nullptr || (type->GetFlags() & (asOBJ_REF | asOBJ_GC | asOBJ_FUNCDEF)) != 0;
}

bool Take(asIScriptEngine* engine, int64_t count) noexcept
{
    CCount* places = CountOf(engine);
    if (places == nullptr || count <= 0)
        return true;
    // Subtracting keeps a huge count from overflowing the sum: with 199990 taken, 20 is more than
    // the 10 left and is refused.
    if (count > MaxPlaces - places->taken) {
        if (asIScriptContext* context = asGetActiveContext())
            context->SetException(ExceededText);
        return false;
    }
    places->taken += count;
    return true;
}

void Give(asIScriptEngine* engine, int64_t count) noexcept
{
    CCount* places = CountOf(engine);
    if (places == nullptr || count <= 0)
        return;
    // Giving back more than was taken stops at 0.
    places->taken = count < places->taken ? places->taken - count : 0;
}

int64_t InUse(asIScriptEngine* engine) noexcept
{
    CCount* places = CountOf(engine);
    int64_t inUse = places != nullptr ? places->taken : 0;
    // A class's count is its instances and a few references of the module's own; counting these too
    // only errs on the safe side.
    for (asUINT m = 0; m < engine->GetModuleCount(); ++m) {
        asIScriptModule* module = engine->GetModuleByIndex(m);
        for (asUINT t = 0; module != nullptr && t < module->GetObjectTypeCount(); ++t) {
            asITypeInfo* type = module->GetObjectTypeByIndex(t);
            // AddRef is called for the count it returns, and Release undoes it at once.
            const int references = type->AddRef();
            type->Release();
            inUse += static_cast<int64_t>(references) * PlacesPerInstance(engine, type);
        }
    }
    return inUse;
}

} // namespace Pellit::AngelScriptEngine::ScriptReferences
