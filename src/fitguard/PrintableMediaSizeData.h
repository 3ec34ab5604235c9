// The range of media sizes the device can print ("JobPrintableMediaSize", "DocumentPrintableMediaSize",
// "PagePrintableMediaSize"), in the driver's private namespace. A range whose maxima are both 0, which is what a
// ticket without the feature leaves, sets no limit.
#pragma once

#include <cstdint>

#include "xps/printschema/FeatureAccessor.h"

namespace base::xps::printschema
{

struct PrintableMediaSizeSchema
{
    enum eFeature
    {
        JobPrintableMediaSize,
        DocumentPrintableMediaSize,
        PagePrintableMediaSize,
    };
    enum eOption
    {
        PrintableMediaSize,
    };
};

class PrintableMediaSizeFeature final : public SchemaBase<PrintableMediaSizeSchema::eFeature>
{
public:
    PrintableMediaSizeFeature();
};

class PrintableMediaSizeOption final : public SchemaBase<PrintableMediaSizeSchema::eOption>
{
public:
    PrintableMediaSizeOption();
};

class PrintableMediaSizeData final
    : public FeatureAccessor<PrintableMediaSizeFeature, PrintableMediaSizeOption, ScopePattern::JobDocumentAndPage>
{
public:
    PrintableMediaSizeData(int featureId, int optionId) : FeatureAccessor(featureId, optionId) {}

    // The integer properties "MinWidth" and "MinHeight" (both 0 when either is missing), then "MaxWidth" and
    // "MaxHeight" the same way. Maxima below the minima are a logged std::logic_error "printticket is in invalid
    // state.".
    void ReadProperties(PrintTicketHandler& handler, const Qname& feature) override;
    // "MinWidth", "MinHeight", "MaxWidth", "MaxHeight".
    void WriteProperties(PrintTicketHandler& handler, IXMLDOMElement* pOption, Scope scope) const override;

    // False for a range whose maxima are both 0: every size is then printable.
    bool HasLimit() const { return m_maxWidth > 0 || m_maxHeight > 0; }
    // Inclusive bounds.
    bool Contains(std::int32_t width, std::int32_t height) const
    {
        return width >= m_minWidth && width <= m_maxWidth && height >= m_minHeight && height <= m_maxHeight;
    }

    std::int32_t GetMinWidth() const { return m_minWidth; }
    std::int32_t GetMinHeight() const { return m_minHeight; }
    std::int32_t GetMaxWidth() const { return m_maxWidth; }
    std::int32_t GetMaxHeight() const { return m_maxHeight; }

private:
    std::int32_t m_minWidth = 0;   // micrometres
    std::int32_t m_minHeight = 0;  // micrometres
    std::int32_t m_maxWidth = 0;   // micrometres
    std::int32_t m_maxHeight = 0;  // micrometres
};

}  // namespace base::xps::printschema
