// The ticket manager and the part loop over the Print Ticket API: job, document and page tickets merged onto
// their parents, the default ticket as the complement.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include <atlbase.h>
#include <tesklayer/Host.h>

#include "FakeParts.h"
#include "FakePipeline.h"
#include "TicketFixtures.h"
#include "xps/filterpipeline/XpsDocumentProviderFilterBase.h"
#include "xps/printschema/DefaultPrintTicket.h"
#include "xps/printschema/PrintCapabilitiesHandler.h"
#include "xps/printschema/PrintTicketManager.h"

namespace
{

using namespace printschema_testing;
using base::xps::printschema::PrintTicketManager;
using testing_support::CapturingLogConsumer;

// Levels as GetTicket and MergeDelta take them, from the narrowest up: a page is merged onto the
// document (0 onto 1), a document onto the job (1 onto 2), the job onto the base ticket given to
// Open. There is no level 3, so the tests pass 3 as the value out of range.
constexpr int kPage = 0;
constexpr int kDocument = 1;
constexpr int kJob = 2;
// The value of E_PENDING: the answer for a level asked for before Open, and for a merge after
// Close.
constexpr HRESULT kPending = MakeHresult(0x8000000A);

// An empty inner closes the option at once; otherwise inner goes between its tags. The strings are
// pasted in unescaped, so they have to be well-formed already and keep to prefixes that the root
// tag from Ticket declares.
std::string Feature(const std::string& name, const std::string& option, const std::string& inner = "")
{
    return "<psf:Feature name=\"" + name + "\"><psf:Option name=\"" + option + "\"" +
           (inner.empty() ? "/>" : ">" + inner + "</psf:Option>") + "</psf:Feature>";
}

std::string MediaSize(const std::string& option, int width, int height)
{
    return Feature("psk:PageMediaSize", option,
                   "<psf:ScoredProperty name=\"psk:MediaSizeWidth\"><psf:Value xsi:type=\"xsd:integer\">" +
                       std::to_string(width) +
                       "</psf:Value></psf:ScoredProperty><psf:ScoredProperty name=\"psk:MediaSizeHeight\">"
                       "<psf:Value xsi:type=\"xsd:integer\">" +
                       std::to_string(height) + "</psf:Value></psf:ScoredProperty>");
}

// The user's defaults, as the driver folder's user ticket gives them.
const std::string kUserTicket =
    Ticket(MediaSize("psk:ISOA4", 210000, 297000) + Feature("psk:PageOrientation", "psk:Portrait") +
           Feature("psk:JobInputBin", "psk:AutoSelect") + Feature("psk:PageOutputColor", "psk:Color"));
// The user's ticket has psk:AutoSelect here, so psk:Manual shows that the job's own ticket won.
// Ticket reads two constant char arrays, which are initialised before any dynamic initialisation,
// so these strings can be built in whatever order the source files start up.
const std::string kJobTicket = Ticket(Feature("psk:JobInputBin", "psk:Manual"));
// The user's ticket has no psk:DocumentCollate, so its value tells which document a page level was
// built from.
const std::string kCollated = Ticket(Feature("psk:DocumentCollate", "psk:Collated"));
const std::string kUncollated = Ticket(Feature("psk:DocumentCollate", "psk:Uncollated"));
const std::string kA3Page = Ticket(MediaSize("psk:ISOA3", 297000, 420000));

class Token
{
public:
    Token() : handle(tesklayer::CreateUserToken(L"ann")) {}
    ~Token() { tesklayer::CloseUserToken(handle); }
    HANDLE handle;
};

class Manager : public ::testing::Test
{
protected:
    HRESULT Open(const std::string& userTicket, const wchar_t* printer = L"Tesk Printer")
    {
        return manager.Open(MakeReadStream(userTicket).Get(), ATL::CComBSTR(printer), token.handle);
    }
    // EXPECT rather than ASSERT, since ASSERT can't stand in a function that returns a value. An
    // empty string means either a level that could not be read, which also fails the test, or a
    // ticket without the feature. The pointer is used as borrowed: nothing here releases it.
    std::string Option(int level, const std::string& feature)
    {
        IXMLDOMDocument2* ticket = nullptr;
        EXPECT_EQ(manager.GetTicket(level, &ticket), S_OK);
        return ticket ? OptionOf(ticket, feature) : "";
    }

