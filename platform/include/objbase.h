// COM and OLE automation: interface identities, IUnknown, class factories, streams, apartments, task memory,
// OLE strings and variants.
#pragma once

#include "windows.h"

// Every interface has an identifier. Ours are derived from the interface's name, so that a declaration is all it
// takes; __uuidof(I) reads it, as code written for the platform expects.
template <class Interface>
struct InterfaceIdOf;

// The identifier depends only on the characters of the name, so renaming an interface changes its
// identity, and code built with the old name no longer matches. Being constexpr, the hash is
// computable at compile time. The name must be null-terminated.
constexpr GUID MakeInterfaceId(const char* name)
{
    // FNV-1a over the name, spread over the 16 bytes with two seeds.
    std::uint64_t a = 0xcbf29ce484222325ull;
    // This is the first seed with its 32-bit halves exchanged, so the two hashes start apart
    // although they read the same characters.
    std::uint64_t b = 0x84222325cbf29ce4ull;
    for (const char* p = name; *p; ++p)
    {
        // The cast keeps a character above 0x7F from being sign-extended where char is signed. The
        // product wraps modulo 2^64, which is defined for unsigned types.
        a = (a ^ static_cast<unsigned char>(*p)) * 0x100000001b3ull;
        b = (b ^ static_cast<unsigned char>(*p)) * 0x100000001b3ull + 0x9e3779b97f4a7c15ull;
    }
    GUID id{};
    id.Data1 = static_cast<std::uint32_t>(a >> 32);
    id.Data2 = static_cast<std::uint16_t>(a >> 16);
    // Only the low 12 bits are kept, and the top digit becomes 4, the place of a GUID's version:
    // low bits 0xABCD give 0x4BCD.
    id.Data3 = static_cast<std::uint16_t>((a & 0x0FFF) | 0x4000);
    for (int i = 0; i < 8; ++i)
    {
        // Shifting takes the lowest byte first whatever the machine's byte order, so the
        // identifier is the same everywhere.
        id.Data4[i] = static_cast<std::uint8_t>(b >> (8 * i));
    }
    return id;
}

// Use it at global scope, once per interface and before the first __uuidof of it. The primary
// template is only declared, so an interface without this line fails to compile instead of getting
// a wrong identifier. The name is hashed as spelled in the argument.
#define TESK_DECLARE_INTERFACE_ID(Interface)                       \
    template <>                                                    \
    struct InterfaceIdOf<Interface>                                \
    {                                                              \
        static constexpr GUID value = MakeInterfaceId(#Interface); \
    }
#define __uuidof(Interface) (InterfaceIdOf<Interface>::value)
// Expands to two arguments, the identifier and the out pointer, both taken from one expression so
// that they cannot disagree. For IStream* s, &s yields the identifier of IStream and &s as void**.
#define IID_PPV_ARGS(pp) \
    __uuidof(std::remove_pointer_t<std::remove_reference_t<decltype(*(pp))>>), reinterpret_cast<void**>(pp)

#include <type_traits>

// Interfaces have no public destructor: objects are destroyed by their last Release.
struct IUnknown
{
    // The order of declaration fixes the order of the virtual table, so methods must not be
    // reordered or inserted here or in derived interfaces.
    virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) = 0;
    virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
    virtual ULONG STDMETHODCALLTYPE Release() = 0;

protected:
    // Protected, so that delete through an interface pointer does not compile; not virtual, so
    // that it adds no entry to the virtual table.
    ~IUnknown() = default;
};
TESK_DECLARE_INTERFACE_ID(IUnknown);
inline constexpr IID IID_IUnknown = __uuidof(IUnknown);

struct IClassFactory : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) = 0;
    virtual HRESULT STDMETHODCALLTYPE LockServer(BOOL fLock) = 0;

protected:
    ~IClassFactory() = default;
};
TESK_DECLARE_INTERFACE_ID(IClassFactory);

struct ISequentialStream : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE Read(void* pv, ULONG cb, ULONG* pcbRead) = 0;
    virtual HRESULT STDMETHODCALLTYPE Write(const void* pv, ULONG cb, ULONG* pcbWritten) = 0;

protected:
    ~ISequentialStream() = default;
};
TESK_DECLARE_INTERFACE_ID(ISequentialStream);

constexpr DWORD STREAM_SEEK_SET = 0;
constexpr DWORD STREAM_SEEK_CUR = 1;
constexpr DWORD STREAM_SEEK_END = 2;
constexpr DWORD STATFLAG_DEFAULT = 0;
constexpr DWORD STATFLAG_NONAME = 1;
constexpr DWORD STGTY_STREAM = 2;
constexpr DWORD STGM_SHARE_DENY_WRITE = 0x00000020;
constexpr DWORD LOCK_WRITE = 1;

