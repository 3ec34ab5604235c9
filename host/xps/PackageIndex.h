// The parts of a package, found by name. A part is one zip entry, or a run of pieces ("/a.fpage/[0].piece" ...
// "/a.fpage/[n].last.piece") read one after another; entries under "/[trash]/" are not parts.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "xps/ZipArchive.h"

namespace host::xps
{

class PackageIndex
{
public:
    struct Part
    {
        std::string name;  // absolute, in the letter case the archive uses
        std::vector<std::size_t> entries;
        std::uint64_t size = 0;
        bool stored = false;
    };

    // Throws PackageError for two parts of one name, pieces that do not make a whole part, or a part beyond the
    // limits of xps/Limits.h.
    explicit PackageIndex(std::shared_ptr<const ZipArchive> archive);

    // The part of that absolute name, in any letter case and percent-encoding; null when there is none.
    const Part* Find(std::string_view name) const;
    std::shared_ptr<const PartContent> Content(const Part& part) const { return m_archive->Content(part.entries); }

private:
    std::shared_ptr<const ZipArchive> m_archive;
    std::map<std::string, Part> m_parts;  // by PartKey
};

}  // namespace host::xps
