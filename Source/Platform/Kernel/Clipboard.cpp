/*
 * Keeps one clipboard for the whole process in a mutex-guarded state: a list of formats with their
 * memory handles, the registered format names and a bridge that exchanges text with other
 * programs. A thread opens the clipboard, empties, fills, reads or enumerates it, then closes it;
 * those calls fail unless that thread holds it open. Opening pulls text in through the bridge and
 * closing hands changed text out, with the mutex released during the callback. The clipboard owns
 * the handles in its list, and its sequence number rises whenever the contents are changed.
 */
#include "Platform/Kernel/Clipboard.h"
#include "Platform/Kernel/ClipboardBridge.h"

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
    // Meaningful only while open is true.
    DWORD openerThread = 0;
    bool heldElsewhere = false;
    DWORD sequence = 1;
    std::vector<std::pair<UINT, HANDLE>> formats; // in the order they were set
    std::vector<std::string> registered;          // name of format 0xC000 + i
    ZMClipboardBridge bridge;
    // The sequence number once any import at opening is done; CloseClipboard compares against it
    // to tell whether there is something to publish.
    DWORD sequenceAtOpen = 0;
};

ClipboardState& State()
{
    static auto* state = new ClipboardState; // lives for the whole process
    return *state;
}

// Folds only the ASCII letters; other bytes must match exactly.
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

// The caller must hold s.mutex.
bool OpenedByCaller(const ClipboardState& s) { return s.open && s.openerThread == GetCurrentThreadId(); }

// Windows-1252's characters 0x80..0x9F; 0 where the code page has none.
constexpr char16_t kAnsiHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// U+20AC is at index 0 of the table and so gives 0x80; a character outside the code page gives
// '?'. NUL returns at the first test, so it cannot match the table's 0 entries.
char AnsiOf(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (int i = 0; i < 32; ++i)
        if (kAnsiHigh[i] == c)
            return static_cast<char>(0x80 + i);
    return '?';
}

char16_t WideOf(unsigned char c) { return (c >= 0x80 && c < 0xA0) ? kAnsiHigh[c - 0x80] : c; }

// The caller owns the new block; null means that the allocation failed.
HANDLE BlockOf(const void* bytes, std::size_t size)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (void* p = block ? GlobalLock(block) : nullptr) {
        std::memcpy(p, bytes, size);
        GlobalUnlock(block);
    }
    return block;
}

// Text of a block up to its first NUL or its end.
template <typename Char>
std::basic_string<Char> TextOf(HANDLE block)
{
    const auto* p = static_cast<const Char*>(GlobalLock(block));
    if (!p)
        return {};
    // The size bounds the search because a block from SetClipboardData need not end in NUL. The
    // division drops a partial character: 7 bytes hold 3 of char16_t.
    const std::size_t n = GlobalSize(block) / sizeof(Char);
    std::size_t len = 0;
    while (len < n && p[len])
        ++len;
    std::basic_string<Char> text(p, len);
    GlobalUnlock(block);
    return text;
}

// The clipboard's text as the bridge hands it on, from the locked state.
bool TextOnClipboard(const ClipboardState& s, std::u16string& text)
{
    // Unicode text wins wherever it stands in the list, since CF_TEXT can carry only the code
    // page's characters. Empty text still counts as found.
    for (const auto& e : s.formats)
        if (e.first == CF_UNICODETEXT) {
            text = TextOf<char16_t>(e.second);
            return true;
        }
    for (const auto& e : s.formats)
        if (e.first == CF_TEXT) {
            text.clear();
            for (char c : TextOf<char>(e.second))
                text += WideOf(static_cast<unsigned char>(c));
            return true;
        }
    return false;
}

