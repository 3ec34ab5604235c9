// Extra PJL job attributes for each colour mode (driver feature): three lists of texts.
#pragma once

#include <string>
#include <vector>

#include "xps/printschema/FeatureAccessor.h"

namespace base::xps::printschema
{

struct OptionalPjlJobAttributesSchema
{
    enum eFeature
    {
        JobOptionalPjlJobAttributes,
    };

    enum eOption
    {
        ImageParameters,
    };
};

class OptionalPjlJobAttributesFeature final : public SchemaBase<OptionalPjlJobAttributesSchema::eFeature>
{
public:
    OptionalPjlJobAttributesFeature();
};

class OptionalPjlJobAttributesOption final : public SchemaBase<OptionalPjlJobAttributesSchema::eOption>
{
public:
    OptionalPjlJobAttributesOption();
};

class OptionalPjlJobAttributesData final
    : public FeatureAccessor<OptionalPjlJobAttributesFeature, OptionalPjlJobAttributesOption, ScopePattern::Job>
{
public:
    // Both ids 0, every list empty.
    OptionalPjlJobAttributesData() : FeatureAccessor(0, 0) {}

    // The Properties "Color", "Grayscale" and "None", each a list of string Values; an absent one is an empty
    // list.
    void ReadProperties(PrintTicketHandler& handler, const Qname& feature) override;
    // The three Properties, in that order, one string Value per entry (an empty list: a Property without one).
    void WriteProperties(PrintTicketHandler& handler, IXMLDOMElement* pOption, Scope scope) const override;

    const std::vector<std::wstring>& GetColorList() const { return m_colorList; }
    const std::vector<std::wstring>& GetGrayscaleList() const { return m_grayscaleList; }
    const std::vector<std::wstring>& GetNoneList() const { return m_noneList; }
    void SetColorList(std::vector<std::wstring> list) { m_colorList = std::move(list); }
    void SetGrayscaleList(std::vector<std::wstring> list) { m_grayscaleList = std::move(list); }
    void SetNoneList(std::vector<std::wstring> list) { m_noneList = std::move(list); }

private:
    std::vector<std::wstring> m_colorList;
    std::vector<std::wstring> m_grayscaleList;
    std::vector<std::wstring> m_noneList;
};

}  // namespace base::xps::printschema
