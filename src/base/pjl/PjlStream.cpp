/*
 * Turns print-job settings into PJL command lines on a borrowed output stream. The setters check
 * their argument, map a number to its PJL word or filter a text, and pass the result through
 * helpers such as Set, SetJobAttribute or Comment to Write, which formats the line, encodes it and
 * sends the bytes. Only WriteUel bypasses that path. The code set chosen by SetStringCodeSet is
 * state shared between calls: it governs the bytes of later lines and the length limit on the
 * computer name. Lines appear in call order, and EnterLanguage belongs after the settings.
 */
#include "pjl/PjlStream.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <stdexcept>
#include <type_traits>

#include <strsafe.h>
#include <windows.h>

#include "exception/Check.h"
#include "utility/StringUtility.h"

namespace base::pjl
{
namespace
{

using exception::Fail;

constexpr char kUel[] = {0x1B, '%', '-', '1', '2', '3', '4', '5', 'X'};

// In the word tables passed to WordOf, the position is the public numeric value, so reordering
// entries changes what a caller's number sends.
constexpr const wchar_t* kCodeSetWords[] = {L"UTF8", L"ASCII"};
constexpr const wchar_t* kColorModeWords[] = {L"AUTOCOLOR", L"COLOR", L"GRAYSCALE"};
constexpr const wchar_t* kSubstituteTrayWords[] = {L"AUTO", L"OFF",  L"NEAR1", L"NEAR2",
                                                   L"BIG1", L"BIG2", L"TRAY5", L"SMH"};
constexpr const wchar_t* kPageOrderWords[] = {L"NORMAL", L"INVERSE"};
// ON comes first, so for the setters that use this table 0 means on and 1 means off.
constexpr const wchar_t* kOnOffWords[] = {L"ON", L"OFF"};
constexpr const wchar_t* kInputTrayWords[] = {L"INTRAY1", L"INTRAY2", L"INTRAY3", L"INTRAY4", L"INTRAY5"};

constexpr wchar_t kReplacement = L'_';
constexpr wchar_t kDoubleQuote = L'"';
constexpr wchar_t kLastC0Control = 0x1F;
constexpr wchar_t kFirstC1Control = 0x7F;  // DEL, then the C1 controls
constexpr wchar_t kLastC1Control = 0x9F;

constexpr std::uint32_t kLastBmpCodePoint = 0xFFFF;
constexpr std::uint32_t kLastCodePoint = 0x10FFFF;
constexpr std::uint32_t kFirstHighSurrogate = 0xD800;
constexpr std::uint32_t kLastHighSurrogate = 0xDBFF;
constexpr std::uint32_t kLastLowSurrogate = 0xDFFF;

// The size is deduced from the table, so value is checked against the real number of words. The
// default for where is evaluated at the call, so the reported location is the setter's, not this
// helper's.
template <std::size_t N>
const wchar_t* WordOf(const wchar_t* const (&words)[N], std::uint32_t value, std::string_view message,
                      std::source_location where = std::source_location::current())
{
    if (value >= N)
    {
        Fail<std::invalid_argument>(message, where);
    }
    return words[value];
}

// Null is ruled out before the first character is read. An empty value is allowed and gives a line
// ending in "NAME="; only the attribute must have text.
void RequireNames(const wchar_t* pAttribute, const wchar_t* pValue)
{
    if (pAttribute == nullptr)
    {
        throw std::invalid_argument("pAttribute is NULL.");
    }
    if (pValue == nullptr)
    {
        throw std::invalid_argument("pValue is NULL.");
    }
    if (*pAttribute == L'\0')
    {
        throw std::invalid_argument("pAttribute is empty.");
    }
}

void RequireName(const wchar_t* pAttribute)
{
    if (pAttribute == nullptr)
    {
        throw std::invalid_argument("pAttribute is NULL.");
    }
    if (*pAttribute == L'\0')
    {
        throw std::invalid_argument("pAttribute is empty.");
    }
}

bool IsEmptyOrSpaces(const std::wstring& text)
{
    return text.find_first_not_of(L' ') == std::wstring::npos;
}

// UTF-16 code units of one wide character (wide characters may be wider than UTF-16).
std::size_t Utf16Units(wchar_t character)
{
    // Where wide characters have 32 bits, U+1F600 counts as 2, because it would take a surrogate
    // pair in UTF-16.
    return static_cast<std::uint32_t>(character) > kLastBmpCodePoint ? 2 : 1;
}

bool IsLineBreaker(wchar_t character)
{
    return character <= kLastC0Control || (character >= kFirstC1Control && character <= kLastC1Control) ||
           character == kDoubleQuote;
}

// Where wide characters are wider than UTF-16, a surrogate code point on its own is no character.
bool IsUnpairableSurrogate(wchar_t character)
{
    const auto value = static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<wchar_t>>(character));
    return sizeof(wchar_t) > 2 && value >= kFirstHighSurrogate && value <= kLastLowSurrogate;
}

bool IsHighSurrogate(wchar_t character)
{
    const auto value = static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<wchar_t>>(character));
    return value >= kFirstHighSurrogate && value <= kLastHighSurrogate;
}

}  // namespace

