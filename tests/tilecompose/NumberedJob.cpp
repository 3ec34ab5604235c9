/*
 * Builds XPS packages out of plain strings of markup and zips them with libzip, and makes the
 * print ticket markup that tests combine with them. WriteNumberedJob walks the documents and their
 * pages, has NumberedPage draw each page and hands every part to Add; the file itself is written
 * when the archive is closed at the end. NumberedPage assembles its path data from Rectangle and
 * Digit. TicketOf wraps features such as those NupFeatures returns, and the result can go into a
 * job as its ticket or into a file of its own.
 */
#include "NumberedJob.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include <zip.h>

namespace tilecompose_testing
{
namespace
{

// Plain arrays, not strings: a benchmark builds its jobs from a static initialiser, before this file's own
// objects might be constructed.
constexpr char kXps[] = "http://schemas.microsoft.com/xps/2005/06";
// The namespace of the .rels parts themselves; the types of the relationships in them are built
// from kXps instead.
constexpr char kRelationshipsNamespace[] = "http://schemas.openxmlformats.org/package/2006/relationships";

// A part's type follows from its extension alone, so a new kind of part needs an entry here. Every
// .xml part counts as a print ticket.
const char kContentTypes[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"fdseq\" ContentType=\"application/vnd.ms-package.xps-fixeddocumentsequence+xml\"/>"
    "<Default Extension=\"fdoc\" ContentType=\"application/vnd.ms-package.xps-fixeddocument+xml\"/>"
    "<Default Extension=\"fpage\" ContentType=\"application/vnd.ms-package.xps-fixedpage+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/vnd.ms-printing.printticket+xml\"/>"
    "</Types>";

// The segments of a seven-segment digit, a b c d e f g, lit for 0 to 9.
constexpr std::array<const char*, 10> kSegments = {
    "abcdef", "bc", "abdeg", "abcdg", "bcfg", "acdfg", "acdefg", "abc", "abcdefg", "abcdfg",
};

// One decimal is enough for a drawing in 1/96 inch and keeps the path data short: 105.6 stays
// 105.6, 233.14 becomes 233.1.
std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.1f", value);
    return text;
}

// A closed figure in path syntax. The trailing space lets callers append one figure after another:
// (0, 0, 816, 1056) gives "M 0.0,0.0 L 816.0,0.0 816.0,1056.0 0.0,1056.0 Z ".
std::string Rectangle(double x, double y, double width, double height)
{
    return "M " + Number(x) + "," + Number(y) + " L " + Number(x + width) + "," + Number(y) + " " + Number(x + width) +
           "," + Number(y + height) + " " + Number(x) + "," + Number(y + height) + " Z ";
}

// One digit whose box is w by 2w at (x, y), drawn with bars of thickness t.
std::string Digit(int digit, double x, double y, double w)
{
    // For w = 264 the bars are 52.8 thick, and a 1 ("bc") becomes two bars at x + 211.2, one from
    // y and one from y + 264.
    const double t = w / 5;
    const double h = w;  // the height of each half
    std::string data;
    for (const char* segment = kSegments[static_cast<std::size_t>(digit)]; *segment; ++segment)
    {
        switch (*segment)
        {
            case 'a':
                data += Rectangle(x, y, w, t);
                break;
            case 'b':
                data += Rectangle(x + w - t, y, t, h);
                break;
            case 'c':
                data += Rectangle(x + w - t, y + h, t, h);
                break;
            case 'd':
                data += Rectangle(x, y + 2 * h - t, w, t);
                break;
            case 'e':
                data += Rectangle(x, y + h, t, h);
                break;
            case 'f':
                data += Rectangle(x, y, t, h);
                break;
            case 'g':
                // The middle bar straddles the line between the halves, while a and d lie wholly
                // inside the box.
                data += Rectangle(x, y + h - t / 2, w, t);
                break;
            default:
                break;
        }
    }
    return data;
}

// Holds a single relationship, hence the fixed Id. Both arguments go into attributes unescaped, so
// they must already be valid there.
std::string Relationships(const std::string& type, const std::string& target)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"" + std::string(kRelationshipsNamespace) +
           "\"><Relationship Id=\"R0\" Type=\"" + type + "\" Target=\"" + target + "\"/></Relationships>";
}

void Add(zip_t* archive, const std::string& name, const std::string& bytes)
{
    // The bytes are written into a source that owns its buffer. libzip reads sources only in
    // zip_close, long after the caller's temporary string is gone, so a source pointing at
    // bytes.data() would dangle.
    zip_source_t* source = zip_source_buffer_create(nullptr, 0, 0, nullptr);
    zip_source_begin_write(source);
    zip_source_write(source, bytes.data(), bytes.size());
    zip_source_commit_write(source);
    // On success the archive owns the source; on failure it is still ours to free.
    if (zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0)
    {
        zip_source_free(source);
        throw std::runtime_error("cannot add " + name);
    }
}

}  // namespace

