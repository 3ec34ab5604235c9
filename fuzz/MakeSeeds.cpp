// Writes the committed seeds of corpus/: small valid inputs of each fuzz target, made with the driver's own
// encoders and with the test suites' page and parameter-file builders.
//
//     fuzz_make_seeds fuzz/corpus
//
// A seed reaches the depths of its reader at once; the replay tests check that every seed is accepted.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <atlbase.h>

#include "AllaDecoderEntry.h"
#include "DacsFileBuilder.h"
#include "FuzzInput.h"
#include "PackageEntry.h"
#include "TestPackages.h"
#include "TestPages.h"
#include "alla/CoreEnc.h"
#include "imaging/IDlutParameter.h"
#include "xps/printschema/DefaultPrintTicket.h"

namespace
{

namespace fs = std::filesystem;
using fuzz::CodeStreams;

// The folder is made on demand, and a seed that already has this name is overwritten, so running
// the tool again over a filled corpus rewrites each seed in place.
void WriteSeed(const fs::path& folder, const std::string& name, const std::string& bytes)
{
    fs::create_directories(folder);
    // Binary mode keeps 0x0A and 0x0D bytes of a seed as they are on platforms that translate line
    // ends.
    std::ofstream(folder / name, std::ios::binary) << bytes;
}

// One line of a coded image and the marker that follows it.
struct CodedLine
{
    // The defaults make an empty {} in a marker list a line with no marker at all.
    std::int32_t marker = alla::kNoMarker;
    std::uint8_t fillByte = 0;
    const char* text = nullptr;  // a text marker before the line
};

// The encoder's read callback. The user pointer is the address of AllaSeed's line variable, not of
// the pixels, so AllaSeed picks the next line by reassigning that variable. The position is not
// advanced here.
std::int32_t CopyLine(std::uint8_t* destination, std::int32_t count, void* user)
{
    std::memcpy(destination, *static_cast<const std::uint8_t**>(user), static_cast<std::size_t>(count));
    return count;
}

// The encoder's write callback: user is one of the strings of a CodeStreams, and the codes of that
// stream pile up at its end.
std::int32_t AppendCode(const std::uint8_t* source, std::int32_t count, void* user)
{
    static_cast<std::string*>(user)->append(reinterpret_cast<const char*>(source), static_cast<std::size_t>(count));
    return count;
}

// An alla_decoder seed: the header, and an image of the header's size coded with the header's parameters.
// A copy or fill marker makes the next line, which is then not coded.
std::string AllaSeed(const std::string& header, const std::vector<CodedLine>& markers = {})
{
    // The header is parsed by the function that defines its layout, so the encoder is set up with
    // the parameters that a reader of the seed takes from the same bytes.
    fuzz::FuzzInput input(reinterpret_cast<const std::uint8_t*>(header.data()), header.size());
    fuzz::AllaDecoderParameters parameters = fuzz::TakeAllaDecoderParameters(input);
    CodeStreams streams;
    const std::uint8_t* line = nullptr;
    // Input comes through the first slot alone; the remaining slots are null. Output has a string
    // for each of the five streams.
    void* in[fuzz::kCodeStreams] = {&line};
    void* out[fuzz::kCodeStreams] = {&streams[0], &streams[1], &streams[2], &streams[3], &streams[4]};
    // The callbacks have to be in place before the encoder is built from this info.
    parameters.info.set_callbacks(CopyLine, in, AppendCode, out);
    alla::CoreEnc encoder(parameters.info);
    // The line length is asked of the encoder, so the image buffer and the stride below agree with
    // what it takes for one line.
    const std::uint32_t lineBytes = encoder.info().input_line_bytes;
    std::vector<std::uint8_t> image(std::size_t{lineBytes} * parameters.height);
    for (std::size_t i = 0; i < image.size(); ++i)
    {
        // Runs and noise alternate within the image: bytes 0 to 6 are 0x40, 7 to 20 are scrambled,
        // 21 to 27 are 0x40 again. Byte 7 is 7 * 2654435761 >> 13 = 2268194, whose low byte is
        // 0x22. The value depends on the index alone, so every run makes the same seed.
        image[i] = static_cast<std::uint8_t>((i / 7 % 3 == 0) ? 0x40 : (i * 2654435761u) >> 13);
    }
    for (std::uint32_t y = 0; y < parameters.height; ++y)
    {
        // Markers are looked up by image line, not by call. Lines past the end of the list get no
        // marker.
        const CodedLine coded = y < markers.size() ? markers[y] : CodedLine{};
        if (coded.text != nullptr)
        {
            encoder.insert_marker(alla::kMarkerText, coded.text);
        }
        // CopyLine reads through this variable, so it must point at line y before encode_line is
        // called.
        line = image.data() + std::size_t{y} * lineBytes;
        encoder.encode_line(coded.marker, &coded.fillByte);
        if (coded.marker == alla::kMarkerCopyLine || coded.marker == alla::kMarkerFillLine)
        {
            // The line made by the marker is stepped over here, on top of the loop's own step. Its
            // entry in the marker list is skipped with it and serves only as a placeholder.
            ++y;
        }
    }
    // The image is ended before the streams are joined, so that whatever the encoder writes at the
    // end is in the seed too.
    encoder.terminate(alla::kMarkerEndOfImage, false);
    return header + fuzz::JoinCodeStreams(streams);
}

// Taking int lets callers write plain numbers and expressions such as width - 1. Only the low byte
// of each value is kept, and zero bytes are kept as well.
std::string Bytes(std::initializer_list<int> values)
{
    std::string bytes;
    for (const int value : values)
    {
        bytes += static_cast<char>(value);
    }
    return bytes;
}

// A jako5ch seed: the header, then the page as the page encoder codes it.
std::string JakoSeed(int width, int height, int share, int flags, const std::vector<std::uint8_t>& pixels)
{
    // The pixels must be a page of exactly this width and height, as both are given to the encoder
    // apart from the pixels.
    const jako::test::Planes planes = jako::test::EncodePage(pixels, width, height);
    CodeStreams streams;
    std::copy(planes.begin(), planes.end(), streams.begin());
    // Sizes and share are stored less one, so that 1 to 256 fits a byte: a share of 128 is written
    // as 127.
    return Bytes({width - 1, height - 1, share - 1, flags}) + fuzz::JoinCodeStreams(streams);
}

std::string AsText(const test::dacs::Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// A package_reader seed: the entries of the package, each the archive's whole entry.
std::string PackageSeed(const std::vector<testing_support::ZipEntry>& zipEntries, std::uint8_t mode)
{
    std::vector<fuzz::PackageEntry> entries;
    for (const testing_support::ZipEntry& entry : zipEntries)
    {
        entries.push_back({entry.name, entry.bytes + entry.tail});
    }
    // The mode byte leads in both forms, because PackageRead takes it first. With bit 0 clear the
    // archive is zipped here; with it set the entries are only joined, and PackageRead zips them,
    // deflated if bit 1 is set.
    if ((mode & fuzz::kPackageAsEntries) == 0)
    {
        return Bytes({mode}) + fuzz::ZipBytes(entries, (mode & fuzz::kPackageDeflated) != 0);
    }
    return Bytes({mode}) + fuzz::JoinPackageEntries(entries);
}

const std::string kXps = "http://schemas.microsoft.com/xps/2005/06";

// Ids count up from R0, which keeps them unique within one part. Types and targets go in
// unescaped, so they must hold no quotes, "&" or "<".
std::string Relationships(const std::vector<std::pair<std::string, std::string>>& typeAndTarget)
{
    std::string text = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    int id = 0;
    for (const auto& [type, target] : typeAndTarget)
    {
        text += "<Relationship Id=\"R" + std::to_string(id++) + "\" Type=\"" + type + "\" Target=\"" + target + "\"/>";
    }
    return text + "</Relationships>";
}

// One page that needs a dictionary (which needs an image of its own), an obfuscated font and an image, in a
// package with a thumbnail.
std::vector<testing_support::ZipEntry> ResourcesPackage()
{
    std::vector<testing_support::ZipEntry> entries = testing_support::ShapesPackage({1});
    // The leading slash makes the relationship target absolute. Names in the archive have none,
    // hence the substr(1) where the entry is added.
    const std::string font = "/Documents/1/Resources/0EB5D33C-5E4A-4F5F-9AF1-AA81F12D2E67.odttf";
    for (testing_support::ZipEntry& entry : entries)
    {
        if (entry.name == "Documents/1/Pages/_rels/1.fpage.rels")
        {
            // The whole part is replaced, so the page's link to its print ticket has to be stated
            // again. Relative targets start from the page's folder: "../Resources/i.png" is
            // Documents/1/Resources/i.png.
            entry.bytes = Relationships({{kXps + "/printticket", "../Metadata/Page1_PT.xml"},
                                         {kXps + "/required-resource", "../Resources/d.dict"},
                                         {kXps + "/restricted-font", font},
                                         {kXps + "/required-resource", "../Resources/i.png"}});
        }
        else if (entry.name == "_rels/.rels")
        {
            entry.bytes = Relationships(
                {{kXps + "/fixedrepresentation", "/FixedDocumentSequence.fdseq"},
                 {"http://schemas.openxmlformats.org/package/2006/relationships/metadata/thumbnail", "/thumb.png"}});
        }
    }
    // Only the eight signature bytes are PNG; the 24 after them are filler, so this is no picture
    // that could be decoded.
    const std::string png = "\x89PNG\r\n\x1a\n" + std::string(24, '\x11');
    entries.push_back(
        {"Documents/1/Resources/d.dict",
         "<ResourceDictionary xmlns=\"" + kXps +
             "\" xmlns:x=\"http://schemas.microsoft.com/xps/2005/06/resourcedictionary-key\">"
             "<ImageBrush x:Key=\"b\" ImageSource=\"i2.png\" Viewbox=\"0,0,1,1\"/></ResourceDictionary>"});
    // The dictionary has a relationships part of its own. The page's relationships do not name
    // i2.png, so it is reached through the dictionary alone.
    entries.push_back(
        {"Documents/1/Resources/_rels/d.dict.rels", Relationships({{kXps + "/required-resource", "i2.png"}})});
    entries.push_back({font.substr(1), std::string(64, '\x5A')});
    entries.push_back({"Documents/1/Resources/i.png", png});
    entries.push_back({"Documents/1/Resources/i2.png", png});
    entries.push_back({"thumb.png", png});
    return entries;
}

// The same package in the OpenXPS flavour.
std::vector<testing_support::ZipEntry> AsOpenXps(std::vector<testing_support::ZipEntry> entries)
{
    const std::string openXps = "http://schemas.openxps.org/oxps/v1.0";
    for (testing_support::ZipEntry& entry : entries)
    {
        // The search starts over after each replacement and ends because the new namespace does
        // not contain the old one. Longer names that begin with the old namespace, such as the
        // dictionary key's, change along with it.
        for (std::size_t at; (at = entry.bytes.find(kXps)) != std::string::npos;)
        {
            entry.bytes.replace(at, kXps.size(), openXps);
        }
    }
    return entries;
}

// High byte first, as JoinPackageEntries writes its lengths: 300 becomes 0x01 0x2C. Bits above the
// low 16 are dropped, so a text measured with it must stay below 64 KiB.
std::string Word(std::size_t value)
{
    return Bytes({static_cast<int>(value >> 8 & 0xFF), static_cast<int>(value & 0xFF)});
}

// A ticket_merge seed: the user's ticket, the job's, the document's and the page's.
std::string TicketSeed(const std::string& user, const std::string& job, const std::string& document,
                       const std::string& page)
{
    // The page's ticket has no length: it is whatever follows the document's, and an empty one
    // adds nothing.
    return Word(user.size()) + user + Word(job.size()) + job + Word(document.size()) + document + page;
}

const char kPrivateNamespace[] = "http://example.com/tesk/printschema";

// The driver's default ticket as a user's ticket: every feature the driver knows, under a root that states the
// version and declares the driver's namespace, as a ticket from outside must.
std::string DefaultTicketText()
{
    ATL::CComBSTR xml;
    base::xps::printschema::LoadBuiltInPrintTicket()->get_xml(&xml);
    std::string text;
    for (const wchar_t* c = xml.m_str; c != nullptr && *c != 0; ++c)
    {
        // The default ticket is ASCII.
        text += static_cast<char>(*c);
    }
    // The search for ">" starts at the root element, so that the end of an XML declaration before
    // it is not taken. Without that root, insert throws std::out_of_range.
    const std::size_t rootEnd = text.find('>', text.find("<psf:PrintTicket"));
    return text.insert(rootEnd, std::string(" version=\"1\" xmlns:ns0000=\"") + kPrivateNamespace + "\"");
}

std::string PrivateTicket(const std::string& feature, const std::string& option)
{
    std::string ticket = testing_support::Ticket(feature, option);
    // The trailing space lets the declaration go in as the first attribute. The prefix must be
    // declared here because the feature and option names use it.
    const std::string root = "<psf:PrintTicket ";
    return ticket.replace(ticket.find(root), root.size(), root + "xmlns:ns0000=\"" + kPrivateNamespace + "\" ");
}

// Four pages a sheet, for the whole job.
const std::string kFourUpTicket =
    "<psf:PrintTicket xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\" "
    "xmlns:psk=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
    "version=\"1\"><psf:Feature name=\"psk:JobNUpAllDocumentsContiguously\"><psf:Option>"
    "<psf:ScoredProperty name=\"psk:PagesPerSheet\"><psf:Value xsi:type=\"xsd:integer\">4</psf:Value>"
    "</psf:ScoredProperty></psf:Option></psf:Feature></psf:PrintTicket>";

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: fuzz_make_seeds CORPUS_FOLDER\n");
        return 2;
    }
    const fs::path corpus = argv[1];

