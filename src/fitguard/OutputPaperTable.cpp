#include "OutputPaperTable.h"

#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "xps/printschema/MediaSizeTable.h"
#include "xps/printschema/Qname.h"

namespace base::xps::printschema
{
namespace
{

constexpr std::wstring_view kPrefix = L"OutputPaperSchema::";
constexpr int kFirstFixedId = 2;

bool IsNear(const OutputPaper& paper, std::int32_t width, std::int32_t height)
{
    return std::abs(static_cast<long long>(paper.width) - width) <= kMediaSizeTolerance &&
           std::abs(static_cast<long long>(paper.height) - height) <= kMediaSizeTolerance;
}

}  // namespace

OutputPaperTable::OutputPaperTable()
{
    Add(L"OutputPaperSchema::OptionUnknown", kOutputPaperUnknown, -1, -1);
    Add(L"OutputPaperSchema::SameAsPaperSize", kSameAsPaperSize, 0, 0);
    const MediaSizeTable& media = ProcessTable<MediaSizeTable>();
    for (int id = kFirstFixedId; id <= kLastOutputPaperId; ++id)
    {
        const MediaSize& row = media.Find(id);
        Add((std::wstring(kPrefix) + row.keyword.name).c_str(), id, row.width, row.height);
    }
}

void OutputPaperTable::Add(const wchar_t* qualifiedName, int id, std::int32_t width, std::int32_t height)
{
    const std::wstring_view name(qualifiedName);
    const std::size_t at = name.find(kPrefix);
    if (at == std::wstring_view::npos)
    {
        throw std::logic_error("Encounterd unexpect state.");
    }
    m_papers[id] = std::make_shared<OutputPaper>(
        OutputPaper{DefaultPrivateNamespace, std::wstring(name.substr(at + kPrefix.size())), id, width, height});
}

const OutputPaper& OutputPaperTable::Find(int id) const
{
    const auto found = m_papers.find(id);
    return found != m_papers.end() ? *found->second : *m_papers.at(kOutputPaperUnknown);
}

const OutputPaper& OutputPaperTable::FindBySize(std::int32_t width, std::int32_t height) const
{
    // An exact paper wins over a near one of a lower id, as in the media-size table: a near answer would change
    // the paper of every job whose paper lies within the tolerance of another.
    const OutputPaper* nearest = nullptr;
    for (const auto& [id, paper] : m_papers)
    {
        if (id >= kFirstFixedId && paper->width == width && paper->height == height)
        {
            return *paper;
        }
        if (!nearest && IsNear(*paper, width, height))
        {
            nearest = paper.get();
        }
    }
    return nearest ? *nearest : Find(kOutputPaperUnknown);
}

}  // namespace base::xps::printschema
