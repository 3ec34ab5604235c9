// The resolution of a page. The options are the driver's; the dots per inch come with the option and
// may be stated again by the ticket's scored properties.
#pragma once

#include "xps/printschema/FeatureAccessor.h"

namespace base::xps::printschema
{

struct ResolutionSchema
{
    enum eFeature
    {
        PageResolution,
    };

    enum eOption
    {
        DPI300,
        DPI600,
        DPI1200,
    };
};

class ResolutionFeature final : public SchemaBase<ResolutionSchema::eFeature>
{
public:
    ResolutionFeature();
};

class ResolutionOption final : public SchemaBase<ResolutionSchema::eOption>
{
public:
    ResolutionOption();
};

class ResolutionData final : public FeatureAccessor<ResolutionFeature, ResolutionOption, ScopePattern::Page>
{
public:
    ResolutionData(int featureId, int optionId, int resolutionX, int resolutionY)
        : FeatureAccessor(featureId, optionId), m_resolutionX(resolutionX), m_resolutionY(resolutionY)
    {
    }

    // An option of the table also sets both resolutions to its dots per inch.
    void SetOptionId(int optionId) override;
    // The scored properties "ResolutionX" and "ResolutionY"; without both, a std::runtime_error "Unexpected print
    // ticket format. informations lack." (bare text), after SetOptionId has set the option's resolutions.
    // Nothing is written but the option.
    void ReadProperties(PrintTicketHandler& handler, const Qname& feature) override;

    int GetResolutionX() const { return m_resolutionX; }  // dots per inch
    int GetResolutionY() const { return m_resolutionY; }  // dots per inch

private:
    int m_resolutionX;
    int m_resolutionY;
};

}  // namespace base::xps::printschema