    // Header bytes: width - 1, height - 1, flags, tables, fill, bytes per read (AllaDecoderEntry.h).
    const fs::path alla = corpus / "alla_decoder";
    WriteSeed(alla, "page-cmyk", AllaSeed(Bytes({19, 5, 0x01, 0x00, 0x00, 0})));
    WriteSeed(alla, "one-stream-grey-short-reads", AllaSeed(Bytes({30, 3, 0x12, 0x00, 0x00, 7})));
    WriteSeed(alla, "ruc-rgb-run-table-2", AllaSeed(Bytes({11, 4, 0x1D, 0x05, 0xFF, 0})));
    WriteSeed(alla, "every-marker",
              AllaSeed(Bytes({15, 9, 0x01, 0x08, 0x00, 0}), {{},
                                                             {alla::kMarkerRunEnd},
                                                             {alla::kMarkerRawLine},
                                                             {alla::kMarkerCopyLine, 0, "page 1"},
                                                             {},
                                                             {alla::kMarkerFillLine, 0x5A},
                                                             {},
                                                             {alla::kMarkerEndOfBand}}));

    // Header bytes: width - 1, height - 1, budget share - 1 (of 256), flags (bit 0 keep the left edge, bits 1-2
    // further calls).
    const fs::path jako = corpus / "jako5ch";
    WriteSeed(jako, "noisy-half", JakoSeed(24, 8, 128, 0x00, jako::test::NoisyPage(24, 8, 40, 7)));
    // 26 of 256 is about a tenth. Flags 0x07 set bit 0, the left edge, and give 3 in bits 1-2:
    // three further calls after the first.
    WriteSeed(jako, "noisy-tenth-left-edge-four-calls",
              JakoSeed(32, 10, 26, 0x07, jako::test::NoisyPage(32, 10, 90, 11)));
    WriteSeed(jako, "smooth-nearly-whole", JakoSeed(12, 9, 250, 0x02, jako::test::NoisyPage(12, 9, 3, 5)));

