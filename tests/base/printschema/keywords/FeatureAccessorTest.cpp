// Reading and writing features in tickets: what the accessor base does for every feature.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakePipeline.h"
#include "TicketFixture.h"
#include "exception/Exceptions.h"
#include "xps/printschema/BitsPerPixelData.h"
#include "xps/printschema/CollateData.h"
#include "xps/printschema/DuplexData.h"
#include "xps/printschema/IcmModeData.h"
#include "xps/printschema/InputBinData.h"
#include "xps/printschema/OrientationData.h"
#include "xps/printschema/TeskTypeData.h"

namespace
{

using namespace base::xps::printschema;
using keywords_test::LoadTicket;
using keywords_test::RootChildren;
using keywords_test::Select;
using keywords_test::Xml;

// Builds a bare fragment: it declares no namespaces and has no root, so LoadTicket has to supply
// both. The names go in as they are, without XML escaping, and must carry their prefix.
std::wstring Feature(const std::wstring& feature, const std::wstring& option)
{
    return L"<psf:Feature name=\"" + feature + L"\"><psf:Option name=\"" + option + L"\"/></psf:Feature>";
}

// The document-scope feature stands first in the ticket and the job-scope one second, yet the job
// keyword wins. The order of the keyword table therefore sets the priority when a ticket holds the
// same feature at several scopes.
TEST(FeatureAccessor, ReadTakesTheFirstKeywordOfTheTableNotOfTheTicket)
{
    auto pTicket = LoadTicket(Feature(L"psk:DocumentDuplex", L"psk:TwoSidedLongEdge") +
                              Feature(L"psk:JobDuplexAllDocumentsContiguously", L"psk:TwoSidedShortEdge"));
    // An accessor built with -1 names no feature or option, so the ids checked below can only have
    // come from Read.
    DuplexData duplex(-1, -1);
    duplex.Read(pTicket.Get());
    EXPECT_EQ(duplex.GetFeatureId(), DuplexSchema::JobDuplexAllDocumentsContiguously);
    EXPECT_EQ(duplex.GetOptionId(), DuplexSchema::TwoSidedShortEdge);
    EXPECT_EQ(duplex.GetScope(), Scope::Job);

    // Here only the page keyword is present. The scope follows from the keyword that was found,
    // not from what the accessor held before.
    InputBinData bin(-1, -1, InputBinData::kNoFeedDirection);
    bin.Read(LoadTicket(Feature(L"psk:PageInputBin", L"psk:Tray3")).Get());
    EXPECT_EQ(bin.GetScope(), Scope::Page);
    EXPECT_EQ(bin.GetOptionId(), InputBinSchema::Tray3);
}

TEST(FeatureAccessor, ReadLeavesTheAccessorAloneWithoutAKnownOption)
{
    // Read needs both a known feature and a known option, while IsSpecified asks only for the
    // feature. The rows with an unknown option or the wrong case are therefore specified although
    // Read takes nothing from them.
    const struct
    {
        const char* what;
        std::wstring ticket;
        bool specified;
    } tickets[] = {
        {"no feature", Feature(L"psk:PageOrientation", L"psk:Portrait"), false},
        {"unknown option", Feature(L"psk:DocumentCollate", L"psk:Shuffled"), true},
        // Keywords are matched in their own namespace only.
        {"other namespace", Feature(L"ns0000:DocumentCollate", L"psk:Collated"), false},
        {"other case", Feature(L"psk:DocumentCollate", L"psk:collated"), true},
    };
    for (const auto& ticket : tickets)
    {
        SCOPED_TRACE(ticket.what);
        auto pTicket = LoadTicket(ticket.ticket);
        // The accessor starts at the job keyword while the tickets name the document one. A Read
        // that stored the feature before it had checked the option would show up in GetFeatureId.
        CollateData collate(CollateSchema::JobCollateAllDocuments, CollateSchema::Uncollated);
        collate.Read(pTicket.Get());
        EXPECT_EQ(collate.GetFeatureId(), CollateSchema::JobCollateAllDocuments);
        EXPECT_EQ(collate.GetOptionId(), CollateSchema::Uncollated);
        EXPECT_EQ(collate.IsSpecified(pTicket.Get()), ticket.specified);
    }
}

// The root binds p and k instead of psf and psk, so elements and public keywords must be matched
// through their namespace. The private names keep the ns0000 prefix, which this root does not
// declare, and are still found.
TEST(FeatureAccessor, ReadsPrivateFeaturesUnderAnyFrameworkPrefixAndByOptionName)
{
    // The document's own prefixes decide, not the usual ones.
    auto pTicket = keywords_test::LoadDocument(
        L"<p:PrintTicket xmlns:p=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\" "
        L"xmlns:k=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords\" version=\"1\">"
        L"<p:Feature name=\"ns0000:JobIcmMode\"><p:Option name=\"ns0000:ZqAcct\"/></p:Feature>"
        L"<p:Feature name=\"k:PageOrientation\"><p:Option name=\"k:Landscape\"/></p:Feature>"
        L"<p:Feature name=\"ns0000:JobTeskType\"><p:ScoredProperty name=\"ns0000:OptionName\">"
        L"<p:Value>ns0000:Type9</p:Value></p:ScoredProperty></p:Feature></p:PrintTicket>");
    IcmModeData icm(-1, -1);
    icm.Read(pTicket.Get());
    EXPECT_EQ(icm.GetOptionId(), IcmModeSchema::ZqAcct);
    OrientationData orientation(-1, -1);
    orientation.Read(pTicket.Get());
    EXPECT_EQ(orientation.GetOptionId(), OrientationSchema::Landscape);
    // This feature has no Option element. Its option name comes from the Value of the OptionName
    // scored property.
    TeskTypeData tesk(-1, -1);
    tesk.Read(pTicket.Get());
    EXPECT_EQ(tesk.GetOptionId(), TeskTypeSchema::Type9);

    // TESK type 8 has no keyword: the accessor keeps its default.
    TeskTypeData eight(0, TeskTypeSchema::Type6);
    eight.Read(LoadTicket(Feature(L"ns0000:JobTeskType", L"ns0000:Type8")).Get());
    EXPECT_EQ(eight.GetOptionId(), TeskTypeSchema::Type6);
}

TEST(FeatureAccessor, WriteLeavesOneFeatureOfTheKeywordAsTheLastChild)
{
    // Two features of the same keyword surround an unrelated one. Write must drop both and append
    // a single new one, which is why the orientation ends up first.
    auto pTicket = LoadTicket(Feature(L"ns0000:JobBitsPerPixel", L"ns0000:Bits1") +
                              Feature(L"psk:PageOrientation", L"psk:Portrait") +
                              Feature(L"ns0000:JobBitsPerPixel", L"ns0000:Bits1"));
    BitsPerPixelData bits(BitsPerPixelSchema::JobBitsPerPixel, BitsPerPixelSchema::Bits8);
    bits.Write(pTicket.Get());
    EXPECT_EQ(RootChildren(pTicket.Get()),
              (std::vector<std::wstring>{L"Feature psk:PageOrientation", L"Feature ns0000:JobBitsPerPixel"}));
    EXPECT_EQ(Select(pTicket.Get(), L"//psf:Feature[@name='ns0000:JobBitsPerPixel']/psf:Option"),
              std::vector<std::wstring>{L"ns0000:Bits8"});

    DuplexData duplex(DuplexSchema::JobDuplexAllDocumentsContiguously, DuplexSchema::OneSided);
    // The requested scope picks the keyword: the accessor holds the job feature id, but
    // DocumentDuplex is written.
    duplex.WriteToScope(pTicket.Get(), Scope::Document);
    EXPECT_EQ(RootChildren(pTicket.Get()).back(), L"Feature psk:DocumentDuplex");
}

TEST(FeatureAccessor, AFailedWriteLeavesTheTicketUnchanged)
{
    auto pTicket = LoadTicket(Feature(L"psk:JobCollateAllDocuments", L"psk:Collated"));
    // Comparing the whole serialized ticket also catches a write that removes the old feature
    // before it fails. Scope and option must be validated before the first change.
    const std::wstring before = Xml(pTicket.Get());
    testing_support::CapturingLogConsumer log;
    CollateData collate(CollateSchema::JobCollateAllDocuments, CollateSchema::Uncollated);
    // Collate has no keyword at page scope, so there is nothing this could be written as.
    EXPECT_THROW(collate.WriteToScope(pTicket.Get(), Scope::Page), base::exception::NotSupportedException);
    // The feature id is valid and only the option is missing, which gives a different exception
    // from the unsupported scope above.
    CollateData unset(CollateSchema::JobCollateAllDocuments, -1);
    EXPECT_THROW(unset.Write(pTicket.Get()), base::exception::InvalidOptionIdError);
    EXPECT_EQ(Xml(pTicket.Get()), before);
}

TEST(FeatureAccessor, RemoveTakesTheFeatureAtEveryScope)
{
    auto pTicket =
        LoadTicket(Feature(L"psk:JobInputBin", L"psk:Tray1") + Feature(L"psk:PageOrientation", L"psk:Portrait") +
                   Feature(L"psk:PageInputBin", L"psk:Manual"));
    // The ids are all -1 on purpose: Remove goes by the keywords of the accessor's type, not by
    // the feature it currently holds. Both the job and the page input bin disappear.
    InputBinData(-1, -1, -1).Remove(pTicket.Get());
    EXPECT_EQ(RootChildren(pTicket.Get()), std::vector<std::wstring>{L"Feature psk:PageOrientation"});
}

// The root declares psf but not psk. The document still loads, because a prefix inside an
// attribute value means nothing to the XML parser, and the failure comes only when Read needs the
// keywords namespace.
TEST(FeatureAccessor, ATicketWithoutKeywordsPrefixFailsInTheHandler)
{
    auto pTicket = keywords_test::LoadDocument(
        L"<psf:PrintTicket xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\">"
        L"<psf:Feature name=\"psk:PageOrientation\"><psf:Option name=\"psk:Portrait\"/></psf:Feature>"
        L"</psf:PrintTicket>");
    OrientationData orientation(-1, -1);
    try
    {
        orientation.Read(pTicket.Get());
        // Reached only when Read returns normally. Without it the test would pass with no
        // exception at all, since the check sits in the catch block.
        ADD_FAILURE();
    }
    catch (const base::exception::HresultError& error)
    {
        EXPECT_EQ(error.GetHresult(), E_UNEXPECTED);
    }
    // A null ticket is reported as the same exception type and not dereferenced. Its code is left
    // open here.
    EXPECT_THROW(orientation.Read(nullptr), base::exception::HresultError);
}

}  // namespace
