#include "xps/printschema/MediaSizeData.h"

#include <stdexcept>

#include <atlbase.h>
#include <msxml6.h>

#include "exception/Check.h"
#include "xps/printschema/PrintTicketFunctionOption.h"
#include "xps/printschema/PrintTicketHandler.h"

namespace base::xps::printschema
{
namespace
{

constexpr wchar_t kMediaSizeWidth[] = L"MediaSizeWidth";
constexpr wchar_t kMediaSizeHeight[] = L"MediaSizeHeight";

const MediaSizeTable& Table()
{
    return ProcessTable<MediaSizeTable>();
}

}  // namespace

MediaSizeFeature::MediaSizeFeature()
{
    AddQname(KeywordsNamespace, L"PageMediaSize");
}

MediaSizeOption::MediaSizeOption()
{
    const MediaSizeTable& table = Table();
    for (int id = MediaSizeSchema::CustomMediaSize; id <= MediaSizeSchema::P16kaiGcoRotated; ++id)
    {
        const Qname& keyword = table.Find(id).keyword;
        AddQname(keyword.kind, keyword.name.c_str());
    }
}

void MediaSizeData::Read(IXMLDOMDocument2* pPrintTicket)
{
    ReadSelected(pPrintTicket, MediaSizeSchema::CustomMediaSize);
}

void MediaSizeData::SetOptionId(int optionId)
{
    if (IsFixedMediaSizeId(optionId))
    {
        const MediaSize& row = Table().Find(optionId);
        SetMediaSize(row.width, row.height);
    }
    FeatureAccessor::SetOptionId(optionId);
}

void MediaSizeData::ReadProperties(PrintTicketHandler& handler, const Qname& feature)
{
    const ATL::CComBSTR featureName(feature.name.c_str());
    const auto featureKind = static_cast<NamespaceKind>(feature.kind);
    int height = 0;
    int width = 0;
    const HRESULT heightResult =
        handler.GetIntegerScoredPropertyValue(featureName, ATL::CComBSTR(kMediaSizeHeight), &height, featureKind);
    const HRESULT widthResult =
        handler.GetIntegerScoredPropertyValue(featureName, ATL::CComBSTR(kMediaSizeWidth), &width, featureKind);
    if (SUCCEEDED(heightResult) && SUCCEEDED(widthResult))
    {
        m_height = height;
        m_width = width;
        return;
    }
    const int optionId = GetOptionId();
    if (!IsFixedMediaSizeId(optionId))
    {
        throw std::runtime_error("Unexpected print ticket format. informations lack.");
    }
    const MediaSize& row = Table().Find(optionId);
    m_width = row.width;
    m_height = row.height;
}

void MediaSizeData::WriteProperties(PrintTicketHandler& handler, IXMLDOMElement* pOption, Scope /*scope*/) const
{
    const int optionId = GetOptionId();
    if (IsFixedMediaSizeId(optionId))
    {
        const MediaSize& row = Table().Find(optionId);
        if (row.width != m_width || row.height != m_height)
        {
            throw std::runtime_error("unexpected paper size was specified.");
        }
    }
    AddIntegerScoredProperty(handler, pOption, kMediaSizeHeight, m_height);
    AddIntegerScoredProperty(handler, pOption, kMediaSizeWidth, m_width);
}

int MediaSizeData::TryGetOptionId() const
{
    try
    {
        return GetOptionId();
    }
    catch (const exception::InvalidOptionIdError&)
    {
        return -1;
    }
}

int MediaSizeData::TryGetFeatureId() const
{
    try
    {
        return GetFeatureId();
    }
    catch (const exception::InvalidFeatureIdError&)
    {
        return -1;
    }
}

MediaSize MediaSizeData::GetMediaSize() const
{
    const int optionId = GetOptionId();
    MediaSize media = Table().Find(optionId);
    if (IsFixedMediaSizeId(optionId))
    {
        return media;
    }
    if (media.id == MediaSizeSchema::OptionUnknown)
    {
        const MediaSize& custom = Table().Find(MediaSizeSchema::CustomMediaSize);
        media.keyword = custom.keyword;
        media.id = custom.id;
    }
    media.width = m_width;
    media.height = m_height;
    return media;
}

void MediaSizeData::SetMediaSize(std::int32_t width, std::int32_t height)
{
    const MediaSize& row = Table().FindBySize(width, height);
    if (IsFixedMediaSizeId(row.id))
    {
        // A size taken as a row is that row's paper from then on, so that it is written, and printed, as the row.
        FeatureAccessor::SetOptionId(row.id);
        m_width = row.width;
        m_height = row.height;
        return;
    }
    else if (row.id == MediaSizeSchema::OptionUnknown)
    {
        const int current = TryGetOptionId();
        if (current == -1 || IsFixedMediaSizeId(current))
        {
            FeatureAccessor::SetOptionId(MediaSizeSchema::CustomMediaSize);
        }
    }
    m_width = width;
    m_height = height;
}

}  // namespace base::xps::printschema
