// The scaling of a page. The custom options carry offsets and scales, written as parameters.
#pragma once

#include "xps/printschema/FeatureAccessor.h"

namespace base::xps::printschema
{

struct ScalingSchema
{
    enum eFeature
    {
        PageScaling,
    };

    enum eOption
    {
        Custom,
        CustomSquare,
        FitApplicationBleedSizeToPageImageableSize,
        FitApplicationContentSizeToPageImageableSize,
        FitApplicationMediaSizeToPageImageableSize,
        FitApplicationMediaSizeToPageMediaSize,
        None,
        FitApplicationImageableSizeToImageableSize,
    };
};

class ScalingFeature final : public SchemaBase<ScalingSchema::eFeature>
{
public:
    ScalingFeature();
};

class ScalingOption final : public SchemaBase<ScalingSchema::eOption>
{
public:
    ScalingOption();
};

class ScalingData final : public FeatureAccessor<ScalingFeature, ScalingOption, ScopePattern::Page>
{
public:
    // Offsets in micrometres, scales in percent.
    ScalingData(int featureId, int optionId, int offsetWidth, int offsetHeight, int scaleWidth, int scaleHeight)
        : FeatureAccessor(featureId, optionId),
          m_offsetWidth(offsetWidth),
          m_offsetHeight(offsetHeight),
          m_scaleWidth(scaleWidth),
          m_scaleHeight(scaleHeight)
    {
    }

    // "Custom": the scored properties OffsetWidth, OffsetHeight, ScaleWidth, ScaleHeight; "CustomSquare":
    // OffsetWidth, OffsetHeight and Scale for both scales. A missing one is an HresultError, and then nothing
    // is stored. Any other option zeroes the offset width and the scale width and keeps the heights.
    void ReadProperties(PrintTicketHandler& handler, const Qname& feature) override;
    // For the custom options, each value as an integer ParameterInit under the root (named after the scope's
    // feature keyword, "PageScalingOffsetWidth") referenced from a ScoredProperty of the option. Unequal scales
    // under "CustomSquare" are a logged std::logic_error, raised after the offsets have been written.
    void WriteProperties(PrintTicketHandler& handler, IXMLDOMElement* pOption, Scope scope) const override;

    int GetOffsetWidth() const { return m_offsetWidth; }
    int GetOffsetHeight() const { return m_offsetHeight; }
    int GetScaleWidth() const { return m_scaleWidth; }
    int GetScaleHeight() const { return m_scaleHeight; }
    void SetOffset(int width, int height)
    {
        m_offsetWidth = width;
        m_offsetHeight = height;
    }
    void SetScale(int width, int height)
    {
        m_scaleWidth = width;
        m_scaleHeight = height;
    }

private:
    void WriteValue(PrintTicketHandler& handler, IXMLDOMElement* pOption, Scope scope, const wchar_t* name,
                    int value) const;

    int m_offsetWidth;   // micrometres
    int m_offsetHeight;  // micrometres
    int m_scaleWidth;    // percent
    int m_scaleHeight;   // percent
};

}  // namespace base::xps::printschema