    // Declared before the manager so that it is destroyed after it: the manager is opened with
    // this handle, which stays open until the manager is gone.
    Token token;
    PrintTicketManager manager;
    ComPtr<IXMLDOMDocument2> complement = base::xps::printschema::LoadBuiltInPrintTicket();
};

TEST_F(Manager, MergesEachLevelOntoItsParentWithTheComplement)
{
    ASSERT_EQ(Open(kUserTicket), S_OK);
    ComPtr<IUnknown> sequence = MakeSequence(kJobTicket);
    ComPtr<IFixedDocumentSequence> asSequence;
    ASSERT_EQ(sequence.As(&asSequence), S_OK);
    CapturingLogConsumer log;
    ASSERT_EQ(manager.MergeJobTicket(asSequence.Get(), complement.Get()), S_OK);
    EXPECT_EQ(Option(kJob, "psk:JobInputBin"), "psk:Manual");
    EXPECT_EQ(Option(kJob, "psk:PageMediaSize"), "psk:ISOA4");
    // The driver's private defaults come from the complement.
    EXPECT_EQ(Option(kJob, "ns0000:JobTeskType"), "ns0000:Type6");
    for (const char* label : {"Base:\n", "Delta:\n", "Complement:\n", "Result:\n"})
    {
        EXPECT_TRUE(std::find(log.lines.begin(), log.lines.end(), label) != log.lines.end()) << label;
    }

    ComPtr<IFixedDocument> document;
    ASSERT_EQ(MakeDocument(kCollated).As(&document), S_OK);
    ASSERT_EQ(manager.MergeDocumentTicket(document.Get(), complement.Get()), S_OK);
    EXPECT_EQ(Option(kDocument, "psk:DocumentCollate"), "psk:Collated");
    // The collated ticket says nothing of the input bin. psk:Manual in place of the user's
    // psk:AutoSelect proves that the parent is the merged job level, not the base ticket.
    EXPECT_EQ(Option(kDocument, "psk:JobInputBin"), "psk:Manual");

    // A page without a ticket: a copy of its document with the complement's missing features, without the API
    // and without a word in the log.
    ComPtr<IXMLDOMDocument2> ownDefaults = Load(Ticket(Feature("psk:JobStapleAllDocuments", "psk:StapleTopLeft") +
                                                       Feature("psk:PageOrientation", "psk:Landscape")));
    ComPtr<IFixedPage> page;
    ASSERT_EQ(MakePage(std::nullopt).As(&page), S_OK);
    // Drops what the job and document merges logged, so that the check for an empty log speaks for
    // the page merge alone.
    log.lines.clear();
    ASSERT_EQ(manager.MergePageTicket(page.Get(), ownDefaults.Get()), S_OK);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(Option(kPage, "psk:DocumentCollate"), "psk:Collated");
    EXPECT_EQ(Option(kPage, "psk:JobStapleAllDocuments"), "psk:StapleTopLeft");
    // The document's orientation stays: only what is missing is added.
    EXPECT_EQ(Option(kPage, "psk:PageOrientation"), "psk:Portrait");

    ComPtr<IFixedPage> a3;
    ASSERT_EQ(MakePage(kA3Page).As(&a3), S_OK);
    ASSERT_EQ(manager.MergePageTicket(a3.Get(), complement.Get()), S_OK);
    EXPECT_EQ(Option(kPage, "psk:PageMediaSize"), "psk:ISOA3");
    EXPECT_EQ(Option(kPage, "psk:DocumentCollate"), "psk:Collated");
}

TEST_F(Manager, ANewDocumentDropsThePagesOfTheOneBefore)
{
    ASSERT_EQ(Open(kUserTicket), S_OK);
    // MergeDelta takes a loaded ticket where MergeJobTicket and its siblings take a part. The
    // levels are filled from the job down, because a new ticket above drops the levels below it;
    // in the other order the page's A3 would be lost.
    ASSERT_EQ(manager.MergeDelta(kJob, Load(kJobTicket).Get(), complement.Get()), S_OK);
    ASSERT_EQ(manager.MergeDelta(kDocument, Load(kCollated).Get(), complement.Get()), S_OK);
    ASSERT_EQ(manager.MergeDelta(kPage, Load(kA3Page).Get(), complement.Get()), S_OK);
    EXPECT_EQ(Option(kPage, "psk:PageMediaSize"), "psk:ISOA3");

    // The next document's ticket: the page level is rebuilt from it, so the imageable area of the new document is
    // not that of the last page before.
    ComPtr<IFixedDocument> next;
    ASSERT_EQ(MakeDocument(kUncollated).As(&next), S_OK);
    ASSERT_EQ(manager.MergeDocumentTicket(next.Get(), complement.Get()), S_OK);
    // No page of the new document has been merged yet, so the level repeats the document: the
    // user's A4 in place of the last page's A3, and psk:Uncollated in place of psk:Collated.
    EXPECT_EQ(Option(kPage, "psk:PageMediaSize"), "psk:ISOA4");
    EXPECT_EQ(Option(kPage, "psk:DocumentCollate"), "psk:Uncollated");

    // Likewise a job ticket drops the document and page levels.
    ASSERT_EQ(manager.MergeDelta(kPage, Load(kA3Page).Get(), nullptr), S_OK);
    ComPtr<IFixedDocumentSequence> sequence;
    ASSERT_EQ(MakeSequence(kJobTicket).As(&sequence), S_OK);
    ASSERT_EQ(manager.MergeJobTicket(sequence.Get(), complement.Get()), S_OK);
    // Neither the job's nor the user's ticket names psk:DocumentCollate, so psk:Uncollated would
    // show here if the old document level had survived the new job ticket.
    EXPECT_EQ(Option(kDocument, "psk:DocumentCollate"), "");
    EXPECT_EQ(Option(kPage, "psk:PageMediaSize"), "psk:ISOA4");
}

TEST_F(Manager, AnswersForMissingLevelsAndBadArguments)
{
    IXMLDOMDocument2* ticket = nullptr;
    // Before Open the two getters differ: a missing level is pending, whereas a missing base
    // ticket is a success with a null pointer. Callers of GetBaseTicket have to test the pointer
    // as well as the result.
    EXPECT_EQ(manager.GetTicket(kPage, &ticket), kPending);
    EXPECT_EQ(manager.GetBaseTicket(&ticket), S_OK);
    EXPECT_EQ(ticket, nullptr);
    EXPECT_EQ(Open(kUserTicket, L""), E_INVALIDARG);
    EXPECT_EQ(manager.GetBaseTicket(&ticket), S_OK);
    EXPECT_EQ(ticket, nullptr);
    EXPECT_EQ(manager.Open(MakeReadStream(kUserTicket).Get(), ATL::CComBSTR(L"Tesk"), reinterpret_cast<HANDLE>(7)),
              HRESULT_FROM_WIN32(ERROR_INVALID_HANDLE));

    ASSERT_EQ(Open(kUserTicket), S_OK);
    // Asked for before any part, the page level is a copy of the levels above.
    EXPECT_EQ(Option(kPage, "psk:PageMediaSize"), "psk:ISOA4");
    // The same level out of range gets different answers: E_FAIL from the getter, E_INVALIDARG
    // from the merge.
    EXPECT_EQ(manager.GetTicket(3, &ticket), E_FAIL);
    EXPECT_EQ(manager.MergeDelta(3, Load(kJobTicket).Get(), nullptr), E_INVALIDARG);
    EXPECT_EQ(manager.MergePageTicket(nullptr, nullptr), E_POINTER);
    manager.Close();
    // After Close a merge is pending, but reading still works. The job level shows the user's
    // psk:AutoSelect because neither merge of kJobTicket got through: one named level 3, the other
    // came after Close.
    EXPECT_EQ(manager.MergeDelta(kJob, Load(kJobTicket).Get(), nullptr), kPending);
    // The tickets outlive the provider.
    EXPECT_EQ(Option(kJob, "psk:JobInputBin"), "psk:AutoSelect");
}

TEST_F(Manager, RefusesTicketsThatDoNotParseWithTheirPlace)
{
    CapturingLogConsumer log;
    // The line break puts the unclosed feature on the ticket's second line, where the root's end
    // tag then meets it. So the log has to give 2 as the line of the error and quote that line's
    // text up to the end tag.
    EXPECT_EQ(Open(Ticket("\n<psf:Feature>")), E_FAIL);
    IXMLDOMDocument2* base = nullptr;
    manager.GetBaseTicket(&base);
    EXPECT_EQ(base, nullptr);
    ASSERT_EQ(log.wideLines.size(), 1u);
    const std::wstring& line = log.wideLines.front();
    EXPECT_EQ(line.find(L"src/base/xps/printschema/PrintTicketManager.cpp("), 0u) << Narrow(line.c_str());
    EXPECT_NE(line.find(L" : ErrorID:"), std::wstring::npos);
    EXPECT_NE(line.find(L"(2,"), std::wstring::npos) << Narrow(line.c_str());
    EXPECT_NE(line.find(L"<psf:Feature></psf:PrintTicket>"), std::wstring::npos);
    EXPECT_EQ(log.levels.front(), 2);

    log.wideLines.clear();
    // An XML declaration may stand only at the very start of a document, so the substr keeps the
    // ticket from its root tag on before the DOCTYPE goes in front. What is left to refuse is the
    // DTD itself, and the message has to name it.
    EXPECT_EQ(Open("<!DOCTYPE t [<!ENTITY x \"y\">]>" + kUserTicket.substr(kUserTicket.find("<psf:"))), E_FAIL);
    ASSERT_EQ(log.wideLines.size(), 1u);
    EXPECT_NE(log.wideLines.front().find(L"DTD"), std::wstring::npos);

    // A part's ticket that does not parse fails its merge and leaves the level as it was.
    ASSERT_EQ(Open(kUserTicket), S_OK);
    // A3 is set first, so that a level left alone can be told from one rebuilt with the user's A4.
    ASSERT_EQ(manager.MergeDelta(kPage, Load(kA3Page).Get(), nullptr), S_OK);
    ComPtr<IFixedPage> page;
    ASSERT_EQ(MakePage(std::string("<psf:PrintTicket")).As(&page), S_OK);
    EXPECT_EQ(manager.MergePageTicket(page.Get(), complement.Get()), E_FAIL);
    EXPECT_EQ(Option(kPage, "psk:PageMediaSize"), "psk:ISOA3");
}

TEST_F(Manager, ReadsTheCapabilitiesOfATicket)
{
    ASSERT_EQ(Open(kUserTicket), S_OK);
    IXMLDOMDocument2* page = nullptr;
    ASSERT_EQ(manager.GetTicket(kPage, &page), S_OK);
    ComPtr<IXMLDOMDocument2> capabilities;
    ASSERT_EQ(manager.GetPrintCapabilities(page, &capabilities), S_OK);
    base::xps::printschema::PrintCapabilitiesHandler handler(capabilities.Get());
    // The printer's margin all round, from the page ticket's A4.
    const struct
    {
        const wchar_t* property;
        std::int32_t micrometres;
    } kSizes[] = {{L"ImageableSizeWidth", 210000}, {L"OriginWidth", 4233}, {L"ExtentWidth", 210000 - 2 * 4233}};
    // The XPath finds the property at any depth below psk:PageImageableSize. With 4233 taken off
    // on both sides the extent is 210000 - 8466 = 201534, while the imageable size stays the full
    // width of the sheet.
    for (const auto& c : kSizes)
    {
        std::int32_t value = 0;
        const std::wstring query = std::wstring(
                                       L"//psf:Property[@name = \"psk:PageImageableSize\"]//psf:Property"
                                       L"[@name = \"psk:") +
                                   c.property + L"\"]";
        ASSERT_EQ(handler.GetIntegerValue(ATL::CComBSTR(query.c_str()), &value), S_OK) << Narrow(c.property);
        EXPECT_EQ(value, c.micrometres) << Narrow(c.property);
    }
}

// A filter that records, for every hook, what the manager's levels say.
class RecordingFilter : public base::xps::filterpipeline::XpsDocumentProviderFilterBase
{
public:
    std::vector<std::string> seen;

protected:
    void OnXpsUnknown(const ComPtr<IUnknown>&) override { seen.emplace_back("unknown"); }
    void OnXpsDocument(const ComPtr<IXpsDocument>&) override { seen.emplace_back("xps"); }
    void OnFixedDocumentSequence(const ComPtr<IFixedDocumentSequence>&) override
    {
        seen.emplace_back("job " + Read(kJob, "psk:JobInputBin"));
    }
    void OnFixedDocument(const ComPtr<IFixedDocument>&) override
    {
        seen.emplace_back("document " + Read(kDocument, "psk:DocumentCollate") + " " +
                          Read(kPage, "psk:PageMediaSize"));
    }
    void OnFixedPage(const ComPtr<IFixedPage>& page) override
    {
        seen.emplace_back("page " + Read(kPage, "psk:PageMediaSize") + " " + Read(kPage, "psk:DocumentCollate") + " " +
                          Read(kPage, "ns0000:JobTeskType") + (IsBlankPage(page) ? " blank" : ""));
    }

private:
    // Throws for a level that can't be read, so that it does not pass for a ticket without the
    // feature, which OptionOf reports as an empty string.
    std::string Read(int level, const std::string& feature)
    {
        IXMLDOMDocument2* ticket = nullptr;
        base::exception::ThrowIfFailed(GetPrintTicketManager().GetTicket(level, &ticket));
        return OptionOf(ticket, feature);
    }
};

class PartLoop : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tesklayer::PrinterRecord record;
        record.dataFile = L"/drivers/tesk/tesk.gpd";
        m_printer = tesklayer::OpenPrinter(record);
        AddValue(L"PrinterHandle", VT_BYREF, [&](VARIANT& v) { v.byref = m_printer; });
        AddValue(L"PrinterName", VT_BSTR, [](VARIANT& v) { v.bstrVal = SysAllocString(L"Tesk Printer"); });
        AddValue(L"UserSecurityToken", VT_UI8,
                 [&](VARIANT& v) { v.ullVal = reinterpret_cast<std::uintptr_t>(token.handle); });
        // The variant below borrows this pointer without a reference of its own, and the ComPtr
        // lets go at the end of SetUp, so the bag has to hold a reference by then.
        ComPtr<IPrintReadStreamFactory> factory = MakeStreamFactory(kUserTicket);
        AddValue(L"PerUserPrintTicket", VT_UNKNOWN, [&](VARIANT& v) { v.punkVal = factory.Get(); });
    }
    void TearDown() override { tesklayer::ClosePrinter(m_printer); }

    std::vector<std::string> Run(std::vector<ComPtr<IUnknown>> parts, HRESULT expected = S_OK)
    {
        ComPtr<IXpsDocumentProvider> provider = MakeProvider(std::move(parts));
        communicator.reader = provider.Get();
        communicator.writer = provider.Get();
        ComPtr<RecordingFilter> filter;
        filter.Attach(new RecordingFilter);
        EXPECT_EQ(filter->InitializeFilter(&communicator, &bag, &control), S_OK);
        EXPECT_EQ(filter->StartOperation(), expected);
        return filter->seen;
    }

    Token token;
    testing_support::FakePropertyBag bag;
    testing_support::FakeCommunicator communicator;
    testing_support::FakeManagerControl control;

