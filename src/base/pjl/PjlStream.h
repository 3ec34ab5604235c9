#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace base::pjl
{

// A local date and time as the job header's comments state it.
struct PjlDateTime
{
    int year = 0;  // in full, e.g. 2026
    int month = 0;
    int day = 0;
    int hour = 0;  // 24-hour clock
    int minute = 0;
    int second = 0;
};

// The system clock's local date and time.
PjlDateTime ReadLocalDateTime();

// Writes single PJL command lines to a borrowed stream. Each line is formatted as wide text of at most
// kMaxLineCharacters characters, converted by the string code set in force and written without a terminator.
// The stream's state is not tested here: whoever writes after this reports a failed stream.
//
// Checks: "logged" ones log the located message at level 2 and throw std::invalid_argument with it; the others
// throw std::invalid_argument with the bare message.
class PjlStream
{
public:
    static constexpr std::uint32_t kCodeSetUtf8 = 0;
    static constexpr std::uint32_t kCodeSetAnsi = 1;
    static constexpr std::uint32_t kLanguageTesk = 0;
    static constexpr std::uint32_t kCollateUncollated = 0;  // QTY 1, COPIES n
    static constexpr std::uint32_t kCollateCollated = 1;    // QTY 1, COPIES 1: the host repeats the job
    static constexpr std::uint32_t kCollateByPrinter = 2;   // QTY n, COPIES 1
    static constexpr std::uint32_t kTrayManual = 0;
    static constexpr std::uint32_t kTrayAutomatic = 1;
    static constexpr std::uint32_t kLastTrayIndex = 6;  // 2 to 6 are INTRAY1 to INTRAY5
    static constexpr std::size_t kMaxLineCharacters = 511;
    // A document name is cut to this many UTF-16 code units.
    static constexpr std::size_t kMaxDocumentNameUnits = 32;
    // A computer name longer than this many bytes in the code set is not sent.
    static constexpr std::size_t kMaxComputerNameBytes = 32;

    explicit PjlStream(std::ostream* pOutput);
    virtual ~PjlStream();  // flushes the stream
    PjlStream(const PjlStream&) = delete;
    PjlStream& operator=(const PjlStream&) = delete;

    // The Universal Exit Language command, ESC "%-12345X", with no line end.
    void WriteUel();

    // Generic lines.
    void Write(const wchar_t* pFormat, ...);
    void Set(const wchar_t* pAttribute, const wchar_t* pValue);
    void SetNumber(const wchar_t* pAttribute, int value);
    void SetRaw(const wchar_t* pData);
    void SetJobAttribute(const wchar_t* pAttribute, const wchar_t* pValue);
    void SetJobAttributeNumber(const wchar_t* pAttribute, int value);
    // Refuses, logged, a text holding a control character or a double quote (see HoldsLineBreaker).
    void SetJobAttributeText(const wchar_t* pAttribute);
    void Comment(const wchar_t* pAttribute, const wchar_t* pValue);

    // Lines with a meaning.
    void SetStringCodeSet(std::uint32_t codeSet);
    void CommentDateTime(int year, int month, int day, int hour, int minute, int second);
    void CommentDocumentName(const wchar_t* pDocumentName);
    void SetLoginUserName(const wchar_t* pLoginUserName);
    void SetJobOwnerName(const wchar_t* pJobOwnerName);
    void SetJobOwnerPassword(const wchar_t* pJobOwnerPassword);
    void SetComputerName(const wchar_t* pComputerName);
    void SetCopies(std::uint32_t collateType, std::uint32_t copies);
    void SetColorMode(std::uint32_t colorMode);
    void SetDecomposeMode(std::uint32_t decomposeMode);
    void SetTray(std::uint32_t trayIndex, const wchar_t* pPaperType);
    void SetSubstituteTray(std::uint32_t substituteTray);
    void SetOutputBin(std::uint32_t outputBin);
    void SetPageOrder(std::uint32_t pageOrder);
    void SetLetterHeadDuplex(std::uint32_t letterHeadDuplex);
    void SetTrappingMode(std::uint32_t trappingMode);
    void SetEdgeEnhanceMode(std::uint32_t edgeEnhanceMode);
    void EnterLanguage(std::uint32_t language);
    void SetJobAttributeList(const std::vector<std::wstring>& attributes);
    void SetRawList(const std::vector<std::wstring>& commands);

    // Bytes the text takes in the code set in force, without the terminator.
    std::size_t GetEncodedLength(const wchar_t* pPjl) const;

    // True when the text holds a character that could end a PJL line or its quoted value early: a control
    // character (U+0000 to U+001F, U+007F to U+009F) or a double quote.
    static bool HoldsLineBreaker(const std::wstring& text);
    // The text with every such character replaced by "_".
    static std::wstring ReplaceLineBreakers(const std::wstring& text);
    // The document name as DNAME carries it: its first kMaxDocumentNameUnits UTF-16 code units, never half of a
    // surrogate pair; empty when the result is empty or holds a code unit outside U+0020-U+007E, U+00A1-U+FFFF.
    static std::wstring FilterDocumentName(const std::wstring& name);

private:
    std::string Encode(const wchar_t* pText) const;

    std::ostream* m_pOutput;
    std::uint32_t m_codeSet = kCodeSetUtf8;
};

}  // namespace base::pjl
