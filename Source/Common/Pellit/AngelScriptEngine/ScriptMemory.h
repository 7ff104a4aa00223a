#pragma once

#include <cstddef>

namespace Pellit::AngelScriptEngine {

// The memory of one script engine, counted through the script library's allocation hooks. The hooks
// serve every engine of the process (one library serves both modules), so each block records the
// account that was current on its thread when it was made and gives its bytes back to that account,
// whichever thread frees it. An account lives until its owner and its last block let go of it.
class CScriptMemoryAccount;

namespace ScriptMemory {

// Installs the hooks once per module, before the library makes anything; the module then stays loaded,
// since the library keeps calling them. Any thread.
void Install();

// A new account that allows limit bytes; the caller holds one reference. Any thread.
CScriptMemoryAccount* NewAccount(size_t limit);
// Drops the owner's reference. Any thread.
void ReleaseAccount(CScriptMemoryAccount* account) noexcept;
// Any thread.
void SetLimit(CScriptMemoryAccount* account, size_t limit) noexcept;
// The bytes its blocks hold. Any thread.
size_t GetUsed(const CScriptMemoryAccount* account) noexcept;
// True once an allocation went past the limit, until ClearOver. Array buffers past the limit are
// refused (the array raises "Out of memory"); the library's own allocations are made and only mark
// the account, so that the engine ends the call. Any thread.
bool IsOver(const CScriptMemoryAccount* account) noexcept;
void ClearOver(CScriptMemoryAccount* account) noexcept;

// Makes account the current one of the calling thread for the scope's life (null: none).
class CCurrent
{
public:
    explicit CCurrent(CScriptMemoryAccount* account) noexcept;
    CCurrent(const CCurrent&) = delete;
    CCurrent& operator=(const CCurrent&) = delete;
    ~CCurrent();

private:
    CScriptMemoryAccount* previous;
};

} // namespace ScriptMemory

} // namespace Pellit::AngelScriptEngine
