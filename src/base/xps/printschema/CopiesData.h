// The number of copies, which a ticket carries as the integer ParameterInit of the job, document or page keyword;
// the feature has no options.
#pragma once

#include "xps/printschema/PrintTicketFunctionOption.h"
#include "xps/printschema/ScopePattern.h"

namespace base::xps::printschema
{

struct CopiesSchema
{
    enum eFeature
    {
        JobCopiesAllDocuments,
        DocumentCopiesAllPages,
        PageCopies,
    };

    enum eOption
    {
    };
};

class CopiesFeature final : public SchemaBase<CopiesSchema::eFeature>
{
public:
    CopiesFeature();
};

class CopiesData final : public PrintTicketFunctionOption<CopiesSchema::eFeature, CopiesSchema::eOption>
{
public:
    static constexpr ScopePattern kScopePattern = ScopePattern::JobDocumentAndPage;

    CopiesData(int featureId, int optionId, int copies)
        : PrintTicketFunctionOption(featureId, optionId), m_copies(copies)
    {
    }

    // Every keyword's ParameterInit in table order; each one present sets the feature id and the copies (text
    // that is no number gives 0), so the page's wins over the document's, which wins over the job's.
    void Read(IXMLDOMDocument2* pPrintTicket) override;
    // Adds the job's ParameterInit with the copies unless the ticket has one, whatever it holds; the scope is
    // not used.
    void WriteToScope(IXMLDOMDocument2* pPrintTicket, Scope scope) const override;

    Scope GetScope() const override;
    int GetFeatureIdOfScope(Scope scope) const override;
    const SchemaBase<CopiesSchema::eFeature>& GetFeatureSchema() const override;
    // The feature has no options: a NotImplementedException "Copies has no option." (bare text).
    const SchemaBase<CopiesSchema::eOption>& GetOptionSchema() const override;

    int GetCopies() const { return m_copies; }
    void SetCopies(int copies) { m_copies = copies; }

private:
    int m_copies;
};

}  // namespace base::xps::printschema
