#pragma once

#include <string>

#include <msxml6.h>

namespace base::xml
{

// The document operations the print-ticket code shares. Documents are DOM 6 documents created in-process with
// asynchronous loading off. Failures throw HresultError; the out-parameter stays null when they do.
class XmlUtility
{
public:
    static void CreateDocument(IXMLDOMDocument2** document);
    // Text that does not parse is E_FAIL.
    static void LoadXml(IXMLDOMDocument2** document, const std::wstring& text);
    // A file that does not load or parse is E_FAIL.
    static void LoadFile(IXMLDOMDocument2** document, const std::wstring& path);
    // The document as save writes it (UTF-8). A null document is a logged std::invalid_argument "pDom is null.".
    static std::string ToString(IXMLDOMDocument* document);
    static void ToString(std::string& text, IXMLDOMDocument* document);
};

}  // namespace base::xml
