// Small stand-ins for what the chain hands the printer-stream stages: settings, page facts, raster
// descriptions, and streams that fail on demand.
#pragma once

#include <cstdint>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "exception/Exceptions.h"
#include "rasterfilter/IPageConfiguration.h"
#include "rasterfilter/IPjlConfiguration.h"
#include "rasterfilter/IRasterFilter.h"
#include "rasterfilter/ITeskConfiguration.h"

namespace teskrender::testing
{

struct TeskSettings final : rasterfilter::ITeskConfiguration
{
    std::uint8_t attribute93 = 0;
    std::uint8_t attributeA1 = 0;
    std::uint32_t mismatch = 0;
    std::uint32_t teskType = 6;
    std::uint32_t teskVersion = 1;
    std::uint32_t trayCode = 1;

    std::uint8_t GetPageAttribute93() const override { return attribute93; }
    ImageOffset& GetImageOffset(ImageOffset& offset) const override
    {
        offset = {0, 0};
        return offset;
    }
    std::uint8_t GetPageAttributeA1() const override { return attributeA1; }
    std::uint32_t GetPaperSizeMismatchSetting() const override { return mismatch; }
    std::uint32_t GetTeskType() const override { return teskType; }
    std::uint32_t GetTeskVersion() const override { return teskVersion; }
    std::uint32_t GetTrayCode() const override { return trayCode; }
};

struct PageFacts final : rasterfilter::IPageConfiguration
{
    std::uint32_t pageIndex = 0;
    std::uint32_t duplexMode = 0;
    bool blank = false;
    rasterfilter::MediaSizeInfo media{2100, 2970, 0, 0, 2};
    std::uint32_t mediaSizeId = 9;  // ISO A4

    std::uint32_t GetPageIndex() const override { return pageIndex; }
    std::uint32_t GetPageNumber() const override { return pageIndex + 1; }
    std::uint32_t GetDuplexMode() const override { return duplexMode; }
    bool IsBlankPage() const override { return blank; }
    rasterfilter::MediaSizeInfo GetMediaSizeInfo() const override { return media; }
    void SetMediaSizeId(std::uint32_t id) override { mediaSizeId = id; }
    std::uint32_t GetMediaSizeId() const override { return mediaSizeId; }
};

struct Raster final : base::imaging::IRasterImage
{
    std::uint32_t width = 16;
    std::uint32_t height = 2;
    std::uint32_t stride = 16;
    std::uint16_t bitsPerPixel = 8;
    std::uint32_t imageType = 3;
    std::uint32_t compressType = 1;
    std::uint32_t dataSize = 0;
    const std::uint8_t* pData = nullptr;
    std::uint8_t* pWritableData = nullptr;  // pData when the band is lent for rewriting

    std::uint32_t GetWidth() const override { return width; }
    std::uint32_t GetHeight() const override { return height; }
    std::uint32_t GetStride() const override { return stride; }
    std::uint16_t GetBitsPerPixel() const override { return bitsPerPixel; }
    std::uint32_t GetImageType() const override { return imageType; }
    std::uint32_t GetCompressType() const override { return compressType; }
    std::uint32_t GetDataSize() const override { return dataSize; }
    const std::uint8_t* GetData() const override { return pData; }
    std::uint8_t* GetWritableData() const override { return pWritableData; }
};

// A block of raster bytes and the image that describes it.
struct Block
{
    explicit Block(std::vector<std::uint8_t> content) : bytes(std::move(content))
    {
        image.dataSize = static_cast<std::uint32_t>(bytes.size());
        image.pData = bytes.data();
    }
    std::vector<std::uint8_t> bytes;
    Raster image;
};

// PJL settings as this system's own configuration answers them; each declinable item can be declined.
struct PjlSettings final : rasterfilter::IPjlConfiguration
{
    std::wstring computerName = L"PC01";
    std::wstring userName = L"alice";
    std::wstring ownerName = L"alice";
    std::wstring password;
    std::wstring documentName = L"Report";
    std::wstring paperType = L"NORMAL";
    std::uint32_t collateType = 0;
    std::uint32_t copies = 2;
    std::uint32_t colorMode = 1;
    std::uint16_t bitsPerPixel = 8;
    std::uint16_t resolution = 600;
    std::uint32_t trayIndex = 2;
    std::vector<std::wstring> jobAttributes;
    bool declineJobAttributes = false;
    bool declineColorMode = false;
    int trappingMode = -1;  // negative: declined