    const fs::path package = corpus / "package_reader";
    WriteSeed(package, "two-documents-entries", PackageSeed(testing_support::ShapesPackage({2, 1}), 1));
    WriteSeed(package, "one-page-entries-deflated", PackageSeed(testing_support::ShapesPackage({1}), 3));
    WriteSeed(package, "one-page-archive", PackageSeed(testing_support::ShapesPackage({1}), 0));
    WriteSeed(package, "resources-thumbnail-entries", PackageSeed(ResourcesPackage(), 1));
    WriteSeed(package, "openxps-resources-entries", PackageSeed(AsOpenXps(ResourcesPackage()), 1));
    WriteSeed(package, "interleaved-pieces-entries",
              PackageSeed(testing_support::Interleaved(testing_support::ShapesPackage({1}), 200), 1));

    const fs::path ticket = corpus / "ticket_merge";
    WriteSeed(ticket, "default-ticket-every-level",
              TicketSeed(DefaultTicketText(), testing_support::Ticket("psk:JobInputBin", "psk:Manual"),
                         testing_support::Ticket("psk:DocumentCollate", "psk:Uncollated"),
                         testing_support::Ticket("psk:PageMediaSize", "psk:ISOA3")));
    WriteSeed(ticket, "layouts-no-page-ticket",
              TicketSeed(DefaultTicketText(), PrivateTicket("ns0000:JobBooklet", "ns0000:ON"), kFourUpTicket, ""));

