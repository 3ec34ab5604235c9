// The SAX reader class: holds the content handler and runs parses over a stream or a text.
#pragma once

#include <msxml6.h>
#include <wrl/client.h>

#include "com/LayerObject.h"

namespace tesklayer::xml
{

class SaxReader final : public detail::LayerObject<SaxReader, ISAXXMLReader>
{
public:
    HRESULT STDMETHODCALLTYPE getContentHandler(ISAXContentHandler** ppHandler) override;
    HRESULT STDMETHODCALLTYPE putContentHandler(ISAXContentHandler* pHandler) override;
    // Throws what a handler throws.
    HRESULT STDMETHODCALLTYPE parse(VARIANT varInput) override;

private:
    Microsoft::WRL::ComPtr<ISAXContentHandler> m_handler;
    // A handler that calls parse from an event gets E_UNEXPECTED: a reader runs one parse at a time.
    bool m_parsing = false;
};

}  // namespace tesklayer::xml
