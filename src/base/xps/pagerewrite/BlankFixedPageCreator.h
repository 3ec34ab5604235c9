// Blank pages: the source page with all its content removed, in a new part whose name carries the marker
// kBlankPagePrefix, by which later filters recognise it as blank.
#pragma once

#include <filterpipeline.h>
#include <wrl/client.h>

namespace base::xps
{

inline constexpr wchar_t kBlankPagePrefix[] = L"/BlankPage_page_";

// The new page: the XML declaration and the source's FixedPage element with its attributes unchanged, nothing
// inside; markup written and stream closed; the source's own print ticket attached, if it has one. A ticket
// that cannot be read for any reason but its absence fails with HresultError. The caller sends the page.
Microsoft::WRL::ComPtr<IFixedPage> CreateBlankFixedPage(IXpsDocumentConsumer* pConsumer, IFixedPage* pSource);

}  // namespace base::xps