    [[noreturn]] static void Decline() { throw base::exception::NotSupportedException(""); }

    std::uint32_t GetEnterLanguage() const override { return 0; }
    std::uint32_t GetStringCodeSet() const override { return 0; }
    const wchar_t* GetComputerName() const override { return computerName.c_str(); }
    const wchar_t* GetLoginUserName() const override { return userName.c_str(); }
    const wchar_t* GetJobOwnerName() const override { return ownerName.c_str(); }
    const wchar_t* GetJobOwnerPassword() const override { return password.c_str(); }
    const wchar_t* GetDocumentName() const override { return documentName.c_str(); }
    std::uint32_t GetCollateType() const override { return collateType; }
    std::uint32_t GetCopies() const override { return copies; }
    std::uint32_t GetColorMode() const override
    {
        if (declineColorMode)
        {
            Decline();
        }
        return colorMode;
    }
    std::uint16_t GetBitsPerPixel() const override { return bitsPerPixel; }
    std::uint32_t GetDecomposeMode() const override { return 0; }
    std::uint16_t GetResolution() const override { return resolution; }
    std::uint32_t GetTrayIndex() const override { return trayIndex; }
    std::uint32_t GetSubstituteTray() const override { return 0; }
    std::uint32_t GetOutputBin() const override { return 0; }
    std::uint32_t GetPageOrder() const override { return 0; }
    const wchar_t* GetPaperType() const override { return paperType.c_str(); }
    std::uint32_t GetLetterHeadDuplex() const override { Decline(); }
    std::uint32_t GetTrappingMode() const override
    {
        if (trappingMode < 0)
        {
            Decline();
        }
        return static_cast<std::uint32_t>(trappingMode);
    }
    std::uint32_t GetEdgeEnhanceMode() const override { Decline(); }
    std::uint16_t GetDftValue() const override { Decline(); }
    const std::vector<std::wstring>& GetJobAttributes() const override
    {
        if (declineJobAttributes)
        {
            Decline();
        }
        return jobAttributes;
    }
    const std::vector<std::wstring>& GetSetCommands() const override { Decline(); }
    void Configure(const base::print::JobInfo&, const PrintTicketParams&) override {}
};

// Counts the calls it receives and answers with what it is told.
struct RecordingStage final : rasterfilter::IRasterFilter
{
    bool answer = true;
    std::vector<std::string> calls;

    bool StartDocument() override { return Record("StartDocument"); }
    bool StartPage(const base::imaging::IRasterInformation&, const rasterfilter::IPageConfiguration&) override
    {
        return Record("StartPage");
    }
    bool WriteRasterBlock(const base::imaging::IRasterImage&) override { return Record("WriteRasterBlock"); }
    bool EndPage() override { return Record("EndPage"); }
    bool EndDocument() override { return Record("EndDocument"); }

private:
    bool Record(const char* call)
    {
        calls.emplace_back(call);
        return answer;
    }
};

// Accepts the first `capacity` bytes, then fails every write; what it accepted is kept.
class FailingBuffer final : public std::streambuf
{
public:
    explicit FailingBuffer(std::size_t capacity) : m_capacity(capacity) {}
    const std::string& Accepted() const { return m_accepted; }

protected:
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof()) || m_accepted.size() >= m_capacity)
        {
            return traits_type::eof();
        }
        m_accepted.push_back(traits_type::to_char_type(c));
        return c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        const std::size_t room = m_capacity - m_accepted.size();
        const std::size_t taken = std::min(room, static_cast<std::size_t>(n));
        m_accepted.append(s, taken);
        return static_cast<std::streamsize>(taken);
    }

private:
    std::size_t m_capacity;
    std::string m_accepted;
};

inline std::string Bytes(std::initializer_list<int> values)
{
    std::string bytes;
    for (const int value : values)
    {
        bytes.push_back(static_cast<char>(value));
    }
    return bytes;
}

}  // namespace teskrender::testing