private:
    void AddValue(const wchar_t* name, VARTYPE type, const std::function<void(VARIANT&)>& fill)
    {
        VARIANT value{};
        VariantInit(&value);
        value.vt = type;
        fill(value);
        bag.AddProperty(name, &value);
        // The string was allocated for this variant, so it is freed once the bag has been given
        // it. The other types own nothing: the handles are plain values, and the factory's pointer
        // was taken without AddRef, so clearing it would release a reference that belongs to the
        // ComPtr.
        if (type == VT_BSTR)
        {
            VariantClear(&value);
        }
    }

    HANDLE m_printer = nullptr;
};

TEST_F(PartLoop, MergesEveryPartsTicketBeforeItsHook)
{
    // Two page names differ in case: BlankPage is reported as blank, blankpage is not.
    const std::vector<std::string> seen = Run({
        MakeXpsDocument(),
        MakeSequence(kJobTicket),
        MakeDocument(kCollated),
        MakePage(std::nullopt),
        MakePage(kA3Page, L"/Documents/1/Pages/BlankPage_page_2.fpage"),
        MakeDocument(kUncollated),
        MakePage(std::nullopt, L"/Documents/2/Pages/blankpage_page_1.fpage"),
        MakeReadStream("a resource"),
    });
    // The second document is the telling one: after a page of A3, its hook and its page without a
    // ticket both see A4 again, now with psk:Uncollated. The plain stream is none of the known
    // parts and goes to the hook for unknown ones.
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "xps",
                        "job psk:Manual",
                        "document psk:Collated psk:ISOA4",
                        "page psk:ISOA4 psk:Collated ns0000:Type6",
                        "page psk:ISOA3 psk:Collated ns0000:Type6 blank",
                        "document psk:Uncollated psk:ISOA4",
                        "page psk:ISOA4 psk:Uncollated ns0000:Type6",
                        "unknown",
                    }));
    EXPECT_TRUE(control.shutdownReasons.empty());
}

TEST_F(PartLoop, StopsAtATicketThatDoesNotParse)
{
    // The sequence's hook has already run when the document's ticket fails. The document's own
    // hook is skipped, since the merge comes before it, and the page is not reached.
    const std::vector<std::string> seen = Run(
        {MakeSequence(kJobTicket), MakeDocument(std::string("<psf:PrintTicket><")), MakePage(std::nullopt)}, E_FAIL);
    EXPECT_EQ(seen, (std::vector<std::string>{"job psk:Manual"}));
    // The failure also reaches the filter manager, once, with the code that StartOperation
    // returns.
    EXPECT_EQ(control.shutdownReasons, (std::vector<HRESULT>{E_FAIL}));
    // No part at all: nothing is merged, no hook runs, and the run ends well.
    EXPECT_TRUE(Run({}).empty());
}

}  // namespace
