/*
 * Defines the Win32 scalar, pointer, handle and structure names on top of the standard fixed-width
 * types, so code written against them compiles without the system's own headers. The
 * calling-convention macros expand to nothing. The packing helpers build on one another:
 * MAKELPARAM and MAKEWPARAM go through MAKELONG, and GET_X_LPARAM and GET_Y_LPARAM undo that
 * packing through LOWORD and HIWORD. The assertions at the end stop the build when a structure no
 * longer has its expected size.
 */
#pragma once
// The fundamental Win32 types, with the Win64 (LLP64) sizes: LONG and DWORD stay 32 bits,
// pointer-sized integers are 64 bits, WCHAR is a UTF-16 code unit.

#include <cstddef>
#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = std::uint32_t;
using INT = std::int32_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using DWORDLONG = std::uint64_t;
using BOOL = std::int32_t;
using BOOLEAN = BYTE;
using CHAR = char;
using UCHAR = unsigned char;
using WCHAR = char16_t;
using FLOAT = float;
using INT_PTR = std::int64_t;
using UINT_PTR = std::uint64_t;
using LONG_PTR = std::int64_t;
using ULONG_PTR = std::uint64_t;
using DWORD_PTR = ULONG_PTR;
using SIZE_T = ULONG_PTR;
using SSIZE_T = LONG_PTR;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;
using HRESULT = LONG;
using ATOM = WORD;
using COLORREF = DWORD;
using LCID = DWORD;
using LANGID = WORD;

using LPVOID = void*;
using LPCVOID = const void*;
using PVOID = void*;
using LPSTR = char*;
using LPCSTR = const char*;
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;
using LPBYTE = BYTE*;
using LPDWORD = DWORD*;
using LPLONG = LONG*;
using LPBOOL = BOOL*;
using OLECHAR = WCHAR;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;

#ifndef TRUE
// BOOL is a 32-bit integer and any nonzero value counts as true, so test a result against FALSE or
// by itself: a result of 2 is true but does not equal TRUE.
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#define WINAPI
#define CALLBACK
#define STDMETHODCALLTYPE
// GL's headers may have defined it first, to the same nothing.
#ifndef APIENTRY
#define APIENTRY
#endif

// Handles are distinct pointer types, as with STRICT.
#define DECLARE_HANDLE(name)                                                                                           \
    struct name##__                                                                                                    \
    {                                                                                                                  \
        int unused;                                                                                                    \
    };                                                                                                                 \
    typedef struct name##__* name

using HANDLE = void*;
using HGDIOBJ = void*;
// Each use declares a struct of its own, here HWND__, and a pointer to it, so passing an HDC where
// an HWND is expected does not compile. HANDLE and HGDIOBJ are void*, so they accept any of these
// handles, but turning one back needs a cast.
DECLARE_HANDLE(HWND);
DECLARE_HANDLE(HINSTANCE);
DECLARE_HANDLE(HDC);
DECLARE_HANDLE(HBITMAP);
DECLARE_HANDLE(HBRUSH);
DECLARE_HANDLE(HPEN);
DECLARE_HANDLE(HFONT);
DECLARE_HANDLE(HRGN);
DECLARE_HANDLE(HPALETTE);
DECLARE_HANDLE(HMENU);
DECLARE_HANDLE(HICON);
DECLARE_HANDLE(HKEY);
DECLARE_HANDLE(HGLRC);
DECLARE_HANDLE(HACCEL);
DECLARE_HANDLE(HMONITOR);
DECLARE_HANDLE(HIMAGELIST);
using HMODULE = HINSTANCE;
using HCURSOR = HICON;
using HGLOBAL = HANDLE;
using HLOCAL = HANDLE;

// All bits set, not null, so a null check does not catch it. The -1 is widened to pointer size
// before it becomes a pointer.
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)))

struct POINT
{
    LONG x;
    LONG y;
};
using LPPOINT = POINT*;

struct SIZE
{
    LONG cx;
    LONG cy;
};
using LPSIZE = SIZE*;

