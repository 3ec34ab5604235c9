/*
 * Works out the namespace a printer's driver uses for its own settings by reading the files the
 * spooler lists for that printer. SchemaOfPrinter takes the prefix from PrefixOf first, because
 * NamespaceIn can only search a ticket for a prefix it already has. An XML file that cannot be
 * used counts as no match and the search goes on to the next one.
 */
#include "printticket/PrinterSchema.h"

#include <cwctype>
#include <fstream>

#include <tesklayer/Host.h>
#include <windows.h>

#include "Layer.h"
#include "printticket/SchemaDocument.h"
#include "printticket/StreamBytes.h"
#include "spooler/PrinterLookup.h"

namespace tesklayer::printticket
{
namespace
{

// The INI's values hold at most this many characters, as the driver reads them.
constexpr DWORD kValueCharacters = 260;
constexpr char kDefaultPrefix[] = "ns0000";

// Only the path's characters are lowered, so the extension must be passed in lower case: ".ini"
// matches "A.INI", while ".INI" would match nothing. The length check keeps the index subtraction
// from wrapping.
bool HasExtension(const std::wstring& path, std::wstring_view extension)
{
    if (path.size() < extension.size())
    {
        return false;
    }
    for (std::size_t i = 0; i < extension.size(); ++i)
    {
        if (std::towlower(static_cast<wint_t>(path[path.size() - extension.size() + i])) !=
            static_cast<wint_t>(extension[i]))
        {
            return false;
        }
    }
    return true;
}

std::string PrefixOf(const PrinterRecord& printer)
{
    for (const std::wstring& file : printer.dependentFiles)
    {
        if (HasExtension(file, L".ini"))
        {
            wchar_t value[kValueCharacters] = {};
            // With a null default an absent key reads as an empty string, just like a key with an
            // empty value, and both end up as kDefaultPrefix. The first INI in the list decides;
            // later ones are not opened.
            GetPrivateProfileStringW(L"Config", L"Ns", nullptr, value, kValueCharacters, file.c_str());
            const std::string prefix = detail::ToUtf8(value);
            return prefix.empty() ? kDefaultPrefix : prefix;
        }
    }
    return {};
}

// The namespace that a driver's ticket binds to the prefix; empty when the file is none of its tickets or binds
// the prefix to nothing.
std::string NamespaceIn(const std::wstring& file, const std::string& prefix)
{
    std::ifstream stream(NativePath(file), std::ios::binary);
    std::string bytes;
    char buffer[65536];
    // The last, short block makes read fail but still leaves a count, so it is appended: 100000
    // bytes arrive as 65536, then 34464, then 0, which ends the loop. A file that did not open
    // leaves no bytes, and ParseDocument refuses those.
    while (stream.read(buffer, sizeof buffer) || stream.gcount() > 0)
    {
        if (bytes.size() + static_cast<std::size_t>(stream.gcount()) > kMaxDocumentBytes)
        {
            return {};
        }
        bytes.append(buffer, static_cast<std::size_t>(stream.gcount()));
    }
    try
    {
        const Document ticket = ParseDocument(bytes, E_FAIL, "A driver file");
        xmlNode* root = xmlDocGetRootElement(ticket.get());
        if (!IsElement(root, kFrameworkNamespace, "PrintTicket"))
        {
            return {};
        }
        for (const xmlNs* ns = root->nsDef; ns; ns = ns->next)
        {
            if (ns->prefix && prefix == reinterpret_cast<const char*>(ns->prefix) && ns->href)
            {
                return reinterpret_cast<const char*>(ns->href);
            }
        }
    }
    catch (const ApiFailure&)
    {
        // Not a document: not one of the driver's tickets.
    }
    return {};
}

}  // namespace

PrinterSchema SchemaOfPrinter(const std::wstring& printerName)
{
    const auto printer = spooler::FindPrinter(printerName);
    if (!printer)
    {
        return {};
    }
    PrinterSchema schema{true, PrefixOf(*printer), {}};
    if (schema.prefix.empty())
    {
        return schema;
    }
    for (const std::wstring& file : printer->dependentFiles)
    {
        if (HasExtension(file, L".xml"))
        {
            schema.namespaceUri = NamespaceIn(file, schema.prefix);
            if (!schema.namespaceUri.empty())
            {
                break;
            }
        }
    }
    return schema;
}

}  // namespace tesklayer::printticket
