// The DOM document object: the owner of one libxml2 document and of every node that has left it or was made for it.
#pragma once

#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "xml/DomNode.h"
#include "xml/XmlParser.h"

namespace tesklayer::xml
{

class DomDocument final : public NodeImpl<IXMLDOMDocument2>
{
public:
    // A new empty document with one reference, or null when memory runs out.
    static DomDocument* Create();

    // IXMLDOMNode behaviour that differs for the document.
    HRESULT STDMETHODCALLTYPE get_xml(BSTR* xml) override;
    HRESULT STDMETHODCALLTYPE cloneNode(VARIANT_BOOL deep, IXMLDOMNode** clone) override;

    HRESULT STDMETHODCALLTYPE get_documentElement(IXMLDOMElement** element) override;
    HRESULT STDMETHODCALLTYPE createElement(BSTR tagName, IXMLDOMElement** element) override;
    HRESULT STDMETHODCALLTYPE createAttribute(BSTR name, IXMLDOMAttribute** attribute) override;
    HRESULT STDMETHODCALLTYPE createNode(VARIANT type, BSTR name, BSTR namespaceURI, IXMLDOMNode** node) override;
    HRESULT STDMETHODCALLTYPE get_parseError(IXMLDOMParseError** error) override;
    HRESULT STDMETHODCALLTYPE get_async(VARIANT_BOOL* isAsync) override;
    HRESULT STDMETHODCALLTYPE put_async(VARIANT_BOOL isAsync) override;
    HRESULT STDMETHODCALLTYPE load(VARIANT source, VARIANT_BOOL* isSuccessful) override;
    HRESULT STDMETHODCALLTYPE loadXML(BSTR xml, VARIANT_BOOL* isSuccessful) override;
    HRESULT STDMETHODCALLTYPE save(VARIANT destination) override;
    HRESULT STDMETHODCALLTYPE setProperty(BSTR name, VARIANT value) override;
    HRESULT STDMETHODCALLTYPE getProperty(BSTR name, VARIANT* value) override;

    xmlDocPtr Doc() const { return m_doc; }
    // The markup as save writes it: UTF-8 with an XML declaration.
    std::string Serialize() const;
    // Replaces the tree with the parsed bytes; on failure the document is empty and the parse error says why.
    // S_OK or S_FALSE, as load returns them.
    HRESULT LoadBytes(std::string_view bytes, bool isUtf8Text, const std::string& url);
    // A read failure of the source: the document is emptied and the parse error names the failure.
    void FailLoad(HRESULT code, const std::string& reason);
    const ParseFailure& LastParse() const { return m_lastParse; }

    // The prefixes bound for XPath by "SelectionNamespaces", in order.
    const std::vector<std::pair<std::string, std::string>>& SelectionNamespaces() const { return m_namespaces; }

    // Detached subtrees and namespace records kept until the document goes.
    void AddOrphan(xmlNodePtr node) { m_orphans.insert(node); }
    bool RemoveOrphan(xmlNodePtr node) { return m_orphans.erase(node) > 0; }
    void KeepNamespace(xmlNsPtr ns) { m_namespaceRecords.push_back(ns); }

private:
    explicit DomDocument(xmlDocPtr doc);
    ~DomDocument() override;

    void* QueryOther(REFIID riid) override;
    void ReplaceTree(xmlDocPtr doc);

    xmlDocPtr m_doc;
    // Trees replaced by a later load; nodes of theirs may still have wrappers.
    std::vector<xmlDocPtr> m_retired;
    std::unordered_set<xmlNodePtr> m_orphans;
    std::vector<xmlNsPtr> m_namespaceRecords;
    ParseFailure m_lastParse;
    VARIANT_BOOL m_async = VARIANT_TRUE;
    std::wstring m_selectionNamespacesText;
    std::vector<std::pair<std::string, std::string>> m_namespaces;
};

// The document object that owns a node now.
DomDocument& OwnerOf(xmlNodePtr node);

HRESULT CreateDomDocument(REFIID riid, void** ppv);

}  // namespace tesklayer::xml
