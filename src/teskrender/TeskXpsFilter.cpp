#include "TeskXpsFilter.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include <atlbase.h>

#include <boost/format.hpp>

#include "RasterFilterConfigManager.h"
#include "RasterFilterManager.h"
#include "RasterProgram.h"
#include "RasterizationServiceUsable.h"
#include "WicBitmapUtility.h"
#include "XpsToRasterFilter.h"
#include "XpsToRasterFilterCom.h"
#include "exception/Check.h"
#include "imaging/ImageType.h"
#include "logging/Log.h"
#include "print/JobInfo.h"
#include "xml/XmlUtility.h"
#include "xps/printschema/DefaultPrintTicket.h"

namespace teskrender
{

using base::exception::Fail;
using base::exception::RequireArgument;
using base::exception::ThrowIfFailed;
using Microsoft::WRL::ComPtr;

TeskXpsFilter::TeskXpsFilter() : m_serviceMode(IsRasterizationServiceUsable())
{
    m_pLiveness.Attach(new FilterLiveness());
}

TeskXpsFilter::~TeskXpsFilter()
{
    // Pages first, then the chain with its settings, the liveness object and the writer; nothing is ended here.
    m_keptPages.clear();
    m_pXpsToRasterFilter = nullptr;
    m_pXpsToRasterFilterCom = nullptr;
    m_pManager.reset();
}

bool TeskXpsFilter::PipelineOffersRasterizationService()
{
    ATL::CComVariant factory;
    return SUCCEEDED(m_pPropertyBag->GetProperty(kRasterizationFactoryProperty, &factory)) &&
           factory.vt == VT_UNKNOWN && factory.punkVal;
}

void TeskXpsFilter::Run()
{
    GetWriter(m_pWriter.ReleaseAndGetAddressOf());
    if (m_serviceMode && !PipelineOffersRasterizationService())
    {
        Fail<std::runtime_error>("The pipeline offers no XPS rasterization service.");
    }
    m_pManager = std::make_shared<RasterFilterManager>();

    InitializePrintTicketManager();
    GetReader(m_pReader.ReleaseAndGetAddressOf());
    if (!m_pReader)
    {
        throw std::logic_error("m_pReader could not get.");
    }
    ComPtr<IXMLDOMDocument2> defaultTicket = base::xps::printschema::LoadDefaultPrintTicket(GetDriverInfo());
    base::xps::printschema::PrintTicketManager& manager = GetPrintTicketManager();
    for (;;)
    {
        ComPtr<IUnknown> part;
        ThrowIfFailed(m_pReader->GetXpsPart(&part));
        if (!part)
        {
            break;
        }
        ComPtr<IXpsDocument> xpsDocument;
        ComPtr<IFixedDocumentSequence> sequence;
        ComPtr<IFixedDocument> document;
        ComPtr<IFixedPage> page;
        if (SUCCEEDED(part.As(&xpsDocument)))
        {
            OnXpsDocument(xpsDocument);
        }
        else if (SUCCEEDED(part.As(&sequence)))
        {
            ThrowIfFailed(manager.MergeJobTicket(sequence.Get(), defaultTicket.Get()));
            OnFixedDocumentSequence(sequence);
        }
        else if (SUCCEEDED(part.As(&document)))
        {
            ThrowIfFailed(manager.MergeDocumentTicket(document.Get(), defaultTicket.Get()));
            OnFixedDocument(document);
        }
        else if (SUCCEEDED(part.As(&page)))
        {
            const std::uint32_t spoolPageIndex = m_spoolPagesSeen++;
            // The collate and copies of the tickets applied so far decide; the page's own ticket decides only
            // for the pages after it.
            if (HoldsPagesBack())
            {
                m_keptPages.push_back(page);
                m_keptSpoolPageIndex[page.Get()] = spoolPageIndex;
            }
            else
            {
                m_spoolPageIndex = spoolPageIndex;
                ThrowIfFailed(manager.MergePageTicket(page.Get(), defaultTicket.Get()));
                OnFixedPage(page);
            }
        }
        else
        {
            OnXpsUnknown(part);
        }
    }
}

void TeskXpsFilter::ReplayKeptPages()
{
    ComPtr<IXMLDOMDocument2> defaultTicket = base::xps::printschema::LoadDefaultPrintTicket(GetDriverInfo());
    base::xps::printschema::PrintTicketManager& manager = GetPrintTicketManager();
    // The count is read before every pass, since the replayed pages' tickets may change it; a page that was held
    // back is printed at least once whatever count is in force at the end.
    for (std::int32_t copy = 0; copy == 0 || copy < m_copies; ++copy)
    {
        for (const ComPtr<IFixedPage>& page : m_keptPages)
        {
            ThrowIfFailed(manager.MergePageTicket(page.Get(), defaultTicket.Get()));
            OnFixedPage(page);
        }
    }
    m_keptPages.clear();
}

void TeskXpsFilter::Finish()
{
    // The program's files go whatever happens to the end of the job.
    struct TempFileRemoval
    {
        TeskXpsFilter& filter;
        ~TempFileRemoval()
        {
            if (!filter.m_serviceMode)
            {
                filter.RemoveTempFiles();
            }
        }
    } removal{*this};
    try
    {
        if (!m_keptPages.empty())
        {
            ReplayKeptPages();
        }
    }
    catch (...)
    {
        // The stream still ends with the document's end and footer; the replay's error is the one reported.
        m_keptPages.clear();
        XpsDocumentProviderFilterBase::Finish();
        try
        {
            EndDocument();
        }
        catch (...)
        {
        }
        throw;
    }
    XpsDocumentProviderFilterBase::Finish();
    EndDocument();
}

void TeskXpsFilter::EndCurrentDocument()
{
    const auto end = [this](auto* source, const char* failure)
    {
        if (m_documentStarted && !m_documentEnded && source)
        {
            m_documentEnded = true;
            if (!source->EndDocument())
            {
                Fail<std::runtime_error>(failure);
            }
        }
    };
    if (m_serviceMode)
    {
        end(m_pXpsToRasterFilter, "XpsToRasterFilter->EndDocument() failed.");
    }
    else
    {
        end(m_pXpsToRasterFilterCom, "XpsToRasterFilterCom->EndDocument() failed.");
    }
    // A stage may have written past a failed write without noticing; the document is then not on the stream.
    if (m_pManager && !m_pManager->IsOutputGood())
    {
        Fail<std::runtime_error>("IPrintWriteStream::WriteBytes failed.");
    }
}

void TeskXpsFilter::EndDocument()
{
    EndCurrentDocument();
    if (m_pWriter)
    {
        m_pWriter->Close();
    }
}

void TeskXpsFilter::Cleanup()
{
    // The service's next Continue answers ERROR_PRINT_CANCELLED, which stops a page being drawn; a running
    // rasteriser program is not stopped. Cleanup may come on another thread while the job still runs, so it ends
    // no document and removes no file: Finish, on the job's own thread, does both once.
    m_pLiveness->Stop();
}

void TeskXpsFilter::ApplyPrintTicket(int scope)
{
    IXMLDOMDocument2* pTicket = nullptr;
    ThrowIfFailed(GetPrintTicketManager().GetTicket(scope, &pTicket));
    const std::string ticketText = base::xml::XmlUtility::ToString(pTicket);
    base::logging::LogWithLocation(base::logging::kLevelInformation, __FILE__, __LINE__, 0, "%s", ticketText.c_str());

    ATL::CComVariant printerHandle;
    ATL::CComVariant jobId;
    ThrowIfFailed(m_pPropertyBag->GetProperty(L"PrinterHandle", &printerHandle));
    ThrowIfFailed(m_pPropertyBag->GetProperty(L"PrintJobId", &jobId));
    // The printer handle travels as the variant's pointer-sized value, whatever its type says.
    const base::print::JobInfo jobInfo(static_cast<HANDLE>(printerHandle.byref), jobId.ulVal);

    m_params.Load(pTicket, GetPrintTicketManager());
    if (!m_serviceMode)
    {
        // The rasteriser program draws at its one resolution; the printer must be told that one.
        static_assert(kRasterProgramResolution == 600, "the option below states 600 dots per inch");
        m_params.GetResolution().SetOptionId(base::xps::printschema::ResolutionSchema::DPI600);
    }
    // A later uncollated ticket never clears collation: pages already held back stay held back.
    if (m_params.IsTicketCollated())
    {
        m_collate = 1;
        m_copies = static_cast<std::int32_t>(m_params.GetCopies());
    }
    // While pages are held back the filter makes the copies, so the PJL header must ask for one.
    m_params.SetReplaysCopies(HoldsPagesBack() || !m_keptPages.empty());
    m_pManager->Configure(GetDriverInfo(), jobInfo, m_params);
    CstConfiguration& colour = m_pManager->GetConfigManager().GetCstConfiguration();
    if (scope == kDocumentScope)
    {
        m_documentInColour = static_cast<std::uint32_t>(colour.GetOutImageType()) == base::imaging::ImageType::Cmyk;
    }
    else if (scope == kPageScope && !m_documentInColour)
    {
        colour.KeepToBlack();
    }
}

void TeskXpsFilter::OnFixedDocumentSequence(const ComPtr<IFixedDocumentSequence>& pFixedDocSequence)
{
    RequireArgument(pFixedDocSequence, "pFixedDocSequence is null.");
    ApplyPrintTicket(kJobScope);
}

void TeskXpsFilter::OnFixedDocument(const ComPtr<IFixedDocument>& pFixedDocument)
{
    RequireArgument(pFixedDocument, "pFixedDoc is null.");
    ApplyPrintTicket(kDocumentScope);
    EndCurrentDocument();
    // Building the new chain destroys the old one first; should the building fail, no page may reach the old
    // source through a pointer left behind.
    m_pXpsToRasterFilter = nullptr;
    m_pXpsToRasterFilterCom = nullptr;
    if (m_serviceMode)
    {
        m_pXpsToRasterFilter = m_pManager->CreateXpsToRasterFilter(m_pPropertyBag, m_pWriter, *m_pLiveness.Get());
        m_documentEnded = false;
        if (!m_pXpsToRasterFilter->StartDocument())
        {
            Fail<std::runtime_error>("XpsToRasterFilter->StartDocument() failed.");
        }
    }
    else
    {
        FillTempFilename();
        m_rasterProgramPath = GetDriverInfo().GetExecutablePath();
        m_pXpsToRasterFilterCom = m_pManager->CreateXpsToRasterFilterCom(m_pWriter, *m_pLiveness.Get());
        m_documentEnded = false;
        if (!m_pXpsToRasterFilterCom->StartDocument())
        {
            Fail<std::runtime_error>("XpsToRasterFilterCom->StartDocument() failed.");
        }
    }
    m_documentStarted = true;
}

void TeskXpsFilter::OnFixedPage(const ComPtr<IFixedPage>& pFixedPage)
{
    RequireArgument(pFixedPage, "pFixedPage is null.");
    if (!m_serviceMode)
    {
        PrintThroughRasterProgram(pFixedPage);
        return;
    }
    if (!m_pXpsToRasterFilter)
    {
        Fail<std::runtime_error>("Raster filter is not initialized.");
    }
    ApplyPrintTicket(kPageScope);
    const bool blankPage = IsBlankPage(pFixedPage);
    if (!m_pXpsToRasterFilter->StartPageAndWriteRasterBlock(pFixedPage.Get(), m_params, m_pageIndex, blankPage))
    {
        Fail<std::runtime_error>("XpsToRasterFilter->StartPageAndWriteRasterBlock() failed.");
    }
    if (!m_pXpsToRasterFilter->EndPage())
    {
        Fail<std::runtime_error>("XpsToRasterFilter->EndPage() failed.");
    }
    ++m_pageIndex;
}

void TeskXpsFilter::OnXpsDocument(const ComPtr<IXpsDocument>& pXpsDocument)
{
    RequireArgument(pXpsDocument, "pXpsDocument is null.");
}

void TeskXpsFilter::OnXpsUnknown(const ComPtr<IUnknown>& pUnknown)
{
    RequireArgument(pUnknown, "pUnknown is null.");
}

void TeskXpsFilter::PrintThroughRasterProgram(const ComPtr<IFixedPage>& pFixedPage)
{
    if (!m_pXpsToRasterFilterCom)
    {
        Fail<std::runtime_error>("Raster filter is not initialized.");
    }
    ApplyPrintTicket(kPageScope);
    const auto kept = m_keptSpoolPageIndex.find(pFixedPage.Get());
    RunXpsToRaster(kept == m_keptSpoolPageIndex.end() ? m_spoolPageIndex : kept->second);

    ComPtr<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IWICImagingFactory),
                                reinterpret_cast<void**>(factory.ReleaseAndGetAddressOf()))))
    {
        Fail<std::runtime_error>("CoCreateInstance(CLSID_WICImagingFactory) failed.");
    }
    ComPtr<IWICBitmap> bitmap;
    try
    {
        bitmap = base::imaging::WicBitmapUtility::LoadBitmapFromFile(factory.Get(), m_tempBmpPath.c_str());
    }
    catch (const base::exception::HresultError&)
    {
        // The loader's error names no file; the job's report should say which one and whose it is.
        base::logging::LogWithLocation(base::logging::kLevelError, L"" __FILE__, __LINE__, 0,
                                       L"The rasteriser program left no page that can be read in %s.",
                                       m_tempBmpPath.c_str());
        throw;
    }
    if (!bitmap)
    {
        Fail<std::runtime_error>("CreateFromFile() failed.");
    }
    const bool blankPage = IsBlankPage(pFixedPage);
    if (!m_pXpsToRasterFilterCom->StartPageAndWriteRasterBlock(bitmap.Get(), m_params, m_pageIndex, blankPage))
    {
        Fail<std::runtime_error>("XpsToRasterFilterCom->StartPageAndWriteRasterBlock() failed.");
    }
    if (!m_pXpsToRasterFilterCom->EndPage())
    {
        Fail<std::runtime_error>("XpsToRasterFilterCom->EndPage() failed.");
    }
    ++m_pageIndex;
}

