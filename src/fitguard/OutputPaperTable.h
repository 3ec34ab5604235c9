// The output papers that a page can be fitted onto: every fixed media size of ids 2 to 191 under its own id,
// keyword and size, plus OptionUnknown (-1, answers every failed search) and SameAsPaperSize (1, no output paper:
// the page keeps its media). Its one process-wide object is ProcessTable<OutputPaperTable>().
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace base::xps::printschema
{

struct OutputPaper
{
    int kind;              // a NamespaceKind, always DefaultPrivateNamespace
    std::wstring keyword;  // without prefix ("ISOA4")
    int id;
    std::int32_t width;   // micrometres
    std::int32_t height;  // micrometres
};

inline constexpr int kOutputPaperUnknown = -1;
inline constexpr int kSameAsPaperSize = 1;
inline constexpr int kLastOutputPaperId = 191;

// The ids that name a paper of their own: SameAsPaperSize and the fixed sizes.
constexpr bool IsOutputPaperId(int id)
{
    return id >= kSameAsPaperSize && id <= kLastOutputPaperId;
}

class OutputPaperTable
{
public:
    OutputPaperTable();

    // Stores the paper under its id. The name is "OutputPaperSchema::" and the keyword; a name without that
    // prefix is a std::logic_error "Encounterd unexpect state.".
    void Add(const wchar_t* qualifiedName, int id, std::int32_t width, std::int32_t height);

    // The paper of the id, or OptionUnknown.
    const OutputPaper& Find(int id) const;
    // The fixed paper of exactly that size (the lowest id among papers of one size); else the first paper in id
    // order, from -1, whose width and height both lie within 500 micrometres of the size; else OptionUnknown.
    const OutputPaper& FindBySize(std::int32_t width, std::int32_t height) const;

private:
    std::map<int, std::shared_ptr<OutputPaper>> m_papers;
};

}  // namespace base::xps::printschema
