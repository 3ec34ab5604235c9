// The page feature "PageMediaSize": its option ids are media-size table ids, and it also holds the size, which
// for a custom media is the ticket's own.
#pragma once

#include <cstdint>

#include "xps/printschema/FeatureAccessor.h"
#include "xps/printschema/MediaSize.h"
#include "xps/printschema/MediaSizeTable.h"

namespace base::xps::printschema
{

class MediaSizeFeature final : public SchemaBase<MediaSizeSchema::eFeature>
{
public:
    MediaSizeFeature();
};

// The keywords of table ids 0 to 195, so that an option id is a table id.
class MediaSizeOption final : public SchemaBase<MediaSizeSchema::eOption>
{
public:
    MediaSizeOption();
};

class MediaSizeData final : public FeatureAccessor<MediaSizeFeature, MediaSizeOption, ScopePattern::Page>
{
public:
    MediaSizeData(int featureId, int optionId, std::int32_t width, std::int32_t height)
        : FeatureAccessor(featureId, optionId), m_width(width), m_height(height)
    {
    }

    // As the base's, except that an option the table does not know reads as CustomMediaSize (its size must then
    // be in the ticket).
    void Read(IXMLDOMDocument2* pPrintTicket) override;
    // A fixed id brings its table size; any other id leaves the size as it is.
    void SetOptionId(int optionId) override;
    // The scored sizes of the ticket, or the table's size of a fixed option that the ticket gives without them;
    // neither is a std::runtime_error "Unexpected print ticket format. informations lack.".
    void ReadProperties(PrintTicketHandler& handler, const Qname& feature) override;
    // "MediaSizeHeight", then "MediaSizeWidth". A fixed option whose size is not exactly the table's is a
    // std::runtime_error "unexpected paper size was specified.".
    void WriteProperties(PrintTicketHandler& handler, IXMLDOMElement* pOption, Scope scope) const override;

    // GetOptionId, or -1 where it fails.
    virtual int TryGetOptionId() const;
    // GetFeatureId, or -1 where it fails.
    virtual int TryGetFeatureId() const;

    // The table's row for a fixed option; otherwise the option's keyword and id (CustomMediaSize's for an id
    // without a row) with the accessor's own size.
    MediaSize GetMediaSize() const;
    // A size that matches a fixed row (within 500 micrometres) selects that row and takes its size; any other size
    // is stored as given, and one that matches no row turns a fixed (or unset) option into CustomMediaSize.
    void SetMediaSize(std::int32_t width, std::int32_t height);

private:
    std::int32_t m_width;   // micrometres
    std::int32_t m_height;  // micrometres
};

}  // namespace base::xps::printschema
