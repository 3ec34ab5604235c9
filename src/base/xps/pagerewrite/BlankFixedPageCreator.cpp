#include "xps/pagerewrite/BlankFixedPageCreator.h"

#include "exception/Check.h"
#include "xps/pagerewrite/FixedPageContentRemover.h"
#include "xps/pagerewrite/XpsUtility.h"

namespace base::xps
{

Microsoft::WRL::ComPtr<IFixedPage> CreateBlankFixedPage(IXpsDocumentConsumer* pConsumer, IFixedPage* pSource)
{
    exception::RequireArgument(pSource, "pSource is null.");
    Microsoft::WRL::ComPtr<IPrintReadStream> pReadStream;
    exception::ThrowIfFailed(pSource->GetStream(pReadStream.ReleaseAndGetAddressOf()));

    Microsoft::WRL::ComPtr<IFixedPage> pNewPage;
    Microsoft::WRL::ComPtr<IPrintWriteStream> pWriteStream;
    XpsUtility::CreateFixedPage(pConsumer, kBlankPagePrefix, pNewPage.ReleaseAndGetAddressOf(),
                                pWriteStream.ReleaseAndGetAddressOf());

    FixedPageContentRemover remover(pReadStream.Get(), pWriteStream.Get());
    remover.Convert();

    // A page without a ticket of its own gives a blank page without one; any other failure to read the ticket
    // would silently change how the blank side prints, so it fails the run.
    Microsoft::WRL::ComPtr<IPartPrintTicket> pTicket;
    const HRESULT hr = pSource->GetPrintTicket(pTicket.ReleaseAndGetAddressOf());
    if (hr == HRESULT_FROM_WIN32(ERROR_NOT_FOUND))
    {
        return pNewPage;
    }
    exception::ThrowIfFailed(hr);
    if (pTicket)
    {
        exception::ThrowIfFailed(pNewPage->SetPrintTicket(pTicket.Get()));
    }
    return pNewPage;
}

}  // namespace base::xps
