#include "xpsom/PartUri.h"

#include <algorithm>

#include "com/LayerObject.h"

namespace tesklayer::xpsom
{
namespace
{

using detail::LayerObject;
using Microsoft::WRL::ComPtr;

wchar_t FoldAscii(wchar_t c)
{
    return c >= L'A' && c <= L'Z' ? wchar_t(c - L'A' + L'a') : c;
}

int CompareFolded(const std::wstring& a, const std::wstring& b)
{
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i)
    {
        const wchar_t x = FoldAscii(a[i]);
        const wchar_t y = FoldAscii(b[i]);
        if (x != y)
        {
            return x < y ? -1 : 1;
        }
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool IsHexDigit(wchar_t c)
{
    return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F');
}

HRESULT CheckPartName(const std::wstring& name)
{
    if (name.empty() || name.front() != L'/')
    {
        return OPC_E_RELATIVE_URI_REQUIRED;
    }
    if (name.back() == L'/')
    {
        return OPC_E_PART_CANNOT_BE_DIRECTORY;
    }
    std::size_t segmentStart = 1;
    for (std::size_t i = 1; i <= name.size(); ++i)
    {
        const wchar_t c = i < name.size() ? name[i] : L'/';
        if (c == L'/')
        {
            // No empty segment, and none that ends with a dot ("." and ".." among them).
            if (i == segmentStart || name[i - 1] == L'.')
            {
                return OPC_E_NONCONFORMING_URI;
            }
            segmentStart = i + 1;
            continue;
        }
        if (c == L'\\' || c == L'?' || c == L'#' || c < 0x20 || c == 0x7F)
        {
            return OPC_E_NONCONFORMING_URI;
        }
        if (c == L'%')
        {
            if (i + 2 >= name.size() || !IsHexDigit(name[i + 1]) || !IsHexDigit(name[i + 2]))
            {
                return OPC_E_NONCONFORMING_URI;
            }
            // An escaped slash or backslash would hide a segment boundary.
            const wchar_t high = name[i + 1];
            const wchar_t low = FoldAscii(name[i + 2]);
            if ((high == L'2' && low == L'f') || (high == L'5' && low == L'c'))
            {
                return OPC_E_NONCONFORMING_URI;
            }
        }
    }
    return S_OK;
}

HRESULT HandOutText(const std::wstring& text, BSTR* out)
{
    if (!out)
    {
        return E_POINTER;
    }
    *out = SysAllocStringLen(text.data(), UINT(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

class PartUri final : public LayerObject<PartUri, IOpcPartUri>
{
public:
    using Answered = detail::InterfaceList<IOpcPartUri, IOpcUri, IUri>;

    explicit PartUri(std::wstring name) : m_name(std::move(name)) {}

    HRESULT STDMETHODCALLTYPE GetAbsoluteUri(BSTR* pbstrAbsoluteUri) override
    {
        return HandOutText(m_name, pbstrAbsoluteUri);
    }
    HRESULT STDMETHODCALLTYPE GetPath(BSTR* pbstrPath) override { return HandOutText(m_name, pbstrPath); }
    HRESULT STDMETHODCALLTYPE GetRawUri(BSTR* pbstrRawUri) override { return HandOutText(m_name, pbstrRawUri); }
    HRESULT STDMETHODCALLTYPE ComparePartUri(IOpcPartUri* partUri, INT* comparisonResult) override
    {
        if (!partUri || !comparisonResult)
        {
            return E_POINTER;
        }
        *comparisonResult = CompareFolded(m_name, PartNameText(partUri));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE IsRelationshipsPartUri(BOOL* isRelationshipUri) override
    {
        if (!isRelationshipUri)
        {
            return E_POINTER;
        }
        // "/_rels/x.rels", "/a/_rels/b.xml.rels": the last segment ends in ".rels", in a folder named "_rels".
        static const std::wstring kFolder = L"/_rels/";
        static const std::wstring kExtension = L".rels";
        const std::size_t slash = m_name.rfind(L'/');
        const std::size_t folder = slash >= kFolder.size() - 1 ? slash - (kFolder.size() - 1) : std::wstring::npos;
        const bool inFolder =
            folder != std::wstring::npos && SamePartName(m_name.substr(folder, kFolder.size()), kFolder);
        const bool hasExtension = m_name.size() > kExtension.size() &&
                                  SamePartName(m_name.substr(m_name.size() - kExtension.size()), kExtension);
        *isRelationshipUri = inFolder && hasExtension ? TRUE : FALSE;
        return S_OK;
    }

    const std::wstring& Name() const { return m_name; }

private:
    std::wstring m_name;
};

}  // namespace

HRESULT CreatePartUri(LPCWSTR text, ComPtr<IOpcPartUri>& partUri)
{
    partUri = nullptr;
    if (!text)
    {
        return E_INVALIDARG;
    }
    return detail::Guarded(
        [&]
        {
            std::wstring name(text);
            const HRESULT hr = CheckPartName(name);
            if (FAILED(hr))
            {
                return hr;
            }
            partUri = detail::MakeLayerObject<PartUri>(std::move(name));
            return partUri ? S_OK : E_OUTOFMEMORY;
        });
}

std::wstring PartNameText(IOpcPartUri* partUri)
{
    if (!partUri)
    {
        return {};
    }
    if (auto* own = dynamic_cast<PartUri*>(partUri))
    {
        return own->Name();
    }
    BSTR text = nullptr;
    if (FAILED(partUri->GetRawUri(&text)) || !text)
    {
        return {};
    }
    std::wstring name(text, SysStringLen(text));
    SysFreeString(text);
    return name;
}

bool SamePartName(const std::wstring& a, const std::wstring& b)
{
    return CompareFolded(a, b) == 0;
}

}  // namespace tesklayer::xpsom
