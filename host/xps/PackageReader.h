// Reads an XPS package (XPS 1.0 or OpenXPS) into the pipeline's parts, in document order: the package itself
// (IXpsDocument), the sequence, then each document followed by its pages. The structure is read as the walk
// reaches it and a page's bytes only when a filter reads them, so that memory does not grow with the job.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <filterpipeline.h>
#include <wrl/client.h>

#include "xps/PackageIndex.h"
#include "xps/PartStore.h"
#include "xps/Parts.h"
#include "xps/XmlElement.h"

namespace host::xps
{

class PackageReader
{
public:
    // Throws PackageError when the file is not a zip archive or lacks the package's content types or root
    // relationships.
    PackageReader(const std::string& path, std::shared_ptr<PartStore> store);

    // The next part, or null after the last page. Throws PackageError for a part that is missing, malformed or
    // beyond the limits of xps/Limits.h.
    Microsoft::WRL::ComPtr<IUnknown> Next();

    bool IsOpenXps() const { return m_openXps; }

private:
    struct Relationship
    {
        std::string type;    // in its XPS 1.0 form when it is one of XPS's
        std::string target;  // absolute part name
    };

    const PackageIndex::Part& Require(const std::string& name, const std::string& neededBy) const;
    std::string ReadStructure(const std::string& name, const std::string& neededBy) const;
    std::vector<Relationship> RelationshipsOf(const std::string& source);
    std::string ContentTypeOf(const std::string& name) const;
    std::shared_ptr<const PartContent> ContentOf(const PackageIndex::Part& part, bool markup) const;
    Microsoft::WRL::ComPtr<IPartPrintTicket> TicketOf(const std::string& source,
                                                      const std::vector<Relationship>& relationships);
    Microsoft::WRL::ComPtr<IUnknown> Resource(const std::string& name, const std::string& neededBy, bool font);
    void AddResources(PagePart& page, const std::string& source, const std::vector<Relationship>& relationships,
                      int depth);
    std::vector<std::string> References(const XmlElement& root, const std::string& markupPart, std::string_view child,
                                        std::string_view attribute, std::size_t limit);
    Microsoft::WRL::ComPtr<IUnknown> MakePage(const std::string& name);

    std::shared_ptr<PartStore> m_store;
    std::shared_ptr<ZipArchive> m_archive;
    std::unique_ptr<PackageIndex> m_index;
    std::map<std::string, std::string> m_defaultTypes;   // by lower-case extension
    std::map<std::string, std::string> m_overrideTypes;  // by PartKey
    bool m_openXps = false;

    // Resources and tickets shared by the parts that name them, so that each is one part in the job.
    std::map<std::string, Microsoft::WRL::ComPtr<IUnknown>> m_shared;  // by PartKey

    enum class Stage
    {
        Package,
        Sequence,
        Document,
        Page,
        Done,
    };
    Stage m_stage = Stage::Package;
    std::string m_sequence;
    Microsoft::WRL::ComPtr<IPartThumbnail> m_thumbnail;
    std::vector<std::string> m_documents;
    std::string m_document;
    std::size_t m_nextDocument = 0;
    std::vector<std::string> m_pages;
    std::size_t m_nextPage = 0;
};

}  // namespace host::xps
