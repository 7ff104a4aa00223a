/*
 * Looks up a module's file name through the system and keeps it as a new[] text that each object
 * owns alone. Copies duplicate the text, so either object can be destroyed or emptied first. When
 * the lookup fails or FreePath has run, the pointer is null and GetPath answers with an empty
 * text.
 */
#include "Common/Pellit/System/ModulePath.h"

#include <cstring>

#include "Platform/Kernel/Module.h"

namespace Pellit::System {

namespace {
// Never called: only its address is used, which lies inside this module and so identifies it.
void ThisModuleMarker() {}
} // namespace

CModulePath::CModulePath() : CModulePath(static_cast<HMODULE>(nullptr)) {}

CModulePath::CModulePath(HMODULE module) : handle(module != nullptr ? module : GetModuleHandleA(nullptr))
{
    char buffer[2048];
    DWORD n = GetModuleFileNameA(module, buffer, sizeof(buffer));
    if (n == 0)
        return;
    // Makes sure strlen finds an end even when the name fills the whole buffer.
    buffer[sizeof(buffer) - 1] = '\0';
    path = new char[std::strlen(buffer) + 1];
    std::strcpy(path, buffer);
}

CModulePath::CModulePath(const CModulePath& other) : handle(other.handle)
{
    if (other.path != nullptr) {
        path = new char[std::strlen(other.path) + 1];
        std::strcpy(path, other.path);
    }
}

CModulePath::~CModulePath() { FreePath(); }

CModulePath CModulePath::FromAddress(const void* address)
{
    if (address == nullptr)
        address = reinterpret_cast<const void*>(&ThisModuleMarker);
    HMODULE module = ZMGetModuleFromAddress(address);
    return module != nullptr ? CModulePath(module) : CModulePath();
}

const char* CModulePath::GetFileName() const
{
    const char* p = GetPath();
    const char* sep = std::strrchr(p, '\\');
    return sep != nullptr ? sep + 1 : p;
}

void CModulePath::FreePath()
{
    delete[] path;
    // The destructor calls this again, and the null pointer turns that second delete into a no-op.
    path = nullptr;
}

} // namespace Pellit::System
