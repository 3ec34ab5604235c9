// The print-schema handlers and the query builder over real-shaped tickets.
#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include <atlbase.h>

#include "TicketFixtures.h"
#include "exception/Exceptions.h"
#include "xml/XmlUtility.h"
#include "xps/printschema/PrintCapabilitiesHandler.h"
#include "xps/printschema/PrintTicketHandler.h"
#include "xps/printschema/PrintTicketQueryBuilder.h"

namespace
{

using namespace printschema_testing;
using base::exception::HresultError;
using base::xps::printschema::PrintCapabilitiesHandler;
using base::xps::printschema::PrintSchemaHandler;
using base::xps::printschema::PrintTicketHandler;
using base::xps::printschema::PrintTicketQueryBuilder;

// ERROR_NOT_FOUND is 1168, so this is 0x80070490, a failure code. The tests keep it apart from
// S_FALSE, which some calls give for a missing node.
constexpr HRESULT kNotFound = HRESULT_FROM_WIN32(ERROR_NOT_FOUND);

// A job ticket as applications write them: public and private features, a scored option name, parameters.
const std::string kJobTicket = Ticket(
    "<psf:ParameterInit name=\"psk:JobCopiesAllDocuments\"><psf:Value xsi:type=\"xsd:integer\">3</psf:Value>"
    "</psf:ParameterInit>"
    "<psf:Feature name=\"psk:JobCopiesAllDocuments\"><psf:ParameterRef name=\"psk:JobCopiesAllDocuments\"/>"
    "</psf:Feature>"
    "<psf:Feature name=\"psk:JobInputBin\"><psf:Option name=\"psk:Tray1\"/></psf:Feature>"
    "<psf:Feature name=\"psk:PageMediaSize\"><psf:Option name=\"psk:ISOA4\">"
    "<psf:ScoredProperty name=\"psk:MediaSizeWidth\"><psf:Value xsi:type=\"xsd:integer\">210000</psf:Value>"
    "</psf:ScoredProperty>"
    "<psf:ScoredProperty name=\"psk:MediaSizeHeight\"><psf:Value xsi:type=\"xsd:integer\"> -297000x</psf:Value>"
    "</psf:ScoredProperty></psf:Option></psf:Feature>"
    "<psf:Feature name=\"ns0000:JobTeskType\"><psf:ScoredProperty name=\"ns0000:OptionName\">"
    "<psf:Value xsi:type=\"xsd:QName\">ns0000:Type6</psf:Value></psf:ScoredProperty></psf:Feature>"
    "<psf:Feature name=\"ns0000:JobCompress\"><psf:Option name=\"ns0000:Type1\">"
    "<psf:Property name=\"ns0000:Threshold\"><psf:Value xsi:type=\"xsd:integer\">99999999999</psf:Value>"
    "</psf:Property><psf:Property name=\"ns0000:AlignementBytes\"><psf:Value xsi:type=\"xsd:integer\"/>"
    "</psf:Property><psf:Property name=\"ns0000:Missing\"><psf:ParameterRef name=\"psk:Nowhere\"/>"
    "</psf:Property></psf:Option></psf:Feature>");

class Handlers : public ::testing::Test
{
protected:
    // The setting belongs to the class, not to one handler, and is made before each test body
    // constructs its handlers. The expectations for prefix kinds 2 and 3 rest on it.
    void SetUp() override { PrintSchemaHandler::SetPrivateNamespace(L"ns0000"); }
};

// Prefixes come from the document's own namespace declarations and are returned with their colon,
// ready to be put before a name.
TEST_F(Handlers, LearnTheDocumentsPrefixesAndBindItsFrameworkPrefix)
{
    ComPtr<IXMLDOMDocument2> ticket = Load(Ticket(""));
    {
        PrintTicketHandler handler(ticket.Get());
        EXPECT_STREQ(handler.GetFrameworkPrefix().c_str(), L"psf:");
        EXPECT_STREQ(handler.GetKeywordsPrefix().c_str(), L"psk:");
        EXPECT_STREQ(handler.GetXmlSchemaPrefix().c_str(), L"xsd:");
        EXPECT_STREQ(handler.GetXmlSchemaInstancePrefix().c_str(), L"xsi:");
        // Kinds 2 and 3 both lead to the private prefix for this ticket.
        EXPECT_STREQ(handler.GetPrefix(2).c_str(), L"ns0000:");
        EXPECT_STREQ(handler.GetPrefix(3).c_str(), L"ns0000:");
    }
    // Another framework prefix stands in every query and every element built.
    ComPtr<IXMLDOMDocument2> other = Load(
        "<ns1:PrintTicket xmlns:ns1=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\" "
        "xmlns:k=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords\">"
        "<ns1:Feature name=\"k:JobInputBin\"><ns1:Option name=\"k:Manual\"/></ns1:Feature></ns1:PrintTicket>");
    // This ticket binds the same two namespaces to ns1 and k. A query with psf or psk written into
    // it would find nothing here.
    PrintTicketHandler handler(other.Get());
    EXPECT_STREQ(handler.GetFrameworkPrefix().c_str(), L"ns1:");
    ATL::CComBSTR option;
    // The feature is asked for without a prefix and the option comes back without one: the handler
    // looks for k:JobInputBin, finds k:Manual and strips it to Manual.
    ASSERT_EQ(handler.GetOptionName(ATL::CComBSTR(L"JobInputBin"), &option), S_OK);
    EXPECT_STREQ(option.c_str(), L"Manual");
    ComPtr<IXMLDOMElement> property;
    ASSERT_EQ(handler.CreateProperty(ATL::CComBSTR(L"FeedDirection"), &property), S_OK);
    // Unattached, it declares its own namespace.
    EXPECT_EQ(Xml(property.Get()),
              "<ns1:Property xmlns:ns1=\"http://schemas.microsoft.com/windows/2003/08/printing/"
              "printschemaframework\" name=\"k:FeedDirection\"/>");
    // This document does not declare the XML Schema namespace. The getter then gives an empty
    // string and does not throw.
    EXPECT_STREQ(handler.GetXmlSchemaPrefix().c_str(), L"");
}

// Covers two moments of refusal: the constructor throws for a document whose root or framework
// namespace is not usable, while missing keywords show only when a prefix is asked for.
TEST_F(Handlers, RefuseDocumentsTheyCannotRead)
{
    // Each row holds a whole document and the HRESULT that the constructor's exception must carry.
    const struct
    {
        std::string text;
        HRESULT result;
    } kCases[] = {
        // The framework as the default namespace has no prefix to query with.
        {"<PrintTicket xmlns=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\"/>", E_FAIL},
        // Capabilities are not a ticket.
        {"<psf:PrintCapabilities xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/"
         "printschemaframework\"/>",
         E_FAIL},
        // The URI in another letter case is another namespace.
        {"<psf:PrintTicket xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/PrintSchemaFramework\"/>",
         E_FAIL},
    };
    for (const auto& c : kCases)
    {
        ComPtr<IXMLDOMDocument2> document = Load(c.text);
        try
        {
            PrintTicketHandler handler(document.Get());
            // Reached only if the constructor did not throw; without this line an accepted
            // document would pass unnoticed.
            ADD_FAILURE() << c.text;
        }
        catch (const HresultError& error)
        {
            EXPECT_EQ(error.GetHresult(), c.result) << c.text;
            // The message must name the source file that threw, with forward slashes. Moving or
            // renaming that file means changing this text as well.
            EXPECT_NE(std::string(error.what()).find("src/base/xps/printschema/PrintSchemaHandler.cpp"),
                      std::string::npos);
        }
    }
    // A null document is refused by the constructor, with the same exception type as an unreadable
    // one.
    EXPECT_THROW(PrintCapabilitiesHandler(nullptr), HresultError);

    // Without a keywords declaration a ticket constructs, but no prefix can be asked for.
    ComPtr<IXMLDOMDocument2> bare = Load(
        "<psf:PrintTicket xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\"/>");
    PrintTicketHandler handler(bare.Get());
    // All four kinds fail here, the private ones too, although the fixture has set the private
    // namespace.
    for (int kind : {0, 1, 2, 3})
    {
        try
        {
            handler.GetPrefix(kind);
            ADD_FAILURE();
        }
        catch (const HresultError& error)
        {
            EXPECT_EQ(error.GetHresult(), E_UNEXPECTED);
        }
    }
    // A complete ticket is used so that the error can only come from the number: 4 is outside the
    // kinds 0 to 3 and gives E_INVALIDARG, not the E_UNEXPECTED of a missing declaration.
    ComPtr<IXMLDOMDocument2> complete = Load(Ticket(""));
    PrintTicketHandler completeHandler(complete.Get());
    try
    {
        completeHandler.GetPrefix(4);
        ADD_FAILURE();
    }
    catch (const HresultError& error)
    {
        EXPECT_EQ(error.GetHresult(), E_INVALIDARG);
    }
}

// Reads one ticket at two levels: first with getters that take feature and property names and
// build the query themselves, then with getters that take a finished query. The two levels report
// missing and empty values differently.
TEST_F(Handlers, ReadOptionsPropertiesAndParameters)
{
    ComPtr<IXMLDOMDocument2> ticket = Load(kJobTicket);
    PrintTicketHandler handler(ticket.Get());
    const struct
    {
        const wchar_t* feature;
        // Chooses the prefix put before the names: 0 finds psk:JobInputBin, while 2 looks for
        // ns0000:JobInputBin, which the ticket does not have, so the last row expects kNotFound.
        int kind;
        HRESULT result;
        const wchar_t* option;
    } kOptions[] = {
        {L"JobInputBin", 0, S_OK, L"Tray1"},
        {L"PageMediaSize", 0, S_OK, L"ISOA4"},
        // Given only as the option-name scored property, with the private prefix in its text.
        {L"JobTeskType", 2, S_OK, L"Type6"},
        {L"JobCollateAllDocuments", 0, kNotFound, nullptr},
        {L"JobInputBin", 2, kNotFound, nullptr},
    };
    for (const auto& c : kOptions)
    {
        ATL::CComBSTR option;
        // The same kind is passed for both trailing arguments, so feature and option are looked up
        // under one prefix.
        EXPECT_EQ(handler.GetOptionName(ATL::CComBSTR(c.feature), &option, c.kind, c.kind), c.result) << c.feature;
        // A null expectation marks the rows that must fail; for them only the result is checked.
        if (c.option)
        {
            EXPECT_STREQ(option.c_str(), c.option);
        }
    }

    std::int32_t number = 0;
    EXPECT_EQ(handler.GetIntegerScoredPropertyValue(ATL::CComBSTR(L"PageMediaSize"), ATL::CComBSTR(L"MediaSizeWidth"),
                                                    &number),
              S_OK);
    // The value is passed on as the ticket has it, without a change of unit.
    EXPECT_EQ(number, 210000);
    // Leading white space and a sign are read, the digits stop at the first other character.
    EXPECT_EQ(handler.GetIntegerScoredPropertyValue(ATL::CComBSTR(L"PageMediaSize"), ATL::CComBSTR(L"MediaSizeHeight"),
                                                    &number),
              S_OK);
    EXPECT_EQ(number, -297000);
    // Beyond 32 bits the value is clamped.
    EXPECT_EQ(
        handler.GetIntegerPropertyValue(ATL::CComBSTR(L"JobCompress"), ATL::CComBSTR(L"Threshold"), &number, 2, 2),
        S_OK);
    // The ticket says 99999999999; the result is the largest 32-bit signed value, and the call
    // still succeeds.
    EXPECT_EQ(number, 2147483647);
    // Present but empty: the getters of the ticket handler refuse to strip nothing.
    EXPECT_EQ(handler.GetIntegerPropertyValue(ATL::CComBSTR(L"JobCompress"), ATL::CComBSTR(L"AlignementBytes"), &number,
                                              2, 2),
              E_INVALIDARG);
    // The property exists, but its ParameterRef names psk:Nowhere and the ticket has no such
    // ParameterInit. The caller gets the same result as for the property Absent below, which is
    // not there at all.
    EXPECT_EQ(handler.GetIntegerPropertyValue(ATL::CComBSTR(L"JobCompress"), ATL::CComBSTR(L"Missing"), &number, 2, 2),
              kNotFound);
    EXPECT_EQ(handler.GetIntegerPropertyValue(ATL::CComBSTR(L"JobCompress"), ATL::CComBSTR(L"Absent"), &number, 2, 2),
              kNotFound);

    ATL::CComBSTR copies;
    // The name is given bare and found as psk:JobCopiesAllDocuments. The value comes back as text;
    // turning it into a number is left to the caller.
    EXPECT_EQ(handler.GetParameterInitValue(ATL::CComBSTR(L"JobCopiesAllDocuments"), &copies), S_OK);
    EXPECT_STREQ(copies.c_str(), L"3");
    EXPECT_EQ(handler.GetParameterInitValue(ATL::CComBSTR(L"PageCopies"), &copies), kNotFound);

    // The document-level reads: a ParameterRef is followed, an empty value is S_OK and null, a dangling one is
    // missing, and an empty integer value reads as missing.
    const struct
    {
        // These queries are complete, prefixes included, since this level adds none.
        const wchar_t* query;
        const wchar_t* value;
        // The text read and the integer read have separate expectations because they disagree: for
        // AlignementBytes the text read succeeds with null, while the integer read gives
        // kNotFound.
        HRESULT text;
        HRESULT integer;
    } kValues[] = {
        {L"//psf:Feature[@name = \"psk:JobCopiesAllDocuments\"]", L"3", S_OK, S_OK},
        {L"//psf:Property[@name = \"ns0000:AlignementBytes\"]", nullptr, S_OK, kNotFound},
        {L"//psf:Property[@name = \"ns0000:Missing\"]", nullptr, S_FALSE, kNotFound},
        {L"//psf:Property[@name = \"ns0000:Absent\"]", nullptr, S_FALSE, kNotFound},
    };
    for (const auto& c : kValues)
    {
        ATL::CComBSTR value;
        EXPECT_EQ(handler.GetValue(ATL::CComBSTR(c.query), &value), c.text) << Narrow(c.query);
        // Compares the raw pointer because null and an empty string are different results here;
        // EXPECT_STREQ takes a null as equal only to another null.
        EXPECT_STREQ(value.m_str, c.value) << Narrow(c.query);
        EXPECT_EQ(handler.GetIntegerValue(ATL::CComBSTR(c.query), &number), c.integer) << Narrow(c.query);
    }
}

// The prefix may stand anywhere in the text, and only one occurrence is taken out: "psk:a psk:b"
// keeps its second prefix, and "x-ns0000:Tray" loses the middle of its text.
TEST_F(Handlers, StripTheFirstPrefixThatOccurs)
{
    ComPtr<IXMLDOMDocument2> ticket = Load(Ticket(""));
    PrintTicketHandler handler(ticket.Get());
    const struct
    {
        const wchar_t* text;
        HRESULT result;
        const wchar_t* stripped;
    } kCases[] = {
        {L"psk:Letter", S_OK, L"Letter"}, {L"x-ns0000:Tray", S_OK, L"x-Tray"},
        {L"Plain", S_OK, L"Plain"},       {L"psk:a psk:b", S_OK, L"a psk:b"},
        {L"", E_INVALIDARG, L""},
    };
    for (const auto& c : kCases)
    {
        ATL::CComBSTR text(c.text);
        // StripPrefix works in place on the BSTR it is given. Passing the member itself lets the
        // wrapper own and free whatever string stands there afterwards.
        EXPECT_EQ(handler.StripPrefix(&text.m_str), c.result);
        EXPECT_STREQ(text.c_str(), c.stripped);
    }
}

// New elements are built detached and become part of the ticket only through AppendToRoot, so the
// order of the append calls is the order in the serialised ticket.
TEST_F(Handlers, WriteFeaturesAndParametersUnderTheRoot)
{
    ComPtr<IXMLDOMDocument2> ticket = Load(Ticket("<psf:Feature name=\"psk:PageOrientation\"/>"));
    PrintTicketHandler handler(ticket.Get());
    ComPtr<IXMLDOMElement> feature;
    ComPtr<IXMLDOMElement> option;
    // Kind 2 for both names gives ns0000:JobIcmMode with the option ns0000:ZqAcct inside it. The
    // option is returned too, so that children can be added to it.
    ASSERT_EQ(handler.AddFeatureOption(ATL::CComBSTR(L"JobIcmMode"), ATL::CComBSTR(L"ZqAcct"), &feature, &option, 2, 2),
              S_OK);
    ComPtr<IXMLDOMElement> reference;
    ComPtr<IXMLDOMElement> initialiser;
    // Makes a pair under one name: the initialiser holds the value 100 and the reference points to
    // it. The caller has to place both, the reference in the option and the initialiser under the
    // root.
    ASSERT_EQ(
        handler.CreateIntegerParameterInit(ATL::CComBSTR(L"PageWatermarkSizeWidth"), 100, &reference, &initialiser),
        S_OK);
    ASSERT_EQ(option->appendChild(reference.Get(), nullptr), S_OK);
    // The feature takes its option and the reference along, so one append places all three.
    ASSERT_EQ(handler.AppendToRoot(ATL::CComBSTR(L"PrintTicket"), feature.Get()), S_OK);
    ASSERT_EQ(handler.AppendToRoot(ATL::CComBSTR(L"PrintTicket"), initialiser.Get()), S_OK);
    // Another root name finds nothing to append to.
    EXPECT_EQ(handler.AppendToRoot(ATL::CComBSTR(L"PrintCapabilities"), feature.Get()), S_FALSE);
    ComPtr<IXMLDOMElement> scored;
    ASSERT_EQ(handler.CreateIntegerScoredProperty(ATL::CComBSTR(L"MediaSizeWidth"), 210000, &scored), S_OK);
    // Attached just for the comparison: under the root the element uses the root's namespace
    // declarations, so its text has no xmlns of its own.
    ASSERT_EQ(handler.AppendToRoot(ATL::CComBSTR(L"PrintTicket"), scored.Get()), S_OK);
    EXPECT_EQ(Xml(scored.Get()),
              "<psf:ScoredProperty name=\"psk:MediaSizeWidth\"><psf:Value xsi:type="
              "\"xsd:integer\">210000</psf:Value></psf:ScoredProperty>");
    // Must come before the comparison of the whole ticket, whose expected text has no scored
    // property under the root.
    ASSERT_EQ(handler.RemoveNode(scored.Get()), S_OK);

    // The feature that was there from the start stays first and unchanged; the new nodes follow
    // it.
    EXPECT_EQ(base::xml::XmlUtility::ToString(ticket.Get()),
              std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + kTicketStart +
                  "<psf:Feature name=\"psk:PageOrientation\"/>"
                  "<psf:Feature name=\"ns0000:JobIcmMode\"><psf:Option name=\"ns0000:ZqAcct\">"
                  "<psf:ParameterRef name=\"ns0000:PageWatermarkSizeWidth\"/></psf:Option></psf:Feature>"
                  "<psf:ParameterInit name=\"ns0000:PageWatermarkSizeWidth\"><psf:Value xsi:type=\"xsd:integer\">"
                  "100</psf:Value></psf:ParameterInit>" +
                  kTicketEnd + "\n");
    // Other parameters take the keywords prefix; the name comparison is exact.
    for (const auto& [name, expected] : {std::pair{L"JobCopiesAllDocuments", "psk:JobCopiesAllDocuments"},
                                         std::pair{L"pageWatermarkSizeWidth", "psk:pageWatermarkSizeWidth"}})
    {
        // The pair is not attached this time, so the expected text carries the framework
        // declaration. With a small p the watermark name no longer matches and gets psk instead of
        // ns0000.
        ASSERT_EQ(handler.CreateIntegerParameterInit(ATL::CComBSTR(name), 1, &reference, &initialiser), S_OK);
        EXPECT_EQ(Xml(reference.Get()), std::string("<psf:ParameterRef xmlns:psf=\"http://schemas.microsoft.com/"
                                                    "windows/2003/08/printing/printschemaframework\" name=\"") +
                                            expected + "\"/>");
    }
}

// An initialiser goes when the removal takes away its last reference. One that had no reference
// before the removal is a setting of its own and stays.
TEST_F(Handlers, RemoveFeaturesWithTheParametersOnlyTheyUsed)
{
    // The copies of a document are an initialiser that no feature refers to: removing features never takes it.
    const std::string kOwnSetting =
        "<psf:ParameterInit name=\"psk:DocumentCopiesAllPages\"><psf:Value>3</psf:Value></psf:ParameterInit>";
    // One initialiser for each of the two features below, so that removing one feature shows
    // whether the other's parameter is left alone.
    const std::string kParameters =
        "<psf:ParameterInit name=\"psk:PageScalingScaleWidth\"><psf:Value>50</psf:Value></psf:ParameterInit>"
        "<psf:ParameterInit name=\"psk:JobCopiesAllDocuments\"><psf:Value>2</psf:Value></psf:ParameterInit>";
    const std::string kScaling =
        "<psf:Feature name=\"psk:PageScaling\"><psf:Option name=\"psk:Custom\"><psf:ScoredProperty "
        "name=\"psk:ScaleWidth\"><psf:ParameterRef name=\"psk:PageScalingScaleWidth\"/></psf:ScoredProperty>"
        "</psf:Option></psf:Feature>";
    const std::string kCopies =
        "<psf:Feature name=\"psk:JobCopiesAllDocuments\"><psf:ParameterRef "
        "name=\"psk:JobCopiesAllDocuments\"/></psf:Feature>";
    // The feature twice: both go, and the initialiser that only they referenced; the others stay.
    ComPtr<IXMLDOMDocument2> ticket = Load(Ticket(kOwnSetting + kParameters + kScaling + kCopies + kScaling));
    PrintTicketHandler handler(ticket.Get());
    // S_FALSE is expected although both copies are removed, and again below when no match is left.
    // The result therefore does not tell whether anything was removed; the comparisons of the XML
    // do.
    EXPECT_EQ(handler.RemoveFeature(ATL::CComBSTR(L"PageScaling")), S_FALSE);
    EXPECT_EQ(OptionOf(ticket.Get(), "psk:PageScaling"), "");
    ComPtr<IXMLDOMElement> root;
    ticket->get_documentElement(&root);
    EXPECT_EQ(Xml(root.Get()), std::string(kTicketStart) + kOwnSetting +
                                   "<psf:ParameterInit name=\"psk:JobCopiesAllDocuments\"><psf:Value>2</psf:Value>"
                                   "</psf:ParameterInit>" +
                                   kCopies + kTicketEnd);
    // With the last reference, its initialiser goes too, but not the one that nothing referred to.
    EXPECT_EQ(handler.RemoveFeature(ATL::CComBSTR(L"JobCopiesAllDocuments")), S_FALSE);
    // The root was fetched once and is a live node, so serialising it again shows the second
    // removal.
    EXPECT_EQ(Xml(root.Get()), std::string(kTicketStart) + kOwnSetting + kTicketEnd);
    EXPECT_EQ(handler.RemoveFeature(ATL::CComBSTR(L"JobCopiesAllDocuments")), S_FALSE);
    EXPECT_EQ(Xml(root.Get()), std::string(kTicketStart) + kOwnSetting + kTicketEnd);
}

// Scaling is checked by the clock: with 4000 copies, one pass over the ticket per copy would mean
// some 16 million steps.
TEST_F(Handlers, RemoveAFeatureOfThousandsOfCopiesInLinearTime)
{
    // A hostile ticket: the feature thousands of times, each with a parameter of its own, and one parameter that
    // another feature still references. Removal must not walk the ticket, nor every reference, per copy.
    constexpr int kCopies = 4000;
    // Well under a tenth of a second here, and far beyond a minute for the quadratic ways; the bound leaves room
    // for a loaded machine and the sanitizers.
    constexpr double kBoundSeconds = 5.0;
    // Refers to psk:P0, the parameter that the first generated copy uses as well. That is what
    // must keep this one initialiser alive.
    const std::string kKept =
        "<psf:Feature name=\"psk:JobCopiesAllDocuments\"><psf:ParameterRef name=\"psk:P0\"/></psf:Feature>";
    std::string body = kKept;
    for (int i = 0; i < kCopies; ++i)
    {
        // Gives psk:P0 to psk:P3999, one for each copy. All but P0 lose their only reference in
        // the removal.
        const std::string parameter = "psk:P" + std::to_string(i);
        body += "<psf:ParameterInit name=\"";
        body += parameter;
        body +=
            "\"><psf:Value>1</psf:Value></psf:ParameterInit><psf:Feature name=\"psk:PageScaling\"><psf:Option "
            "name=\"psk:Custom\"><psf:ScoredProperty name=\"psk:Scale\"><psf:ParameterRef name=\"";
        body += parameter;
        body += "\"/></psf:ScoredProperty></psf:Option></psf:Feature>";
    }
    ComPtr<IXMLDOMDocument2> ticket = Load(Ticket(body));
    PrintTicketHandler handler(ticket.Get());
    // Started after loading and construction, so parsing the large ticket does not count towards
    // the bound.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(handler.RemoveFeature(ATL::CComBSTR(L"PageScaling")), S_FALSE);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), kBoundSeconds);
    ComPtr<IXMLDOMElement> root;
    ticket->get_documentElement(&root);
    // Checks the result as well as the time: of 4000 initialisers only that of psk:P0 is left,
    // together with the feature that refers to it.
    EXPECT_EQ(Xml(root.Get()), std::string(kTicketStart) + kKept +
                                   "<psf:ParameterInit name=\"psk:P0\"><psf:Value>1</psf:Value></psf:ParameterInit>" +
                                   kTicketEnd);
}

// Needs no fixture, since the builder gets its prefixes as arguments and reads no document.
TEST(QueryBuilder, ComposesTheQueriesOfTheSystem)
{
    const ATL::CComBSTR psf(L"psf:");
    const ATL::CComBSTR psk(L"psk:");
    PrintTicketQueryBuilder feature(psf);
    // A null prefix is allowed for the name: the query then compares with the bare DocumentDuplex.
    ASSERT_EQ(feature.AddFeature(nullptr, ATL::CComBSTR(L"DocumentDuplex")), S_OK);
    EXPECT_STREQ(feature.GetQuery(), L"//psf:Feature[@name = \"DocumentDuplex\"]");

    PrintTicketQueryBuilder media(psf);
    media.AddFeature(psk, ATL::CComBSTR(L"PageMediaSize"));
    // The copy takes over the query built so far and then grows by itself; the option selector
    // added to media below does not reach it, nor does the scored property reach media.
    PrintTicketQueryBuilder width(media);
    width.AddScoredProperty(psk, ATL::CComBSTR(L"MediaSizeWidth"));
    EXPECT_STREQ(width.GetQuery(),
                 L"//psf:Feature[@name = \"psk:PageMediaSize\"]//psf:ScoredProperty[@name = \"psk:MediaSizeWidth\"]");
    // An option can be written in two ways, as an Option element or as the OptionName scored
    // property. The selector repeats the query so far on both sides of a union, so one query finds
    // either.
    media.AddOptionSelector(psk);
    EXPECT_STREQ(media.GetQuery(),
                 L"//psf:Feature[@name = \"psk:PageMediaSize\"]/psf:Option | "
                 L"//psf:Feature[@name = \"psk:PageMediaSize\"]/psf:ScoredProperty[@name = "
                 L"\"psk:OptionName\"]/psf:Value");

    // With nothing added before it, the selector still writes its leading slash, so both paths
    // start at the document root.
    PrintTicketQueryBuilder empty(ATL::CComBSTR(L"ns1:"));
    empty.AddOptionSelector(psk);
    EXPECT_STREQ(empty.GetQuery(), L"/ns1:Option | /ns1:ScoredProperty[@name = \"psk:OptionName\"]/ns1:Value");

    // Without a framework prefix no query comes about. AddProperty answers S_OK all the same, so
    // the null from GetQuery is the sign to check, not the HRESULT of each step.
    PrintTicketQueryBuilder none(nullptr);
    EXPECT_EQ(none.AddFeature(psk, ATL::CComBSTR(L"PageMediaSize")), E_FAIL);
    EXPECT_EQ(none.AddOptionSelector(psk), E_FAIL);
    EXPECT_EQ(none.AddProperty(psk, ATL::CComBSTR(L"Width")), S_OK);
    EXPECT_EQ(none.GetQuery(), nullptr);
}

}  // namespace
