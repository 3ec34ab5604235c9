// The packaging API: part names of a package. Declares only what the system uses.
#pragma once

#include "combaseapi.h"
#include "objbase.h"

inline constexpr CLSID CLSID_OpcFactory = {
    0x6b2d6ba0, 0x9f3e, 0x4f27, {0x92, 0x0b, 0x31, 0x3c, 0xc4, 0x26, 0xa3, 0x9e}};

constexpr HRESULT OPC_E_NONCONFORMING_URI = MakeHresult(0x80510001);
constexpr HRESULT OPC_E_RELATIVE_URI_REQUIRED = MakeHresult(0x80510002);
constexpr HRESULT OPC_E_PART_CANNOT_BE_DIRECTORY = MakeHresult(0x80510004);

struct IUri : IUnknown
{
    // A part name is its own absolute form, raw form and path: "/Documents/1/Pages/1.fpage".
    virtual HRESULT STDMETHODCALLTYPE GetAbsoluteUri(BSTR* pbstrAbsoluteUri) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPath(BSTR* pbstrPath) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetRawUri(BSTR* pbstrRawUri) = 0;

protected:
    ~IUri() = default;
};
TESK_DECLARE_INTERFACE_ID(IUri);

struct IOpcUri : IUri
{
protected:
    ~IOpcUri() = default;
};
TESK_DECLARE_INTERFACE_ID(IOpcUri);

struct IOpcPartUri : IOpcUri
{
    // Part names are equal when they differ only in the letter case of ASCII letters; the result orders them
    // like a string comparison (negative, 0, positive).
    virtual HRESULT STDMETHODCALLTYPE ComparePartUri(IOpcPartUri* partUri, INT* comparisonResult) = 0;
    // True for the name of a relationships part ("/_rels/x.rels", "/a/_rels/b.xml.rels").
    virtual HRESULT STDMETHODCALLTYPE IsRelationshipsPartUri(BOOL* isRelationshipUri) = 0;

protected:
    ~IOpcPartUri() = default;
};
TESK_DECLARE_INTERFACE_ID(IOpcPartUri);

struct IOpcFactory : IUnknown
{
    // pwzUri is an absolute part name: it starts with '/', has no empty segment, no segment that ends with '.',
    // does not end with '/', and carries no query, fragment, backslash or escaped slash. Else
    // OPC_E_NONCONFORMING_URI (OPC_E_RELATIVE_URI_REQUIRED when it does not start with '/').
    virtual HRESULT STDMETHODCALLTYPE CreatePartUri(LPCWSTR pwzUri, IOpcPartUri** partUri) = 0;

protected:
    ~IOpcFactory() = default;
};
TESK_DECLARE_INTERFACE_ID(IOpcFactory);
