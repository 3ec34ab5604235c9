/*
 * Writes a print job to an output stream as one-byte operation marks and attribute records, each
 * an id, a type tag and a value with its low byte first. The calls run StartDocument, then for
 * each page StartPage, WriteRasterBlock until the announced bytes are used up and EndPage, and
 * finally EndDocument. StartPage sets m_bytesOwed, the blocks lower it and EndPage demands 0. All
 * output passes through PutBytes, whose std::overflow_error the public calls turn into false,
 * while calls out of order throw std::logic_error.
 */
#include "rasterfilter/TeskRasterFilter.h"

#include <stdexcept>

#include "exception/Check.h"
#include "imaging/ImageType.h"
#include "rasterfilter/TeskPaperCodeTable.h"

namespace teskrender::rasterfilter
{
namespace
{

using base::exception::Fail;
using base::imaging::CompressType;
using base::imaging::ImageType;

namespace op
{
constexpr std::uint8_t kStartDocument = 0x41;
constexpr std::uint8_t kEndDocument = 0x42;
constexpr std::uint8_t kStartPage = 0x43;
constexpr std::uint8_t kEndPage = 0x44;
constexpr std::uint8_t kStartPageData = 0x51;
constexpr std::uint8_t kStartPageDataBody = 0x52;
constexpr std::uint8_t kEndPageData = 0x53;
}  // namespace op

namespace type
{
// Some tags have the same value as an attribute id, 0xA1 for one, so a byte's meaning depends on
// its position: the id first, then the tag, then the value.
constexpr std::uint8_t kUint8 = 0xA1;
constexpr std::uint8_t kUint16 = 0xA2;
constexpr std::uint8_t kUint32 = 0xA4;
constexpr std::uint8_t kSize16 = 0xC2;
constexpr std::uint8_t kOffset16 = 0xC3;
constexpr std::uint8_t kPair32 = 0xC4;
constexpr std::uint8_t kLength = 0xB1;
}  // namespace type

namespace attr
{
constexpr std::uint8_t kPaperSizeMismatch = 0x81;
constexpr std::uint8_t kTeskType = 0x82;
constexpr std::uint8_t kTeskVersion = 0x83;
constexpr std::uint8_t kFeedFlag = 0x91;
constexpr std::uint8_t kTray = 0x92;
constexpr std::uint8_t kAttribute93 = 0x93;
constexpr std::uint8_t kPaperCode = 0x94;
constexpr std::uint8_t kCustomSize = 0x95;
constexpr std::uint8_t kUnit = 0x96;
constexpr std::uint8_t kImageOffset = 0x97;
constexpr std::uint8_t kSide = 0x98;
constexpr std::uint8_t kPageNumber = 0x99;
constexpr std::uint8_t kRasterSize = 0x9A;
constexpr std::uint8_t kBlankPage = 0x9B;
constexpr std::uint8_t kCompression = 0x9C;
constexpr std::uint8_t kImageFormat = 0x9D;
constexpr std::uint8_t kAttribute9E = 0x9E;
constexpr std::uint8_t kCodingMode = 0x9F;
constexpr std::uint8_t kBitsPerComponent = 0xA0;
constexpr std::uint8_t kAttributeA1 = 0xA1;
constexpr std::uint8_t kLineSize = 0xA2;
constexpr std::uint8_t kAttributeA3 = 0xA3;
constexpr std::uint8_t kDataLength = 0xA4;
}  // namespace attr

constexpr std::uint32_t kMaxUnitCode = 3;
constexpr std::uint32_t kAttribute9EValue = 2;
constexpr std::uint32_t kTwoSidedFront = 1;
constexpr std::uint32_t kTwoSidedBack = 2;
constexpr std::uint32_t kMaxByteLength = 255;
// The printer reads the 16-bit length as signed, so 32767 and up need the 32-bit form.
constexpr std::uint32_t kMaxWordLength = 32766;

// The printer numbers its trays differently from the settings: manual feed and automatic selection swap.
bool ToPrinterTray(std::uint32_t trayCode, std::uint32_t& printerTray)
{
    // Codes 0 and 1 change places and 2 to 6 pass unchanged; from 7 up the result is false and
    // printerTray is left as it was.
    constexpr std::uint32_t kManual = 0;
    constexpr std::uint32_t kAutomatic = 1;
    constexpr std::uint32_t kLastTray = 6;
    if (trayCode == kManual)
    {
        printerTray = kAutomatic;
    }
    else if (trayCode == kAutomatic)
    {
        printerTray = kManual;
    }
    else if (trayCode <= kLastTray)
    {
        printerTray = trayCode;
    }
    else
    {
        return false;
    }
    return true;
}

// One-sided jobs give 0. Both duplex modes go by the parity of the page number, so page 3 is a
// front (1) and page 4 a back (2); the binding edge makes no difference here.
std::uint32_t ToSide(std::uint32_t duplexMode, std::uint32_t pageNumber)
{
    constexpr std::uint32_t kOneSided = 0;
    constexpr std::uint32_t kShortEdge = 1;
    constexpr std::uint32_t kLongEdge = 2;
    if (duplexMode == kOneSided)
    {
        return 0;
    }
    if (duplexMode == kShortEdge || duplexMode == kLongEdge)
    {
        return pageNumber % 2 == 1 ? kTwoSidedFront : kTwoSidedBack;
    }
    Fail<std::invalid_argument>("invalid duplex mode.");
}

// Also acts as the page's check of the image type: a type without a format code throws, so the
// steps after it in WritePageStart meet only the three listed types.
std::uint32_t ToImageFormat(std::uint32_t imageType)
{
    constexpr std::uint32_t kBiLevelK = 0x01;
    constexpr std::uint32_t kCodedK = 0x09;
    constexpr std::uint32_t kCodedCmyk = 0x8B;
    switch (imageType)
    {
        case ImageType::K:
            return kBiLevelK;
        case ImageType::LineCodedK:
            return kCodedK;
        case ImageType::LineCodedCmyk:
            return kCodedCmyk;
        default:
            Fail<std::invalid_argument>("invalid image type. tesk supports white, trgb, sk and skcmy.");
    }
}

std::uint32_t ToCompression(std::uint32_t compressType)
{
    constexpr std::uint32_t kRaw = 0;
    constexpr std::uint32_t kLine = 1;
    constexpr std::uint32_t kJbig = 5;
    if (compressType == CompressType::Jbig)
    {
        return kJbig;
    }
    if (compressType == CompressType::LineCodec || compressType == CompressType::LineCodecMarkers)
    {
        return kLine;
    }
    // Any compress type not named above is declared as raw data, without an error.
    return kRaw;
}

bool IsLineCoded(std::uint32_t compressType)
{
    return compressType == CompressType::LineCodec || compressType == CompressType::LineCodecMarkers;
}

}  // namespace

// Both pointers are kept as given, without a null check, and must stay valid for as long as calls
// are made.
TeskRasterFilter::TeskRasterFilter(std::ostream* pOutput, const ITeskConfiguration* pConfiguration)
    : m_pOutput(pOutput), m_pConfiguration(pConfiguration)
{
}

bool TeskRasterFilter::StartDocument()
{
    // Only a failed write becomes false; other exceptions, such as those for bad values in
    // StartPage, reach the caller.
    try
    {
        Put8(op::kStartDocument);
        PutAttribute8(attr::kPaperSizeMismatch, m_pConfiguration->GetPaperSizeMismatchSetting());
        PutAttribute16(attr::kTeskType, m_pConfiguration->GetTeskType());
        PutAttribute16(attr::kTeskVersion, m_pConfiguration->GetTeskVersion());
        return true;
    }
    catch (const std::overflow_error&)
    {
        return false;
    }
}

bool TeskRasterFilter::StartPage(const base::imaging::IRasterInformation& information,
                                 const IPageConfiguration& pageConfiguration)
{
    // The page's blocks must add up to exactly this size. With 0 the page takes no block at all
    // and EndPage can follow directly.
    m_bytesOwed = information.GetDataSize();
    try
    {
        return WritePageStart(information, pageConfiguration);
    }
    catch (const std::overflow_error&)
    {
        return false;
    }
}

// Writes the page's records in a fixed order, ending with the data length so that the raster bytes
// follow it directly. Values are checked as their turn comes, so a refusal leaves the records
// before it already in the stream.
bool TeskRasterFilter::WritePageStart(const base::imaging::IRasterInformation& information,
                                      const IPageConfiguration& pageConfiguration)
{
    const MediaSizeInfo media = pageConfiguration.GetMediaSizeInfo();

    Put8(op::kStartPage);
    // The flag is inverted on the way out: 0 is written as 1, and anything else as 0.
    PutAttribute8(attr::kFeedFlag, media.feedFlag == 0 ? 1 : 0);

    std::uint32_t printerTray = 0;
    Put8(attr::kTray);
    Put8(type::kUint8);
    // An unknown tray is answered with false, whereas a bad unit, side, page number or image type
    // throws. The id and tag are already written by then.
    if (!ToPrinterTray(m_pConfiguration->GetTrayCode(), printerTray))
    {
        return false;
    }
    Put8(printerTray);

    PutAttribute8(attr::kAttribute93, m_pConfiguration->GetPageAttribute93());

    // Media size 9, for example, gives paper code 2; an id not in the table gives 255, which still
    // fits the one-byte value.
    const int paperCode = FindTeskPaperCode(GetTeskPaperCodeTable(), pageConfiguration.GetMediaSizeId());
    PutAttribute8(attr::kPaperCode, static_cast<std::uint32_t>(paperCode));
    // A size with a paper code is known to the printer; any other is stated short edge first.
    if (paperCode == kNoTeskPaperCode)
    {
        // A sheet 300 wide and 200 high is written as 200, 300. Put16 keeps 16 bits of each side.
        const bool widthIsShorter = media.width <= media.height;
        PutAttributePair16(attr::kCustomSize, type::kSize16, widthIsShorter ? media.width : media.height,
                           widthIsShorter ? media.height : media.width);
    }
    else
    {
        // The record is written even when the paper code says it all, so the page start has the
        // same layout in both cases.
        PutAttributePair16(attr::kCustomSize, type::kSize16, 0, 0);
    }

    Put8(attr::kUnit);
    Put8(type::kUint8);
    if (media.unitCode > kMaxUnitCode)
    {
        Fail<std::invalid_argument>("invalid mediasize unit.");
    }
    Put8(media.unitCode);

    ITeskConfiguration::ImageOffset offset{};
    m_pConfiguration->GetImageOffset(offset);
    PutAttributePair16(attr::kImageOffset, type::kOffset16, offset.first, offset.second);

    const std::uint32_t pageNumber = pageConfiguration.GetPageNumber();
    Put8(attr::kSide);
    Put8(type::kUint8);
    Put8(ToSide(pageConfiguration.GetDuplexMode(), pageNumber));

    // Pages count from 1; the parity test in ToSide relies on that to make the first page a front.
    if (pageNumber == 0)
    {
        Fail<std::invalid_argument>("invalid page number.");
    }
    PutAttribute32(attr::kPageNumber, pageNumber);
    PutAttributePair32(attr::kRasterSize, information.GetWidth(), information.GetHeight());
    PutAttribute8(attr::kBlankPage, pageConfiguration.IsBlankPage() ? 1 : 0);

    const std::uint32_t compressType = information.GetCompressType();
    const std::uint32_t imageType = information.GetImageType();
    PutAttribute8(attr::kCompression, ToCompression(compressType));
    Put8(attr::kImageFormat);
    Put8(type::kUint8);
    Put8(ToImageFormat(imageType));
    PutAttribute8(attr::kAttribute9E, kAttribute9EValue);

    constexpr std::uint32_t kLineCodedMode = 5;
    constexpr std::uint32_t kPlainMode = 1;
    // Both conditions must hold: a line codec compress type with plain K data still gets the plain
    // mode.
    const bool lineCodedPage =
        IsLineCoded(compressType) && (imageType == ImageType::LineCodedK || imageType == ImageType::LineCodedCmyk);
    PutAttribute8(attr::kCodingMode, lineCodedPage ? kLineCodedMode : kPlainMode);

    constexpr std::uint32_t kBiLevelBits = 1;
    constexpr std::uint32_t kByteBits = 8;
    // The depth follows from the image type, not from GetBitsPerPixel: 1 for K and 8 for the two
    // line-coded types.
    PutAttribute8(attr::kBitsPerComponent, imageType == ImageType::K ? kBiLevelBits : kByteBits);
    PutAttribute8(attr::kAttributeA1, m_pConfiguration->GetPageAttributeA1());

    // The stride covers all components of a line; the printer wants the bytes of one component's line.
    constexpr std::uint32_t kCmykComponents = 4;
    const std::uint32_t components = imageType == ImageType::LineCodedCmyk ? kCmykComponents : 1;
    // A CMYK stride of 20000 bytes is written as 5000, while the K types keep their stride. The
    // division drops a remainder, so a CMYK stride should be a multiple of 4.
    PutAttributePair32(attr::kLineSize, information.GetStride() / components, information.GetHeight());

    Put8(op::kStartPageData);
    Put8(op::kStartPageDataBody);
    PutAttribute8(attr::kAttributeA3, 0);
    // This is the length of the whole page's data, not of one band, and the same number that
    // StartPage put in m_bytesOwed.
    PutLength(attr::kDataLength, information.GetDataSize());
    return true;
}

// Appends one band to the page data, with no mark or header of its own. A null pointer or an empty
// band throws before anything is written. The bytes are handed to the stream before the call
// returns, so the caller may reuse its buffer afterwards.
bool TeskRasterFilter::WriteRasterBlock(const base::imaging::IRasterImage& image)
{
    if (image.GetData() == nullptr)
    {
        Fail<std::invalid_argument>("pData equal null.");
    }
    const std::uint32_t size = image.GetDataSize();
    if (size == 0)
    {
        Fail<std::invalid_argument>("size is less than 0.");
    }
    // Reached when no page was started, when the page announced no data, or when its last byte has
    // already come.
    if (m_bytesOwed == 0)
    {
        throw std::logic_error("invalid sequance call can be occured.");
    }
    try
    {
        PutBytes(image.GetData(), size);
    }
    catch (const std::overflow_error&)
    {
        // The count is not lowered after a failed write, so a later EndPage throws instead of
        // closing the page.
        return false;
    }
    // A block beyond the announced length wraps the count away from 0, so the page fails at EndPage.
    m_bytesOwed -= size;
    return true;
}

// Closes the page data and then the page. The count is tested first, so a page with too few or too
// many bytes gets no end marks. With 3000 bytes announced, three blocks of 1000 bring the count to
// 2000, 1000 and 0, and the page may end.
bool TeskRasterFilter::EndPage()
{
    if (m_bytesOwed != 0)
    {
        throw std::logic_error("count of calling EncodeLine is lacking");
    }
    try
    {
        Put8(op::kEndPageData);
        Put8(op::kEndPage);
        return true;
    }
    catch (const std::overflow_error&)
    {
        return false;
    }
}

// Writes only the closing mark and does not look at m_bytesOwed, so the last page must have been
// ended before.
bool TeskRasterFilter::EndDocument()
{
    try
    {
        Put8(op::kEndDocument);
        return true;
    }
    catch (const std::overflow_error&)
    {
        return false;
    }
}

// The one place that touches the stream. A stream's failure state stays set until it is cleared,
// so after one failed write the following ones fail as well.
void TeskRasterFilter::PutBytes(const void* pData, std::size_t size)
{
    m_pOutput->write(static_cast<const char*>(pData), static_cast<std::streamsize>(size));
    if (m_pOutput->fail())
    {
        throw std::overflow_error("ostream::write failed.");
    }
}

// Keeps only the low eight bits, so 256 would go out as 0; callers must pass values that fit.
void TeskRasterFilter::Put8(std::uint32_t value)
{
    const auto byte = static_cast<char>(value & 0xFFU);
    PutBytes(&byte, 1);
}

// The bytes are split by shifting, which makes the order independent of the machine: 0x1234 goes
// out as 34 12. Higher bits are dropped.
void TeskRasterFilter::Put16(std::uint32_t value)
{
    const char bytes[] = {static_cast<char>(value & 0xFFU), static_cast<char>((value >> 8) & 0xFFU)};
    PutBytes(bytes, sizeof bytes);
}

void TeskRasterFilter::Put32(std::uint32_t value)
{
    const char bytes[] = {static_cast<char>(value & 0xFFU), static_cast<char>((value >> 8) & 0xFFU),
                          static_cast<char>((value >> 16) & 0xFFU), static_cast<char>((value >> 24) & 0xFFU)};
    PutBytes(bytes, sizeof bytes);
}

// Gives three bytes: setting the blank-page attribute to 1 writes 9B A1 01.
void TeskRasterFilter::PutAttribute8(std::uint8_t id, std::uint32_t value)
{
    Put8(id);
    Put8(type::kUint8);
    Put8(value);
}

void TeskRasterFilter::PutAttribute16(std::uint8_t id, std::uint32_t value)
{
    Put8(id);
    Put8(type::kUint16);
    Put16(value);
}

void TeskRasterFilter::PutAttribute32(std::uint8_t id, std::uint32_t value)
{
    Put8(id);
    Put8(type::kUint32);
    Put32(value);
}

// The caller supplies the tag because sizes and offsets share this layout of two 16-bit values but
// are told apart by their type.
void TeskRasterFilter::PutAttributePair16(std::uint8_t id, std::uint8_t pairType, std::uint32_t first,
                                          std::uint32_t second)
{
    Put8(id);
    Put8(pairType);
    Put16(first);
    Put16(second);
}

void TeskRasterFilter::PutAttributePair32(std::uint8_t id, std::uint32_t first, std::uint32_t second)
{
    Put8(id);
    Put8(type::kPair32);
    Put32(first);
    Put32(second);
}

// Writes the length in the shortest form that holds it, with a second tag naming the width. After
// the id and the length tag, 200 becomes A1 C8, 300 becomes A2 2C 01 and 40000 becomes A4 40 9C 00
// 00.
void TeskRasterFilter::PutLength(std::uint8_t id, std::uint32_t length)
{
    Put8(id);
    Put8(type::kLength);
    if (length <= kMaxByteLength)
    {
        Put8(type::kUint8);
        Put8(length);
    }
    else if (length <= kMaxWordLength)
    {
        Put8(type::kUint16);
        Put16(length);
    }
    else
    {
        Put8(type::kUint32);
        Put32(length);
    }
}

}  // namespace teskrender::rasterfilter
