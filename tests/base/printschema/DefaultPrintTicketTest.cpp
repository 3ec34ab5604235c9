// The driver's default ticket: the INI's file when it loads, the built-in ticket otherwise.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <atlbase.h>
#include <tesklayer/Host.h>

#include "ScratchFolder.h"
#include "TicketFixtures.h"
#include "utility/DriverInfo.h"
#include "xps/printschema/DefaultPrintTicket.h"

namespace
{

using namespace printschema_testing;
using base::xps::printschema::LoadBuiltInPrintTicket;
using base::xps::printschema::LoadDefaultPrintTicket;

// The psf prefix must already be bound on the ticket, otherwise XPath rejects the query.
long Count(IXMLDOMDocument2* ticket, const wchar_t* query)
{
    ComPtr<IXMLDOMNodeList> nodes;
    EXPECT_EQ(ticket->selectNodes(ATL::CComBSTR(query), &nodes), S_OK);
    long length = 0;
    nodes->get_length(&length);
    return length;
}

// Counting features and options separately catches a feature that lost its option. The paths
// starting with a single slash count direct children only, while those with // search at any
// depth.
TEST(DefaultPrintTicket, BuiltInTicketHoldsTheTwelveDefaults)
{
    ComPtr<IXMLDOMDocument2> ticket = LoadBuiltInPrintTicket();
    OptionOf(ticket.Get(), "");  // binds psf for the queries below
    EXPECT_EQ(Count(ticket.Get(), L"/psf:PrintTicket/psf:Feature"), 12);
    EXPECT_EQ(Count(ticket.Get(), L"/psf:PrintTicket/psf:Feature/psf:Option"), 12);
    EXPECT_EQ(Count(ticket.Get(), L"//psf:Feature[@name='ns0000:JobOptionalPjlJobAttributes']//psf:Value"), 37);
    EXPECT_EQ(Count(ticket.Get(), L"/psf:PrintTicket/@version"), 0);
    EXPECT_EQ(OptionOf(ticket.Get(), "ns0000:JobTeskType"), "ns0000:Type6");
    EXPECT_EQ(OptionOf(ticket.Get(), "psk:PageScaling"), "psk:FitApplicationMediaSizeToPageMediaSize");
    // XPath positions start at 1, so Value[7] is the seventh psf:Value below the property. The
    // check pins the order of the values as well as their presence.
    ComPtr<IXMLDOMNode> fourth;
    ASSERT_EQ(ticket->selectSingleNode(ATL::CComBSTR(L"//psf:Property[@name='ns0000:None']/psf:Value[7]"), &fourth),
              S_OK);
    ATL::CComBSTR text;
    fourth->get_text(&text);
    EXPECT_STREQ(text.c_str(), L"@GCPR=31");
}

TEST(DefaultPrintTicket, TakesTheDriversFileOnlyWhenItLoads)
{
    // The test's own folder, so that runs by other users or of other builds never meet in it.
    const testing_support::ScratchFolder scratch("defaultticket-");
    const std::filesystem::path& folder = scratch.Path();
    // A directory under a ticket's name: it exists, so a test for existence alone would accept it,
    // but it cannot be loaded.
    std::filesystem::create_directories(folder / "folder.xml");
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before any ticket is loaded.
    std::ofstream(folder / "good.xml") << Ticket(
        "<psf:Feature name=\"ns0000:JobTeskType\"><psf:Option name=\"ns0000:Type2\"/></psf:Feature>");
    std::ofstream(folder / "bad.xml") << "<psf:PrintTicket>";
    const std::wstring wideFolder = tesklayer::WidePath(folder.string());
    const struct
    {
        // The name given by Pt has no path; the files it names lie in the folder that also holds
        // the INI.
        const char* ini;  // null: the driver has no INI
        const char* teskType;
    } kCases[] = {
        {nullptr, "ns0000:Type6"},
        {"[Config]\nNs=abc\n", "ns0000:Type6"},
        {"[FileInfo]\nPt=missing.xml\n", "ns0000:Type6"},
        {"[FileInfo]\nPt=bad.xml\n", "ns0000:Type6"},
        {"[FileInfo]\nPt=folder.xml\n", "ns0000:Type6"},
        // The file stands alone: it is not combined with the built-in ticket.
        {"[FileInfo]\nPt=good.xml\n", "ns0000:Type2"},
    };
    for (const auto& c : kCases)
    {
        tesklayer::PrinterRecord record;
        record.dataFile = wideFolder + L"/drv.gpd";
        if (c.ini)
        {
            // Each case replaces the previous INI, since opening for output truncates the file.
            // Without an INI the record lists no dependent file either.
            std::ofstream(folder / "drv.ini") << c.ini;
            record.dependentFiles = {wideFolder + L"/drv.ini"};
        }
        // The inner block makes sure that the driver info and the ticket are gone before the
        // printer handle is closed.
        HANDLE printer = tesklayer::OpenPrinter(record);
        {
            const base::utility::DriverInfo info(printer);
            ComPtr<IXMLDOMDocument2> ticket = LoadDefaultPrintTicket(info);
            ASSERT_TRUE(ticket);
            EXPECT_EQ(OptionOf(ticket.Get(), "ns0000:JobTeskType"), c.teskType) << (c.ini ? c.ini : "no INI");
            const long features = Count(ticket.Get(), L"/psf:PrintTicket/psf:Feature");
            // One feature proves that good.xml was used without additions; twelve is the size of
            // the built-in ticket.
            EXPECT_EQ(features, std::string(c.teskType) == "ns0000:Type2" ? 1 : 12);
        }
        tesklayer::ClosePrinter(printer);
    }
}

}  // namespace
