#include "Platform/Kernel/Clipboard.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Kernel/GlobalMemory.h"
#include "Platform/Kernel/Threads.h"

namespace {

constexpr UINT kFirstRegisteredFormat = 0xC000u;

struct ClipboardState
{
    std::mutex mutex;
    bool open = false;
    DWORD openerThread = 0;
    bool heldElsewhere = false;
    DWORD sequence = 1;
    std::vector<std::pair<UINT, HANDLE>> formats; // in the order they were set
    std::vector<std::string> registered;          // name of format 0xC000 + i
};

ClipboardState& State()
{
    static auto* state = new ClipboardState; // lives for the whole process
    return *state;
}

bool SameNameIgnoringCase(const std::string& a, const char* b)
{
    std::size_t n = std::strlen(b);
    if (a.size() != n)
        return false;
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

bool OpenedByCaller(const ClipboardState& s) { return s.open && s.openerThread == GetCurrentThreadId(); }

void FreeAll(ClipboardState& s)
{
    for (auto& entry : s.formats)
        GlobalFree(entry.second);
    s.formats.clear();
}

} // namespace

BOOL OpenClipboard(HWND)
{
    ClipboardState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.heldElsewhere)
        return FALSE;
    if (s.open && s.openerThread != GetCurrentThreadId())
        return FALSE;
    s.open = true;
    s.openerThread = GetCurrentThreadId();
    return TRUE;
}

BOOL CloseClipboard()
{
    ClipboardState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!OpenedByCaller(s))
        return FALSE;
    s.open = false;
    s.openerThread = 0;
    return TRUE;
}

BOOL EmptyClipboard()
{
    ClipboardState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!OpenedByCaller(s))
        return FALSE;
    FreeAll(s);
    ++s.sequence;
    return TRUE;
}

UINT RegisterClipboardFormatA(LPCSTR formatName)
{
    if (formatName == nullptr || *formatName == '\0')
        return 0;
    ClipboardState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    for (std::size_t i = 0; i < s.registered.size(); ++i)
        if (SameNameIgnoringCase(s.registered[i], formatName))
            return kFirstRegisteredFormat + static_cast<UINT>(i);
    if (s.registered.size() >= 0x3FFFu)
        return 0;
    s.registered.emplace_back(formatName);
    return kFirstRegisteredFormat + static_cast<UINT>(s.registered.size() - 1);
}

HANDLE SetClipboardData(UINT format, HANDLE memory)
{
    if (format == 0)
        return nullptr;
    ClipboardState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!OpenedByCaller(s))
        return nullptr;
    auto it = std::find_if(s.formats.begin(), s.formats.end(), [&](const auto& e) { return e.first == format; });
    if (it != s.formats.end()) {
        if (it->second != memory)
            GlobalFree(it->second);
        it->second = memory;
    } else {
        s.formats.emplace_back(format, memory);
    }
    ++s.sequence;
    return memory;
}

HANDLE GetClipboardData(UINT format)
{
    ClipboardState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!OpenedByCaller(s))
        return nullptr;
    for (auto& entry : s.formats)
        if (entry.first == format)
            return entry.second;
    return nullptr;
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    ClipboardState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    for (auto& entry : s.formats)
        if (entry.first == format)
            return TRUE;
    return FALSE;
}

UINT EnumClipboardFormats(UINT format)
{
    ClipboardState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!OpenedByCaller(s))
        return 0;
    if (format == 0)
        return s.formats.empty() ? 0 : s.formats.front().first;
    for (std::size_t i = 0; i < s.formats.size(); ++i)
        if (s.formats[i].first == format)
            return i + 1 < s.formats.size() ? s.formats[i + 1].first : 0;
    return 0;
}

int CountClipboardFormats()
{
    ClipboardState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return static_cast<int>(s.formats.size());
}

int GetClipboardFormatNameA(UINT format, LPSTR name, int maxCount)
{
    if (name == nullptr || maxCount <= 0)
        return 0;
    ClipboardState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (format < kFirstRegisteredFormat || format - kFirstRegisteredFormat >= s.registered.size()) {
        name[0] = '\0';
        return 0;
    }
    const std::string& text = s.registered[format - kFirstRegisteredFormat];
    std::size_t n = std::min(text.size(), static_cast<std::size_t>(maxCount - 1));
    std::memcpy(name, text.data(), n);
    name[n] = '\0';
    return static_cast<int>(n);
}

DWORD GetClipboardSequenceNumber()
{
    ClipboardState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.sequence;
}

void ZMSetClipboardHeldByOtherProcess(bool held)
{
    ClipboardState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.heldElsewhere = held;
}
