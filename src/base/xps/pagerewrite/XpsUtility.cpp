#include "xps/pagerewrite/XpsUtility.h"

#include <atomic>

#include "exception/Check.h"

namespace base::xps
{

std::uint32_t XpsUtility::NextPartNumber()
{
    // One count for the whole library, whatever filter object or thread asks: a part name is never given twice
    // in the process, though a job's numbers need not be consecutive.
    static std::atomic<std::uint32_t> counter{0};
    return ++counter;
}

HRESULT XpsUtility::CreateFixedPage(IXpsDocumentConsumer* pConsumer, const std::wstring& prefix, IFixedPage** ppNewPage,
                                    IPrintWriteStream** ppWriteStream)
{
    exception::RequireArgument(pConsumer, "pConsumer is null.");
    const std::wstring name = prefix + L"_" + std::to_wstring(NextPartNumber()) + L".xaml";
    exception::ThrowIfFailed(pConsumer->GetNewEmptyPart(name.c_str(), __uuidof(IFixedPage),
                                                        reinterpret_cast<void**>(ppNewPage), ppWriteStream));
    return S_OK;
}

HRESULT CopyFixedPageParts(IFixedPage* pSource, IFixedPage* pTarget)
{
    if (!pSource || !pTarget)
    {
        return E_POINTER;
    }
    Microsoft::WRL::ComPtr<IXpsPartIterator> pIterator;
    HRESULT hr = pSource->GetXpsPartIterator(pIterator.ReleaseAndGetAddressOf());
    if (FAILED(hr))
    {
        return hr;
    }
    for (pIterator->Reset(); !pIterator->IsDone(); pIterator->Next())
    {
        BSTR uri = nullptr;
        Microsoft::WRL::ComPtr<IUnknown> pPart;
        hr = pIterator->Current(&uri, pPart.ReleaseAndGetAddressOf());
        SysFreeString(uri);
        if (FAILED(hr))
        {
            return hr;
        }
        hr = pTarget->SetPagePart(pPart.Get());
        if (FAILED(hr))
        {
            return hr;
        }
    }
    return S_OK;
}

}  // namespace base::xps