PjlDateTime ReadLocalDateTime()
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return PjlDateTime{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

// The stream must be non-null and must outlive this object, because the destructor still flushes
// it.
PjlStream::PjlStream(std::ostream* pOutput) : m_pOutput(pOutput) {}

PjlStream::~PjlStream()
{
    m_pOutput->flush();
}

void PjlStream::WriteUel()
{
    // The array has no terminator, so its size is exactly the nine bytes to send.
    m_pOutput->write(kUel, sizeof kUel);
}

void PjlStream::Write(const wchar_t* pFormat, ...)
{
    if (pFormat == nullptr)
    {
        Fail<std::invalid_argument>("pFormat is null.");
    }
    std::array<wchar_t, kMaxLineCharacters + 1> line{};
    va_list arguments;
    va_start(arguments, pFormat);
    const HRESULT hr = StringCchVPrintfW(line.data(), line.size(), pFormat, arguments);
    va_end(arguments);
    // StringCchVPrintfW also fails when the text does not fit, so a line of more than 511
    // characters is refused instead of cut, and nothing of it has reached the stream yet. A Set
    // line spends 12 characters on its fixed parts, which leaves 499 for attribute and value
    // together.
    if (FAILED(hr))
    {
        Fail<std::invalid_argument>("invalid format was specified.");
    }
    const std::string bytes = Encode(line.data());
    m_pOutput->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void PjlStream::Set(const wchar_t* pAttribute, const wchar_t* pValue)
{
    RequireNames(pAttribute, pValue);
    Write(L"@PJL SET %s=%s\r\n", pAttribute, pValue);
}

void PjlStream::SetNumber(const wchar_t* pAttribute, int value)
{
    RequireName(pAttribute);
    Write(L"@PJL SET %s=%d\r\n", pAttribute, value);
}

// The data supplies everything after "SET ", name and value alike. It is an argument of %s, so a
// percent sign in it stays plain text.
void PjlStream::SetRaw(const wchar_t* pData)
{
    if (pData == nullptr)
    {
        throw std::invalid_argument("pData is NULL.");
    }
    if (*pData == L'\0')
    {
        throw std::invalid_argument("pData is empty.");
    }
    Write(L"@PJL SET %s\r\n", pData);
}

void PjlStream::SetJobAttribute(const wchar_t* pAttribute, const wchar_t* pValue)
{
    RequireNames(pAttribute, pValue);
    Write(L"@PJL SET JOBATTR=\"%s=%s\"\r\n", pAttribute, pValue);
}

void PjlStream::SetJobAttributeNumber(const wchar_t* pAttribute, int value)
{
    RequireName(pAttribute);
    Write(L"@PJL SET JOBATTR=\"%s=%d\"\r\n", pAttribute, value);
}

void PjlStream::SetJobAttributeText(const wchar_t* pAttribute)
{
    if (pAttribute == nullptr)
    {
        throw std::invalid_argument("pAttribute is NULL.");
    }
    if (*pAttribute == L'\0')
    {
        throw std::invalid_argument("pData is empty.");
    }
    // The text sits between double quotes on one line, so a quote would end the value and a line
    // feed the command. Unlike the name setters, which replace such characters, this one refuses
    // the text.
    if (HoldsLineBreaker(pAttribute))
    {
        Fail<std::invalid_argument>("a job attribute holds a control character or a double quote.");
    }
    Write(L"@PJL SET JOBATTR=\"%s\"\r\n", pAttribute);
}

void PjlStream::Comment(const wchar_t* pAttribute, const wchar_t* pValue)
{
    exception::RequireArgument(pAttribute, "pAttribute is NULL.");
    exception::RequireArgument(pValue, "pValue is NULL.");
    Write(L"@PJL COMMENT %s=%s\r\n", pAttribute, pValue);
}

void PjlStream::SetStringCodeSet(std::uint32_t codeSet)
{
    // The line itself still goes out in the code set it replaces.
    Write(L"@PJL SET %s=%s\r\n", L"STRINGCODESET", WordOf(kCodeSetWords, codeSet, "Invalid argument."));
    // Stored last, so an unknown value or a line that throws leaves the old code set in force.
    m_codeSet = codeSet;
}

void PjlStream::CommentDateTime(int year, int month, int day, int hour, int minute, int second)
{
    constexpr std::size_t kFieldCharacters = 32;
    std::array<wchar_t, kFieldCharacters> date{};
    std::array<wchar_t, kFieldCharacters> time{};
    exception::ThrowIfFailed(StringCchPrintfW(date.data(), date.size(), L"%02d/%02d/%02d", month, day, year));
    exception::ThrowIfFailed(StringCchPrintfW(time.data(), time.size(), L"%02d:%02d:%02d", hour, minute, second));
    // Both texts are ready before the first line goes out, so a formatting failure writes neither.
    // 5 March 2026, 9:07:03 gives DATE=03/05/2026 and TIME=09:07:03.
    Comment(L"DATE", date.data());
    Comment(L"TIME", time.data());
}

void PjlStream::CommentDocumentName(const wchar_t* pDocumentName)
{
    exception::RequireArgument(pDocumentName, "pDocumentName is null.");
    const std::wstring name = FilterDocumentName(pDocumentName);
    if (!name.empty())
    {
        Comment(L"DNAME", name.c_str());
    }
}

void PjlStream::SetLoginUserName(const wchar_t* pLoginUserName)
{
    exception::RequireArgument(pLoginUserName, "pLoginUserName is null.");
    const std::wstring name = ReplaceLineBreakers(pLoginUserName);
    // The blank test runs after the replacement: spaces alone become "UnknownUser", while a single
    // tab has already turned into "_" and is sent.
    SetJobAttribute(L"@LUNA", IsEmptyOrSpaces(name) ? L"UnknownUser" : name.c_str());
}

void PjlStream::SetJobOwnerName(const wchar_t* pJobOwnerName)
{
    exception::RequireArgument(pJobOwnerName, "pJobOwnerName is null.");
    const std::wstring name = ReplaceLineBreakers(pJobOwnerName);
    // Only an empty name falls back here; one made of spaces is sent as given.
    SetJobAttribute(L"@JOAU", name.empty() ? L"UnknownUser" : name.c_str());
}

void PjlStream::SetJobOwnerPassword(const wchar_t* pJobOwnerPassword)
{
    exception::RequireArgument(pJobOwnerPassword, "pJobOwnerPassword is null.");
    // An empty password still produces a line, with nothing after "@JOEP=".
    SetJobAttribute(L"@JOEP", ReplaceLineBreakers(pJobOwnerPassword).c_str());
}

void PjlStream::SetComputerName(const wchar_t* pComputerName)
{
    exception::RequireArgument(pComputerName, "pComputerName is null.");
    constexpr wchar_t kFirstAllowed = 0x20;
    constexpr wchar_t kLastAllowed = 0xFE;
    // The range is judged on the name as given, so that a control character makes the host unknown; what the
    // range lets through and would still end the quoted value (a double quote, C1 controls) becomes "_".
    const std::wstring given = pComputerName;
    bool usable = !IsEmptyOrSpaces(given);
    // A tab (0x09) makes the whole name unusable, whereas PC"1 passes here and is sent as PC_1.
    for (const wchar_t character : given)
    {
        usable = usable && character >= kFirstAllowed && character <= kLastAllowed;
    }
    const std::wstring name = ReplaceLineBreakers(given);
    // The byte limit applies to the name as sent, in the code set in force at this call. In UTF-8,
    // 17 letters "é" take 34 bytes and give "UnknownHost". The short-circuit skips the conversion
    // for a name already refused.
    usable = usable && GetEncodedLength(name.c_str()) <= kMaxComputerNameBytes;
    SetJobAttribute(L"@CNAM", usable ? name.c_str() : L"UnknownHost");
}

void PjlStream::SetCopies(std::uint32_t collateType, std::uint32_t copies)
{
    // Both numbers start at 1, and a collate type changes at most one of them: with 3 copies,
    // uncollated sends COPIES=3 and by-printer sends QTY=3. An unknown type throws before either
    // line is written.
    int quantity = 1;
    int copiesPerJob = 1;
    switch (collateType)
    {
        case kCollateUncollated:
            copiesPerJob = static_cast<int>(copies);
            break;
        case kCollateCollated:
            break;
        case kCollateByPrinter:
            quantity = static_cast<int>(copies);
            break;
        default:
            Fail<std::invalid_argument>("invalid collateType is specified.");
    }
    SetNumber(L"QTY", quantity);
    SetNumber(L"COPIES", copiesPerJob);
}

void PjlStream::SetColorMode(std::uint32_t colorMode)
{
    Set(L"RENDERMODE", WordOf(kColorModeWords, colorMode, "invalid colorMode is specified."));
}

void PjlStream::SetDecomposeMode(std::uint32_t decomposeMode)
{
    // A one-word table accepts only 0. WordOf returns the literal, not a pointer into this local
    // array, so the result does not depend on the array's lifetime.
    constexpr const wchar_t* kDecomposeWords[] = {L"RASTER"};
    SetJobAttribute(L"@DRDM", WordOf(kDecomposeWords, decomposeMode, "invalid decomposeMode is specified."));
}

void PjlStream::SetTray(std::uint32_t trayIndex, const wchar_t* pPaperType)
{
    exception::RequireArgument(pPaperType, "pPaperType is null.");
    // Tested before the first line goes out, and it keeps the subscript below within the five tray
    // words: index 6 reads entry 4, INTRAY5.
    if (trayIndex > kLastTrayIndex)
    {
        Fail<std::invalid_argument>("invalid trayIndex is specified.");
    }
    if (trayIndex == kTrayManual)
    {
        SetJobAttribute(L"@TRCH", L"OFF");
        SetJobAttribute(L"@APSP", L"OFF");
    }
    else if (trayIndex == kTrayAutomatic)
    {
        SetJobAttribute(L"@TRCH", L"ON");
        SetJobAttribute(L"@APSP", pPaperType);
    }
    else
    {
        constexpr std::uint32_t kFirstInputTrayIndex = 2;
        SetJobAttribute(L"@TRCH", L"OFF");
        SetJobAttribute(L"@INPT", kInputTrayWords[trayIndex - kFirstInputTrayIndex]);
        SetJobAttribute(L"@APSP", pPaperType);
    }
    // The word of no media type, "OFF", means plain paper to the media-size selection.
    SetJobAttribute(L"@MSIP", pPaperType[0] == L'O' ? L"NORMAL" : pPaperType);
}

void PjlStream::SetSubstituteTray(std::uint32_t substituteTray)
{
    SetJobAttribute(L"@SPSE", WordOf(kSubstituteTrayWords, substituteTray, "invalid substitueteTray is specified."));
}

void PjlStream::SetOutputBin(std::uint32_t outputBin)
{
    constexpr const wchar_t* kOutputBinWords[] = {L"NORMAL"};
    Set(L"OUTBIN", WordOf(kOutputBinWords, outputBin, "invalid outputBin is specified."));
}

void PjlStream::SetPageOrder(std::uint32_t pageOrder)
{
    SetJobAttribute(L"@PODR", WordOf(kPageOrderWords, pageOrder, "invalid pageOrder is specified."));
}

void PjlStream::SetLetterHeadDuplex(std::uint32_t letterHeadDuplex)
{
    constexpr const wchar_t* kLetterHeadWords[] = {L"AUTO"};
    SetJobAttribute(L"@DDPM", WordOf(kLetterHeadWords, letterHeadDuplex, "invalid letterHeadDuplex is specified."));
}

void PjlStream::SetTrappingMode(std::uint32_t trappingMode)
{
    SetJobAttribute(L"@TRAP", WordOf(kOnOffWords, trappingMode, "invalid trappingMode is specified."));
}

void PjlStream::SetEdgeEnhanceMode(std::uint32_t edgeEnhanceMode)
{
    Set(L"RET", WordOf(kOnOffWords, edgeEnhanceMode, "invalid edgeEnhanceMode is specified."));
}

void PjlStream::EnterLanguage(std::uint32_t language)
{
    if (language != kLanguageTesk)
    {
        throw std::invalid_argument("Unknown EnterLanguage is specified.");
    }
    // In PJL this command ends the header: the bytes that follow belong to the named language, so
    // the settings must be written before it.
    Write(L"@PJL ENTER LANGUAGE=%s\r\n", L"TESK");
}

void PjlStream::SetJobAttributeList(const std::vector<std::wstring>& attributes)
{
    // Lines go out one by one; if an entry is refused, those before it are already in the stream.
    for (const std::wstring& attribute : attributes)
    {
        SetJobAttributeText(attribute.c_str());
    }
}

void PjlStream::SetRawList(const std::vector<std::wstring>& commands)
{
    for (const std::wstring& command : commands)
    {
        SetRaw(command.c_str());
    }
}

std::size_t PjlStream::GetEncodedLength(const wchar_t* pPjl) const
{
    exception::RequireArgument(pPjl, "pPjl is null.");
    return Encode(pPjl).size();
}

bool PjlStream::HoldsLineBreaker(const std::wstring& text)
{
    return std::any_of(text.begin(), text.end(), IsLineBreaker);
}

std::wstring PjlStream::ReplaceLineBreakers(const std::wstring& text)
{
    std::wstring result = text;
    for (wchar_t& character : result)
    {
        if (IsLineBreaker(character))
        {
            // One character replaces one, so the length in characters stays the same: a"b followed
            // by a line feed becomes a_b_.
            character = kReplacement;
        }
    }
    return result;
}

std::wstring PjlStream::FilterDocumentName(const std::wstring& name)
{
    std::wstring kept;
    std::size_t units = 0;
    for (const wchar_t character : name)
    {
        const std::size_t width = Utf16Units(character);
        if (units + width > kMaxDocumentNameUnits)
        {
            break;
        }
        kept.push_back(character);
        units += width;
    }
    // Where wide characters are UTF-16 the cut may fall inside a pair; a lone half is not a character.
    if (!kept.empty() && IsHighSurrogate(kept.back()) && kept.size() < name.size())
    {
        // With 31 letters before a pair, the loop keeps 32 units and this step leaves 31. The size
        // test spares a name that was not cut.
        kept.pop_back();
    }
    constexpr std::uint32_t kFirstPrintable = 0x20;
    constexpr std::uint32_t kLastAscii = 0x7E;
    constexpr std::uint32_t kFirstUpper = 0xA1;
    for (const wchar_t character : kept)
    {
        const auto value = static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<wchar_t>>(character));
        const bool inRange =
            (value >= kFirstPrintable && value <= kLastAscii) || (value >= kFirstUpper && value <= kLastCodePoint);
        // One such character rejects the whole name rather than being replaced. The check sees
        // only what the cut kept, so a control character past the limit has no effect. A double
        // quote passes, since the DNAME line puts no quotes around its value.
        if (!inRange || IsUnpairableSurrogate(character))
        {
            return {};
        }
    }
    return kept;
}

std::string PjlStream::Encode(const wchar_t* pText) const
{
    using utility::StringUtility;
    // SetStringCodeSet stores only values from its table, so another value here is an error in
    // this class, hence std::logic_error.
    if (m_codeSet != kCodeSetUtf8 && m_codeSet != kCodeSetAnsi)
    {
        throw std::logic_error("invalide StringCodeSet was specified.");
    }
    const auto convert = m_codeSet == kCodeSetUtf8 ? &StringUtility::WideToUtf8 : &StringUtility::WideToAnsi;
    // Called without a buffer, the converter reports the bytes needed, terminator included: "é" in
    // UTF-8 gives 3, of which 2 are returned.
    const int needed = convert(pText, nullptr, 0);
    if (needed <= 0)
    {
        Fail<std::invalid_argument>("the text cannot be converted to the string code set.");
    }
    std::string bytes(static_cast<std::size_t>(needed), '\0');
    if (convert(pText, bytes.data(), needed) != needed)
    {
        Fail<std::invalid_argument>("the text cannot be converted to the string code set.");
    }
    bytes.pop_back();  // the terminator
    return bytes;
}

}  // namespace base::pjl
