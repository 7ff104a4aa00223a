/*
 * Checks the platform layer's COM functions by calling them directly and comparing results, status
 * codes and output parameters. Text conversions usually run in both directions, so one half
 * confirms the other, and two small helpers first ask for a length and then convert into a buffer
 * of that size. Failure cases matter as much as successes: short buffers, malformed text, unknown
 * classes and impossible sizes must each give a definite answer. Reference counts and returned
 * memory are followed to the end, because the tests for object creation and streams check that no
 * reference is left over.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "Platform/COM/CodePage.h"
#include "Platform/COM/Com.h"
#include "Platform/COM/Stream.h"

namespace {

DEFINE_GUID(kSample, 0x73647561, 0x0000, 0x0010, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71);

TEST(GuidText, FormatsAndParsesTheRegistryForm)
{
    // CHARS_IN_GUID counts the terminator: 38 visible characters plus one. That is why the call
    // returns it in full and a buffer one element shorter yields 0.
    WCHAR text[CHARS_IN_GUID];
    ASSERT_EQ(CHARS_IN_GUID, StringFromGUID2(kSample, text, CHARS_IN_GUID));
    EXPECT_EQ(std::u16string(u"{73647561-0000-0010-8000-00AA00389B71}"), std::u16string(text));
    // The refused call must also leave the buffer alone, because text is compared again with the
    // allocated string at the end of this test.
    EXPECT_EQ(0, StringFromGUID2(kSample, text, CHARS_IN_GUID - 1));

    GUID back{};
    ASSERT_EQ(S_OK, CLSIDFromString(u"{73647561-0000-0010-8000-00aa00389b71}", &back));
    EXPECT_TRUE(back == kSample);
    // Each entry breaks the form in one way, such as lacking braces, being one digit short or
    // long, using G as a digit or having a plus sign for a dash.
    for (const char16_t* bad : {u"73647561-0000-0010-8000-00AA00389B71", u"{73647561-0000-0010-8000-00AA00389B7}",
                                u"{73647561-0000-0010-8000-00AA00389B711}", u"{7364756G-0000-0010-8000-00AA00389B71}",
                                u"{73647561+0000-0010-8000-00AA00389B71}", u""}) {
        EXPECT_EQ(CO_E_CLASSSTRING, CLSIDFromString(bad, &back)) << std::string(bad, bad + 0);
        // A failed parse clears the result. The first pass shows it, since back still holds
        // kSample when that call starts.
        EXPECT_TRUE(back == GUID_NULL);
    }
    // The callee allocates this string and the caller must free it with the task allocator.
    LPOLESTR allocated = nullptr;
    ASSERT_EQ(S_OK, StringFromCLSID(kSample, &allocated));
    EXPECT_EQ(std::u16string(text), std::u16string(allocated));
    CoTaskMemFree(allocated);
}

// Passes an explicit length, so no terminator is counted and a zero byte converts like any other.
// The round trip over all 256 byte values relies on that.
std::u16string ToWide(UINT cp, const std::string& s)
{
    int n = MultiByteToWideChar(cp, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::u16string w(static_cast<size_t>(n), u'\0');
    EXPECT_EQ(n, MultiByteToWideChar(cp, 0, s.data(), static_cast<int>(s.size()), w.data(), n));
    return w;
}

// Both calls write usedDefault, so the caller sees the answer of the second one. It stays null for
// UTF-8, where Windows rejects the argument.
std::string ToNarrow(UINT cp, const std::u16string& w, BOOL* usedDefault = nullptr)
{
    int n = WideCharToMultiByte(cp, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, usedDefault);
    std::string s(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(cp, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, usedDefault);
    return s;
}

TEST(CodePage, Windows1252MapsTheHighRangeBothWays)
{
    // Byte 0x81 has no character in Windows-1252 and becomes U+0081, which lets it convert back to
    // the same byte.
    EXPECT_EQ(u"\u20AC\u201A\u0178\u00E9\u00FF\u0081", ToWide(CP_ACP, "\x80\x82\x9F\xE9\xFF\x81"));
    EXPECT_EQ(ToWide(CP_ACP, "\x80\x9F"), ToWide(1252, "\x80\x9F"));
    BOOL usedDefault = FALSE;
    EXPECT_EQ("\x80\x9F\xE9", ToNarrow(CP_ACP, u"\u20AC\u0178\u00E9", &usedDefault));
    EXPECT_FALSE(usedDefault);
    EXPECT_EQ("a?b", ToNarrow(CP_ACP, u"a\u4E2Db", &usedDefault));
    EXPECT_TRUE(usedDefault);
    EXPECT_EQ("?", ToNarrow(CP_ACP, u"\U0001F600")) << "one default character for a surrogate pair";
    for (int b = 0; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        EXPECT_EQ(one, ToNarrow(CP_ACP, ToWide(CP_ACP, one))) << b;
    }
}

TEST(CodePage, Utf8HandlesSurrogatesAndInvalidInput)
{
    const std::u16string w = u"A\u00E9\u20AC\U0001F600";
    const std::string u8 = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
    EXPECT_EQ(u8, ToNarrow(CP_UTF8, w));
    EXPECT_EQ(w, ToWide(CP_UTF8, u8));
    // 0xC0 can never start a valid sequence, so it becomes one U+FFFD and the x after it survives.
    // The two bytes of the cut three-byte sequence give a single U+FFFD together.
    EXPECT_EQ(u"\uFFFDx\uFFFD", ToWide(CP_UTF8, "\xC0x\xE2\x82")) << "overlong and cut sequences";
    EXPECT_EQ(0, MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "\xC0x", 2, nullptr, 0));
    // A high surrogate with no partner cannot be encoded, so U+FFFD is written in its place as
    // three bytes.
    EXPECT_EQ("\xEF\xBF\xBD", ToNarrow(CP_UTF8, std::u16string(1, static_cast<char16_t>(0xD800))));
    EXPECT_EQ(0, WideCharToMultiByte(CP_UTF8, 0, u"a", 1, nullptr, 0, "?", nullptr)) << "no default char for UTF-8";
}

TEST(CodePage, CountsIncludeTheTerminatorAndSmallBuffersFail)
{
    WCHAR buf[8];
    // A length of -1 means the input ends at its terminator, which is then converted and counted:
    // three letters give 4. A buffer of 3 therefore fails instead of truncating.
    EXPECT_EQ(4, MultiByteToWideChar(CP_ACP, 0, "abc", -1, nullptr, 0));
    EXPECT_EQ(4, MultiByteToWideChar(CP_ACP, 0, "abc", -1, buf, 8));
    EXPECT_EQ(std::u16string(u"abc"), std::u16string(buf));
    EXPECT_EQ(0, MultiByteToWideChar(CP_ACP, 0, "abc", -1, buf, 3));
    EXPECT_EQ(0, MultiByteToWideChar(437, 0, "abc", -1, buf, 8)) << "unsupported code page";
    char nb[4];
    EXPECT_EQ(0, WideCharToMultiByte(CP_ACP, 0, u"abcd", -1, nb, 4, nullptr, nullptr));
}

TEST(MemoryStream, ReadsWritesSeeksAndReportsShortReads)
{
    IStream* s = nullptr;
    ASSERT_EQ(S_OK, CreateStreamOnHGlobal(nullptr, TRUE, &s));
    ULONG n = 0;
    ASSERT_EQ(S_OK, s->Write("hello", 5, &n));
    EXPECT_EQ(5u, n);
    LARGE_INTEGER pos{};
    pos.QuadPart = 1;
    ULARGE_INTEGER now{};
    ASSERT_EQ(S_OK, s->Seek(pos, STREAM_SEEK_SET, &now));
    EXPECT_EQ(1u, now.QuadPart);
    char buf[8] = {};
    // Five bytes were written and reading starts at 1, so four arrive. A short read is still S_OK,
    // and only the count tells.
    ASSERT_EQ(S_OK, s->Read(buf, 8, &n));
    EXPECT_EQ(4u, n);
    EXPECT_STREQ("ello", buf);
    // The read left the position at 5, so moving by -10 would land at -5, before the start.
    pos.QuadPart = -10;
    EXPECT_EQ(STG_E_INVALIDFUNCTION, s->Seek(pos, STREAM_SEEK_CUR, nullptr));
    STATSTG stat{};
    ASSERT_EQ(S_OK, s->Stat(&stat, STATFLAG_NONAME));
    EXPECT_EQ(5u, stat.cbSize.QuadPart);
    IPersist* notStream = nullptr;
    EXPECT_EQ(E_NOINTERFACE, s->QueryInterface(IID_IPersist, reinterpret_cast<void**>(&notStream)));
    // Zero shows that the refused QueryInterface added no reference.
    EXPECT_EQ(0u, s->Release());
    EXPECT_EQ(E_INVALIDARG, CreateStreamOnHGlobal(reinterpret_cast<HGLOBAL>(1), TRUE, &s));
}

DEFINE_GUID(kClass, 0x1E2F3A4B, 0x1111, 0x2222, 0x33, 0x33, 0x44, 0x44, 0x55, 0x55, 0x66, 0x66);

// Serves as both the class object and the object it creates. It lives on the test's stack, so
// Release only counts and never deletes.
class CFactory final : public IClassFactory
{
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == IID_IUnknown || riid == IID_IClassFactory) {
            *ppv = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
    STDMETHODIMP_(ULONG) Release() override { return --refs; }
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override
    {
        if (outer)
            return CLASS_E_NOAGGREGATION;
        // Counted before the interface is looked up, so a request for an unsupported interface
        // counts too.
        ++created;
        return QueryInterface(riid, ppv);
    }
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }
    std::atomic<ULONG> refs{1};
    int created = 0;
};

TEST(ComRuntime, CreatesFromRegisteredClassObjectsAndRefusesUnknownClasses)
{
    // The process id keeps test processes running at the same time from sharing a file.
    const auto file = std::filesystem::temp_directory_path() / ("zm-com-" + std::to_string(::getpid()) + ".txt");
    ::setenv("ZM_REGISTRY_FILE", file.c_str(), 1);
    IUnknown* obj = nullptr;
    EXPECT_EQ(REGDB_E_CLASSNOTREG,
              CoCreateInstance(kClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&obj)));
    EXPECT_EQ(nullptr, obj);

    CFactory factory;
    DWORD cookie = 0;
    ASSERT_EQ(S_OK, CoRegisterClassObject(kClass, &factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie));
    ASSERT_EQ(S_OK,
              CoCreateInstance(kClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&obj)));
    EXPECT_EQ(1, factory.created);
    // obj points at the factory itself, so this gives back the reference that CreateInstance took
    // through QueryInterface.
    obj->Release();
    EXPECT_EQ(E_POINTER, CoCreateInstance(kClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, nullptr));
    EXPECT_EQ(S_OK, CoRevokeClassObject(cookie));
    EXPECT_EQ(E_INVALIDARG, CoRevokeClassObject(cookie));
    // Only the initial reference may remain, because the factory is destroyed when this test
    // returns.
    EXPECT_EQ(1u, factory.refs.load()) << "the runtime released what it held";
    ::unsetenv("ZM_REGISTRY_FILE");
    std::filesystem::remove(file);
    std::filesystem::remove(file.string() + ".lock");
}

TEST(TaskAllocator, AllocatesZeroBytesAndFreesNull)
{
    void* p = CoTaskMemAlloc(0);
    EXPECT_NE(nullptr, p);
    CoTaskMemFree(p);
    CoTaskMemFree(nullptr);
    IMalloc* m = nullptr;
    ASSERT_EQ(S_OK, CoGetMalloc(1, &m));
    void* q = m->Alloc(16);
    EXPECT_EQ(16u, m->GetSize(q));
    m->Free(q);
}

TEST(TaskAllocator, GetSizeAnswersTheSizeAskedForThroughRealloc)
{
    IMalloc* m = nullptr;
    ASSERT_EQ(S_OK, CoGetMalloc(1, &m));
    // Sizes the heap rounds up: the answer is still the size asked for.
    auto* p = static_cast<unsigned char*>(m->Alloc(13));
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(13u, m->GetSize(p));
    // Any bookkeeping kept for the size must not disturb the alignment a caller may expect for
    // every type.
    EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t));
    for (int i = 0; i < 13; ++i)
        p[i] = static_cast<unsigned char>(i);
    p = static_cast<unsigned char*>(m->Realloc(p, 1001));
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(1001u, m->GetSize(p));
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(i, p[i]) << "realloc keeps the contents";
    // Memory from IMalloc is resized and freed through the CoTaskMem functions here, so both must
    // work on the same heap.
    p = static_cast<unsigned char*>(CoTaskMemRealloc(p, 7));
    EXPECT_EQ(7u, m->GetSize(p));
    CoTaskMemFree(p);
    void* fresh = CoTaskMemRealloc(nullptr, 5);
    EXPECT_EQ(5u, m->GetSize(fresh));
    m->Free(fresh);
    // This is the largest SIZE_T, so adding even one byte of overhead would wrap round to a tiny
    // request.
    EXPECT_EQ(nullptr, CoTaskMemAlloc(static_cast<SIZE_T>(-1))) << "an impossible size fails instead of wrapping";
}

} // namespace