// The number must not be negative, because each character of its decimal text is taken as a digit.
std::string NumberedPage(int number, PageSize size)
{
    const double w = size.width;
    const double h = size.height;
    const double frame = 6;
    const std::string digits = std::to_string(number);
    // Digits stand half a digit apart with at least half a digit free at either side, so n digits
    // need 1.5n + 0.5 widths. On an 816 by 1056 page, 7 is capped by the height at 264, while 12
    // gets 816 / 3.5 = 233.1.
    const double digitWidth = std::min(w / (digits.size() * 1.5 + 0.5), h / 4);
    const double numberWidth = digitWidth * (digits.size() * 1.5 - 0.5);
    std::string numberData;
    for (std::size_t i = 0; i < digits.size(); ++i)
    {
        numberData +=
            Digit(digits[i] - '0', (w - numberWidth) / 2 + i * digitWidth * 1.5, h / 2 - digitWidth / 2, digitWidth);
    }
    // An arrow above the number, its point towards the page's top edge.
    const double arrowWidth = std::min(w, h) / 4;
    // The arrow ends at 0.35 h at the lowest and the digits start at 0.375 h at the highest, so
    // the two cannot overlap.
    const double top = h / 10;
    const std::string arrow =
        "M " + Number(w / 2) + "," + Number(top) + " L " + Number(w / 2 + arrowWidth / 2) + "," +
        Number(top + arrowWidth / 2) + " " + Number(w / 2 + arrowWidth / 6) + "," + Number(top + arrowWidth / 2) + " " +
        Number(w / 2 + arrowWidth / 6) + "," + Number(top + arrowWidth) + " " + Number(w / 2 - arrowWidth / 6) + "," +
        Number(top + arrowWidth) + " " + Number(w / 2 - arrowWidth / 6) + "," + Number(top + arrowWidth / 2) + " " +
        Number(w / 2 - arrowWidth / 2) + "," + Number(top + arrowWidth / 2) + " Z";
    // Path data fills even-odd by default, so the inner rectangle cuts a hole in the outer one and
    // leaves a band 6 units wide.
    return "<FixedPage xmlns=\"" + std::string(kXps) + "\" Width=\"" + std::to_string(size.width) + "\" Height=\"" +
           std::to_string(size.height) + "\" xml:lang=\"en-US\">" + "<Path Name=\"Page_" + std::to_string(number) +
           "\" Fill=\"#FF2060C0\" Data=\"" + Rectangle(0, 0, w, h) +
           Rectangle(frame, frame, w - 2 * frame, h - 2 * frame) + "\"/><Path Fill=\"#FFD02020\" Data=\"" + arrow +
           "\"/><Path Fill=\"#FF000000\" Data=\"" + numberData + "\"/></FixedPage>";
}

void WriteNumberedJob(const std::filesystem::path& path, const std::vector<int>& pagesPerDocument, PageSize size,
                      const std::string& jobTicket)
{
    int error = 0;
    // Truncating drops whatever an existing file held, so no parts of an earlier job survive.
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
    {
        throw std::runtime_error("cannot create " + path.string());
    }
    Add(archive, "[Content_Types].xml", kContentTypes);
    Add(archive, "_rels/.rels",
        Relationships(std::string(kXps) + "/fixedrepresentation", "/FixedDocumentSequence.fdseq"));
    // The ticket hangs on the sequence through the sequence's own .rels part, and that makes it
    // the ticket of the whole job.
    if (!jobTicket.empty())
    {
        Add(archive, "_rels/FixedDocumentSequence.fdseq.rels",
            Relationships(std::string(kXps) + "/printticket", "/Metadata/Job_PT.xml"));
        Add(archive, "Metadata/Job_PT.xml", jobTicket);
    }
    std::string sequence = "<FixedDocumentSequence xmlns=\"" + std::string(kXps) + "\">";
    // Not reset between documents: counts of {3, 3} put pages 4 to 6 into Documents/2. A count of
    // 0 gives a document without any PageContent.
    int number = 0;
    for (std::size_t d = 1; d <= pagesPerDocument.size(); ++d)
    {
        const std::string folder = "Documents/" + std::to_string(d) + "/";
        sequence += "<DocumentReference Source=\"/" + folder + "FixedDocument.fdoc\"/>";
        std::string document = "<FixedDocument xmlns=\"" + std::string(kXps) + "\">";
        for (int p = 0; p < pagesPerDocument[d - 1]; ++p)
        {
            // Relative to the FixedDocument part, so the folder is added only for the zip entry.
            const std::string page = "Pages/" + std::to_string(++number) + ".fpage";
            document += "<PageContent Source=\"" + page + "\"/>";
            Add(archive, folder + page, NumberedPage(number, size));
        }
        Add(archive, folder + "FixedDocument.fdoc", document + "</FixedDocument>");
    }
    Add(archive, "FixedDocumentSequence.fdseq", sequence + "</FixedDocumentSequence>");
    // A failed zip_close leaves the archive open, and zip_discard then frees it without writing.
    if (zip_close(archive) != 0)
    {
        zip_discard(archive);
        throw std::runtime_error("cannot write " + path.string());
    }
}

// The features are inserted as they are. The root also declares ns0000, which the order and border
// of NupFeatures need to resolve.
std::string TicketOf(const std::string& features)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<psf:PrintTicket xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\""
           " xmlns:psk=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords\""
           " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
           " xmlns:ns0000=\"http://example.com/tesk/printschema\" version=\"1\">" +
           features + "</psf:PrintTicket>";
}

std::string NupFeatures(int pagesPerSheet, const std::string& order, bool border)
{
    std::string features =
        "<psf:Feature name=\"psk:JobNUpAllDocumentsContiguously\"><psf:Option>"
        "<psf:ScoredProperty name=\"psk:PagesPerSheet\"><psf:Value xsi:type=\"xsd:integer\">" +
        std::to_string(pagesPerSheet) + "</psf:Value></psf:ScoredProperty></psf:Option></psf:Feature>";
    // An empty order leaves the feature out altogether, as a false border does below, so the
    // ticket says nothing about either.
    if (!order.empty())
    {
        features +=
            "<psf:Feature name=\"ns0000:JobNUpContiguouslyPresentationOrder\"><psf:Option name=\"ns0000:" + order +
            "\"/></psf:Feature>";
    }
    if (border)
    {
        features += "<psf:Feature name=\"ns0000:JobPrintNupBorder\"><psf:Option name=\"ns0000:ON\"/></psf:Feature>";
    }
    return features;
}

}  // namespace tilecompose_testing
