/*
 * Reads and writes the pages-per-sheet count of a print ticket. Both directions walk the same
 * keyword table and pass over features that the ticket lacks. On reading, the table's order
 * decides which count wins; on writing, the one count held here goes into each feature present.
 */
#include "NupData.h"

#include <cstddef>
#include <stdexcept>
#include <vector>

#include <atlbase.h>

#include "NupTicketQueries.h"
#include "exception/Check.h"
#include "exception/Exceptions.h"
#include "xps/printschema/PrintSchemaText.h"
#include "xps/printschema/PrintTicketHandler.h"

namespace base::xps::printschema
{
namespace
{

constexpr wchar_t kPagesPerSheet[] = L"PagesPerSheet";

}  // namespace

NupFeature::NupFeature()
{
    // The order must match NupSchema::eFeature, because Read uses a keyword's position in this
    // table as the feature id: 0 for the job's feature, 1 for the document's.
    AddQname(KeywordsNamespace, L"JobNUpAllDocumentsContiguously");
    AddQname(KeywordsNamespace, L"DocumentNUp");
}

void NupData::Read(IXMLDOMDocument2* pPrintTicket)
{
    WithTicketHandler(
        pPrintTicket,
        [&](PrintTicketHandler& handler)
        {
            const std::vector<Qname>& keywords = GetFeatureSchema().GetQnames();
            for (std::size_t featureId = 0; featureId < keywords.size(); ++featureId)
            {
                const wchar_t* keyword = keywords[featureId].name.c_str();
                // Anything but S_OK skips the keyword, so a query that fails is treated like a
                // feature that is absent.
                if (HasFeature(handler, keyword) != S_OK)
                {
                    continue;
                }
                // The id is set before the count is read, so the two can come from different
                // features: with 4 in the job's feature and no readable count in the document's,
                // the id ends as 1 and the count stays 4.
                SetFeatureId(static_cast<int>(featureId));
                ATL::CComBSTR text;
                if (FAILED(
                        handler.GetScoredPropertyValue(ATL::CComBSTR(keyword), ATL::CComBSTR(kPagesPerSheet), &text)))
                {
                    continue;
                }
                const std::int32_t pagesPerSheet = ParseDecimal(text.c_str());
                // The sign is checked before the mask below, which would otherwise turn -1 into
                // 65535.
                if (pagesPerSheet < 0)
                {
                    exception::Fail<std::runtime_error>("PagesPerSheet is negative. invalid printticket format.");
                }
                // Only the low 16 bits are kept, as the count's field holds no more.
                m_pagesPerSheet = static_cast<std::uint16_t>(pagesPerSheet & 0xFFFF);
            }
        });
}

void NupData::WriteToScope(IXMLDOMDocument2* pPrintTicket, Scope /*scope*/) const
{
    WithTicketHandler(pPrintTicket,
                      [&](PrintTicketHandler& handler)
                      {
                          for (const Qname& keyword : GetFeatureSchema().GetQnames())
                          {
                              if (HasFeature(handler, keyword.name.c_str()) == S_OK)
                              {
                                  // Stricter than Read: a feature that is present but has no
                                  // PagesPerSheet value to overwrite makes the whole write fail
                                  // with an exception.
                                  exception::ThrowIfFailed(SetScoredPropertyValue(handler, keyword.name.c_str(),
                                                                                  kPagesPerSheet, m_pagesPerSheet));
                              }
                          }
                      });
}

Scope NupData::GetScope() const
{
    return ScopeOfSelectedFeature(kScopePattern, *this);
}

int NupData::GetFeatureIdOfScope(Scope scope) const
{
    return FeatureIdOfScope(kScopePattern, scope);
}

const SchemaBase<NupSchema::eFeature>& NupData::GetFeatureSchema() const
{
    return ProcessTable<NupFeature>();
}

const SchemaBase<NupSchema::eOption>& NupData::GetOptionSchema() const
{
    throw exception::NotImplementedException("Nup has no option.");
}

}  // namespace base::xps::printschema
