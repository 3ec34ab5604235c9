#include "OutputPaperData.h"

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

constexpr wchar_t kOutputPaperWidth[] = L"OutputPaperWidth";
constexpr wchar_t kOutputPaperHeight[] = L"OutputPaperHeight";

const OutputPaperTable& Table()
{
    return ProcessTable<OutputPaperTable>();
}

}  // namespace

OutputPaperFeature::OutputPaperFeature()
{
    AddQname(DefaultPrivateNamespace, L"JobOutputPaperSize");
}

OutputPaperOption::OutputPaperOption()
{
    const OutputPaperTable& table = Table();
    for (int id = 0; id <= kLastOutputPaperId; ++id)
    {
        AddQname(DefaultPrivateNamespace, table.Find(id).keyword.c_str());
    }
}

void OutputPaperData::SetOptionId(int optionId)
{
    if (IsOutputPaperId(optionId))
    {
        const OutputPaper& paper = Table().Find(optionId);
        SetSize(paper.width, paper.height);
    }
    FeatureAccessor::SetOptionId(optionId);
}

void OutputPaperData::SetSize(std::int32_t width, std::int32_t height)
{
    const int found = Table().FindBySize(width, height).id;
    if (IsOutputPaperId(found))
    {
        FeatureAccessor::SetOptionId(found);
    }
    else if (found == kOutputPaperUnknown)
    {
        int current = -1;
        try
        {
            current = GetOptionId();
        }
        catch (const exception::InvalidOptionIdError&)
        {
            current = -1;
        }
        if (current == -1 || IsOutputPaperId(current))
        {
            FeatureAccessor::SetOptionId(kSameAsPaperSize);
        }
    }
    m_width = width;
    m_height = height;
}

void OutputPaperData::ReadProperties(PrintTicketHandler& handler, const Qname& feature)
{
    const ATL::CComBSTR featureName(feature.name.c_str());
    std::int32_t height = 0;
    std::int32_t width = 0;
    const HRESULT heightResult =
        handler.GetIntegerScoredPropertyValue(featureName, ATL::CComBSTR(kOutputPaperHeight), &height, feature.kind);
    const HRESULT widthResult =
        handler.GetIntegerScoredPropertyValue(featureName, ATL::CComBSTR(kOutputPaperWidth), &width, feature.kind);
    if (SUCCEEDED(heightResult) && SUCCEEDED(widthResult))
    {
        m_width = width;
        m_height = height;
        return;
    }
    const int optionId = GetOptionId();
    if (!IsOutputPaperId(optionId))
    {
        throw std::runtime_error("Unexpected print ticket format. informations lack.");
    }
    const OutputPaper& paper = Table().Find(optionId);
    m_width = paper.width;
    m_height = paper.height;
}

void OutputPaperData::WriteProperties(PrintTicketHandler& handler, IXMLDOMElement* pOption, Scope /*scope*/) const
{
    const int optionId = GetOptionId();
    if (IsOutputPaperId(optionId))
    {
        const OutputPaper& paper = Table().Find(optionId);
        if (paper.width != m_width || paper.height != m_height)
        {
            throw std::runtime_error("unexpected paper size was specified.");
        }
    }
    AddIntegerScoredProperty(handler, pOption, kOutputPaperHeight, m_height);
    AddIntegerScoredProperty(handler, pOption, kOutputPaperWidth, m_width);
}

}  // namespace base::xps::printschema
