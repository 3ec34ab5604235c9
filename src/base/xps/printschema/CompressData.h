// The compression of the job's raster (driver feature), with its size threshold and line alignment.
#pragma once

#include <cstdint>

#include "xps/printschema/FeatureAccessor.h"

namespace base::xps::printschema
{

struct CompressSchema
{
    enum eFeature
    {
        JobCompress,
    };

    enum eOption
    {
        Type1,
        Type2,
        Type3,
    };
};

class CompressFeature final : public SchemaBase<CompressSchema::eFeature>
{
public:
    CompressFeature();
};

class CompressOption final : public SchemaBase<CompressSchema::eOption>
{
public:
    CompressOption();
};

class CompressData final : public FeatureAccessor<CompressFeature, CompressOption, ScopePattern::Job>
{
public:
    CompressData(int featureId, int optionId, std::uint32_t threshold, std::uint16_t alignementBytes)
        : FeatureAccessor(featureId, optionId), m_threshold(threshold), m_alignementBytes(alignementBytes)
    {
    }

    // "Threshold" when above 0, else 0; "AlignementBytes" when from 1 to kMaxAlignementBytes, else 1. An absent
    // or malformed property takes that fallback too; nothing throws.
    void ReadProperties(PrintTicketHandler& handler, const Qname& feature) override;
    // The integer properties "Threshold", then "AlignementBytes".
    void WriteProperties(PrintTicketHandler& handler, IXMLDOMElement* pOption, Scope scope) const override;

    virtual std::uint32_t GetThreshold() const { return m_threshold; }
    virtual std::uint16_t GetAlignementBytes() const { return m_alignementBytes; }
    virtual void SetThreshold(std::uint32_t threshold) { m_threshold = threshold; }
    virtual void SetAlignementBytes(std::uint16_t alignementBytes) { m_alignementBytes = alignementBytes; }

    static constexpr std::int32_t kMaxAlignementBytes = 127;

private:
    std::uint32_t m_threshold;        // bytes
    std::uint16_t m_alignementBytes;  // a raster line is padded to a multiple of it
};

}  // namespace base::xps::printschema
