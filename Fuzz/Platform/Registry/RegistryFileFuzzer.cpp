// The registry file as another process may have left it: every key and value is read back, one value is
// written (which rewrites the file), and the rewritten file must read back to the same tree.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/Registry/Registry.h"
#include "Support/FuzzEnvironment.h"

ZM_FUZZ_PREPARE_ENVIRONMENT

namespace {

// Every call reads the whole file again: the walk is bounded so that one input stays quick.
constexpr int kMaxDepth = 8;
constexpr DWORD kMaxEntries = 32;
constexpr int kMaxCalls = 256;
int g_calls = 0;

// Key names, value names, types and data of the tree below the key, in enumeration order.
void Dump(HKEY key, int depth, std::string& out)
{
    for (DWORD i = 0; i < kMaxEntries && ++g_calls < kMaxCalls; ++i) {
        char name[1024];
        DWORD nameLength = sizeof name;
        BYTE data[4096];
        DWORD dataLength = sizeof data;
        DWORD type = 0;
        const LSTATUS status = RegEnumValueA(key, i, name, &nameLength, nullptr, &type, data, &dataLength);
        if (status == ERROR_NO_MORE_ITEMS)
            break;
        out += "V" + std::to_string(status) + ":" + std::string(name, status == ERROR_SUCCESS ? nameLength : 0);
        out += ":" + std::to_string(type) + ":";
        if (status == ERROR_SUCCESS)
            out.append(reinterpret_cast<const char*>(data), dataLength);
        out += '\n';
    }
    if (depth >= kMaxDepth)
        return;
    for (DWORD i = 0; i < kMaxEntries && ++g_calls < kMaxCalls; ++i) {
        char name[1024];
        DWORD nameLength = sizeof name;
        const LSTATUS status = RegEnumKeyExA(key, i, name, &nameLength, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS)
            break;
        if (status != ERROR_SUCCESS) {
            out += "K?\n";
            continue;
        }
        out += "K:" + std::string(name, nameLength) + "\n";
        HKEY child = nullptr;
        if (RegOpenKeyExA(key, name, 0, KEY_READ, &child) == ERROR_SUCCESS) {
            Dump(child, depth + 1, out);
            RegCloseKey(child);
        }
        out += "E\n";
    }
}

std::string DumpAll()
{
    g_calls = 0;
    std::string out;
    for (HKEY root : {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS})
        Dump(root, 0, out);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ZMFuzz::WriteInput("registry.txt", data, size);
    const std::string before = DumpAll();

    // A value set and deleted again rewrites the file twice; what it read must survive both.
    const char* marker = "ZeltoMixFuzzMarker";
    if (RegQueryValueExA(HKEY_CURRENT_USER, marker, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS)
        return 0;
    const DWORD value = 0x1234;
    if (RegSetValueExA(HKEY_CURRENT_USER, marker, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) !=
        ERROR_SUCCESS)
        std::abort();
    if (RegDeleteValueA(HKEY_CURRENT_USER, marker) != ERROR_SUCCESS)
        std::abort();
    if (DumpAll() != before)
        std::abort();
    return 0;
}
