// The number of source pages on one N-up sheet: the scored property "PagesPerSheet" of the job's or the
// document's N-up feature. The feature has no options, so its option id stays unset.
#pragma once

#include <cstdint>

#include "xps/printschema/PrintTicketFunctionOption.h"
#include "xps/printschema/ScopePattern.h"

namespace base::xps::printschema
{

struct NupSchema
{
    enum eFeature
    {
        JobNUpAllDocumentsContiguously,
        DocumentNUp,
    };

    enum eOption
    {
    };
};

class NupFeature final : public SchemaBase<NupSchema::eFeature>
{
public:
    NupFeature();
};

class NupData final : public PrintTicketFunctionOption<NupSchema::eFeature, NupSchema::eOption>
{
public:
    static constexpr ScopePattern kScopePattern = ScopePattern::JobAndDocument;

    NupData(int featureId, int optionId, std::uint16_t pagesPerSheet)
        : PrintTicketFunctionOption(featureId, optionId), m_pagesPerSheet(pagesPerSheet)
    {
    }

    // Each keyword in table order that the ticket holds sets the feature id and, where its PagesPerSheet can be
    // read, the count (its low 16 bits), so the document's wins over the job's. A negative count is a logged
    // std::runtime_error.
    void Read(IXMLDOMDocument2* pPrintTicket) override;
    // Sets PagesPerSheet in every N-up feature that the ticket already holds; adds none. The scope is not used.
    void WriteToScope(IXMLDOMDocument2* pPrintTicket, Scope scope) const override;

    Scope GetScope() const override;
    int GetFeatureIdOfScope(Scope scope) const override;
    const SchemaBase<NupSchema::eFeature>& GetFeatureSchema() const override;
    // The feature has no options: a NotImplementedException "Nup has no option." (bare text).
    const SchemaBase<NupSchema::eOption>& GetOptionSchema() const override;

    std::uint16_t GetPagesPerSheet() const { return m_pagesPerSheet; }
    void SetPagesPerSheet(std::uint16_t pagesPerSheet) { m_pagesPerSheet = pagesPerSheet; }

private:
    std::uint16_t m_pagesPerSheet;
};

}  // namespace base::xps::printschema
