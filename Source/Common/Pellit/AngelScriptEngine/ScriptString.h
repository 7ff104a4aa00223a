#pragma once

#include <angelscript.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Pellit::AngelScriptEngine {

// The script "string": its characters live in one block of the engine's memory account (ScriptMemory.h),
// so a script's texts count against its budget. The library keeps value-type locals on its script stack
// at 4-byte boundaries, so the object is four bytes aligned and keeps its block pointer as bytes. A
// refused allocation leaves the string as it was and raises the script exception of the refusal. Used on
// the thread that runs the engine.
class alignas(4) CScriptString
{
public:
    CScriptString() noexcept = default;
    explicit CScriptString(std::string_view text);
    CScriptString(const CScriptString& other);
    CScriptString& operator=(const CScriptString& other);
    ~CScriptString();

    const char* Data() const noexcept;
    size_t Size() const noexcept;
    std::string_view View() const noexcept { return std::string_view(Data(), Size()); }

    // False, the text unchanged and the exception raised, when the memory is refused.
    bool Assign(std::string_view text);
    bool Append(std::string_view text);
    bool Resize(size_t size);
    bool Insert(size_t position, std::string_view text);
    void Erase(size_t position, size_t count) noexcept;
    char* MutableData() noexcept;

    // The block: size, capacity and the characters with a terminating zero.
    struct CRep;

private:
    CRep* Rep() const noexcept;
    void SetRep(CRep* rep) noexcept;
    // A block for size characters holding the first keep of the present text.
    bool Reserve(size_t size, size_t keep);

    unsigned char rep[sizeof(void*)] = {};
};

static_assert(alignof(CScriptString) == 4);

// A "const string &in" argument of a native function. Any thread.
using ScriptStringArgument = const void*;

// The text of the string at argument (null reads as empty). Any thread.
std::string ScriptString(ScriptStringArgument argument);

// Registers "string", its constants and the string utilities over arrays. The factory of the constants
// belongs to the engine's owner and must outlive the engine; it is made by NewStringFactory. GUI thread.
AngelScript::asIStringFactory* NewStringFactory();
void DeleteStringFactory(AngelScript::asIStringFactory* factory) noexcept;
bool RegisterScriptString(AngelScript::asIScriptEngine* engine, AngelScript::asIStringFactory* factory);
// After the array type: split and join.
bool RegisterScriptStringUtilities(AngelScript::asIScriptEngine* engine);

} // namespace Pellit::AngelScriptEngine