    // Header bytes: handler, angle, scale, flags, cell (FuzzEntries.h).
    const fs::path page = corpus / "page_rewrite";
    // BleedBox reaches 10 units past the page on each side (816 + 20 = 836), and ContentBox leaves
    // 48 (48 + 720 + 48 = 816). The markup also has relative references, a resource lookup and
    // escaped characters, which a rewriting handler has to carry over as valid markup.
    const std::string marked =
        "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" "
        "xmlns:x=\"http://schemas.microsoft.com/xps/2005/06/resourcedictionary-key\" "
        "Width=\"816\" Height=\"1056\" BleedBox=\"-10,-10,836,1076\" "
        "ContentBox=\"48,48,720,960\" xml:lang=\"en\">"
        "<FixedPage.Resources><ResourceDictionary><ImageBrush x:Key=\"b\" "
        "ImageSource=\"../Images/1.png\" Viewbox=\"0,0,1,1\"/></ResourceDictionary>"
        "</FixedPage.Resources>"
        "<Canvas RenderTransform=\"1,0,0,1,10,10\"><Path Data=\"M 0,0 L 1,1\" "
        "Fill=\"{StaticResource b}\" Name=\"A&amp;B\"/></Canvas>"
        "<Glyphs FontUri=\"../Fonts/f.odttf\" UnicodeString=\"x &lt; y\" "
        "OriginX=\"10\" OriginY=\"20\" FontRenderingEmSize=\"12\"/></FixedPage>";
    // The bytes are indexes into the tables of PageRewrite: angle 3 is 270 degrees and scale 0 is
    // 1.
    WriteSeed(page, "turn-quarter", Bytes({0, 3, 0, 0, 0}) + marked);
    WriteSeed(page, "fit-into-margins", Bytes({0, 0, 0, 1, 0}) + marked);
    WriteSeed(page, "blank", Bytes({1, 0, 0, 0, 0}) + marked);
    // Flags 0x05: bit 0 is set, and bits 1-3 give 2, which selects four pages a sheet. The order
    // in the high bits is 0.
    WriteSeed(page, "nup-four-bordered-second-cell", Bytes({2, 0, 0, 0x05, 1}) + marked);
    WriteSeed(page, "booklet-left-top-second-cell", Bytes({3, 0, 0, 0x01, 1}) + marked);
    // Flags 0x0B: bits 1-2 give 1, which selects nine tiles, and bits 0 and 3 are both set. Cell 4
    // is the fifth tile.
    WriteSeed(page, "poster-nine-crop-lines-landscape", Bytes({4, 0, 0, 0x0B, 4}) + marked);
    // Flags 0x32: bits 1-3 give 1, two pages a sheet, and the high bits give order 3.
    WriteSeed(page, "nup-two-order-three", Bytes({2, 0, 0, 0x32, 0}) + testing_support::ShapesPage(3));

