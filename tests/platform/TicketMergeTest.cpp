/*
 * Drives PTMergeAndValidatePrintTicket with pairs of tickets built as text, and checks the status,
 * the message and the ticket written. Merge makes one call over streams and hands all three back
 * without judging them, so it serves cases that succeed and cases that must fail. MergedEntries
 * lays a delta over a fixed user ticket and reduces the result to an ordered list of entries,
 * which catches a misplaced, lost or surplus entry alike. DriverPrinter keeps a printer with its
 * own files open for as long as it lives, because what a merge keeps depends on whether the
 * printer is known.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <tesklayer/Host.h>

#include "TicketTesting.h"

namespace
{

using namespace tickettesting;

const char kPrivateNamespace[] = "http://example.com/tesk/printschema";
// Goes into Ticket along with kUserEntries, whose JobCompress entry uses the prefix ns0000. Names
// stand in attribute values, where an XML parser does not check prefixes, so a forgotten
// declaration would not show up as a parse error.
const std::string kPrivateDeclaration = std::string("xmlns:ns0000=\"") + kPrivateNamespace + "\"";

// A user's defaults as the driver would give them.
const std::string kUserEntries =
    Feature("psk:PageMediaSize", "psk:ISOA4",
            "<psf:ScoredProperty name=\"psk:MediaSizeWidth\"><psf:Value "
            "xsi:type=\"xsd:integer\">210000</psf:Value></psf:ScoredProperty>"
            "<psf:ScoredProperty name=\"psk:MediaSizeHeight\"><psf:Value "
            "xsi:type=\"xsd:integer\">297000</psf:Value></psf:ScoredProperty>") +
    Feature("psk:JobDuplexAllDocumentsContiguously", "psk:TwoSidedLongEdge") +
    Feature("psk:JobInputBin", "psk:AutoSelect") + Feature("psk:DocumentInputBin", "psk:Manual") +
    Feature("psk:JobCollateAllDocuments", "psk:Collated") + Feature("ns0000:JobCompress", "ns0000:Type1") +
    "  <psf:ParameterInit name=\"psk:JobCopiesAllDocuments\"><psf:Value "
    "xsi:type=\"xsd:integer\">1</psf:Value></psf:ParameterInit>\n";

// Holds the outcome of one merge. On failure the result is expected to be empty and the message to
// tell the reason; on success the message only serves as extra output for a failed expectation.
struct Merged
{
    HRESULT hr;
    std::string message;
    std::string result;
};

// Each call opens its own provider and starts from an empty result stream, so no state passes from
// one merge to the next. The status is returned unchecked, since some callers expect an error. The
// default printer name is one the spooler does not know, which means that private namespaces are
// left alone unless a test names another printer.
Merged Merge(const std::string& base, const std::string& delta, EPrintTicketScope scope,
             const wchar_t* printer = L"TESK")
{
    OpenProvider provider(printer);
    auto result = StreamOver("");
    Message message;
    // The two input streams are temporaries that live until the end of this full expression, long
    // enough for the call; the result stream needs a name because it is read afterwards.
    const HRESULT hr = PTMergeAndValidatePrintTicket(provider.Get(), StreamOver(base).Get(), StreamOver(delta).Get(),
                                                     scope, result.Get(), &message);
    return {hr, message.Text(), Contents(result.Get())};
}

// For deltas that must merge without conflict. It uses EXPECT rather than ASSERT because an ASSERT
// returns no value and so does not compile in a function that returns one; after a result that
// does not parse, it gives an empty list, and the caller's comparison then fails too.
std::vector<std::string> MergedEntries(const std::string& delta, EPrintTicketScope scope)
{
    const Merged merged = Merge(Ticket(kUserEntries, kPrivateDeclaration), delta, scope);
    EXPECT_EQ(merged.hr, S_PT_NO_CONFLICT) << merged.message;
    ReadBack result(merged.result);
    EXPECT_TRUE(result.Parsed()) << merged.result;
    EXPECT_EQ(result.First("/psf:PrintTicket/@version"), "1");
    return result.Parsed() ? EntriesOf(result) : std::vector<std::string>{};
}

TEST(TicketMerge, DeltaEntriesReplaceTheirNamesakesAndTheirOtherScopes)
{
    // The base has seven entries, and the length of each expected list follows from them.
    // Replacing one and adding one gives eight. A document duplex takes the slot of the job's, so
    // seven remain. A page input bin takes the slot of the job's bin and also removes the
    // document's, which leaves six. In the private names case, JobCompress and DocumentCollate are
    // ignored at page scope, PageMediaSize is replaced in place and Watermark is appended, which
    // makes eight.
    const struct
    {
        const char* what;
        // Decides which delta entries count: one that belongs to a wider scope than this is
        // ignored, and the base's value stays.
        EPrintTicketScope scope;
        std::string delta;
        // The whole list in document order. A parameter appears by its name alone, so these cases
        // do not see its value.
        std::vector<std::string> expected;
    } kCases[] = {
        {"a namesake is replaced in place, a new entry comes last",
         kPTJobScope,
         Feature("psk:JobCollateAllDocuments", "psk:Uncollated") + Feature("psk:PageOrientation", "psk:Landscape"),
         {"psk:PageMediaSize=psk:ISOA4", "psk:JobDuplexAllDocumentsContiguously=psk:TwoSidedLongEdge",
          "psk:JobInputBin=psk:AutoSelect", "psk:DocumentInputBin=psk:Manual",
          "psk:JobCollateAllDocuments=psk:Uncollated", "ns0000:JobCompress=ns0000:Type1", "psk:JobCopiesAllDocuments",
          "psk:PageOrientation=psk:Landscape"}},
        {"a document's duplex displaces the job's, a job entry is ignored at document scope",
         kPTDocumentScope,
         Feature("psk:DocumentDuplex", "psk:OneSided") + Feature("psk:JobCollateAllDocuments", "psk:Uncollated") +
             "<psf:ParameterInit name=\"psk:JobCopiesAllDocuments\"><psf:Value "
             "xsi:type=\"xsd:integer\">9</psf:Value></psf:ParameterInit>",
         {"psk:PageMediaSize=psk:ISOA4", "psk:DocumentDuplex=psk:OneSided", "psk:JobInputBin=psk:AutoSelect",
          "psk:DocumentInputBin=psk:Manual", "psk:JobCollateAllDocuments=psk:Collated",
          "ns0000:JobCompress=ns0000:Type1", "psk:JobCopiesAllDocuments"}},
        {"a page's input bin displaces the job's and the document's",
         kPTPageScope,
         Feature("psk:PageInputBin", "psk:Tray2"),
         {"psk:PageMediaSize=psk:ISOA4", "psk:JobDuplexAllDocumentsContiguously=psk:TwoSidedLongEdge",
          "psk:PageInputBin=psk:Tray2", "psk:JobCollateAllDocuments=psk:Collated", "ns0000:JobCompress=ns0000:Type1",
          "psk:JobCopiesAllDocuments"}},
        {"at page scope private names take their scope from their words, and a name without one is a page's",
         kPTPageScope,
         Feature("ns0000:JobCompress", "ns0000:Type3") + Feature("ns0000:Watermark", "ns0000:Draft") +
             Feature("psk:DocumentCollate", "psk:Uncollated") + Feature("psk:PageMediaSize", "psk:ISOA5"),
         {"psk:PageMediaSize=psk:ISOA5", "psk:JobDuplexAllDocumentsContiguously=psk:TwoSidedLongEdge",
          "psk:JobInputBin=psk:AutoSelect", "psk:DocumentInputBin=psk:Manual",
          "psk:JobCollateAllDocuments=psk:Collated", "ns0000:JobCompress=ns0000:Type1", "psk:JobCopiesAllDocuments",
          "ns0000:Watermark=ns0000:Draft"}},
        {"an empty delta gives the base",
         kPTPageScope,
         "",
         {"psk:PageMediaSize=psk:ISOA4", "psk:JobDuplexAllDocumentsContiguously=psk:TwoSidedLongEdge",
          "psk:JobInputBin=psk:AutoSelect", "psk:DocumentInputBin=psk:Manual",
          "psk:JobCollateAllDocuments=psk:Collated", "ns0000:JobCompress=ns0000:Type1", "psk:JobCopiesAllDocuments"}},
    };
    for (const auto& c : kCases)
    {
        // The delta declares ns0000 in every case, even where it has no private entry, so that the
        // prefix means the same on both sides.
        EXPECT_EQ(MergedEntries(Ticket(c.delta, kPrivateDeclaration), c.scope), c.expected) << c.what;
    }
}

TEST(TicketMerge, ReplacedEntriesCarryTheirWholeContent)
{
    // Differs from the base in the option and in both sizes: 215900 against 210000 and 279400
    // against 297000. A merge that changed the option's name but kept its old properties would be
    // caught.
    const std::string delta = Ticket(Feature("psk:PageMediaSize", "psk:NorthAmericaLetter",
                                             "<psf:ScoredProperty name=\"psk:MediaSizeWidth\"><psf:Value "
                                             "xsi:type=\"xsd:integer\">215900</psf:Value></psf:ScoredProperty>"
                                             "<psf:ScoredProperty name=\"psk:MediaSizeHeight\"><psf:Value "
                                             "xsi:type=\"xsd:integer\">279400</psf:Value></psf:ScoredProperty>"));
    const Merged merged = Merge(Ticket(kUserEntries, kPrivateDeclaration), delta, kPTJobScope);
    ASSERT_EQ(merged.hr, S_PT_NO_CONFLICT) << merged.message;
    ReadBack result(merged.result);
    const std::string media = "/psf:PrintTicket/psf:Feature[@name='psk:PageMediaSize']/psf:Option";
    // Comparing the full list, not just the first match, also proves that the base's ISOA4 option
    // is gone and not left beside the new one.
    EXPECT_EQ(result.All(media + "/@name"), std::vector<std::string>{"psk:NorthAmericaLetter"});
    EXPECT_EQ(result.First(media + "/psf:ScoredProperty[@name='psk:MediaSizeWidth']/psf:Value"), "215900");
    EXPECT_EQ(result.First(media + "/psf:ScoredProperty[@name='psk:MediaSizeHeight']/psf:Value"), "279400");
    EXPECT_EQ(result.First(media + "/psf:ScoredProperty[1]/psf:Value/@xsi:type"), "xsd:integer");
}

// A part's ticket may bind other prefixes than the base does, or bind the same prefix to another namespace (a
// document made elsewhere carries another private namespace under "ns0000").
TEST(TicketMerge, NamesAreMatchedByNamespaceAndWrittenInTheBasesPrefixes)
{
    const std::string foreignPrivate = "http://example.com/elsewhere";
    // Written out by hand because every prefix here has to differ from the base's, except ns0000,
    // which is the same prefix bound to another namespace.
    const std::string delta =
        "<f:PrintTicket xmlns:f=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\" "
        "xmlns:k=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords\" "
        "xmlns:s=\"http://www.w3.org/2001/XMLSchema\" xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xmlns:ns0000=\"" +
        foreignPrivate +
        "\" version=\"1\">"
        "<f:Feature name=\"k:JobInputBin\"><f:Option name=\"k:Tray1\"><f:Property name=\"k:FeedDirection\">"
        "<f:Value i:type=\"s:QName\">k:ShortEdgeFirst</f:Value></f:Property></f:Option></f:Feature>"
        "<f:Feature name=\"ns0000:JobCompress\"><f:Option name=\"ns0000:Type2\"/></f:Feature>"
        "</f:PrintTicket>";
    const Merged merged = Merge(Ticket(kUserEntries, kPrivateDeclaration), delta, kPTJobScope);
    ASSERT_EQ(merged.hr, S_PT_NO_CONFLICT) << merged.message;
    ReadBack result(merged.result);
    ASSERT_TRUE(result.Parsed()) << merged.result;
    const std::vector<std::string> entries = EntriesOf(result);
    // Seven base entries, less one because a single bin replaces two, plus the foreign
    // JobCompress: 7 - 1 + 1 = 7. It has to be an ASSERT, as the lines below index up to
    // entries[6].
    ASSERT_EQ(entries.size(), 7u) << merged.result;
    // The input bin replaced the base's job and document ones in place, in the base's prefixes, its QName value
    // too.
    EXPECT_EQ(entries[2], "psk:JobInputBin=psk:Tray1");
    EXPECT_EQ(result.First("//psf:Feature[@name='psk:JobInputBin']//psf:Value"), "psk:ShortEdgeFirst");
    EXPECT_EQ(result.First("//psf:Feature[@name='psk:JobInputBin']//psf:Value/@xsi:type"), "xsd:QName");
    // The other ns0000 is another namespace: the base's private JobCompress stays, and the delta's comes under a
    // prefix of its own that means what the delta meant.
    EXPECT_EQ(entries[4], "ns0000:JobCompress=ns0000:Type1");
    // Cuts the entry at '=' to get the prefixed name, then at ':' to get the prefix. The new
    // prefix itself is not fixed by the test, only that it differs from ns0000.
    const std::string added = entries[6].substr(0, entries[6].find('='));
    EXPECT_NE(added.substr(0, added.find(':')), "ns0000") << entries[6];
    // The added feature is the last one, and the prefix is looked up from that element, so the
    // binding must hold where the name is used.
    EXPECT_EQ(result.NamespaceOfName("/psf:PrintTicket/psf:Feature[last()]", added), foreignPrivate);
    // Only the prefix matters in this lookup; the x after the colon is a placeholder local name.
    EXPECT_EQ(result.NamespaceOfName("/psf:PrintTicket/psf:Feature[@name='ns0000:JobCompress']", "ns0000:x"),
              kPrivateNamespace);
}

// A printer whose driver's INI names the prefix "drv" and whose user ticket binds it to the private namespace.
class DriverPrinter
{
public:
    static constexpr wchar_t kName[] = L"Validating printer";

    DriverPrinter()
    {
        // The process id in the name keeps test processes that run at the same time out of each
        // other's folders.
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("ticket-merge-driver-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        // Both files are written through temporary streams, which close at the end of their
        // statements. The contents are therefore complete on disk before the printer is opened
        // below.
        std::ofstream(folder / "TESK.INI") << "[Config]\nNs=drv\n";
        std::ofstream(folder / "user-ticket.xml")
            << Ticket(Feature("drv:JobCompress", "drv:Type1"), std::string("xmlns:drv=\"") + kPrivateNamespace + "\"");
        tesklayer::PrinterRecord record;
        record.name = kName;
        for (const char* file : {"TESK.INI", "user-ticket.xml"})
        {
            record.dependentFiles.push_back(tesklayer::WidePath((folder / file).string()));
        }
        // The printer must be open before a merge names it, so a test creates this object first
        // and keeps it until its last merge with kName.
        m_printer = tesklayer::OpenPrinter(record);
        m_folder = folder;
    }
    // Closes the printer before deleting the folder, so that its files exist for as long as it is
    // open.
    ~DriverPrinter()
    {
        tesklayer::ClosePrinter(m_printer);
        std::filesystem::remove_all(m_folder);
    }

private:
    HANDLE m_printer = nullptr;
    std::filesystem::path m_folder;
};

// The printer knows the Print Schema's namespaces and its driver's: the result writes the driver's under the
// driver's prefix, whatever the tickets bound to it, and drops every entry of another namespace.
TEST(TicketMerge, APrintersTicketsKeepTheNamespacesItKnowsUnderItsPrefix)
{
    const DriverPrinter printer;
    const std::string foreign = "http://example.com/elsewhere";
    // A writer's base binds ns0000 to its own namespace; its delta gives the driver's features under "ns0000_1"
    // and the writer's under "ns0000".
    const std::string base =
        Ticket(Feature("ns0000:JobCompress", "ns0000:Fast") + Feature("psk:JobInputBin", "psk:AutoSelect") +
                   Feature("mine:JobTeskType", "mine:Type2"),
               "xmlns:ns0000=\"" + foreign + "\" xmlns:mine=\"" + kPrivateNamespace + "\"");
    // The last feature uses a prefix that is bound nowhere; it belongs to no namespace the printer
    // knows and is dropped with the writer's.
    const std::string delta =
        Ticket(Feature("ns0000:WriterThing", "ns0000:On") + Feature("ns0000_1:JobBitsPerPixel", "ns0000_1:Bits1") +
                   Feature("undeclared:JobThing", "undeclared:On"),
               "xmlns:ns0000=\"" + foreign + "\" xmlns:ns0000_1=\"" + kPrivateNamespace + "\"");
    const Merged merged = Merge(base, delta, kPTJobScope, DriverPrinter::kName);
    // Dropping entries counts as a resolved conflict. Of six entries, the two in the writer's
    // namespace and the undeclared one go, and three stay.
    ASSERT_EQ(merged.hr, S_PT_CONFLICT_RESOLVED) << merged.message;
    ReadBack result(merged.result);
    ASSERT_TRUE(result.Parsed()) << merged.result;
    EXPECT_EQ(EntriesOf(result),
              (std::vector<std::string>{"psk:JobInputBin=psk:AutoSelect", "drv:JobTeskType=drv:Type2",
                                        "drv:JobBitsPerPixel=drv:Bits1"}))
        << merged.result;
    EXPECT_EQ(result.NamespaceOfName("/psf:PrintTicket", "drv:x"), kPrivateNamespace);

    // A printer that the spooler does not know tells nothing of its namespaces: they all stay.
    const Merged unknown = Merge(base, delta, kPTJobScope);
    // The same tickets now merge without conflict, and all 3 + 3 entries remain, the undeclared
    // one included.
    ASSERT_EQ(unknown.hr, S_PT_NO_CONFLICT) << unknown.message;
    EXPECT_EQ(EntriesOf(ReadBack(unknown.result)).size(), 6u) << unknown.result;
}

// The capabilities state the copies a printer takes, and every merge brings a ticket's copies into that range.
TEST(TicketMerge, CopiesAreBroughtIntoThePrintersRange)
{
    // The range runs from 1 to 999. The rows cover both sides of the upper limit, zero, a negative
    // number, the largest 32-bit signed value and a number of 23 digits that overflows even 64
    // bits, which must still end at 999 and not wrap or fail.
    const struct
    {
        const char* asked;
        const char* printed;
    } kCopies[] = {
        {"2147483647", "999"},
        {"99999999999999999999999", "999"},
        {"0", "1"},
        {"-3", "1"},
        {"1000", "999"},
        {"999", "999"},
        {"12", "12"},
    };
    for (const auto& copies : kCopies)
    {
        // The limit has to hold for the job, document and page parameters alike, so each value is
        // tried with all three.
        for (const char* parameter : {"psk:JobCopiesAllDocuments", "psk:DocumentCopiesAllPages", "psk:PageCopies"})
        {
            const std::string delta =
                Ticket(std::string("<psf:ParameterInit name=\"") + parameter +
                       "\"><psf:Value xsi:type=\"xsd:integer\">" + copies.asked + "</psf:Value></psf:ParameterInit>");
            const Merged merged = Merge(Ticket(kUserEntries, kPrivateDeclaration), delta, kPTJobScope);
            // A changed value must be reported: 1000 becomes 999 with S_PT_CONFLICT_RESOLVED,
            // while 999 stays as it is with S_PT_NO_CONFLICT. The std::string makes this compare
            // the text and not two pointers.
            EXPECT_EQ(merged.hr,
                      std::string(copies.asked) == copies.printed ? S_PT_NO_CONFLICT : S_PT_CONFLICT_RESOLVED)
                << parameter << " " << copies.asked;
            EXPECT_EQ(ReadBack(merged.result).First(std::string("//psf:ParameterInit[@name='") + parameter + "']"),
                      copies.printed)
                << parameter << " " << copies.asked;
        }
    }
}

// Calls the function directly because Merge always passes a delta stream. A null delta is valid,
// whereas a stream without any bytes is a format error, as the failure cases show. The expected
// list comes from a delta ticket without entries, so both ways must give the base.
TEST(TicketMerge, WithoutADeltaTheBaseIsTheResult)
{
    OpenProvider provider;
    auto result = StreamOver("");
    Message message;
    ASSERT_EQ(PTMergeAndValidatePrintTicket(provider.Get(), StreamOver(Ticket(kUserEntries, kPrivateDeclaration)).Get(),
                                            nullptr, kPTDocumentScope, result.Get(), &message),
              S_PT_NO_CONFLICT)
        << message.Text();
    EXPECT_EQ(EntriesOf(ReadBack(Contents(result.Get()))), MergedEntries(Ticket("", kPrivateDeclaration), kPTJobScope));
}

TEST(TicketMerge, TicketsInUtf16AreRead)
{
    std::string utf8 = Ticket(Feature("psk:PageOrientation", "psk:Landscape"));
    // The declared encoding has to agree with the bytes that follow. The replacement relies on
    // Ticket writing UTF-8 in its declaration; without it, find returns npos and replace throws.
    utf8.replace(utf8.find("UTF-8"), 5, "UTF-16");
    // The little-endian byte order mark. Adding a zero byte after each character gives correct
    // UTF-16 only because the ticket is pure ASCII.
    std::string utf16 = "\xFF\xFE";
    for (char c : utf8)
    {
        utf16 += c;
        utf16 += '\0';
    }
    const Merged merged = Merge(Ticket(""), utf16, kPTPageScope);
    ASSERT_EQ(merged.hr, S_PT_NO_CONFLICT) << merged.message;
    EXPECT_EQ(EntriesOf(ReadBack(merged.result)), std::vector<std::string>{"psk:PageOrientation=psk:Landscape"});
}

TEST(TicketMerge, WhatIsNoTicketFailsWithAMessage)
{
    const std::string good = Ticket(Feature("psk:PageOrientation", "psk:Portrait"));
    // A document type declaration stands after the XML declaration.
    const auto withDoctype = [&](const std::string& doctype)
    {
        // Relies on the XML declaration taking up the first line of the ticket, since a document
        // type is allowed only after it.
        const std::size_t afterDeclaration = good.find('\n') + 1;
        return good.substr(0, afterDeclaration) + doctype + "\n" + good.substr(afterDeclaration);
    };
    // For roots written without Ticket, so that each has the right namespace and just the fault
    // its case is about.
    const std::string framework = "http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework";
    const struct
    {
        const char* what;
        std::string base;
        std::string delta;
        // Tells which side was at fault: E_PRINTTICKET_FORMAT for the base,
        // E_DELTA_PRINTTICKET_FORMAT for the delta.
        HRESULT expected;
        // A fragment the message must contain, not its full text. The one with a line number also
        // depends on how many lines Ticket writes around its entries.
        const char* said;
    } kCases[] = {
        {"delta not XML", good, "<psf:PrintTicket", E_DELTA_PRINTTICKET_FORMAT, "not well-formed"},
        {"delta empty", good, "", E_DELTA_PRINTTICKET_FORMAT, "not well-formed"},
        // The first fault is the one told, not the end of data that follows from it.
        {"an element left open", good, Ticket("<psf:Feature name=\"psk:PageOrientation\">"), E_DELTA_PRINTTICKET_FORMAT,
         "line 6: Opening and ending tag mismatch: Feature"},
        {"base not XML", "<a></b>", good, E_PRINTTICKET_FORMAT, "base print ticket"},
        {"entity expansion", good,
         withDoctype("<!DOCTYPE t [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>"),
         E_DELTA_PRINTTICKET_FORMAT, "document type"},
        {"external entity", good, withDoctype("<!DOCTYPE t SYSTEM \"file:///etc/passwd\">"), E_DELTA_PRINTTICKET_FORMAT,
         "document type"},
        {"capabilities for a delta", good, "<psf:PrintCapabilities xmlns:psf=\"" + framework + "\" version=\"1\"/>",
         E_DELTA_PRINTTICKET_FORMAT, "not a print ticket"},
        {"ticket of no namespace", good, "<PrintTicket version=\"1\"/>", E_DELTA_PRINTTICKET_FORMAT,
         "not a print ticket"},
        {"no version", good, "<psf:PrintTicket xmlns:psf=\"" + framework + "\"/>", E_DELTA_PRINTTICKET_FORMAT,
         "version 1"},
        {"version 2", "<psf:PrintTicket xmlns:psf=\"" + framework + "\" version=\"2\"/>", good, E_PRINTTICKET_FORMAT,
         "version 1"},
        {"a stranger among the entries", good, Ticket("<psf:Option name=\"psk:A4\"/>"), E_DELTA_PRINTTICKET_FORMAT,
         "Option"},
        {"a feature without a name", good, Ticket("<psf:Feature><psf:Option name=\"psk:A4\"/></psf:Feature>"),
         E_DELTA_PRINTTICKET_FORMAT, "without a name"},
    };
    for (const auto& c : kCases)
    {
        const Merged merged = Merge(c.base, c.delta, kPTJobScope);
        EXPECT_EQ(merged.hr, c.expected) << c.what;
        EXPECT_NE(merged.message.find(c.said), std::string::npos) << c.what << ": " << merged.message;
        // A failed merge must leave the caller's stream untouched, with no half-written ticket in
        // it.
        EXPECT_EQ(merged.result, "") << c.what;
    }
}

}  // namespace
