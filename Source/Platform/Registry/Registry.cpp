/*
 * Keeps a registry in one text file and answers the Reg* calls from it. A call that reads or
 * changes keys builds a Transaction, which takes the locks and parses the whole file into its own
 * Store. Resolve turns the caller's handle and sub-key into an OpenKey, and Lookup walks the Store
 * to the Key. Changes are made in memory, marked dirty and written back by Commit, whose result
 * the call returns. Key and Value pointers die with the Transaction, so a handle keeps a path
 * instead. The handle table is shared by all threads and guarded by Transaction::Mutex().
 */
#include "Platform/Registry/Registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Folds just the letters A to Z, without using the locale, so "Run" equals "RUN" while bytes above
// 0x7F must match exactly.
bool EqualNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y + 32);
        if (x != y)
            return false;
    }
    return true;
}

// The data is kept as raw bytes for every type; a text value holds its NUL only if the caller
// wrote one.
struct Value
{
    std::string name;
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

// A key owns its sub-keys through unique_ptr, so a Key* stays good when the children vector grows.
// Values are stored directly, so a Value* is good only until the values vector is next changed.
struct Key
{
    std::string name;
    std::vector<std::unique_ptr<Key>> children;
    std::vector<Value> values;

    // Returns the first match in insertion order, or null. Walk adds a child only after this finds
    // none, which keeps sibling names unique without regard to case.
    Key* Find(const std::string& child) const
    {
        for (const auto& k : children)
            if (EqualNoCase(k->name, child))
                return k.get();
        return nullptr;
    }
    Value* FindValue(const std::string& n)
    {
        for (auto& v : values)
            if (EqualNoCase(v.name, n))
                return &v;
        return nullptr;
    }
};

// The order must match both Store::roots and the low digits of the HKEY_ constants, because
// RootIndex uses one index for all three.
const char* const kRootNames[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_USERS"};

// Empty parts are dropped, so "\A\\B\" gives {A, B}. A null or empty path gives no parts, which
// callers take as the starting key itself.
std::vector<std::string> SplitPath(const char* path)
{
    std::vector<std::string> parts;
    if (!path)
        return parts;
    std::string cur;
    for (const char* p = path; *p; ++p) {
        if (*p == '\\') {
            if (!cur.empty())
                parts.push_back(cur);
            cur.clear();
        } else {
            cur += *p;
        }
    }
    if (!cur.empty())
        parts.push_back(cur);
    return parts;
}

// Text escaping for the store file: control characters, '%' and tabs become %XX.
std::string Escape(const std::string& s)
{
    std::string out;
    for (unsigned char c : s) {
        // Tab and newline separate the fields and lines of the store file, so neither may appear
        // raw in a name or text. '%' is escaped too, or a literal "%41" would read back as "A".
        // Bytes from 0x80 up pass through unchanged.
        if (c < 0x20 || c == '%' || c == 0x7f) {
            // Room for '%', two hex digits and the NUL that snprintf adds.
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Takes both cases because Escape writes upper-case digits and WriteKey lower-case ones. -1 marks
// any other character.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reverses Escape: "a%09b" becomes a, tab, b. A '%' without two hex digits after it is kept as it
// stands, so "50%" stays "50%".
std::string Unescape(const std::string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size()) {
            int hi = HexDigit(s[i + 1]);
            int lo = HexDigit(s[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

// The in-memory tree of one Transaction. Parse and Print must agree on the format: a K line names
// a key by its full path, and the V lines after it belong to that key.
class Store
{
public:
    Key roots[4];

    Store()
    {
        for (int i = 0; i < 4; ++i)
            roots[i].name = kRootNames[i];
    }

    // Empties the roots but keeps their names, which Print needs as the first part of every path.
    void Clear()
    {
        for (auto& r : roots) {
            r.children.clear();
            r.values.clear();
        }
    }

    // Follows the parts down from a key; no parts returns the key itself. With create set, every
    // missing level is added: for A\B\C where only A exists, B and C are made. created may be null
    // and is only ever set to true, so the caller must start it at false.
    Key* Walk(Key* from, const std::vector<std::string>& parts, bool create, bool* created)
    {
        Key* k = from;
        for (const auto& p : parts) {
            Key* next = k->Find(p);
            if (!next) {
                if (!create)
                    return nullptr;
                k->children.push_back(std::make_unique<Key>());
                next = k->children.back().get();
                next->name = p;
                if (created)
                    *created = true;
            }
            k = next;
        }
        return k;
    }

    void Parse(std::istream& in)
    {
        Clear();
        std::string line;
        Key* current = nullptr;
        // Lines that start with neither K nor V and a tab are skipped, which is how the title line
        // written by Print gets past.
        while (std::getline(in, line)) {
            if (line.size() > 2 && line[0] == 'K' && line[1] == '\t') {
                auto parts = SplitPath(Unescape(line.substr(2)).c_str());
                // Reset first, so that the V lines after a key with an unknown root are skipped
                // rather than added to the key before it.
                current = nullptr;
                if (parts.empty())
                    continue;
                for (int i = 0; i < 4; ++i)
                    if (EqualNoCase(parts[0], kRootNames[i])) {
                        // The root name goes, as the rest of the path is walked from roots[i].
                        parts.erase(parts.begin());
                        current = Walk(&roots[i], parts, true, nullptr);
                        break;
                    }
            } else if (line.size() > 2 && line[0] == 'V' && line[1] == '\t' && current) {
                // V <tab> name <tab> type <tab> hex
                size_t a = line.find('\t', 2);
                if (a == std::string::npos)
                    continue;
                size_t b = line.find('\t', a + 1);
                if (b == std::string::npos)
                    continue;
                Value v;
                v.name = Unescape(line.substr(2, a - 2));
                v.type = static_cast<DWORD>(std::strtoul(line.substr(a + 1, b - a - 1).c_str(), nullptr, 10));
                const std::string hex = line.substr(b + 1);
                // A leading quote marks text and anything else is hex, whatever the type says. The
                // text runs to the end of the line with no closing quote, so quotes inside it need
                // no escape.
                if (!hex.empty() && hex[0] == '"') {
                    const std::string text = Unescape(hex.substr(1));
                    v.data.assign(text.begin(), text.end());
                } else {
                    // Two digits make a byte: "2a00" gives 0x2A, 0x00. A bad digit ends the data
                    // but keeps the bytes before it, and an odd last digit is dropped.
                    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
                        int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
                        if (hi < 0 || lo < 0)
                            break;
                        v.data.push_back(static_cast<BYTE>(hi * 16 + lo));
                    }
                }
                // Should a name occur twice under one key, the later line wins, so names stay
                // unique for FindValue.
                if (Value* old = current->FindValue(v.name))
                    *old = std::move(v);
                else
                    current->values.push_back(std::move(v));
            }
        }
    }

    // Writes a key, then its values, then its sub-keys, each in vector order. Parse rebuilds them
    // in that order, so the indexes used by the RegEnum calls hold from one call to the next while
    // nothing is deleted.
    static void WriteKey(std::ostream& out, const Key& k, const std::string& path)
    {
        out << "K\t" << Escape(path) << '\n';
        for (const auto& v : k.values) {
            out << "V\t" << Escape(v.name) << '\t' << v.type << '\t';
            // Texts stay readable ("..." with %XX escapes, the NUL included); other data is hex.
            if (v.type == REG_SZ || v.type == REG_EXPAND_SZ || v.type == REG_MULTI_SZ) {
                out << '"' << Escape(std::string(v.data.begin(), v.data.end()));
            } else {
                // High half first: 0x2A is written as "2a".
                static const char* digits = "0123456789abcdef";
                for (BYTE b : v.data)
                    out << digits[b >> 4] << digits[b & 15];
            }
            out << '\n';
        }
        for (const auto& c : k.children)
            WriteKey(out, *c, path + "\\" + c->name);
    }

    void Print(std::ostream& out) const
    {
        out << "ZeltoMix registry 1\n";
        for (const auto& r : roots)
            WriteKey(out, r, r.name);
    }
};

// A variable that is set but empty counts as unset. With HOME=/home/me and neither of the other
// two, the result is /home/me/.config/ZeltoMix/registry.txt.
std::string StoreFile()
{
    if (const char* f = std::getenv("ZM_REGISTRY_FILE"); f && *f)
        return f;
    std::string base;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x)
        base = x;
    else if (const char* h = std::getenv("HOME"); h && *h)
        base = std::string(h) + "/.config";
    else
        base = "/tmp";
    return base + "/ZeltoMix/registry.txt";
}

// One transaction over the file: the process lock plus an advisory lock on the file's folder, so that two
// processes registering at once do not lose each other's keys. The folder outlives the renames that
// replace the file, and locking it leaves no file behind.
class Transaction
{
public:
    // Takes the process lock first, then the folder lock, and only then reads, so that no other
    // process using this lock can write between this read and the commit. Do not build a second
    // Transaction while one is live on the same thread: the recursive mutex would let it in, but
    // flock on a newly opened descriptor would wait for the first one.
    Transaction() : m_lock(Mutex())
    {
        m_path = StoreFile();
        // Errors in ec are not reported here; a folder that could not be made shows up when Commit
        // cannot write its temporary file.
        std::error_code ec;
        std::filesystem::path p(m_path);
        if (p.has_parent_path())
            std::filesystem::create_directories(p.parent_path(), ec);
        const std::string folder = p.has_parent_path() ? p.parent_path().string() : std::string(".");
        m_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // When the folder cannot be opened, m_fd stays -1 and just the process lock is held.
        if (m_fd >= 0)
            ::flock(m_fd, LOCK_EX);
        // A device, pipe or socket holds no registry: reading a pipe would wait for a writer, and the
        // rename of a commit would replace it with a file.
        using Kind = std::filesystem::file_type;
        const Kind kind = std::filesystem::status(m_path, ec).type();
        // A missing file is no obstacle: the store starts with four empty roots and the first
        // commit creates the file.
        m_notAFile = kind != Kind::not_found && kind != Kind::none && kind != Kind::regular;
        std::ifstream in;
        if (!m_notAFile)
            in.open(m_path, std::ios::binary);
        if (in)
            m_store.Parse(in);
    }
    ~Transaction()
    {
        // Covers a change that was marked but not committed, though its result is lost here; a
        // call that must report a failed write calls Commit itself. It has to come before the
        // unlock.
        Commit();
        if (m_fd >= 0) {
            ::flock(m_fd, LOCK_UN);
            ::close(m_fd);
        }
    }
    // Writes a changed store through a temporary file renamed over the old one; a store that could not
    // be written answers ERROR_ACCESS_DENIED, so the caller hears of it.
    LSTATUS Commit()
    {
        if (!m_dirty)
            return ERROR_SUCCESS;
        // Cleared before the write, so a commit that failed and was reported is not tried again by
        // the destructor.
        m_dirty = false;
        if (m_notAFile)
            return ERROR_ACCESS_DENIED;
        // The process id keeps the names of two processes apart. The file sits beside the real
        // one, so the rename stays within one folder and readers see either the old store or the
        // new one, not half of it.
        std::string tmp = m_path + ".tmp" + std::to_string(::getpid());
        bool failed;
        {
            std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
            // If the open failed, these writes do nothing and the stream stays in its failed
            // state, so the one test after close covers open, write and flush.
            m_store.Print(out);
            // A full disk may show only at the flush or at the close.
            out.flush();
            out.close();
            failed = !out;
        }
        std::error_code ec;
        if (!failed)
            std::filesystem::rename(tmp, m_path, ec);
        if (failed || ec) {
            // The old store file is still in place at this point; only the temporary one is
            // removed.
            std::filesystem::remove(tmp, ec);
            return ERROR_ACCESS_DENIED;
        }
        return ERROR_SUCCESS;
    }
    Store& store() { return m_store; }
    void MarkDirty() { m_dirty = true; }

    // Also guards Handles() and g_nextHandle, which is why RegCloseKey takes it without a
    // Transaction.
    static std::recursive_mutex& Mutex()
    {
        static std::recursive_mutex m;
        return m;
    }

private:
    // Declared first so that it is destroyed last: the mutex is held until the commit, the folder
    // unlock and the store's destruction are done.
    std::lock_guard<std::recursive_mutex> m_lock;
    std::string m_path;
    int m_fd = -1;
    bool m_dirty = false;
    bool m_notAFile = false;
    Store m_store;
};

// Open handles name a root and a path; the key itself is looked up again in every call.
struct OpenKey
{
    int root;
    std::vector<std::string> path;
};

// Use only with Transaction::Mutex() held.
std::map<ULONG_PTR, OpenKey>& Handles()
{
    static std::map<ULONG_PTR, OpenKey> h;
    return h;
}
// Only ever goes up, so the number of a closed handle is not given to another key by the next
// open.
ULONG_PTR g_nextHandle = 0x1000;

// Repeats the casts of the HKEY_ macros so that the values match bit for bit. With a 32-bit LONG
// and a 64-bit ULONG_PTR, HKEY_CURRENT_USER is sign-extended to 0xFFFFFFFF80000001 and gives index
// 1.
int RootIndex(HKEY h)
{
    const ULONG_PTR v = reinterpret_cast<ULONG_PTR>(h);
    for (int i = 0; i < 4; ++i)
        if (v == static_cast<ULONG_PTR>(static_cast<LONG>(0x80000000 + i)))
            return i;
    return -1;
}

// Resolves a handle plus a sub-path into root index and full path; false for an unknown handle.
bool Resolve(HKEY h, LPCSTR sub, OpenKey& out)
{
    int root = RootIndex(h);
    if (root >= 0) {
        out.root = root;
        out.path.clear();
    } else {
        auto it = Handles().find(reinterpret_cast<ULONG_PTR>(h));
        if (it == Handles().end())
            return false;
        // A copy, so that adding the sub-path below does not change the path stored for the
        // handle.
        out = it->second;
    }
    for (auto& p : SplitPath(sub))
        out.path.push_back(p);
    return true;
}

// Null means that the key is not there now, which can happen to an open handle whose key was
// deleted since, even by another process.
Key* Lookup(Store& s, const OpenKey& k) { return s.Walk(&s.roots[k.root], k.path, false, nullptr); }

HKEY NewHandle(const OpenKey& k)
{
    ULONG_PTR v = g_nextHandle;
    g_nextHandle += 8;
    Handles()[v] = k;
    return reinterpret_cast<HKEY>(v);
}

// The result handle is nulled before anything can fail. A null or empty sub-key gives a second
// handle to the same key, and each handle is closed separately.
LSTATUS OpenImpl(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult)
{
    if (!phkResult)
        return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    Transaction t;
    OpenKey k;
    if (!Resolve(hKey, lpSubKey, k))
        return ERROR_INVALID_HANDLE;
    if (!Lookup(t.store(), k))
        return ERROR_FILE_NOT_FOUND;
    *phkResult = NewHandle(k);
    return ERROR_SUCCESS;
}

// Follows the size protocol of the Win32 calls: *cb comes in as the buffer size and leaves as the
// data size, even when the buffer is missing or too small. For 3 bytes and a buffer of 2, *cb
// becomes 3 and the answer is ERROR_MORE_DATA. An added NUL is not counted in *cb.
LSTATUS CopyOut(const void* src, DWORD size, LPBYTE dst, LPDWORD cb, bool terminate)
{
    // Without a count there is no telling how big dst is; with neither, the call merely tests that
    // the value exists.
    if (!cb)
        return dst ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
    const DWORD room = *cb;
    *cb = size;
    if (!dst)
        return ERROR_SUCCESS;
    if (room < size)
        return ERROR_MORE_DATA;
    if (size)
        std::memcpy(dst, src, size);
    // String values written without their NUL still read back terminated when there is room.
    if (terminate && room > size && (size == 0 || static_cast<const BYTE*>(src)[size - 1] != 0))
        dst[size] = 0;
    return ERROR_SUCCESS;
}

// *cch comes in as the room including the NUL and leaves as the length without it: "Soft" needs 5
// and returns 4. When the room is too small, *cch is left as it was.
LSTATUS CopyName(const std::string& name, LPSTR dst, LPDWORD cch)
{
    if (!dst || !cch)
        return ERROR_INVALID_PARAMETER;
    if (*cch < name.size() + 1) {
        return ERROR_MORE_DATA;
    }
    std::memcpy(dst, name.c_str(), name.size() + 1);
    *cch = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

} // namespace

LSTATUS RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD, LPSTR, DWORD, REGSAM, const _SECURITY_ATTRIBUTES*,
                        PHKEY phkResult, LPDWORD lpdwDisposition)
{
    if (!phkResult || !lpSubKey)
        return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    Transaction t;
    OpenKey k;
    if (!Resolve(hKey, lpSubKey, k))
        return ERROR_INVALID_HANDLE;
    OpenKey parent = k;
    // Drops the parts that lpSubKey added, leaving the handle's own path: {A, B, C} with sub-key
    // "B\C" gives {A}. Without this check, Walk would quietly bring back a deleted key that a
    // stale handle still names.
    parent.path.resize(parent.path.size() - SplitPath(lpSubKey).size());
    if (!Lookup(t.store(), parent))
        return ERROR_KEY_DELETED;
    bool created = false;
    t.store().Walk(&t.store().roots[k.root], k.path, true, &created);
    if (created)
        t.MarkDirty();
    // Commits before a handle is made, so on a failed write the caller gets the error and a null
    // handle.
    if (const LSTATUS written = t.Commit(); written != ERROR_SUCCESS)
        return written;
    if (lpdwDisposition)
        *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *phkResult = NewHandle(k);
    return ERROR_SUCCESS;
}

LSTATUS RegCreateKeyA(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult)
{
    // A null sub-key is an error in RegCreateKeyExA; as "" it stands for hKey itself.
    return RegCreateKeyExA(hKey, lpSubKey ? lpSubKey : "", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, phkResult, nullptr);
}

LSTATUS RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD, REGSAM, PHKEY phkResult)
{
    return OpenImpl(hKey, lpSubKey, phkResult);
}

LSTATUS RegOpenKeyA(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult) { return OpenImpl(hKey, lpSubKey, phkResult); }

// Closing a root key succeeds and does nothing. Closing a handle twice gives ERROR_INVALID_HANDLE
// the second time.
LSTATUS RegCloseKey(HKEY hKey)
{
    std::lock_guard<std::recursive_mutex> lock(Transaction::Mutex());
    if (RootIndex(hKey) >= 0)
        return ERROR_SUCCESS;
    return Handles().erase(reinterpret_cast<ULONG_PTR>(hKey)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LSTATUS RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData, DWORD cbData)
{
    if (!lpData && cbData)
        return ERROR_INVALID_PARAMETER;
    Transaction t;
    OpenKey k;
    if (!Resolve(hKey, nullptr, k))
        return ERROR_INVALID_HANDLE;
    Key* key = Lookup(t.store(), k);
    if (!key)
        return ERROR_KEY_DELETED;
    // A null name and "" both mean the key's unnamed value.
    const std::string name = lpValueName ? lpValueName : "";
    Value* v = key->FindValue(name);
    if (!v) {
        key->values.push_back(Value{name, REG_NONE, {}});
        v = &key->values.back();
    }
    // An existing value keeps the spelling of its name; only type and data are replaced.
    v->type = dwType;
    v->data.assign(lpData, lpData + cbData);
    t.MarkDirty();
    return t.Commit();
}

LSTATUS RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData)
{
    Transaction t;
    OpenKey k;
    if (!Resolve(hKey, nullptr, k))
        return ERROR_INVALID_HANDLE;
    Key* key = Lookup(t.store(), k);
    if (!key)
        return ERROR_KEY_DELETED;
    Value* v = key->FindValue(lpValueName ? lpValueName : "");
    if (!v)
        return ERROR_FILE_NOT_FOUND;
    // Set before the copy, so the caller learns the type even when the answer is ERROR_MORE_DATA.
    if (lpType)
        *lpType = v->type;
    const bool isText = v->type == REG_SZ || v->type == REG_EXPAND_SZ || v->type == REG_MULTI_SZ;
    return CopyOut(v->data.data(), static_cast<DWORD>(v->data.size()), lpData, lpcbData, isText);
}

LSTATUS RegEnumKeyExA(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD, LPSTR lpClass,
                      LPDWORD lpcchClass, FILETIME* lpftLastWriteTime)
{
    Transaction t;
    OpenKey k;
    if (!Resolve(hKey, nullptr, k))
        return ERROR_INVALID_HANDLE;
    Key* key = Lookup(t.store(), k);
    if (!key)
        return ERROR_KEY_DELETED;
    // Indexes count from 0 in stored order. Deleting a sub-key moves the later ones down by one,
    // so a loop that deletes as it goes should keep asking for the same index.
    if (dwIndex >= key->children.size())
        return ERROR_NO_MORE_ITEMS;
    // The store keeps neither classes nor write times, so both are reported as empty.
    if (lpClass && lpcchClass && *lpcchClass) {
        lpClass[0] = 0;
        *lpcchClass = 0;
    }
    if (lpftLastWriteTime)
        *lpftLastWriteTime = FILETIME{0, 0};
    return CopyName(key->children[dwIndex]->name, lpName, lpcchName);
}

LSTATUS RegEnumValueA(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName, LPDWORD, LPDWORD lpType,
                      LPBYTE lpData, LPDWORD lpcbData)
{
    Transaction t;
    OpenKey k;
    if (!Resolve(hKey, nullptr, k))
        return ERROR_INVALID_HANDLE;
    Key* key = Lookup(t.store(), k);
    if (!key)
        return ERROR_KEY_DELETED;
    if (dwIndex >= key->values.size())
        return ERROR_NO_MORE_ITEMS;
    const Value& v = key->values[dwIndex];
    // The name goes first and overwrites its count with the length. A caller that retries after
    // ERROR_MORE_DATA for the data must set the name's room again.
    LSTATUS r = CopyName(v.name, lpValueName, lpcchValueName);
    if (r != ERROR_SUCCESS)
        return r;
    if (lpType)
        *lpType = v.type;
    const bool isText = v.type == REG_SZ || v.type == REG_EXPAND_SZ || v.type == REG_MULTI_SZ;
    return CopyOut(v.data.data(), static_cast<DWORD>(v.data.size()), lpData, lpcbData, isText);
}

namespace {
// Shared by RegDeleteKeyA and RegDeleteTreeA; tree allows a key that still has sub-keys. Open
// handles to a deleted key stay in the table, and their later calls find no key.
LSTATUS DeleteImpl(HKEY hKey, LPCSTR lpSubKey, bool tree)
{
    Transaction t;
    OpenKey k;
    if (!Resolve(hKey, lpSubKey, k))
        return ERROR_INVALID_HANDLE;
    Key* key = Lookup(t.store(), k);
    if (!key)
        return ERROR_FILE_NOT_FOUND;
    // Without a sub-key, a tree delete empties the key but leaves the key itself, which also makes
    // it work on a root.
    if (tree && (!lpSubKey || !*lpSubKey)) {
        key->children.clear();
        key->values.clear();
        t.MarkDirty();
        return t.Commit();
    }
    if (k.path.empty())
        return ERROR_ACCESS_DENIED; // a root key cannot go
    if (!tree && !key->children.empty())
        return ERROR_ACCESS_DENIED;
    OpenKey parent = k;
    parent.path.pop_back();
    Key* p = Lookup(t.store(), parent);
    // Matched by address, as key came from this same Store; p cannot be null because key was found
    // below it. The erase frees key and its whole subtree, so key must not be used afterwards.
    for (auto it = p->children.begin(); it != p->children.end(); ++it)
        if (it->get() == key) {
            p->children.erase(it);
            break;
        }
    t.MarkDirty();
    return t.Commit();
}
} // namespace

LSTATUS RegDeleteKeyA(HKEY hKey, LPCSTR lpSubKey)
{
    if (!lpSubKey)
        return ERROR_INVALID_PARAMETER;
    return DeleteImpl(hKey, lpSubKey, false);
}

LSTATUS RegDeleteTreeA(HKEY hKey, LPCSTR lpSubKey) { return DeleteImpl(hKey, lpSubKey, true); }

LSTATUS RegDeleteValueA(HKEY hKey, LPCSTR lpValueName)
{
    Transaction t;
    OpenKey k;
    if (!Resolve(hKey, nullptr, k))
        return ERROR_INVALID_HANDLE;
    Key* key = Lookup(t.store(), k);
    if (!key)
        return ERROR_KEY_DELETED;
    const std::string name = lpValueName ? lpValueName : "";
    for (auto it = key->values.begin(); it != key->values.end(); ++it)
        if (EqualNoCase(it->name, name)) {
            // The erase invalidates the iterator, so the loop has to end here.
            key->values.erase(it);
            t.MarkDirty();
            return t.Commit();
        }
    return ERROR_FILE_NOT_FOUND;
}
