// The input bin of the job, a document or a page, with the feed direction that the option may carry.
#pragma once

#include "xps/printschema/FeatureAccessor.h"

namespace base::xps::printschema
{

struct InputBinSchema
{
    enum eFeature
    {
        JobInputBin,
        DocumentInputBin,
        PageInputBin,
    };

    enum eOption
    {
        AutoSelect,
        Manual,
        Cassette,
        Tractor,
        AutoSheetFeeder,
        Tray1,
        Tray2,
        Tray3,
        Tray4,
        Tray5,
    };

    // Note the order: the feed orientation of FeedOrientationData lists the same names the other way round.
    enum eFeedDirection
    {
        LongEdgeFirst,
        ShortEdgeFirst,
    };
};

class InputBinFeature final : public SchemaBase<InputBinSchema::eFeature>
{
public:
    InputBinFeature();
};

class InputBinOption final : public SchemaBase<InputBinSchema::eOption>
{
public:
    InputBinOption();
};

class InputBinFeedDirection final : public SchemaBase<InputBinSchema::eFeedDirection>
{
public:
    InputBinFeedDirection();
};

class InputBinData final : public FeatureAccessor<InputBinFeature, InputBinOption, ScopePattern::JobDocumentAndPage>
{
public:
    // feedDirection: an InputBinSchema::eFeedDirection, or kNoFeedDirection.
    InputBinData(int featureId, int optionId, int feedDirection)
        : FeatureAccessor(featureId, optionId), m_feedDirection(feedDirection)
    {
    }

    static constexpr int kNoFeedDirection = -1;

    // The Property "FeedDirection" below the feature, a QName such as psk:LongEdgeFirst: a name the table lacks
    // gives kNoFeedDirection, an absent property keeps the field.
    void ReadProperties(PrintTicketHandler& handler, const Qname& feature) override;
    // The Property "FeedDirection" unless the field is kNoFeedDirection.
    void WriteProperties(PrintTicketHandler& handler, IXMLDOMElement* pOption, Scope scope) const override;

    int GetFeedDirection() const { return m_feedDirection; }
    void SetFeedDirection(int feedDirection) { m_feedDirection = feedDirection; }

private:
    int m_feedDirection;
};

}  // namespace base::xps::printschema