struct RECT
{
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
using LPRECT = RECT*;
using LPCRECT = const RECT*;

struct POINTS
{
    SHORT x;
    SHORT y;
};

// Aligned to 4 bytes only, so join the halves as (high << 32) | low rather than reading the
// structure through a 64-bit pointer.
struct FILETIME
{
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

// On a little-endian machine the two halves overlay QuadPart: 0x100000002 reads as HighPart 1 and
// LowPart 2. HighPart is signed because it carries the sign, so -1 gives LowPart 0xFFFFFFFF and
// HighPart -1.
union LARGE_INTEGER
{
    struct
    {
        DWORD LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
};

union ULARGE_INTEGER
{
    struct
    {
        DWORD LowPart;
        DWORD HighPart;
    } u;
    ULONGLONG QuadPart;
};

struct GUID
{
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;
using LPGUID = GUID*;
using LPCLSID = CLSID*;

// Compares member by member, and all eight bytes of Data4 must match too.
inline bool operator==(const GUID& a, const GUID& b) noexcept
{
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3)
        return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i])
            return false;
    return true;
}
inline bool IsEqualGUID(REFGUID a, REFGUID b) noexcept { return a == b; }
// IID and CLSID are aliases of GUID, so one comparison serves all three.
#define IsEqualIID(a, b) IsEqualGUID(a, b)
#define IsEqualCLSID(a, b) IsEqualGUID(a, b)

constexpr WORD LOWORD(DWORD_PTR v) noexcept { return static_cast<WORD>(v & 0xffff); }
// Takes bits 16 to 31, not the top of a 64-bit value: 0x12345678 gives 0x1234.
constexpr WORD HIWORD(DWORD_PTR v) noexcept { return static_cast<WORD>((v >> 16) & 0xffff); }
constexpr BYTE LOBYTE(DWORD_PTR v) noexcept { return static_cast<BYTE>(v & 0xff); }
constexpr BYTE HIBYTE(DWORD_PTR v) noexcept { return static_cast<BYTE>((v >> 8) & 0xff); }
constexpr LONG MAKELONG(WORD lo, WORD hi) noexcept
{
    // The words are widened to DWORD before the shift, since a WORD would be promoted to int,
    // where a high word of 0x8000 or more does not fit once shifted. Low 0x5678 and high 0x1234
    // give 0x12345678.
    return static_cast<LONG>(static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16));
}
constexpr WORD MAKEWORD(BYTE lo, BYTE hi) noexcept { return static_cast<WORD>(lo | (hi << 8)); }
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) noexcept
{
    // Passing through DWORD keeps the upper 32 bits zero. Without it a high word of 0x8000 would
    // make the LONG negative and sign-extend to 0xFFFFFFFF80000000 instead of 0x80000000.
    return static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(lo, hi)));
}
constexpr WPARAM MAKEWPARAM(WORD lo, WORD hi) noexcept
{
    return static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(lo, hi)));
}
// The cast to SHORT restores the sign, as coordinates can be negative with several monitors: a low
// word of 0xFFF6 gives -10, where LOWORD alone would give 65526.
constexpr int GET_X_LPARAM(LPARAM lp) noexcept { return static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lp))); }
constexpr int GET_Y_LPARAM(LPARAM lp) noexcept { return static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(lp))); }

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) noexcept
{
    // Red sits in the lowest byte and the top byte stays 0: (255, 128, 0) gives 0x000080FF.
    return static_cast<COLORREF>(r | (static_cast<DWORD>(g) << 8) | (static_cast<DWORD>(b) << 16));
}
constexpr BYTE GetRValue(COLORREF c) noexcept { return static_cast<BYTE>(c & 0xff); }
constexpr BYTE GetGValue(COLORREF c) noexcept { return static_cast<BYTE>((c >> 8) & 0xff); }
constexpr BYTE GetBValue(COLORREF c) noexcept { return static_cast<BYTE>((c >> 16) & 0xff); }

static_assert(sizeof(GUID) == 16);
static_assert(sizeof(RECT) == 16);
static_assert(sizeof(POINT) == 8);
static_assert(sizeof(LARGE_INTEGER) == 8);
