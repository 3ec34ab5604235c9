// Writes the parts a filter sends, in the order sent, as an XPS 1.0 package that other XPS readers open: the
// sequence and its documents are written anew from what was sent, each page with its ticket and the resources
// it names, under the names the parts carry.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include <filterpipeline.h>
#include <wrl/client.h>

namespace host::xps
{

class PackageWriter
{
public:
    // Takes one part as the consumer received it; throws PackageError for a page sent before any document.
    void Add(IUnknown* part);
    // Writes the package to the file, which must not exist yet. Throws PackageError naming the part that could
    // not be read, or the cause the zip library gives.
    void Write(const std::string& path);

private:
    struct Document
    {
        Microsoft::WRL::ComPtr<IFixedDocument> document;
        std::vector<Microsoft::WRL::ComPtr<IFixedPage>> pages;
    };

    Microsoft::WRL::ComPtr<IXpsDocument> m_package;
    Microsoft::WRL::ComPtr<IFixedDocumentSequence> m_sequence;
    std::vector<Document> m_documents;
    std::vector<Microsoft::WRL::ComPtr<IUnknown>> m_others;
};

}  // namespace host::xps
