// The device lookup table of each object type, image, text and graphics (driver feature).
#pragma once

#include <cstdint>

#include "xps/printschema/FeatureAccessor.h"

namespace base::xps::printschema
{

struct DlutContentTypeSchema
{
    enum eFeature
    {
        JobDlutContentType,
    };

    enum eOption
    {
        DlutIndex,
    };
};

class DlutContentTypeFeature final : public SchemaBase<DlutContentTypeSchema::eFeature>
{
public:
    DlutContentTypeFeature();
};

class DlutContentTypeOption final : public SchemaBase<DlutContentTypeSchema::eOption>
{
public:
    DlutContentTypeOption();
};

class DlutContentTypeData final
    : public FeatureAccessor<DlutContentTypeFeature, DlutContentTypeOption, ScopePattern::Job>
{
public:
    DlutContentTypeData(int featureId, int optionId, std::uint16_t imageIndex, std::uint16_t textIndex,
                        std::uint16_t graphicsIndex)
        : FeatureAccessor(featureId, optionId),
          m_imageIndex(imageIndex),
          m_textIndex(textIndex),
          m_graphicsIndex(graphicsIndex)
    {
    }

    // The refusal of a scope is logged here.
    int GetFeatureIdOfScope(Scope scope) const override;
    // The integer properties "Image", "Text" and "Graphics", in that order, each kept to its low 16 bits. An
    // absent or unreadable one is an HresultError; the indexes read before it stay stored.
    void ReadProperties(PrintTicketHandler& handler, const Qname& feature) override;
    void WriteProperties(PrintTicketHandler& handler, IXMLDOMElement* pOption, Scope scope) const override;

    std::uint16_t GetImageIndex() const { return m_imageIndex; }
    std::uint16_t GetTextIndex() const { return m_textIndex; }
    std::uint16_t GetGraphicsIndex() const { return m_graphicsIndex; }

private:
    std::uint16_t m_imageIndex;
    std::uint16_t m_textIndex;
    std::uint16_t m_graphicsIndex;
};

}  // namespace base::xps::printschema
