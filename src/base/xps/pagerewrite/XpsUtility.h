// New page parts and their names, and the dependent parts that follow a page.
#pragma once

#include <cstdint>
#include <string>

#include <filterpipeline.h>
#include <wrl/client.h>

namespace base::xps
{

class XpsUtility
{
public:
    // A new page part named "prefix_N.xaml", N from the process-wide part counter, with its write stream.
    // A failure is an HresultError; the answer is S_OK.
    static HRESULT CreateFixedPage(IXpsDocumentConsumer* pConsumer, const std::wstring& prefix, IFixedPage** ppNewPage,
                                   IPrintWriteStream** ppWriteStream);

    // The next value of the part counter, shared by every prefix of the process: 1 first, never reused.
    static std::uint32_t NextPartNumber();
};

// Attaches every dependent part of the source (fonts, images, resource dictionaries) to the target. E_POINTER
// for a missing page; the first failing call's HRESULT otherwise, leaving the parts attached so far.
HRESULT CopyFixedPageParts(IFixedPage* pSource, IFixedPage* pTarget);

}  // namespace base::xps
