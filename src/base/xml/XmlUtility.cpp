#include "xml/XmlUtility.h"

#include <sstream>

#include <atlbase.h>
#include <wrl/client.h>

#include "exception/Check.h"
#include "xml/StlWriteStreamBase.h"

namespace base::xml
{

using Microsoft::WRL::ComPtr;

void XmlUtility::CreateDocument(IXMLDOMDocument2** document)
{
    exception::RequireArgument(document, "ppDom is null.");
    *document = nullptr;
    ComPtr<IXMLDOMDocument2> created;
    exception::ThrowIfFailed(CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_INPROC_SERVER,
                                              __uuidof(IXMLDOMDocument2),
                                              reinterpret_cast<void**>(created.ReleaseAndGetAddressOf())));
    exception::ThrowIfFailed(created->put_async(VARIANT_FALSE));
    *document = created.Detach();
}

void XmlUtility::LoadXml(IXMLDOMDocument2** document, const std::wstring& text)
{
    exception::RequireArgument(document, "ppDom is null.");
    *document = nullptr;
    ComPtr<IXMLDOMDocument2> loaded;
    CreateDocument(&loaded);
    VARIANT_BOOL parsed = VARIANT_FALSE;
    exception::ThrowIfFailed(loaded->loadXML(ATL::CComBSTR(text.c_str(), text.size()), &parsed));
    if (parsed != VARIANT_TRUE)
    {
        exception::ThrowIfFailed(E_FAIL);
    }
    *document = loaded.Detach();
}

void XmlUtility::LoadFile(IXMLDOMDocument2** document, const std::wstring& path)
{
    exception::RequireArgument(document, "ppDom is null.");
    *document = nullptr;
    ComPtr<IXMLDOMDocument2> loaded;
    CreateDocument(&loaded);
    ATL::CComVariant source;
    source.vt = VT_BSTR;
    source.bstrVal = SysAllocStringLen(path.data(), static_cast<UINT>(path.size()));
    if (!source.bstrVal)
    {
        throw std::bad_alloc();
    }
    VARIANT_BOOL parsed = VARIANT_FALSE;
    exception::ThrowIfFailed(loaded->load(source, &parsed));
    if (parsed != VARIANT_TRUE)
    {
        exception::ThrowIfFailed(E_FAIL);
    }
    *document = loaded.Detach();
}

std::string XmlUtility::ToString(IXMLDOMDocument* document)
{
    exception::RequireArgument(document, "pDom is null.");
    std::ostringstream text;
    ComPtr<io::StlWriteStreamBase<char>> stream;
    stream.Attach(new io::StlWriteStreamBase<char>(text));
    ATL::CComVariant destination;
    destination.vt = VT_UNKNOWN;
    destination.punkVal = ComPtr<IUnknown>(stream).Detach();
    // Whatever was written is the text; a failed save leaves what it wrote.
    document->save(destination);
    return text.str();
}

void XmlUtility::ToString(std::string& text, IXMLDOMDocument* document)
{
    text = ToString(document);
}

}  // namespace base::xml
