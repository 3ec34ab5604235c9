/*
 * Carries text between UTF-8 and OLE types. Outbound text becomes a BSTR, alone or in a VARIANT,
 * which the caller must free; inbound values become std::string. Lengths are passed explicitly to
 * and from BSTRs, so embedded nulls do not cut them.
 */
#include "xml/XmlText.h"

#include <cstring>

#include "Layer.h"

namespace tesklayer::xml
{

HRESULT HandOutText(std::string_view utf8, BSTR* out)
{
    if (!out)
    {
        return E_POINTER;
    }
    const std::wstring wide = detail::FromUtf8(utf8);
    *out = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT HandOutText(const xmlChar* utf8, BSTR* out)
{
    return HandOutText(View(utf8), out);
}

HRESULT HandOutVariantText(std::string_view utf8, VARIANT* out)
{
    if (!out)
    {
        return E_POINTER;
    }
    // Sets VT_EMPTY without freeing the old content, so the VARIANT must own nothing. It stays
    // VT_EMPTY if the allocation fails.
    VariantInit(out);
    BSTR text = nullptr;
    const HRESULT hr = HandOutText(utf8, &text);
    if (FAILED(hr))
    {
        return hr;
    }
    out->vt = VT_BSTR;
    out->bstrVal = text;
    return S_OK;
}

std::string ToUtf8(BSTR text)
{
    // SysStringLen gives 0 for null, which fits the empty literal.
    return detail::ToUtf8(std::wstring_view(text ? text : L"", SysStringLen(text)));
}

std::string_view View(const xmlChar* text)
{
    return text ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view();
}

const xmlChar* XmlString(const std::string& text)
{
    // Borrowed: the pointer holds only until text is changed or destroyed.
    return reinterpret_cast<const xmlChar*>(text.c_str());
}

bool VariantText(const VARIANT& value, std::string& text)
{
    switch (value.vt)
    {
        case VT_BSTR:
            text = ToUtf8(value.bstrVal);
            return true;
        case VT_I4:
        case VT_INT:
            text = std::to_string(value.lVal);
            return true;
        case VT_UI4:
        case VT_UINT:
            text = std::to_string(value.ulVal);
            return true;
        case VT_I2:
            text = std::to_string(value.iVal);
            return true;
        // By-reference values end here too, since VT_BYREF is part of vt; text is left as it was.
        default:
            return false;
    }
}

void SplitQualifiedName(const std::string& name, std::string& prefix, std::string& local)
{
    const std::size_t colon = name.find(':');
    if (colon == std::string::npos)
    {
        prefix.clear();
        local = name;
        return;
    }
    // Later colons stay in the local part: a:b:c gives a and b:c.
    prefix = name.substr(0, colon);
    local = name.substr(colon + 1);
}

}  // namespace tesklayer::xml