struct STATSTG
{
    // Allocated by Stat for the caller, who frees it with CoTaskMemFree; STATFLAG_NONAME asks Stat
    // to leave it out.
    LPWSTR pwcsName;
    DWORD type;
    ULARGE_INTEGER cbSize;
    FILETIME mtime;
    FILETIME ctime;
    FILETIME atime;
    DWORD grfMode;
    DWORD grfLocksSupported;
    CLSID clsid;
    DWORD grfStateBits;
    DWORD reserved;
};

struct IStream : ISequentialStream
{
    // Follows three methods of IUnknown and two of ISequentialStream, so it is the sixth entry of
    // the table. The move is signed; zero from STREAM_SEEK_CUR just reports the position.
    virtual HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER libNewSize) = 0;
    virtual HRESULT STDMETHODCALLTYPE CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                                             ULARGE_INTEGER* pcbWritten) = 0;
    virtual HRESULT STDMETHODCALLTYPE Commit(DWORD grfCommitFlags) = 0;
    virtual HRESULT STDMETHODCALLTYPE Revert() = 0;
    virtual HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) = 0;
    virtual HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) = 0;
    virtual HRESULT STDMETHODCALLTYPE Stat(STATSTG* pstatstg, DWORD grfStatFlag) = 0;
    virtual HRESULT STDMETHODCALLTYPE Clone(IStream** ppstm) = 0;

protected:
    ~IStream() = default;
};
TESK_DECLARE_INTERFACE_ID(IStream);

inline constexpr CLSID CLSID_NULL{};

// Apartments.
constexpr DWORD COINIT_MULTITHREADED = 0x0;
constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;

// OLE strings: length-prefixed, counted in characters, always followed by a null character.
using OLECHAR = wchar_t;
using BSTR = OLECHAR*;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;

// Variants: the types the system stores in pipeline properties and DOM calls.
using VARTYPE = std::uint16_t;
using VARIANT_BOOL = std::int16_t;
// All 16 bits are set, so it is not equal to TRUE, which is 1. Compare a boolVal with
// VARIANT_FALSE instead.
constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;
enum VARENUM : VARTYPE
{
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R8 = 5,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_BOOL = 11,
    VT_UNKNOWN = 13,
    VT_UI1 = 17,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_UI8 = 21,
    VT_INT = 22,
    VT_UINT = 23,
    // A flag combined with a base type: VT_BYREF | VT_I4 is 0x4003, and the value then lies behind
    // the pointer in the union.
    VT_BYREF = 0x4000,
};

// The struct has no constructor or destructor: plain assignment copies only the pointers, leaving
// two variants with one string or reference. Use VariantInit, VariantCopy and VariantClear
// instead.
struct VARIANT
{
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    // vt tells which member is valid. The four 16-bit words before the union put it at offset 8.
    union
    {
        LONGLONG llVal;
        ULONGLONG ullVal;
        LONG lVal;
        ULONG ulVal;
        INT intVal;
        UINT uintVal;
        BYTE bVal;
        std::int16_t iVal;
        double dblVal;
        VARIANT_BOOL boolVal;
        BSTR bstrVal;
        IUnknown* punkVal;
        void* byref;
    };
};
using VARIANTARG = VARIANT;

// These comparison results are all success codes, and VARCMP_LT equals S_OK, so test for the exact
// value, not with SUCCEEDED.
constexpr HRESULT VARCMP_LT = 0;
constexpr HRESULT VARCMP_EQ = 1;
constexpr HRESULT VARCMP_GT = 2;
constexpr HRESULT VARCMP_NULL = 3;
constexpr ULONG NORM_IGNORECASE = 0x00000001;
constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
constexpr LCID LOCALE_INVARIANT = 0x007F;

extern "C"
{
    HRESULT WINAPI CoInitializeEx(void* pvReserved, DWORD dwCoInit);
    void WINAPI CoUninitialize();
    HRESULT WINAPI CoFileTimeNow(FILETIME* pFileTime);
    void* WINAPI CoTaskMemAlloc(SIZE_T cb);
    void WINAPI CoTaskMemFree(void* pv);
    HRESULT WINAPI CreateStreamOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, IStream** ppstm);
    HRESULT WINAPI GetHGlobalFromStream(IStream* pstm, HGLOBAL* phglobal);

    BSTR WINAPI SysAllocString(const OLECHAR* psz);
    BSTR WINAPI SysAllocStringLen(const OLECHAR* strIn, UINT ui);
    void WINAPI SysFreeString(BSTR bstrString);
    UINT WINAPI SysStringLen(BSTR pbstr);
    // Counts bytes where SysStringLen counts characters; neither includes the terminator.
    UINT WINAPI SysStringByteLen(BSTR bstr);
    HRESULT WINAPI VarBstrCmp(BSTR bstrLeft, BSTR bstrRight, LCID lcid, ULONG dwFlags);

    void WINAPI VariantInit(VARIANTARG* pvarg);
    HRESULT WINAPI VariantClear(VARIANTARG* pvarg);
    // Clears the destination before copying, so the destination must already be initialised, or
    // stray bits would be released as a string or interface.
    HRESULT WINAPI VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc);
}

#include "combaseapi.h"
