// The structural merge: what the base lacks comes from the target; nothing the base has changes.
#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "TicketFixtures.h"
#include "exception/Exceptions.h"
#include "xml/XmlMarger.h"
#include "xps/printschema/PrintTicketStructureComparator.h"

namespace
{

using namespace printschema_testing;

// Compares as the print-ticket comparator does but gives no keys, so that the merge compares child by child.
class PairwiseComparator : public base::xml::IXmlNodeComparator
{
public:
    bool Equals(IXMLDOMNode* a, IXMLDOMNode* b) override { return m_rule.Equals(a, b); }

private:
    base::xps::printschema::PrintTicketStructureComparator m_rule;
};

// Gives back what stands between the root tags after the merge, so that cases can be written
// without the root. Taking the root element leaves out the XML declaration. The end tag is cut off
// by length alone, but the start tag is compared with kTicketStart, so a merge that adds or moves
// a declaration on the root fails here.
std::string Merged(const std::string& base, const std::string& target, base::xml::IXmlNodeComparator& comparator)
{
    ComPtr<IXMLDOMDocument2> baseDocument = Load(Ticket(base));
    {
        // The target goes before the result is read: what was copied must not depend on it.
        ComPtr<IXMLDOMDocument2> targetDocument = Load(Ticket(target));
        base::xml::XmlMarger(&comparator).Merge(baseDocument.Get(), targetDocument.Get());
    }
    ComPtr<IXMLDOMElement> root;
    EXPECT_EQ(baseDocument->get_documentElement(&root), S_OK);
    const std::string text = Xml(root.Get());
    const std::string start = kTicketStart;
    const std::string end = kTicketEnd;
    EXPECT_EQ(text.substr(0, start.size()), start);
    return text.substr(start.size(), text.size() - start.size() - end.size());
}

std::string Merged(const std::string& base, const std::string& target)
{
    base::xps::printschema::PrintTicketStructureComparator comparator;
    return Merged(base, target, comparator);
}

TEST(XmlMarger, AddsWhatTheBaseLacksAndKeepsWhatItHas)
{
    const std::string a4 =
        "<psf:Feature name=\"psk:PageMediaSize\"><psf:Option name=\"psk:ISOA4\">"
        "<psf:ScoredProperty name=\"psk:MediaSizeWidth\"><psf:Value>210000</psf:Value>"
        "</psf:ScoredProperty></psf:Option></psf:Feature>";
    // The same option as in a4, with another width and a height besides. The width has to stay
    // 210000, while the height, which a4 lacks, moves in.
    const std::string letterWidth =
        "<psf:Feature name=\"psk:PageMediaSize\"><psf:Option name=\"psk:ISOA4\">"
        "<psf:ScoredProperty name=\"psk:MediaSizeWidth\"><psf:Value>215900</psf:Value>"
        "</psf:ScoredProperty><psf:ScoredProperty name=\"psk:MediaSizeHeight\">"
        "<psf:Value>297000</psf:Value></psf:ScoredProperty></psf:Option></psf:Feature>";
    const std::string tray = "<psf:Feature name=\"psk:JobInputBin\"><psf:Option name=\"psk:Tray1\"/></psf:Feature>";
    const std::string icm =
        "<psf:Feature name=\"ns0000:JobIcmMode\"><psf:Option name=\"ns0000:ZqAcct\"/>"
        "</psf:Feature>";
    // The same option bare and, below, with a scored property. With the bare one as the base the
    // merge has to leave it bare, unlike the option in a4, which has a child already and takes
    // another.
    const std::string bareOption =
        "<psf:Feature name=\"psk:PageOutputColor\"><psf:Option name=\"psk:Color\"/>"
        "</psf:Feature>";
    const std::string scoredOption =
        "<psf:Feature name=\"psk:PageOutputColor\"><psf:Option name=\"psk:Color\">"
        "<psf:ScoredProperty name=\"psk:DeviceBitsPerPixel\"><psf:Value>24</psf:Value>"
        "</psf:ScoredProperty></psf:Option></psf:Feature>";
    // In the last case the Values have no name to tell them apart, so the target's single Value
    // matches both of the base's and its property is copied into each. The texts 1 and 2 stay, and
    // the target's 3 is dropped.
    const struct
    {
        const char* what;
        std::string base;
        std::string target;
        std::string result;
    } kCases[] = {
        {"missing features go last, in target order", a4, icm + tray, a4 + icm + tray},
        {"a Value's text stays the base's; a missing sibling is added", a4, letterWidth,
         "<psf:Feature name=\"psk:PageMediaSize\"><psf:Option name=\"psk:ISOA4\">"
         "<psf:ScoredProperty name=\"psk:MediaSizeWidth\"><psf:Value>210000</psf:Value></psf:ScoredProperty>"
         "<psf:ScoredProperty name=\"psk:MediaSizeHeight\"><psf:Value>297000</psf:Value></psf:ScoredProperty>"
         "</psf:Option></psf:Feature>"},
        {"an option without children takes none", bareOption, scoredOption, bareOption},
        {"an option selected differently is another option", tray,
         "<psf:Feature name=\"psk:JobInputBin\"><psf:Option name=\"psk:Manual\"/></psf:Feature>",
         "<psf:Feature name=\"psk:JobInputBin\"><psf:Option name=\"psk:Tray1\"/>"
         "<psf:Option name=\"psk:Manual\"/></psf:Feature>"},
        {"a target child matching two base children goes into both",
         "<psf:Feature name=\"psk:X\"><psf:Value>1</psf:Value><psf:Value>2</psf:Value></psf:Feature>",
         "<psf:Feature name=\"psk:X\"><psf:Value>3<psf:Property name=\"psk:P\"/></psf:Value></psf:Feature>",
         "<psf:Feature name=\"psk:X\"><psf:Value>1<psf:Property name=\"psk:P\"/></psf:Value>"
         "<psf:Value>2<psf:Property name=\"psk:P\"/></psf:Value></psf:Feature>"},
    };
    // Matching by keys and matching child by child give the same merge.
    PairwiseComparator pairwise;
    // Each case runs with both comparators, which have to agree: keys are a faster way to find a
    // match, not another rule for what matches.
    for (const auto& c : kCases)
    {
        EXPECT_EQ(Merged(c.base, c.target), c.result) << c.what;
        EXPECT_EQ(Merged(c.base, c.target, pairwise), c.result) << c.what << ", child by child";
    }
}

TEST(XmlMarger, MergesWideTicketsInLinearTime)
{
    // Thousands of features a side, as a hostile job may send: each target feature is found by its keyword, not
    // by a walk over the base's children for every one of them.
    constexpr int kFeatures = 4000;
    // Well under a tenth of a second here, and far beyond a minute for the quadratic ways; the bound leaves room
    // for a loaded machine and the sanitizers.
    constexpr double kBoundSeconds = 5.0;
    std::string base;
    std::string target;
    std::string result;
    std::string added;
    // For each i both sides have feature F with the same option, holding A in the base and B in
    // the target, and the target alone has G. So F0 ends up with A, then B, at its old place, and
    // G0 to G3999 follow after F3999 in target order.
    for (int i = 0; i < kFeatures; ++i)
    {
        const std::string feature = "<psf:Feature name=\"psk:F" + std::to_string(i) + "\"><psf:Option name=\"psk:O\">";
        const std::string own = "<psf:ScoredProperty name=\"psk:A\"/>";
        const std::string more = "<psf:ScoredProperty name=\"psk:B\"/>";
        const std::string extra = "<psf:Feature name=\"psk:G" + std::to_string(i) + "\"/>";
        const std::string end = "</psf:Option></psf:Feature>";
        base.append(feature).append(own).append(end);
        target.append(feature).append(more).append(end).append(extra);
        result.append(feature).append(own).append(more).append(end);
        added += extra;
    }
    // The time covers parsing both tickets and writing out the result as well as the merge.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Merged(base, target), result + added);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), kBoundSeconds);
}

// The namespace that the document's root binds with the declaration; empty when it has none.
std::wstring RootBinding(IXMLDOMDocument2* document, const wchar_t* declaration)
{
    ComPtr<IXMLDOMElement> root;
    document->get_documentElement(&root);
    ATL::CComVariant uri;
    // A missing attribute gives S_FALSE, which is no failure code, so the check asks for S_OK and
    // for a string.
    if (root->getAttribute(ATL::CComBSTR(declaration), &uri) != S_OK || uri.vt != VT_BSTR)
    {
        return {};
    }
    return uri.bstrVal;
}

TEST(XmlMarger, GivesMatchedNodesTheTargetsDeclarations)
{
    ComPtr<IXMLDOMDocument2> base = Load(Ticket("<psf:Feature name=\"psk:JobInputBin\"/>"));
    // The base's root does not bind ns0000. The prefix stands in attribute values, which the DOM
    // takes for plain text and does not declare when a node is copied, so the merge has to bring
    // the binding along or the copied names would refer to nothing.
    ComPtr<IXMLDOMDocument2> target =
        Load(std::string("<psf:PrintTicket xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/"
                         "printschemaframework\" xmlns:ns0000=\"urn:driver\">") +
             "<psf:Feature name=\"ns0000:JobIcmMode\"><psf:Option name=\"ns0000:ZqAcct\"/></psf:Feature>" + kTicketEnd);
    base::xps::printschema::PrintTicketStructureComparator comparator;
    base::xml::XmlMarger(&comparator).Merge(base.Get(), target.Get());
    EXPECT_EQ(RootBinding(base.Get(), L"xmlns:ns0000"), L"urn:driver");
    EXPECT_EQ(OptionOf(base.Get(), "ns0000:JobIcmMode"), "ns0000:ZqAcct");
}

// A part's ticket binds the driver's prefix to a writer's namespace; the complement binds it as the base does. The
// base keeps its binding, takes nothing that names the writer's prefix, and takes the complement's in full.
TEST(XmlMarger, NeverRebindsAPrefixAndLeavesOutWhatItNamesElsewhere)
{
    // Binds w to the same namespace in each ticket and ns0000 to the one given, so that a conflict
    // can come from ns0000 alone.
    const auto ticket = [](const char* uri, const std::string& entries)
    {
        return Load(std::string("<psf:PrintTicket xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/"
                                "printschemaframework\" xmlns:psk=\"http://schemas.microsoft.com/windows/2003/08/"
                                "printing/printschemakeywords\" xmlns:ns0000=\"") +
                    uri + "\" xmlns:w=\"urn:writer\">" + entries + kTicketEnd);
    };
    // The Tray1 option needs its child: a bare option takes none, and ns0000:Side would then stay
    // out for a reason that has nothing to do with its prefix.
    ComPtr<IXMLDOMDocument2> base =
        ticket("urn:driver",
               "<psf:Feature name=\"psk:JobInputBin\"><psf:Option name=\"psk:Tray1\"><psf:Property "
               "name=\"psk:FeedDirection\"/></psf:Option></psf:Feature>");
    // ns0000 means urn:writer here and turns up at three depths: as a feature's name, as the
    // option of a psk feature, and on a property inside an option that the base has too. The
    // features that keep to w and psk mean the same on both sides and go in.
    ComPtr<IXMLDOMDocument2> part =
        ticket("urn:writer",
               "<psf:Feature name=\"ns0000:JobCompress\"><psf:Option name=\"ns0000:Fast\"/></psf:Feature>"
               "<psf:Feature name=\"psk:PageMediaSize\"><psf:Option name=\"ns0000:Folio\"/></psf:Feature>"
               "<psf:Feature name=\"psk:JobInputBin\"><psf:Option name=\"psk:Tray1\"><psf:Property "
               "name=\"ns0000:Side\"/></psf:Option></psf:Feature>"
               "<psf:Feature name=\"w:JobStamp\"><psf:Option name=\"w:On\"/></psf:Feature>"
               "<psf:Feature name=\"psk:PageOutputColor\"><psf:Option name=\"psk:Monochrome\"/></psf:Feature>");
    ComPtr<IXMLDOMDocument2> complement = ticket(
        "urn:driver", "<psf:Feature name=\"ns0000:JobCompress\"><psf:Option name=\"ns0000:Type1\"/></psf:Feature>");
    base::xps::printschema::PrintTicketStructureComparator comparator;
    // The order matters: the part goes first, the complement second. The part's ns0000:JobCompress
    // is left out, so the gap is still there for the complement, which binds ns0000 as the base
    // does and fills it with ns0000:Type1. Had ns0000:Fast been taken, it would stand in the way.
    base::xml::XmlMarger(&comparator).Merge(base.Get(), part.Get());
    base::xml::XmlMarger(&comparator).Merge(base.Get(), complement.Get());
    ComPtr<IXMLDOMElement> root;
    base->get_documentElement(&root);
    EXPECT_EQ(RootBinding(base.Get(), L"xmlns:ns0000"), L"urn:driver");
    EXPECT_EQ(OptionOf(base.Get(), "ns0000:JobCompress"), "ns0000:Type1") << Xml(root.Get());
    // The feature's own name is in psk, but its option carries the writer's prefix, and under the
    // base's binding that option name would mean something else.
    EXPECT_EQ(OptionOf(base.Get(), "psk:PageMediaSize"), "") << Xml(root.Get());
    EXPECT_EQ(OptionOf(base.Get(), "w:JobStamp"), "w:On") << Xml(root.Get());
    EXPECT_EQ(OptionOf(base.Get(), "psk:PageOutputColor"), "psk:Monochrome") << Xml(root.Get());
    EXPECT_EQ(Xml(root.Get()).find("ns0000:Side"), std::string::npos) << Xml(root.Get());
}

TEST(XmlMarger, FailsForRootsOfAnotherPrefixAndNullArguments)
{
    ComPtr<IXMLDOMDocument2> base = Load(Ticket(""));
    // Same namespace, another prefix: the roots differ, and a document takes no second root.
    ComPtr<IXMLDOMDocument2> target =
        Load("<p:PrintTicket xmlns:p=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\"/>");
    base::xps::printschema::PrintTicketStructureComparator comparator;
    base::xml::XmlMarger marger(&comparator);
    // The DOM's refusal comes out as HresultError, whereas a null document on either side is
    // std::invalid_argument.
    EXPECT_THROW(marger.Merge(base.Get(), target.Get()), base::exception::HresultError);
    EXPECT_THROW(marger.Merge(nullptr, target.Get()), std::invalid_argument);
    EXPECT_THROW(marger.Merge(base.Get(), nullptr), std::invalid_argument);
}

}  // namespace
