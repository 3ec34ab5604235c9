/*
 * Reads a byte view front to back into PrinterJob values. ReadPrinterStream calls ReadJob until
 * the bytes are used up; ReadJob takes the PJL header, the document attributes, the pages through
 * ReadPage, and the footer. They share one Cursor by reference, which holds the position, so a
 * reader must consume its own part exactly before the next may start. A mismatch ends the whole
 * read by an exception, and no partial job is returned.
 */
#include "PrinterStreamReader.h"

#include <algorithm>
#include <array>

namespace teskrender::testing
{
namespace
{

constexpr std::string_view kUel = "\x1B%-12345X";
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kEnterTesk = "@PJL ENTER LANGUAGE=TESK";
constexpr std::string_view kEndOfJob = "@PJL EOJ";
constexpr std::string_view kJobAttributePrefix = "@PJL SET JOBATTR=\"";
constexpr std::size_t kMaxLineBytes = std::size_t{511} * 4;  // 511 characters of at most four UTF-8 bytes

constexpr std::uint8_t kStartDocument = 0x41;
constexpr std::uint8_t kEndDocument = 0x42;
constexpr std::uint8_t kStartPage = 0x43;
constexpr std::uint8_t kEndPage = 0x44;
constexpr std::uint8_t kDataStart = 0x51;
constexpr std::uint8_t kDataBody = 0x52;
constexpr std::uint8_t kDataEnd = 0x53;

// Some of these values are attribute ids as well: 0xA1, 0xA2 and 0xA4 occur as both. Position
// alone tells them apart, the id first and its type after it.
constexpr std::uint8_t kUint8 = 0xA1;
constexpr std::uint8_t kUint16 = 0xA2;
constexpr std::uint8_t kUint32 = 0xA4;
constexpr std::uint8_t kSize16 = 0xC2;
constexpr std::uint8_t kOffset16 = 0xC3;
constexpr std::uint8_t kPair32 = 0xC4;
constexpr std::uint8_t kLength = 0xB1;

struct ExpectedAttribute
{
    std::uint8_t id;
    std::uint8_t type;
};

constexpr std::array<ExpectedAttribute, 3> kDocumentAttributes = {{{0x81, kUint8}, {0x82, kUint16}, {0x83, kUint16}}};

// The page attributes before the data markers 0x51 0x52.
constexpr std::array<ExpectedAttribute, 18> kPageAttributes = {{
    {0x91, kUint8},
    {0x92, kUint8},
    {0x93, kUint8},
    {0x94, kUint8},
    {0x95, kSize16},
    {0x96, kUint8},
    {0x97, kOffset16},
    {0x98, kUint8},
    {0x99, kUint32},
    {0x9A, kPair32},
    {0x9B, kUint8},
    {0x9C, kUint8},
    {0x9D, kUint8},
    {0x9E, kUint8},
    {0x9F, kUint8},
    {0xA0, kUint8},
    {0xA1, kUint8},
    {0xA2, kPair32},
}};

// The view is not owned, so the bytes must outlive the cursor. The offset never passes the end,
// which the subtraction in Need relies on.
class Cursor
{
public:
    explicit Cursor(std::string_view bytes) : m_bytes(bytes) {}

    bool AtEnd() const { return m_offset == m_bytes.size(); }
    std::size_t Offset() const { return m_offset; }

    [[noreturn]] void Refuse(const std::string& what) const
    {
        throw PrinterStreamError("offset " + std::to_string(m_offset) + ": " + what);
    }

    // Little-endian, with a width of at most 4, since the result has 32 bits: 0x2C 0x01 gives 0x2C
    // + (0x01 << 8) = 300.
    std::uint32_t Unsigned(std::size_t width)
    {
        Need(width);
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < width; ++i)
        {
            // Through unsigned char first: where char is signed, a byte such as 0xA2 would
            // otherwise widen to 0xFFFFFFA2 and fill the upper bytes with ones.
            value |= static_cast<std::uint32_t>(static_cast<unsigned char>(m_bytes[m_offset + i])) << (8 * i);
        }
        m_offset += width;
        return value;
    }

    std::uint8_t Byte() { return static_cast<std::uint8_t>(Unsigned(1)); }

