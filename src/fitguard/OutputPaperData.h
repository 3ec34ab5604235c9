// The job's output paper ("JobOutputPaperSize"): the paper every page is fitted onto, or SameAsPaperSize for none.
// Option ids are output-paper table ids; the accessor also holds the paper's size.
#pragma once

#include <cstdint>

#include "OutputPaperTable.h"
#include "xps/printschema/FeatureAccessor.h"

namespace base::xps::printschema
{

struct OutputPaperSchema
{
    enum eFeature
    {
        JobOutputPaperSize,
    };
    // Position i is the keyword of table id i, 0 to 191; position 0, which has no paper, is OptionUnknown.
    enum eOption
    {
        OptionUnknown,
        SameAsPaperSize,
    };
};

class OutputPaperFeature final : public SchemaBase<OutputPaperSchema::eFeature>
{
public:
    OutputPaperFeature();
};

class OutputPaperOption final : public SchemaBase<OutputPaperSchema::eOption>
{
public:
    OutputPaperOption();
};

class OutputPaperData final : public FeatureAccessor<OutputPaperFeature, OutputPaperOption, ScopePattern::Job>
{
public:
    OutputPaperData(int featureId, int optionId, std::int32_t width, std::int32_t height)
        : FeatureAccessor(featureId, optionId), m_width(width), m_height(height)
    {
    }

    // A paper of the table brings its size first.
    void SetOptionId(int optionId) override;
    // Stores the size; a size that matches a paper selects it, and a size that matches none turns a paper (or
    // an unset option) into SameAsPaperSize.
    void SetSize(std::int32_t width, std::int32_t height);

    // The scored properties "OutputPaperHeight" and "OutputPaperWidth", or the table's size of the option when
    // the ticket lacks them; neither is a std::runtime_error "Unexpected print ticket format. informations lack.".
    void ReadProperties(PrintTicketHandler& handler, const Qname& feature) override;
    // "OutputPaperHeight", then "OutputPaperWidth". A paper whose size is not the table's is a
    // std::runtime_error "unexpected paper size was specified.".
    void WriteProperties(PrintTicketHandler& handler, IXMLDOMElement* pOption, Scope scope) const override;

    std::int32_t GetWidth() const { return m_width; }
    std::int32_t GetHeight() const { return m_height; }

private:
    std::int32_t m_width;   // micrometres
    std::int32_t m_height;  // micrometres
};

}  // namespace base::xps::printschema
