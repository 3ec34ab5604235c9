#include "rasterfilter/PjlRasterFilter.h"

#include <stdexcept>

#include "exception/Check.h"
#include "exception/Exceptions.h"

namespace teskrender::rasterfilter
{
namespace
{

using base::exception::NotSupportedException;
using base::pjl::PjlStream;

// Runs one optional step of the header: a setting that is declined leaves the step out.
template <class Step>
void Optionally(Step step)
{
    try
    {
        step();
    }
    catch (const NotSupportedException&)
    {
    }
}

// An entry of the ticket's job-attribute list goes out inside a quoted value; one that could close the quote or
// the line would let the ticket write PJL commands of its own, so the job fails before any header byte.
void RequireSafeJobAttributes(const IPjlConfiguration& configuration)
{
    try
    {
        for (const std::wstring& attribute : configuration.GetJobAttributes())
        {
            if (PjlStream::HoldsLineBreaker(attribute))
            {
                base::exception::Fail<std::invalid_argument>(
                    "a job attribute holds a control character or a double quote.");
            }
        }
    }
    catch (const NotSupportedException&)
    {
        // No list, nothing to check; the header leaves the step out.
    }
}

}  // namespace

PjlRasterFilter::PjlRasterFilter(IRasterFilter* pNext, std::ostream* pOutput, const IPjlConfiguration* pConfiguration,
                                 Clock clock)
    : RasterDecorator(pNext), m_pOutput(pOutput), m_pConfiguration(pConfiguration), m_clock(std::move(clock))
{
}

bool PjlRasterFilter::StartDocument()
{
    WriteJobHeader();
    const bool headerWritten = !m_pOutput->fail();
    return GetNext()->StartDocument() && headerWritten;
}

bool PjlRasterFilter::EndDocument()
{
    const bool documentEnded = GetNext()->EndDocument();
    WriteJobFooter();
    return documentEnded && !m_pOutput->fail();
}

void PjlRasterFilter::WriteJobHeader()
{
    const base::pjl::PjlDateTime now = m_clock();
    const IPjlConfiguration& settings = *m_pConfiguration;
    RequireSafeJobAttributes(settings);

    PjlStream pjl(m_pOutput);
    try
    {
        pjl.WriteUel();
        pjl.Write(L"@PJL JOB MODE=%s\r\n", L"PRINTER");
        pjl.SetStringCodeSet(settings.GetStringCodeSet());
        pjl.CommentDateTime(now.year, now.month, now.day, now.hour, now.minute, now.second);
        pjl.CommentDocumentName(settings.GetDocumentName());
        pjl.SetLoginUserName(settings.GetLoginUserName());
        pjl.SetJobOwnerName(settings.GetJobOwnerName());
        pjl.SetJobOwnerPassword(settings.GetJobOwnerPassword());
        pjl.SetComputerName(settings.GetComputerName());
        pjl.SetCopies(settings.GetCollateType(), settings.GetCopies());
        pjl.SetColorMode(settings.GetColorMode());
        pjl.SetNumber(L"RESOLUTION", settings.GetResolution());
        pjl.SetNumber(L"BITSPERPIXEL", settings.GetBitsPerPixel());
        pjl.SetDecomposeMode(settings.GetDecomposeMode());
        pjl.SetTray(settings.GetTrayIndex(), settings.GetPaperType());
        pjl.SetSubstituteTray(settings.GetSubstituteTray());
        pjl.SetOutputBin(settings.GetOutputBin());
        pjl.SetPageOrder(settings.GetPageOrder());
    }
    catch (const NotSupportedException&)
    {
        throw std::logic_error(
            "IPjlConfiguration's function which should not throw NotSupportedException throws that.");
    }

    Optionally([&] { pjl.SetLetterHeadDuplex(settings.GetLetterHeadDuplex()); });
    Optionally([&] { pjl.SetTrappingMode(settings.GetTrappingMode()); });
    Optionally([&] { pjl.SetEdgeEnhanceMode(settings.GetEdgeEnhanceMode()); });
    Optionally(
        [&]
        {
            // The one default value serves text, graphics and images alike.
            const int defaultValue = settings.GetDftValue();
            pjl.SetJobAttributeNumber(L"@TDFT", defaultValue);
            pjl.SetJobAttributeNumber(L"@GDFT", defaultValue);
            pjl.SetJobAttributeNumber(L"@IDFT", defaultValue);
        });
    Optionally([&] { pjl.SetJobAttributeList(settings.GetJobAttributes()); });
    Optionally([&] { pjl.SetRawList(settings.GetSetCommands()); });
    pjl.EnterLanguage(settings.GetEnterLanguage());
    m_pOutput->flush();
}

void PjlRasterFilter::WriteJobFooter()
{
    PjlStream pjl(m_pOutput);
    pjl.WriteUel();
    pjl.Write(L"@PJL %s\r\n", L"EOJ");
    m_pOutput->flush();
}

}  // namespace teskrender::rasterfilter
