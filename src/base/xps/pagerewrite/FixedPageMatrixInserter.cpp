/*
 * Supplies the inherited Convert with its source, target and handler, where source and target are
 * streams of the same page. A page that refuses either stream ends the conversion with an
 * exception.
 */
#include "xps/pagerewrite/FixedPageMatrixInserter.h"

#include "exception/Check.h"
#include "xps/pagerewrite/PageLayoutSaxHandler.h"

namespace base::xps
{

Microsoft::WRL::ComPtr<IPrintReadStream> FixedPageMatrixInserter::GetReadStream()
{
    Microsoft::WRL::ComPtr<IPrintReadStream> pStream;
    exception::ThrowIfFailed(m_pPage->GetStream(pStream.ReleaseAndGetAddressOf()));
    return pStream;
}

Microsoft::WRL::ComPtr<IPrintWriteStream> FixedPageMatrixInserter::GetWriteStream()
{
    Microsoft::WRL::ComPtr<IPrintWriteStream> pStream;
    exception::ThrowIfFailed(m_pPage->GetWriteStream(pStream.ReleaseAndGetAddressOf()));
    return pStream;
}

Microsoft::WRL::ComPtr<ISAXContentHandler> FixedPageMatrixInserter::CreateHandler(std::ostream* pOutStream)
{
    Microsoft::WRL::ComPtr<ISAXContentHandler> pHandler;
    // Attach adopts the reference the new handler starts with; plain assignment would add a second
    // one and leak it.
    pHandler.Attach(new PageLayoutSaxHandler(pOutStream, m_angle, 1.0F, false, Margins{0, 0, 0, 0}));
    return pHandler;
}

}  // namespace base::xps
