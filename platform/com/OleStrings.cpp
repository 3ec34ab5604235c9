#include <cstdlib>
#include <cstring>
#include <cwctype>

#include "Layer.h"

namespace
{

// An OLE string is its length in characters, then the characters and a null character; the BSTR points at the
// first character.
struct BstrHeader
{
    std::uint64_t length;
};

BstrHeader* HeaderOf(BSTR text)
{
    return reinterpret_cast<BstrHeader*>(text) - 1;
}

}  // namespace

extern "C"
{
    BSTR WINAPI SysAllocStringLen(const OLECHAR* strIn, UINT ui)
    {
        const std::size_t bytes = sizeof(BstrHeader) + (static_cast<std::size_t>(ui) + 1) * sizeof(OLECHAR);
        auto* header = static_cast<BstrHeader*>(std::malloc(bytes));
        if (!header)
        {
            return nullptr;
        }
        header->length = ui;
        auto* text = reinterpret_cast<BSTR>(header + 1);
        if (strIn)
        {
            std::wmemcpy(text, strIn, ui);
        }
        else
        {
            std::wmemset(text, L'\0', ui);
        }
        text[ui] = L'\0';
        return text;
    }

    BSTR WINAPI SysAllocString(const OLECHAR* psz)
    {
        return psz ? SysAllocStringLen(psz, static_cast<UINT>(std::wcslen(psz))) : nullptr;
    }

    void WINAPI SysFreeString(BSTR bstrString)
    {
        if (bstrString)
        {
            std::free(HeaderOf(bstrString));
        }
    }

    UINT WINAPI SysStringLen(BSTR pbstr)
    {
        return pbstr ? static_cast<UINT>(HeaderOf(pbstr)->length) : 0;
    }

    UINT WINAPI SysStringByteLen(BSTR bstr)
    {
        return SysStringLen(bstr) * static_cast<UINT>(sizeof(OLECHAR));
    }

    HRESULT WINAPI VarBstrCmp(BSTR bstrLeft, BSTR bstrRight, LCID, ULONG dwFlags)
    {
        // A null string equals an empty one.
        const UINT leftLength = SysStringLen(bstrLeft);
        const UINT rightLength = SysStringLen(bstrRight);
        const UINT common = leftLength < rightLength ? leftLength : rightLength;
        for (UINT i = 0; i < common; ++i)
        {
            wchar_t a = bstrLeft[i];
            wchar_t b = bstrRight[i];
            if (dwFlags & NORM_IGNORECASE)
            {
                a = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(a)));
                b = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(b)));
            }
            if (a != b)
            {
                return a < b ? VARCMP_LT : VARCMP_GT;
            }
        }
        return leftLength == rightLength ? VARCMP_EQ : leftLength < rightLength ? VARCMP_LT : VARCMP_GT;
    }

    void WINAPI VariantInit(VARIANTARG* pvarg)
    {
        std::memset(static_cast<void*>(pvarg), 0, sizeof(VARIANT));
        pvarg->vt = VT_EMPTY;
    }

    HRESULT WINAPI VariantClear(VARIANTARG* pvarg)
    {
        if (!pvarg)
        {
            return E_INVALIDARG;
        }
        switch (pvarg->vt)
        {
            case VT_BSTR:
                SysFreeString(pvarg->bstrVal);
                break;
            case VT_UNKNOWN:
            case VT_DISPATCH:
                if (pvarg->punkVal)
                {
                    pvarg->punkVal->Release();
                }
                break;
            default:
                break;
        }
        VariantInit(pvarg);
        return S_OK;
    }

    HRESULT WINAPI VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc)
    {
        if (!pvargDest || !pvargSrc)
        {
            return E_INVALIDARG;
        }
        if (pvargDest == pvargSrc)
        {
            return S_OK;
        }
        VARIANT copy = *pvargSrc;
        if (pvargSrc->vt == VT_BSTR && pvargSrc->bstrVal)
        {
            copy.bstrVal = SysAllocStringLen(pvargSrc->bstrVal, SysStringLen(pvargSrc->bstrVal));
            if (!copy.bstrVal)
            {
                return E_OUTOFMEMORY;
            }
        }
        else if ((pvargSrc->vt == VT_UNKNOWN || pvargSrc->vt == VT_DISPATCH) && pvargSrc->punkVal)
        {
            pvargSrc->punkVal->AddRef();
        }
        VariantClear(pvargDest);
        *pvargDest = copy;
        return S_OK;
    }

}  // extern "C"