    void Expect(std::uint8_t expected, const char* what)
    {
        const std::size_t at = m_offset;
        const std::uint8_t actual = Byte();
        if (actual != expected)
        {
            // Step back, so that the message names the offset of the wrong byte and not of the one
            // after it.
            m_offset = at;
            Refuse(std::string("expected ") + what + ", found byte " + std::to_string(actual));
        }
    }

    void ExpectText(std::string_view text, const char* what)
    {
        if (m_bytes.substr(m_offset, text.size()) != text)
        {
            Refuse(std::string("expected ") + what);
        }
        m_offset += text.size();
    }

    std::string Take(std::size_t size)
    {
        Need(size);
        std::string taken(m_bytes.substr(m_offset, size));
        m_offset += size;
        return taken;
    }

    // One PJL line, CR LF removed. A line holds no control character and, when it sets a job attribute, its
    // value is one quoted text with no quote inside. (A comment may hold a quote: nothing there is quoted.)
    std::string Line()
    {
        // A lone CR or LF does not end a line; it stays inside, where the control check below
        // refuses it.
        const std::size_t end = m_bytes.find(kLineEnd, m_offset);
        if (end == std::string_view::npos || end - m_offset > kMaxLineBytes)
        {
            Refuse("a PJL line without CR LF");
        }
        std::string line(m_bytes.substr(m_offset, end - m_offset));
        const auto isControl = [](char c)
        {
            const auto byte = static_cast<unsigned char>(c);
            return byte < 0x20 || byte == 0x7F;
        };
        if (line.rfind("@PJL", 0) != 0)
        {
            Refuse("a PJL line that does not start with @PJL");
        }
        if (std::any_of(line.begin(), line.end(), isControl))
        {
            Refuse("a control character inside a PJL line");
        }
        if (line.rfind(kJobAttributePrefix, 0) == 0)
        {
            // Two quotes in all, the one in the prefix and the last character; an empty text
            // between them passes.
            const bool quotedOnce = line.size() > kJobAttributePrefix.size() && line.back() == '"' &&
                                    std::count(line.begin(), line.end(), '"') == 2;
            if (!quotedOnce)
            {
                Refuse("a job attribute that is not one quoted text");
            }
        }
        // Moved only after the checks, so a refusal names the start of the line.
        m_offset = end + kLineEnd.size();
        return line;
    }

private:
    void Need(std::size_t size) const
    {
        if (m_bytes.size() - m_offset < size)
        {
            Refuse("the stream ends inside a value");
        }
    }

