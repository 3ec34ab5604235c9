/*
 * Sends print tickets through PTGetPrintCapabilities and checks the XML that comes back with XPath
 * queries. CapabilitiesOf makes one call and returns the result code, the message and the output
 * text together, so a refused ticket can be examined as closely as an accepted one; ReadBack then
 * parses the output for the queries. Tickets are built from small markup helpers, with lengths in
 * micrometres, so A4 is 210000 by 297000. The tests go from the computed imageable area and the
 * prefixes used in the answer to media without a size and tickets that must be refused.
 */
#include <gtest/gtest.h>

#include "TicketTesting.h"

namespace
{

using namespace tickettesting;

// Holds plain copies, so the results outlive the provider and the streams used for the call.
struct Asked
{
    HRESULT hr;
    std::string message;
    // The whole output stream as text; a refused ticket must leave it empty.
    std::string capabilities;
};

// Opens a new provider for every call, so no case depends on an earlier one. The result code is
// returned and not asserted here, because some tests expect a failure.
Asked CapabilitiesOf(const std::string& ticket)
{
    OpenProvider provider;
    auto capabilities = StreamOver("");
    Message message;
    // The temporary ticket stream lives until the end of this statement, which covers the whole
    // call.
    const HRESULT hr = PTGetPrintCapabilities(provider.Get(), StreamOver(ticket).Get(), capabilities.Get(), &message);
    return {hr, message.Text(), Contents(capabilities.Get())};
}

// Takes text and not numbers, so that a test can also put in values such as "abc" or "12.5".
std::string ScoredSize(const std::string& width, const std::string& height)
{
    return "<psf:ScoredProperty name=\"psk:MediaSizeWidth\"><psf:Value xsi:type=\"xsd:integer\">" + width +
           "</psf:Value></psf:ScoredProperty><psf:ScoredProperty name=\"psk:MediaSizeHeight\"><psf:Value "
           "xsi:type=\"xsd:integer\">" +
           height + "</psf:Value></psf:ScoredProperty>";
}

// The six values that the imageable-area lookup reads, by the descendant steps it uses.
std::vector<std::string> ImageableArea(const ReadBack& capabilities)
{
    // The element prefix is resolved by the query, but the name attribute is compared as plain
    // text, so this helper fits only answers that use the psk prefix.
    const std::string imageable = "//psf:Property[@name='psk:PageImageableSize']";
    // The order is media width and height, origin, then extent; the expected lists below follow
    // it.
    std::vector<std::string> values;
    for (const char* name : {"ImageableSizeWidth", "ImageableSizeHeight"})
    {
        values.push_back(capabilities.First(imageable + "//psf:Property[@name='psk:" + name + "']/psf:Value"));
    }
    for (const char* name : {"OriginWidth", "OriginHeight", "ExtentWidth", "ExtentHeight"})
    {
        values.push_back(capabilities.First(
            imageable + "//psf:Property[@name='psk:ImageableArea']//psf:Property[@name='psk:" + name + "']/psf:Value"));
    }
    return values;
}

// The margin is taken off on both sides, after the media has been turned: A4 portrait gives 210000
// - 2 * 4233 = 201534 for the extent width. Landscape swaps width and height first, while the
// origin stays at 4233 both ways.
TEST(Capabilities, ImageableAreaIsTheMediaLessTheMarginTurnedWithThePage)
{
    // Here the option holds no numbers, only references; the size is found by following each name
    // to its ParameterInit.
    const std::string customMedia =
        "<psf:Feature name=\"psk:PageMediaSize\"><psf:Option name=\"psk:CustomMediaSize\">"
        "<psf:ScoredProperty name=\"psk:MediaSizeWidth\"><psf:ParameterRef name=\"psk:PageMediaSizeMediaSizeWidth\"/>"
        "</psf:ScoredProperty><psf:ScoredProperty name=\"psk:MediaSizeHeight\"><psf:ParameterRef "
        "name=\"psk:PageMediaSizeMediaSizeHeight\"/></psf:ScoredProperty></psf:Option></psf:Feature>"
        "<psf:ParameterInit name=\"psk:PageMediaSizeMediaSizeWidth\"><psf:Value "
        "xsi:type=\"xsd:integer\">100000</psf:Value></psf:ParameterInit>"
        "<psf:ParameterInit name=\"psk:PageMediaSizeMediaSizeHeight\"><psf:Value "
        "xsi:type=\"xsd:integer\">150000</psf:Value></psf:ParameterInit>";
    const struct
    {
        const char* what;
        // Orientation stands before the media in one case and after it in two, so the result must
        // not depend on the order of features.
        std::string entries;
        // An extent stops at zero: a width of 8000 less 8466 would be negative, and the last case
        // expects 0.
        std::vector<std::string> expected;
    } kCases[] = {
        {"A4 portrait",
         Feature("psk:PageMediaSize", "psk:ISOA4", ScoredSize("210000", "297000")),
         {"210000", "297000", "4233", "4233", "201534", "288534"}},
        {"A4 landscape",
         Feature("psk:PageOrientation", "psk:Landscape") +
             Feature("psk:PageMediaSize", "psk:ISOA4", ScoredSize("210000", "297000")),
         {"297000", "210000", "4233", "4233", "288534", "201534"}},
        {"Letter reverse landscape",
         Feature("psk:PageMediaSize", "psk:NorthAmericaLetter", ScoredSize("215900", "279400")) +
             Feature("psk:PageOrientation", "psk:ReverseLandscape"),
         {"279400", "215900", "4233", "4233", "270934", "207434"}},
        {"Letter reverse portrait",
         Feature("psk:PageMediaSize", "psk:NorthAmericaLetter", ScoredSize("215900", "279400")) +
             Feature("psk:PageOrientation", "psk:ReversePortrait"),
         {"215900", "279400", "4233", "4233", "207434", "270934"}},
        {"custom size through parameters", customMedia, {"100000", "150000", "4233", "4233", "91534", "141534"}},
        {"narrower than the margins",
         Feature("psk:PageMediaSize", "psk:CustomMediaSize", ScoredSize("8000", "0")),
         {"8000", "0", "4233", "4233", "0", "0"}},
    };
    for (const auto& c : kCases)
    {
        const Asked asked = CapabilitiesOf(Ticket(c.entries));
        // A failed call ends the whole test, as there is nothing to query, while a wrong area
        // below lets the other cases run.
        ASSERT_EQ(asked.hr, S_OK) << c.what << ": " << asked.message;
        ReadBack capabilities(asked.capabilities);
        ASSERT_TRUE(capabilities.Parsed()) << asked.capabilities;
        EXPECT_EQ(ImageableArea(capabilities), c.expected) << c.what;
    }
}

TEST(Capabilities, OfferTheTicketsMediaInTheTicketsPrefixes)
{
    // Binds the schema namespaces to other prefixes than the usual ones, so an answer with fixed
    // prefixes in its names would fail.
    const std::string ticket =
        "<f:PrintTicket xmlns:f=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\" "
        "xmlns:k=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords\" "
        "xmlns:s=\"http://www.w3.org/2001/XMLSchema\" xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "version=\"1\"><f:Feature name=\"k:PageMediaSize\"><f:Option name=\"k:ISOA5\">"
        "<f:ScoredProperty name=\"k:MediaSizeWidth\"><f:Value i:type=\"s:integer\">148000</f:Value></f:ScoredProperty>"
        "<f:ScoredProperty name=\"k:MediaSizeHeight\"><f:Value i:type=\"s:integer\">210000</f:Value>"
        "</f:ScoredProperty></f:Option></f:Feature></f:PrintTicket>";
    const Asked asked = CapabilitiesOf(ticket);
    ASSERT_EQ(asked.hr, S_OK) << asked.message;
    ReadBack capabilities(asked.capabilities);
    ASSERT_TRUE(capabilities.Parsed()) << asked.capabilities;
    // The root declares the ticket's prefixes, which name everything below it.
    EXPECT_NE(asked.capabilities.find("<f:PrintCapabilities"), std::string::npos) << asked.capabilities;
    EXPECT_EQ(capabilities.First("/psf:PrintCapabilities/@version"), "1");
    // Elements are matched by namespace, so psf works here although the answer writes f; the name
    // is text and needs the ticket's own k.
    const std::string media = "/psf:PrintCapabilities/psf:Feature[@name='k:PageMediaSize']";
    // Comparing the full list also rules out a second or repeated option.
    EXPECT_EQ(capabilities.All(media + "/psf:Option/@name"), std::vector<std::string>{"k:ISOA5"});
    EXPECT_EQ(capabilities.First(media + "/psf:Option/psf:ScoredProperty[@name='k:MediaSizeWidth']/psf:Value"),
              "148000");
    EXPECT_EQ(capabilities.First(media + "/psf:Option/psf:ScoredProperty[@name='k:MediaSizeHeight']/psf:Value"),
              "210000");
    // The type is a qualified name inside an attribute value, so it too must use the ticket's
    // prefix for the XML Schema namespace.
    EXPECT_EQ(capabilities.First("//psf:Property[@name='k:ImageableSizeWidth']/psf:Value/@xsi:type"), "s:integer");
    // This is the full media width; the margin is taken off only in the extent.
    EXPECT_EQ(capabilities.First("//psf:Property[@name='k:ImageableSizeWidth']/psf:Value"), "148000");
    // The copies the printer takes, at every scope.
    for (const char* copies : {"k:JobCopiesAllDocuments", "k:DocumentCopiesAllPages", "k:PageCopies"})
    {
        const std::string definition = std::string("/psf:PrintCapabilities/psf:ParameterDef[@name='") + copies + "']";
        EXPECT_EQ(capabilities.First(definition + "/psf:Property[@name='f:MinValue']/psf:Value"), "1") << copies;
        EXPECT_EQ(capabilities.First(definition + "/psf:Property[@name='f:MaxValue']/psf:Value"), "999") << copies;
        EXPECT_EQ(capabilities.First(definition + "/psf:Property[@name='f:DataType']/psf:Value"), "s:integer");
    }
}

// A media name alone is not turned into a size: the option is still offered, but without an
// imageable area. A ticket with no features at all is accepted in the same way.
TEST(Capabilities, MediaWithoutASizeHasNoImageableArea)
{
    const Asked named = CapabilitiesOf(Ticket(Feature("psk:PageMediaSize", "psk:ISOA4")));
    ASSERT_EQ(named.hr, S_OK) << named.message;
    ReadBack capabilities(named.capabilities);
    EXPECT_EQ(capabilities.All("//psf:Feature[@name='psk:PageMediaSize']/psf:Option/@name"),
              std::vector<std::string>{"psk:ISOA4"});
    EXPECT_TRUE(capabilities.All("//psf:Property[@name='psk:PageImageableSize']").empty());

    const Asked none = CapabilitiesOf(Ticket(""));
    ASSERT_EQ(none.hr, S_OK) << none.message;
    EXPECT_TRUE(ReadBack(none.capabilities).All("//psf:Property[@name='psk:PageImageableSize']").empty());
}

// A size must be a whole number that is not negative and not too large: 99999999999 is all digits
// but lies beyond 2147483647, the top of a signed 32-bit integer. Zero is not among the refused
// values, since the area test accepts a height of 0.
TEST(Capabilities, ASizeThatIsNoNumberIsABadTicket)
{
    for (const char* width : {"abc", "-5", "12.5", "", "99999999999"})
    {
        const Asked asked =
            CapabilitiesOf(Ticket(Feature("psk:PageMediaSize", "psk:ISOA4", ScoredSize(width, "297000"))));
        EXPECT_EQ(asked.hr, E_PRINTTICKET_FORMAT) << width;
        // The height is valid in each of these tickets, so the message has to name the width.
        EXPECT_NE(asked.message.find("MediaSizeWidth"), std::string::npos) << asked.message;
        // A refusal must come before anything is written to the output.
        EXPECT_EQ(asked.capabilities, "") << width;
    }
    // Markup that breaks off inside a tag gets the same code as a bad value, again with a message.
    const Asked broken = CapabilitiesOf("<psf:PrintTicket");
    EXPECT_EQ(broken.hr, E_PRINTTICKET_FORMAT);
    EXPECT_FALSE(broken.message.empty());
}

}  // namespace