void TeskXpsFilter::FillTempFilename()
{
    m_tempXpsPath.clear();
    m_tempBmpPath.clear();
    ATL::CComVariant property;
    if (FAILED(m_pPropertyBag->GetProperty(L"ZQ_TemporaryXpsFilename", &property)) || property.vt != VT_BSTR ||
        !property.bstrVal)
    {
        Fail<std::runtime_error>("FillTempFilename() failed.");
    }
    if (m_tempFolder.empty())
    {
        m_tempFolder = MakePrivateFolder();  // one for the job, whatever its documents
    }
    const SpoolFilePaths paths = SpoolFilePathsOf(property.bstrVal, m_tempFolder);
    m_tempXpsPath = paths.xps;
    m_tempBmpPath = paths.bmp;
}

void TeskXpsFilter::RunXpsToRaster(std::uint32_t spoolPageIndex)
{
    DeleteFileW(m_tempBmpPath.c_str());
    RunRasterProgram(RasterProgramCommandLine(m_rasterProgramPath, m_tempXpsPath, spoolPageIndex, m_tempBmpPath),
                     ReasonFileOf(m_tempBmpPath));
}

void TeskXpsFilter::RemoveTempFiles()
{
    if (!m_tempBmpPath.empty())
    {
        DeleteFileW(m_tempBmpPath.c_str());
        DeleteFileW(ReasonFileOf(m_tempBmpPath).c_str());
    }
    if (!m_tempFolder.empty())
    {
        RemoveDirectoryW(m_tempFolder.c_str());
        m_tempFolder.clear();
    }
    if (m_tempXpsPath.empty())
    {
        return;  // no spool file named; nor is the pattern formatted, which only spooltap has checked
    }
    std::wstring pattern;
    try
    {
        // Formatted without arguments: a pattern that names a kept copy leaves text, an empty one none.
        boost::wformat format = GetDriverInfo().GetLogOutputFormat();
        format.exceptions(boost::io::no_error_bits);
        pattern = format.str();
    }
    catch (...)
    {
        return;
    }
    if (pattern.empty())
    {
        DeleteFileW(m_tempXpsPath.c_str());
    }
}

}  // namespace teskrender