    std::string_view m_bytes;
    std::size_t m_offset = 0;
};

TeskAttribute ReadAttribute(Cursor& cursor, const ExpectedAttribute& expected)
{
    TeskAttribute attribute;
    attribute.id = expected.id;
    attribute.type = expected.type;
    cursor.Expect(expected.id, "an attribute id");
    cursor.Expect(expected.type, "an attribute type");
    switch (expected.type)
    {
        case kUint8:
            attribute.values = {cursor.Unsigned(1)};
            break;
        case kUint16:
            attribute.values = {cursor.Unsigned(2)};
            break;
        case kUint32:
            attribute.values = {cursor.Unsigned(4)};
            break;
        case kSize16:
        case kOffset16:
        {
            const std::uint32_t first = cursor.Unsigned(2);
            attribute.values = {first, cursor.Unsigned(2)};
            break;
        }
        case kPair32:
        {
            const std::uint32_t first = cursor.Unsigned(4);
            attribute.values = {first, cursor.Unsigned(4)};
            break;
        }
        default:
            cursor.Refuse("an unknown attribute type");
    }
    return attribute;
}

// The data length, which must take the smallest form the writer uses for it.
TeskAttribute ReadLength(Cursor& cursor)
{
    constexpr std::uint32_t kMaxByte = 255;
    // The 16-bit form ends at 32766, well below what two bytes hold, so 32767 already takes four.
    constexpr std::uint32_t kMaxWord = 32766;
    TeskAttribute attribute;
    attribute.id = 0xA4;
    attribute.type = kLength;
    cursor.Expect(attribute.id, "the data length attribute");
    cursor.Expect(kLength, "the length type");
    attribute.lengthType = cursor.Byte();
    std::uint32_t length = 0;
    bool smallest = false;
    switch (attribute.lengthType)
    {
        case kUint8:
            length = cursor.Unsigned(1);
            smallest = true;
            break;
        case kUint16:
            length = cursor.Unsigned(2);
            // The three ranges meet without overlap, 0 to 255, 256 to 32766 and 32767 up, so a
            // length has one accepted form: 300 passes here and is refused in four bytes.
            smallest = length > kMaxByte && length <= kMaxWord;
            break;
        case kUint32:
            length = cursor.Unsigned(4);
            smallest = length > kMaxWord;
            break;
        default:
            cursor.Refuse("an unknown length width");
    }
    if (!smallest)
    {
        cursor.Refuse("a data length not in its smallest form");
    }
    attribute.values = {length};
    return attribute;
}

// The caller has already consumed the page start byte. The length must be the last attribute read,
// because the data size is taken from the back of the list.
TeskPage ReadPage(Cursor& cursor)
{
    TeskPage page;
    for (const ExpectedAttribute& expected : kPageAttributes)
    {
        page.attributes.push_back(ReadAttribute(cursor, expected));
    }
    cursor.Expect(kDataStart, "0x51");
    cursor.Expect(kDataBody, "0x52");
    page.attributes.push_back(ReadAttribute(cursor, {0xA3, kUint8}));
    page.attributes.push_back(ReadLength(cursor));
    // Take checks the announced length against the remaining bytes before it copies, so a huge
    // length is refused without allocating.
    page.data = cursor.Take(page.attributes.back().values[0]);
    // Raster bytes may equal 0x53 themselves, so the marker is looked for only where the length
    // says the data ends.
    cursor.Expect(kDataEnd, "0x53 after the page data");
    cursor.Expect(kEndPage, "0x44");
    return page;
}

PrinterJob ReadJob(Cursor& cursor)
{
    PrinterJob job;
    cursor.ExpectText(kUel, "the UEL");
    // At least one line is read, so front() and back() are valid; a header without the ENTER
    // LANGUAGE line runs on until Line refuses something.
    do
    {
        job.headerLines.push_back(cursor.Line());
    } while (job.headerLines.back() != kEnterTesk);
    if (job.headerLines.front().rfind("@PJL JOB", 0) != 0)
    {
        cursor.Refuse("a header that does not start with @PJL JOB");
    }

    cursor.Expect(kStartDocument, "the document start 0x41");
    for (const ExpectedAttribute& expected : kDocumentAttributes)
    {
        job.documentAttributes.push_back(ReadAttribute(cursor, expected));
    }
    for (;;)
    {
        // One byte decides whether another page follows, so a document without pages is accepted
        // too.
        const std::uint8_t operatorByte = cursor.Byte();
        if (operatorByte == kEndDocument)
        {
            break;
        }
        if (operatorByte != kStartPage)
        {
            cursor.Refuse("expected a page start or the document end, found byte " + std::to_string(operatorByte));
        }
        job.pages.push_back(ReadPage(cursor));
    }

    cursor.ExpectText(kUel, "the footer's UEL");
    job.footerLines.push_back(cursor.Line());
    if (job.footerLines.back() != kEndOfJob)
    {
        cursor.Refuse("a footer other than @PJL EOJ");
    }
    return job;
}

}  // namespace

const std::vector<std::uint32_t>& TeskPage::Values(std::uint8_t id) const
{
    for (const TeskAttribute& attribute : attributes)
    {
        if (attribute.id == id)
        {
            return attribute.values;
        }
    }
    throw PrinterStreamError("the page has no attribute " + std::to_string(id));
}

std::vector<PrinterJob> ReadPrinterStream(std::string_view bytes)
{
    Cursor cursor(bytes);
    std::vector<PrinterJob> jobs;
    // Reading at least once makes an empty stream fail on the missing UEL; bytes after a footer
    // are taken for another job and fail the same way unless one starts there.
    do
    {
        jobs.push_back(ReadJob(cursor));
    } while (!cursor.AtEnd());
    return jobs;
}

std::optional<std::string> FindJobAttribute(const PrinterJob& job, std::string_view name)
{
    // The equals sign belongs to the prefix, so a name that merely begins a longer one does not
    // match it.
    const std::string prefix = std::string(kJobAttributePrefix) + std::string(name) + "=";
    for (const std::string& line : job.headerLines)
    {
        if (line.rfind(prefix, 0) == 0)
        {
            // The final 1 drops the closing quote, which Line has made sure of; NAME= with nothing
            // after it gives an empty string, not nullopt.
            return line.substr(prefix.size(), line.size() - prefix.size() - 1);
        }
    }
    return std::nullopt;
}

}  // namespace teskrender::testing
