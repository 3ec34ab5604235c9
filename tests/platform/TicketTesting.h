// What the Print Ticket API tests share: tickets written in a few lines, streams over text, and a reader of the
// documents that come back.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <libxml/tree.h>
#include <libxml/xpath.h>

#include <prntvpt.h>
#include <wrl/client.h>

namespace tickettesting
{

using Microsoft::WRL::ComPtr;

// The root of a ticket in the usual prefixes, with extra declarations, around the given entries.
std::string Ticket(const std::string& entries, const std::string& extraDeclarations = "");
// A feature with one option (both names written as given).
std::string Feature(const std::string& name, const std::string& option, const std::string& content = "");

ComPtr<IStream> StreamOver(const std::string& bytes);
// Everything the stream holds, from its start.
std::string Contents(IStream* stream);

// A document read back by libxml2, queried with XPath in the prefixes psf, psk, xsi, xsd.
class ReadBack
{
public:
    explicit ReadBack(const std::string& text);
    ~ReadBack();
    ReadBack(const ReadBack&) = delete;
    ReadBack& operator=(const ReadBack&) = delete;

    bool Parsed() const { return m_document != nullptr; }
    // The string value of each node the query selects, in document order.
    std::vector<std::string> All(const std::string& query) const;
    // The string value of the first node the query selects; "" for none.
    std::string First(const std::string& query) const;
    // The namespace that the prefix of a qualified name means at the first element the query selects.
    std::string NamespaceOfName(const std::string& query, const std::string& qualifiedName) const;
    xmlDoc* Document() const { return m_document; }

private:
    xmlDoc* m_document;
};

// The entries of a ticket's root as "name=option" ("name" alone for entries without an option), in order.
std::vector<std::string> EntriesOf(const ReadBack& ticket);

// A provider opened by the process, closed at the end of the test. The spooler knows no printer "TESK" unless a
// test opens one.
class OpenProvider
{
public:
    explicit OpenProvider(const wchar_t* printer = L"TESK");
    ~OpenProvider();
    OpenProvider(const OpenProvider&) = delete;
    OpenProvider& operator=(const OpenProvider&) = delete;
    HPTPROVIDER Get() const { return m_provider; }

private:
    HPTPROVIDER m_provider = nullptr;
};

// A BSTR out-parameter freed at the end of its scope, with its text in UTF-8.
class Message
{
public:
    ~Message() { SysFreeString(m_text); }
    BSTR* operator&()
    {
        SysFreeString(m_text);
        m_text = nullptr;
        return &m_text;
    }
    bool Empty() const { return !m_text; }
    std::string Text() const;

private:
    BSTR m_text = nullptr;
};

}  // namespace tickettesting
