/*
 * Examines XPS markup before it is rendered, and resolves the part names it refers to.
 * ExamineMarkup runs libxml2 as a SAX parser with OnStartElement as its one content callback,
 * which checks geometry, glyph index and colour attributes and collects resource keys, resource
 * references and colour profiles on the way. The callback and its caller share one Examination;
 * the first malformed value fills its text and stops the parser. The soundness checks scan string
 * views by hand and test syntax, not ranges. ResolveReference stands apart from the parse and
 * turns a relative reference into an absolute name.
 */
#include "render/MarkupGuard.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include "xps/QuietXmlErrors.h"

namespace host::render
{
namespace
{

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A number of XPS markup: [+-] digits [. digits] [e [+-] digits], or one that starts at the point.
std::size_t NumberLength(std::string_view text)
{
    // Gives the length of the number at the front and ignores what follows: "12.5e3,4" gives 6 and
    // "-.5" gives 3. A result of 0 means no number.
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    {
        ++i;
    }
    std::size_t digits = 0;
    while (i < text.size() && IsDigit(text[i]))
    {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.')
    {
        ++i;
        while (i < text.size() && IsDigit(text[i]))
        {
            ++i;
            ++digits;
        }
    }
    // Digits on either side of the point will do, so "5." and ".5" pass while "+" and "." do not.
    if (digits == 0)
    {
        return 0;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E'))
    {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
        {
            ++j;
        }
        const std::size_t exponentStart = j;
        while (j < text.size() && IsDigit(text[j]))
        {
            ++j;
        }
        // An exponent mark without digits spoils the whole number: "1e" gives 0, not 1.
        if (j == exponentStart)
        {
            return 0;
        }
        i = j;
    }
    return i;
}

// How many numbers one use of a command takes; 0 for close, -1 for no command.
int Arity(char command)
{
    switch (command)
    {
        case 'M':
        case 'm':
        case 'L':
        case 'l':
            return 2;
        case 'H':
        case 'h':
        case 'V':
        case 'v':
            return 1;
        case 'C':
        case 'c':
            return 6;
        case 'Q':
        case 'q':
        case 'S':
        case 's':
            return 4;
        case 'A':
        case 'a':
            return 7;
        case 'Z':
        case 'z':
            return 0;
        default:
            return -1;
    }
}

void IgnoreError(void*, xmlErrorPtr) {}

bool IsGeometryAttribute(std::string_view name)
{
    return name == "Data" || name == "Figures" || name == "Clip";
}

// The attributes that hold a colour: a brush's or a gradient stop's, and the abbreviated fills and strokes.
bool IsColorAttribute(std::string_view element, std::string_view name)
{
    if (name == "Color")
    {
        return element == "SolidColorBrush" || element == "GradientStop";
    }
    return (name == "Fill" && (element == "Path" || element == "Glyphs")) || (name == "Stroke" && element == "Path");
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsSpace(text.front()))
    {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsSpace(text.back()))
    {
        text.remove_suffix(1);
    }
    return text;
}

// How many numbers, separated by commas, the text holds: -1 when it holds anything else.
int NumberCount(std::string_view text)
{
    int count = 0;
    for (;;)
    {
        const std::size_t comma = std::min(text.find(','), text.size());
        const std::string_view number = Trimmed(text.substr(0, comma));
        // The number has to fill its field, so "1 2" is refused. So are an empty text, "1,,2" and
        // "1,", whose last field is empty.
        if (number.empty() || NumberLength(number) != number.size())
        {
            return -1;
        }
        ++count;
        if (comma == text.size())
        {
            return count;
        }
        text.remove_prefix(comma + 1);
    }
}

// The key of "{StaticResource key}", or empty when the value is no such reference.
std::string_view StaticResourceKey(std::string_view value)
{
    constexpr std::string_view kStart = "{StaticResource";
    value = Trimmed(value);
    // The size test comes before the index it guards. White space must follow the word, so
    // "{StaticResourceX}" is no reference, while "{StaticResource b1}" gives "b1".
    if (!value.starts_with(kStart) || value.size() <= kStart.size() || !IsSpace(value[kStart.size()]) ||
        value.back() != '}')
    {
        return {};
    }
    return Trimmed(value.substr(kStart.size(), value.size() - kStart.size() - 1));
}

std::vector<std::string_view> Words(std::string_view text)
{
    std::vector<std::string_view> words;
    std::size_t start = 0;
    while (start < text.size())
    {
        while (start < text.size() && IsSpace(text[start]))
        {
            ++start;
        }
        std::size_t end = start;
        while (end < text.size() && !IsSpace(text[end]))
        {
            ++end;
        }
        if (end > start)
        {
            words.push_back(text.substr(start, end - start));
        }
        start = end;
    }
    return words;
}

// "ContextColor /a.icc 1,0.5,0.2,0.1" in a colour, "{ColorConvertedBitmap /i.tif /a.icc}" as an image source.
void NoteColorProfiles(std::string_view value, std::vector<std::string>& profiles)
{
    constexpr std::string_view kContextColor = "ContextColor";
    constexpr std::string_view kConvertedBitmap = "{ColorConvertedBitmap";
    // Most values are neither, and a path's data may hold many thousand words: they are not split.
    const std::string_view start = value.substr(std::min(value.find_first_not_of(" \t\r\n"), value.size()));
    if (!start.starts_with(kContextColor) && !start.starts_with(kConvertedBitmap))
    {
        return;
    }
    const std::vector<std::string_view> words = Words(value);
    if (words.size() >= 2 && words[0] == kContextColor)
    {
        profiles.emplace_back(words[1]);
    }
    if (words.size() >= 3 && words[0] == kConvertedBitmap)
    {
        // The profile is the third word, after the image. The closing brace may cling to it, as in
        // "/a.icc}", and is then cut off; one set apart by a space is a word of its own.
        std::string_view profile = words[2];
        if (!profile.empty() && profile.back() == '}')
        {
            profile.remove_suffix(1);
        }
        profiles.emplace_back(profile);
    }
}

}  // namespace

// Reads a command letter, counts the numbers after it and checks the count against Arity. In "F1 M
// 0,0 L 10,0 10,10 Z" the L has four numbers, two groups of two, and Z has none. Empty data, or a
// fill rule alone, is sound.
bool IsSoundGeometry(const std::string& data)
{
    std::string_view text(data);
    const auto skipSeparators = [&]
    {
        while (!text.empty() && (IsSpace(text.front()) || text.front() == ','))
        {
            text.remove_prefix(1);
        }
    };
    skipSeparators();
    // An optional fill rule first: F0 or F1.
    if (!text.empty() && text.front() == 'F')
    {
        text.remove_prefix(1);
        skipSeparators();
        if (text.empty() || (text.front() != '0' && text.front() != '1'))
        {
            return false;
        }
        text.remove_prefix(1);
        skipSeparators();
    }
    while (!text.empty())
    {
        const int arity = Arity(text.front());
        if (arity < 0)
        {
            return false;
        }
        text.remove_prefix(1);
        // A command repeats for as many whole groups of numbers as follow it; it needs one group at least.
        int numbers = 0;
        skipSeparators();
        // Numbers need no separator between them: "10-5" is read as 10 and -5. A later F ends the
        // run and is then refused as a command, since the fill rule may only come first.
        while (!text.empty() && Arity(text.front()) < 0 && text.front() != 'F')
        {
            const std::size_t length = NumberLength(text);
            if (length == 0)
            {
                return false;
            }
            text.remove_prefix(length);
            ++numbers;
            skipSeparators();
        }
        // Arity 0 is split off first, which also keeps the remainder from dividing by zero. Eight
        // numbers after C fail, as 8 % 6 is 2.
        if (arity == 0 ? numbers != 0 : numbers == 0 || numbers % arity != 0)
        {
            return false;
        }
    }
    return true;
}

bool IsSoundIndices(const std::string& indices)
{
    // Mappings split by ';', each [(count[:count])][index][,[advance][,[u offset][,[v offset]]]].
    std::string_view text(indices);
    std::size_t start = 0;
    // The bound includes the end of the text, so the piece after a last ';' is checked as well.
    // Empty mappings pass: "34,50;;" holds three, two of them empty.
    while (start <= text.size())
    {
        const std::size_t end = std::min(text.find(';', start), text.size());
        std::string_view mapping = Trimmed(text.substr(start, end - start));
        const auto integer = [](std::string_view& part)
        {
            std::size_t i = 0;
            while (i < part.size() && IsDigit(part[i]))
            {
                ++i;
            }
            part.remove_prefix(i);
            return i > 0;
        };
        if (!mapping.empty() && mapping.front() == '(')
        {
            mapping.remove_prefix(1);
            if (!integer(mapping))
            {
                return false;
            }
            if (!mapping.empty() && mapping.front() == ':')
            {
                mapping.remove_prefix(1);
                if (!integer(mapping))
                {
                    return false;
                }
            }
            if (mapping.empty() || mapping.front() != ')')
            {
                return false;
            }
            mapping.remove_prefix(1);
        }
        // The index may be left out, so the result is not looked at.
        integer(mapping);
        // Advance, u offset and v offset may each be empty, as in "34,,,5". A fourth comma, or a
        // field that is no number, leaves text behind, which fails the comma test of the next
        // round or the test after the loop.
        for (int field = 0; field < 3 && !mapping.empty(); ++field)
        {
            if (mapping.front() != ',')
            {
                return false;
            }
            mapping = Trimmed(mapping.substr(1));
            mapping = Trimmed(mapping.substr(NumberLength(mapping)));
        }
        if (!mapping.empty())
        {
            return false;
        }
        start = end + 1;
    }
    return true;
}

bool IsSoundColor(const std::string& color)
{
    // #RRGGBB or #AARRGGBB; sc#R,G,B or sc#A,R,G,B; ContextColor PROFILE A,C1[,C2 ... C8].
    const std::string_view text = Trimmed(color);
    constexpr std::string_view kScRgb = "sc#";
    constexpr std::string_view kContextColor = "ContextColor";
    if (text.starts_with(kScRgb))
    {
        const int count = NumberCount(text.substr(kScRgb.size()));
        return count == 3 || count == 4;
    }
    if (text.starts_with('#'))
    {
        const std::string_view digits = text.substr(1);
        // The cast matters: isxdigit is undefined for a negative char.
        return (digits.size() == 6 || digits.size() == 8) &&
               std::all_of(digits.begin(), digits.end(), [](char c) { return std::isxdigit(uint8_t(c)) != 0; });
    }
    if (text.starts_with(kContextColor) && text.size() > kContextColor.size() && IsSpace(text[kContextColor.size()]))
    {
        const std::string_view rest = Trimmed(text.substr(kContextColor.size()));
        // The profile runs to the first white space; with none there are no numbers at all. What
        // follows is an alpha and one to eight channels, hence 2 to 9: "1,0.5,0.2,0.1" counts 4.
        const std::size_t space = rest.find_first_of(" \t\r\n");
        if (space == std::string_view::npos)
        {
            return false;
        }
        const int count = NumberCount(rest.substr(space + 1));
        return count >= 2 && count <= 9;
    }
    return false;
}

// Builds a list of segments, the folder of base first unless the reference starts at the root, and
// applies the reference to it. From "/Documents/1/Pages/1.fpage", "../../Resources/a.icc" drops
// Pages and 1 and gives "/Documents/Resources/a.icc". The result is empty when ".." climbs above
// the root.
std::string ResolveReference(const std::string& base, const std::string& reference)
{
    std::vector<std::string> segments;
    std::string_view rest(reference);
    if (rest.empty() || rest.front() != '/')
    {
        // Relative to the folder of the base part.
        std::string_view folder(base);
        // A base without a slash gives an empty folder, as npos + 1 is 0. Otherwise the folder
        // ends in a slash, so the find in the loop below always succeeds.
        folder = folder.substr(0, folder.rfind('/') + 1);
        std::size_t start = 1;
        while (start < folder.size())
        {
            const std::size_t slash = folder.find('/', start);
            segments.emplace_back(folder.substr(start, slash - start));
            start = slash + 1;
        }
    }
    std::size_t start = 0;
    while (start <= rest.size())
    {
        const std::size_t slash = std::min(rest.find('/', start), rest.size());
        const std::string_view segment = rest.substr(start, slash - start);
        if (segment == "..")
        {
            if (segments.empty())
            {
                return {};
            }
            segments.pop_back();
        }
        else if (!segment.empty() && segment != ".")
        {
            // Empty segments and "." are dropped, so "/a//./b" becomes "/a/b".
            segments.emplace_back(segment);
        }
        start = slash + 1;
    }
    std::string name;
    for (const std::string& segment : segments)
    {
        name += "/" + segment;
    }
    return name;
}

namespace
{

// What the callback needs through its single user pointer: the findings to fill and the context to
// stop.
struct Examination
{
    xmlParserCtxtPtr context = nullptr;
    MarkupFindings findings;
};

// "malformed colour in Path.Fill: "#GG0000"".
std::string MalformedAttribute(std::string_view what, std::string_view element, std::string_view name,
                               std::string_view value)
{
    std::string text = "malformed ";
    text += what;
    text += " in ";
    text += element;
    text += ".";
    text += name;
    text += ": \"";
    text += value;
    text += "\"";
    return text;
}

// Looks at one start tag's attributes; the first fault found ends the parse. SAX2 hands each attribute as five
// pointers: local name, prefix, namespace, and the value's first and one-past-last character.
void OnStartElement(void* user, const xmlChar* localName, const xmlChar*, const xmlChar*, int, const xmlChar**,
                    int attributeCount, int, const xmlChar** attributes) noexcept
{
    auto& examination = *static_cast<Examination*>(user);
    MarkupFindings& findings = examination.findings;
    // An exception must not pass through libxml2's C frames, so whatever is thrown in here becomes
    // a finding.
    try
    {
        const std::string_view element = reinterpret_cast<const char*>(localName);
        for (int i = 0; i < attributeCount && findings.malformed.empty(); ++i)
        {
            const xmlChar* const* attribute = attributes + std::ptrdiff_t{i} * 5;
            const std::string_view name = reinterpret_cast<const char*>(attribute[0]);
            // The value ends at the fifth pointer, not at a null, so it is copied by its bounds.
            const std::string value(reinterpret_cast<const char*>(attribute[3]),
                                    reinterpret_cast<const char*>(attribute[4]));
            // "{StaticResource key}" names geometry, a brush or a transform kept in a dictionary.
            const bool reference = !value.empty() && value.front() == '{';
            // Whatever opens with a brace skips the geometry and colour checks, but Glyphs.Indices
            // is checked all the same. Only a StaticResource gives a key; a "{ColorConvertedBitmap
            // ...}" goes on to NoteColorProfiles.
            if (reference)
            {
                const std::string_view key = StaticResourceKey(value);
                if (!key.empty())
                {
                    findings.resourceReferences.emplace_back(key);
                }
            }
            else if (name == "Key" && attribute[2] != nullptr)
            {
                // Only a Key in a namespace counts, as in x:Key; a plain one has a null namespace
                // here.
                findings.resourceKeys.push_back(value);
            }
            if (IsGeometryAttribute(name) && !reference && !IsSoundGeometry(value))
            {
                findings.malformed = MalformedAttribute("geometry", element, name, value);
            }
            else if (element == "Glyphs" && name == "Indices" && !IsSoundIndices(value))
            {
                findings.malformed = "malformed glyph indices: \"" + value + "\"";
            }
            else if (IsColorAttribute(element, name) && !reference && !IsSoundColor(value))
            {
                findings.malformed = MalformedAttribute("colour", element, name, value);
            }
            else
            {
                NoteColorProfiles(value, findings.colorProfiles);
            }
        }
    }
    catch (...)
    {
        // Without memory to examine the markup, MuPDF is not shown it either.
        findings.malformed = "the markup cannot be examined";
    }
    if (!findings.malformed.empty())
    {
        // Nothing after the faulty tag is examined, so the lists hold only what came up to the
        // fault.
        xmlStopParser(examination.context);
    }
}

struct ContextDeleter
{
    void operator()(xmlParserCtxt* context) const { xmlFreeParserCtxt(context); }
};

}  // namespace

MarkupFindings ExamineMarkup(const std::vector<std::byte>& markup)
{
    Examination examination;
    // The parser takes the length as an int, hence the upper bound. Empty markup has nothing to
    // find and comes back without a fault.
    if (markup.empty() || markup.size() > std::size_t(std::numeric_limits<int>::max()))
    {
        return examination.findings;
    }
    // Only start tags matter, so the parser builds nothing: a SAX2 handler with that one callback, in place of
    // the memory parser's own.
    const xps::QuietXmlErrors quiet;
    std::unique_ptr<xmlParserCtxt, ContextDeleter> context(
        xmlCreateMemoryParserCtxt(reinterpret_cast<const char*>(markup.data()), int(markup.size())));
    if (!context || !context->sax)
    {
        examination.findings.malformed = "the markup cannot be examined";
        return examination.findings;
    }
    xmlSAXHandler& sax = *context->sax;
    // Overwritten in place because the context owns the handler and frees it. Callbacks left null
    // are skipped.
    sax = xmlSAXHandler{};
    // Without this mark libxml2 takes the handler for an older SAX1 one and never calls
    // startElementNs.
    sax.initialized = XML_SAX2_MAGIC;
    sax.startElementNs = &OnStartElement;
    sax.serror = &IgnoreError;
    // Becomes the callback's first argument, which would otherwise be the context itself. The
    // Examination lives in this stack frame, so it outlasts the parse.
    context->userData = &examination;
    examination.context = context.get();
    xmlCtxtUseOptions(context.get(), XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    xmlParseDocument(context.get());
    return examination.findings;
}

}  // namespace host::render