    using namespace test::dacs;
    const fs::path dacs = corpus / "dacs_dlb";
    // The factor 15 spreads the grid steps over a byte; steps up to 17 fit, as 17 * 15 = 255.
    const auto grid = [](int b, int g, int r)
    {
        return base::imaging::DlutTable::PackCmyk(static_cast<std::uint8_t>(b * 15), static_cast<std::uint8_t>(g * 15),
                                                  static_cast<std::uint8_t>(r * 15), 0);
    };
    const std::vector<std::uint32_t> values = {0x00102030, 0x00400FFF, 0x00010203, 0x00040506,
                                               0x00070809, 0x000A0B0C, 0x000D0E0F, 0x00101112};
    // Mixing in the channel makes the curves differ: level 0x10 gives 0x10, 0x11 and 0x12 for
    // channels 0, 1 and 2.
    const auto curve = [](int level, int channel) { return static_cast<std::uint8_t>(level ^ channel); };
    WriteSeed(dacs, "three-kinds",
              AsText(DacsFileBuilder()
                         .AddBlock({"P_DLUT_______PRT_LM1_V01", {DlutRecord("DL00", grid)}, {0}})
                         .AddBlock({"P_TRP_1",
                                    {TrappingRecord("TR00", {3, 0x01020304, 5, 0xABC, 0x0A0B0C0D, 0x00111213}),
                                     TrappingRecord("TR01", {0, 0, 0, 0, 0, 0})},
                                    {1, 0, 1}})
                         .AddBlock({"P_EE_1", {EdgeEnhancementRecord("EE00", 0xE0, values, curve)}, {0}})
                         .AddBlock({"OTHER", {}, {}})
                         .Build()));
    WriteSeed(dacs, "no-blocks", AsText(DacsFileBuilder().HeaderText("empty").Build()));
    return 0;
}
