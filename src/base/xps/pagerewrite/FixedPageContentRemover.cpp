/*
 * Supplies the handler for the blank-page rewrite; Attach takes over the new object's first
 * reference without adding another.
 */
#include "xps/pagerewrite/FixedPageContentRemover.h"

#include "xps/pagerewrite/BlankPageBuildSaxHandler.h"

namespace base::xps
{

Microsoft::WRL::ComPtr<ISAXContentHandler> FixedPageContentRemover::CreateHandler(std::ostream* pOutStream)
{
    Microsoft::WRL::ComPtr<ISAXContentHandler> pHandler;
    pHandler.Attach(new BlankPageBuildSaxHandler(pOutStream));
    return pHandler;
}

}  // namespace base::xps
