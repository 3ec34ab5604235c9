#include "FilterRun.h"

#include <cstdint>
#include <functional>

#include <tesklayer/Host.h>

#include "FakeParts.h"

namespace sheet_testing
{

using Microsoft::WRL::ComPtr;

namespace
{

// The user's defaults: A4 portrait.
const std::string kUserTicket = TicketOf(
    "<psf:Feature name=\"psk:PageMediaSize\"><psf:Option name=\"psk:ISOA4\">"
    "<psf:ScoredProperty name=\"psk:MediaSizeWidth\"><psf:Value xsi:type=\"xsd:integer\">210000</psf:Value>"
    "</psf:ScoredProperty><psf:ScoredProperty name=\"psk:MediaSizeHeight\"><psf:Value xsi:type=\"xsd:integer\">"
    "297000</psf:Value></psf:ScoredProperty></psf:Option></psf:Feature>"
    "<psf:Feature name=\"psk:PageOrientation\"><psf:Option name=\"psk:Portrait\"/></psf:Feature>");

void AddValue(testing_support::FakePropertyBag& bag, const wchar_t* name, VARTYPE type,
              const std::function<void(VARIANT&)>& fill)
{
    VARIANT value{};
    VariantInit(&value);
    value.vt = type;
    fill(value);
    bag.AddProperty(name, &value);
    if (type == VT_BSTR)
    {
        VariantClear(&value);
    }
}

}  // namespace

std::string TicketOf(const std::string& features)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<psf:PrintTicket xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\""
           " xmlns:psk=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords\""
           " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
           " xmlns:ns0000=\"http://example.com/tesk/printschema\" version=\"1\">" +
           features + "</psf:PrintTicket>";
}

void FilterRun::SetUp()
{
    tesklayer::PrinterRecord record;
    record.dataFile = L"/drivers/tesk/tesk.gpd";
    // The driver's INI names its private namespace prefix, under which the driver's own features live.
    record.dependentFiles = {DRIVER_INI};
    m_printer = tesklayer::OpenPrinter(record);
    m_token = tesklayer::CreateUserToken(L"ann");
    AddValue(bag, L"PrinterHandle", VT_BYREF, [&](VARIANT& v) { v.byref = m_printer; });
    AddValue(bag, L"PrinterName", VT_BSTR, [](VARIANT& v) { v.bstrVal = SysAllocString(L"Tesk Printer"); });
    AddValue(bag, L"UserSecurityToken", VT_UI8,
             [&](VARIANT& v) { v.ullVal = reinterpret_cast<std::uintptr_t>(m_token); });
    m_factory = printschema_testing::MakeStreamFactory(kUserTicket);
    AddValue(bag, L"PerUserPrintTicket", VT_UNKNOWN, [&](VARIANT& v) { v.punkVal = m_factory.Get(); });
}

void FilterRun::TearDown()
{
    tesklayer::CloseUserToken(m_token);
    tesklayer::ClosePrinter(m_printer);
}

HRESULT FilterRun::Run(IPrintPipelineFilter* pFilter, std::vector<ComPtr<IUnknown>> parts)
{
    ComPtr<IXpsDocumentProvider> provider = printschema_testing::MakeProvider(std::move(parts));
    communicator.reader = provider.Get();
    communicator.writer = &writer;
    EXPECT_EQ(pFilter->InitializeFilter(&communicator, &bag, &control), S_OK);
    shuttingDown = false;
    const HRESULT hr = pFilter->StartOperation();
    shuttingDown = true;
    EXPECT_EQ(pFilter->ShutdownOperation(), S_OK);
    return hr;
}

ComPtr<IUnknown> FilterRun::Page(int number)
{
    return writer.MakePage(L"/Documents/1/Pages/" + std::to_wstring(number) + L".fpage", MarkedPage(number));
}

}  // namespace sheet_testing
