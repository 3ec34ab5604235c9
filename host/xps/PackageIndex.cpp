/*
 * Turns the flat list of zip entries into a map of named parts. The constructor does all the work
 * in two passes: the first adds whole entries at once and gathers pieces by the part they belong
 * to, the second joins each complete set into one part. Both end in the same add step, so a part
 * that is present whole and in pieces counts as a duplicate. Afterwards the map stays as it is,
 * and Find looks names up by the same PartKey that filed them.
 */
#include "xps/PackageIndex.h"

#include <optional>

#include "xps/Limits.h"
#include "xps/PackageError.h"
#include "xps/PartName.h"

namespace host::xps
{
namespace
{

struct Piece
{
    std::string part;  // the part's name, without the piece's segment
    std::size_t number = 0;
    bool last = false;
};

bool EndsWithNoCase(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && PartKey(text.substr(text.size() - suffix.size())) == PartKey(suffix);
}

// "/a.fpage/[3].piece" and "/a.fpage/[4].last.piece" are pieces of "/a.fpage".
std::optional<Piece> AsPiece(std::string_view name)
{
    const std::size_t slash = name.find_last_of('/');
    if (slash == std::string_view::npos || slash + 1 >= name.size() || name[slash + 1] != '[')
    {
        return std::nullopt;
    }
    std::string_view leaf = name.substr(slash + 1);
    Piece piece;
    if (EndsWithNoCase(leaf, "].last.piece"))
    {
        piece.last = true;
        leaf.remove_suffix(std::string_view("].last.piece").size());
    }
    else if (EndsWithNoCase(leaf, "].piece"))
    {
        leaf.remove_suffix(std::string_view("].piece").size());
    }
    else
    {
        return std::nullopt;
    }
    leaf.remove_prefix(1);
    // Nine digits at most keep the number within 32 bits, so stoul cannot overflow. A leaf that
    // fails here is not an error: its entry is indexed as an ordinary part.
    if (leaf.empty() || leaf.size() > 9 || leaf.find_first_not_of("0123456789") != std::string_view::npos)
    {
        return std::nullopt;
    }
    piece.number = std::stoul(std::string(leaf));
    piece.part = std::string(name.substr(0, slash));
    return piece;
}

struct PieceSet
{
    std::string name;
    std::map<std::size_t, std::size_t> entries;  // piece number, entry
    std::optional<std::size_t> last;
};

}  // namespace

PackageIndex::PackageIndex(std::shared_ptr<const ZipArchive> archive) : m_archive(std::move(archive))
{
    const auto& entries = m_archive->Entries();
    std::map<std::string, PieceSet> pieces;
    const auto add = [&](Part part)
    {
        if (part.size > kMaxPartBytes)
        {
            throw PackageError(part.name + " inflates to more than " + std::to_string(kMaxPartBytes >> 20) + " MiB");
        }
        const std::string key = PartKey(part.name);
        if (!m_parts.emplace(key, part).second)
        {
            throw PackageError("two parts are named " + part.name);
        }
    };
    for (std::size_t index = 0; index < entries.size(); ++index)
    {
        const ZipArchive::Entry& entry = entries[index];
        if (entry.name.empty() || entry.name.back() == '/')
        {
            continue;  // a folder
        }
        if (entry.name.size() > kMaxNameLength)
        {
            throw PackageError("a part name is longer than " + std::to_string(kMaxNameLength) + " characters");
        }
        const std::string name = "/" + entry.name;
        // Comes before the test for pieces, or a "/[trash]/[0].piece" would be gathered as a piece
        // of "/[trash]".
        if (PartKey(name).starts_with("/[TRASH]/"))
        {
            continue;
        }
        if (const auto piece = AsPiece(name))
        {
            PieceSet& set = pieces[PartKey(piece->part)];
            set.name = piece->part;
            if (!set.entries.emplace(piece->number, index).second)
            {
                throw PackageError(piece->part + " has two pieces numbered " + std::to_string(piece->number));
            }
            if (piece->last)
            {
                if (set.last)
                {
                    throw PackageError(piece->part + " has two last pieces");
                }
                set.last = piece->number;
            }
            continue;
        }
        add(Part{name, {index}, entry.size, entry.stored});
    }
    for (auto& [key, set] : pieces)
    {
        // The numbers are distinct, so a count of last + 1 with last as the greatest means exactly
        // 0 to last. Pieces 0, 1 and 3 (last) fail on the count, 3 against 4; pieces 0, 2 (last)
        // and 5 pass it but fail on the greatest.
        if (!set.last || set.entries.size() != *set.last + 1 || set.entries.rbegin()->first != *set.last)
        {
            throw PackageError(set.name + " lacks some of its pieces");
        }
        Part part{set.name, {}, 0, true};
        // The map runs by number, so the pieces join in order wherever they stand in the archive;
        // one compressed piece makes the whole part count as not stored.
        for (const auto& [number, index] : set.entries)
        {
            part.entries.push_back(index);
            part.size += entries[index].size;
            part.stored = part.stored && entries[index].stored;
        }
        add(std::move(part));
    }
}

const PackageIndex::Part* PackageIndex::Find(std::string_view name) const
{
    const auto found = m_parts.find(PartKey(name));
    return found == m_parts.end() ? nullptr : &found->second;
}

}  // namespace host::xps