// Replaces the locked state's contents with text from another program, in both text formats.
void ImportText(ClipboardState& s, const std::u16string& text)
{
    std::string ansi;
    for (char16_t c : text)
        ansi += AnsiOf(c);
    // Both blocks are made before the old contents are touched, so a failed allocation leaves the
    // clipboard as it was. The extra character is the terminating NUL.
    HANDLE wide = BlockOf(text.c_str(), (text.size() + 1) * sizeof(char16_t));
    HANDLE narrow = BlockOf(ansi.c_str(), ansi.size() + 1);
    if (!wide || !narrow) {
        GlobalFree(wide);
        GlobalFree(narrow);
        return;
    }
    for (auto& entry : s.formats)
        GlobalFree(entry.second);
    s.formats.clear();
    s.formats.emplace_back(CF_UNICODETEXT, wide);
    s.formats.emplace_back(CF_TEXT, narrow);
    ++s.sequence;
}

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
    std::unique_lock<std::mutex> lock(s.mutex);
    if (s.heldElsewhere)
        return FALSE;
    if (s.open && s.openerThread != GetCurrentThreadId())
        return FALSE;
    // Opening again on the same thread succeeds but does not fetch again.
    const bool opening = !s.open;
    s.open = true;
    s.openerThread = GetCurrentThreadId();
    // The callback is copied and then run without the mutex, so it may call clipboard functions
    // without deadlocking. Since open is already set, other threads are refused meanwhile.
    auto fetch = s.bridge.fetch;
    lock.unlock();
    std::u16string text;
    const bool imported = opening && fetch && fetch(text);
    lock.lock();
    // Ownership is tested again because the state may have changed while the mutex was released.
    if (imported && OpenedByCaller(s))
        ImportText(s, text);
    // Read after the import, so that fetched text is not published straight back: if the import
    // moves the sequence from 5 to 6, 6 is stored and an unchanged close publishes nothing.
    s.sequenceAtOpen = s.sequence;
    return TRUE;
}

BOOL CloseClipboard()
{
    ClipboardState& s = State();
    std::unique_lock<std::mutex> lock(s.mutex);
    if (!OpenedByCaller(s))
        return FALSE;
    s.open = false;
    s.openerThread = 0;
    auto published = s.bridge.published;
    if (!published || s.sequence == s.sequenceAtOpen)
        return TRUE;
    std::u16string text;
    // The text is copied under the mutex, so the callback can use it after the unlock. A null
    // pointer tells the bridge that the contents changed but hold no text.
    const bool any = TextOnClipboard(s, text);
    lock.unlock();
    published(any ? &text : nullptr);
    return TRUE;
}

void ZMSetClipboardBridge(const ZMClipboardBridge& bridge)
{
    ClipboardState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.bridge = bridge;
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
    // A name registered before, in whatever ASCII case, gets its old id back. Ids are positions in
    // the list, 0xC000 for the first name and 0xC001 for the second, so entries must never be
    // removed or reordered.
    for (std::size_t i = 0; i < s.registered.size(); ++i)
        if (SameNameIgnoringCase(s.registered[i], formatName))
            return kFirstRegisteredFormat + static_cast<UINT>(i);
    // With at most 0x3FFF names, the last id is 0xC000 + 0x3FFE = 0xFFFE.
    if (s.registered.size() >= 0x3FFFu)
        return 0;
    s.registered.emplace_back(formatName);
    return kFirstRegisteredFormat + static_cast<UINT>(s.registered.size() - 1);
}

// On success the clipboard takes ownership of the block; when null comes back because the
// clipboard is not open, the caller still owns it.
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
        // Setting the same handle again must not free it, as it stays in the list.
        if (it->second != memory)
            GlobalFree(it->second);
        it->second = memory;
    } else {
        s.formats.emplace_back(format, memory);
    }
    ++s.sequence;
    return memory;
}

// The handle still belongs to the clipboard: the caller must not free it, and it ends when the
// format is replaced or the contents are emptied.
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

// Passing 0 starts the walk and passing each result back continues it: after a text import, 0
// gives CF_UNICODETEXT, then CF_TEXT, then 0. A format that is not listed also gives 0.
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
    // maxCount includes the NUL, so a five-letter name with maxCount 4 is cut to three letters and
    // 3 is returned.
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

// Affects later calls to OpenClipboard only; a thread that already has the clipboard open keeps
// it.
void ZMSetClipboardHeldByOtherProcess(bool held)
{
    ClipboardState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.heldElsewhere = held;
}
