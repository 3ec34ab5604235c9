/*
 * Decodes uncompressed 24-bit and 32-bit BMP files behind the WIC decoder and frame interfaces.
 * OpenBmpDecoder opens the file, reads its headers and has ParseHeaders turn them into a
 * BmpLayout, which the decoder keeps and copies into the frames it makes. Pixels are not loaded at
 * that point: a frame reads the requested lines straight from the file at each CopyPixels. Decoder
 * and frames share the open file, which is closed when the last of them lets go. Since the layout
 * is checked against the file size once, at opening, CopyPixels can compute its offsets without
 * checking them again.
 */
#include "imaging/BmpDecoder.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include <tesklayer/Host.h>

#include "Layer.h"
#include "com/LayerObject.h"
#include "imaging/PixelFormats.h"

// System headers last: their macros must not reach the platform's declarations.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace tesklayer::imaging
{
namespace
{

using detail::LayerObject;
using detail::MakeLayerObject;
using Microsoft::WRL::ComPtr;

// File header: "BM", file size, two reserved words, offset of the pixels.
constexpr std::size_t kFileHeaderSize = 14;
// The info headers the decoder reads: BITMAPINFOHEADER, its two extensions with masks, V4 and V5.
constexpr std::uint32_t kInfoHeaderSizes[] = {40, 52, 56, 108, 124};
// Must stay the largest entry of kInfoHeaderSizes, as it sizes the buffer that the headers are
// read into.
constexpr std::size_t kLargestInfoHeader = 124;
constexpr std::uint32_t kPlainInfoHeaderSize = 40;
// Three 4-byte masks: red, green and blue.
constexpr std::size_t kMasksAfterPlainHeader = 12;
// From this size on the header has a fourth mask, at its bytes 52 to 55.
constexpr std::uint32_t kInfoHeaderWithAlphaMask = 56;

constexpr std::uint32_t kCompressionNone = 0;
constexpr std::uint32_t kCompressionBitFields = 3;

// The one channel layout accepted. Read as little-endian words, it puts the bytes in the file in
// the order blue, green, red, alpha, so pixels can be copied out without reordering.
constexpr std::uint32_t kRedMask = 0x00FF0000;
constexpr std::uint32_t kGreenMask = 0x0000FF00;
constexpr std::uint32_t kBlueMask = 0x000000FF;
constexpr std::uint32_t kAlphaMask = 0xFF000000;

constexpr double kMetresPerInch = 0.0254;
constexpr double kDefaultDpi = 96.0;
constexpr BYTE kOpaque = 0xFF;

// Assembled byte by byte, so it depends neither on the machine's byte order nor on alignment: the
// info header starts at byte 14, which is no multiple of 4. The caller must know that four bytes
// are there.
std::uint32_t ReadU32(const BYTE* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::uint16_t ReadU16(const BYTE* p)
{
    return std::uint16_t(p[0] | p[1] << 8);
}

// Call it directly after the failed system call, before anything else can change errno.
HRESULT LastSystemError()
{
    return HRESULT_FROM_WIN32(detail::SetLastErrorFromErrno(errno));
}

// The open file, shared by the decoder and its frame.
class File
{
public:
    // Takes over the descriptor, which must be open. Copying is ruled out because two owners would
    // close it twice.
    explicit File(int descriptor) : m_descriptor(descriptor) {}
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File() { ::close(m_descriptor); }

    // Reads exactly count bytes at offset.
    bool ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const
    {
        auto* out = static_cast<char*>(buffer);
        while (count > 0)
        {
            // pread takes its own offset and leaves the descriptor's position alone, so the
            // decoder and several frames can share one descriptor.
            const ssize_t got = ::pread(m_descriptor, out, count, off_t(offset));
            if (got < 0 && errno == EINTR)
            {
                continue;
            }
            // Zero means the file ended before count bytes were read. The buffer may be partly
            // filled by then.
            if (got <= 0)
            {
                return false;
            }
            out += got;
            offset += std::uint64_t(got);
            count -= std::size_t(got);
        }
        return true;
    }

private:
    int m_descriptor;
};

// What the frame needs to find and hand out pixels. It counts as valid only after ParseHeaders has
// returned S_OK, since a refused file can leave it half filled.
struct BmpLayout
{
    UINT width = 0;
    UINT height = 0;
    // The file's first line is the bottom of the picture.
    bool bottomUp = true;
    UINT bytesPerPixel = 0;
    // 32-bit pixels without an alpha mask: their fourth byte is unused, and handed out as opaque.
    bool forceOpaque = false;
    WICPixelFormatGUID format{};
    std::uint64_t pixelOffset = 0;
    // Distance in bytes between the starts of two lines in the file, padding included: 3 pixels of
    // 24 bits fill 9 bytes and take up 12.
    std::uint64_t fileStride = 0;
    double dpiX = kDefaultDpi;
    double dpiY = kDefaultDpi;
};

// 3780 pixels per metre give 3780 * 0.0254 = 96.012 dpi. Zero or a negative number counts as not
// stated and gives the default.
double DpiOf(std::int32_t pixelsPerMetre)
{
    return pixelsPerMetre > 0 ? pixelsPerMetre * kMetresPerInch : kDefaultDpi;
}

// Checks run from the outside in, so that no field is read before its bytes are known to be
// present. A wrong signature has its own result, which tells "not a BMP" from "a damaged BMP".
HRESULT ParseHeaders(const BYTE* bytes, std::size_t available, std::uint64_t fileSize, BmpLayout& layout)
{
    if (available < 2 || bytes[0] != 'B' || bytes[1] != 'M')
    {
        return WINCODEC_ERR_COMPONENTNOTFOUND;
    }
    // The four extra bytes are the info header's own size field, read next.
    if (available < kFileHeaderSize + 4)
    {
        return WINCODEC_ERR_BADHEADER;
    }
    const std::uint32_t pixelOffset = ReadU32(bytes + 10);
    const BYTE* info = bytes + kFileHeaderSize;
    const std::uint32_t infoSize = ReadU32(info);
    bool knownSize = false;
    for (const std::uint32_t size : kInfoHeaderSizes)
    {
        knownSize = knownSize || size == infoSize;
    }
    // The smallest known size is 40, so passing this test covers the fixed fields read below, up
    // to byte 31 of the info header.
    if (!knownSize || available < kFileHeaderSize + infoSize)
    {
        return WINCODEC_ERR_BADHEADER;
    }
    const auto width = std::int32_t(ReadU32(info + 4));
    const auto height = std::int32_t(ReadU32(info + 8));
    const std::uint16_t planes = ReadU16(info + 12);
    const std::uint16_t bitCount = ReadU16(info + 14);
    const std::uint32_t compression = ReadU32(info + 16);
    // A negative height is valid and means that lines run from top to bottom. INT32_MIN is refused
    // because its magnitude does not fit in 31 bits.
    if (width <= 0 || height == 0 || height == INT32_MIN || planes != 1)
    {
        return WINCODEC_ERR_BADHEADER;
    }
    if (bitCount != 24 && bitCount != 32)
    {
        return WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT;
    }
    std::uint64_t headersEnd = kFileHeaderSize + infoSize;
    layout.format = bitCount == 24 ? GUID_WICPixelFormat24bppBGR : GUID_WICPixelFormat32bppBGR;
    layout.forceOpaque = bitCount == 32;
    // Bit fields with 24-bit pixels do not enter here and are refused by the compression test
    // below.
    if (compression == kCompressionBitFields && bitCount == 32)
    {
        // The masks follow a plain header, or are part of a longer one.
        const BYTE* masks = info + kPlainInfoHeaderSize;
        if (infoSize == kPlainInfoHeaderSize)
        {
            // With a plain header the masks lie outside infoSize and need their own length check:
            // headersEnd goes from 54 to 66.
            headersEnd += kMasksAfterPlainHeader;
            if (available < headersEnd)
            {
                return WINCODEC_ERR_BADHEADER;
            }
        }
        if (ReadU32(masks) != kRedMask || ReadU32(masks + 4) != kGreenMask || ReadU32(masks + 8) != kBlueMask)
        {
            return WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT;
        }
        // Shorter headers have no alpha mask; what follows their three colour masks must not be
        // read as one.
        const std::uint32_t alpha = infoSize >= kInfoHeaderWithAlphaMask ? ReadU32(masks + 12) : 0;
        if (alpha == kAlphaMask)
        {
            layout.format = GUID_WICPixelFormat32bppBGRA;
            layout.forceOpaque = false;
        }
        else if (alpha != 0)
        {
            return WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT;
        }
    }
    else if (compression != kCompressionNone)
    {
        return WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT;
    }
    // The pixels may start later than the headers end, but not inside them.
    if (pixelOffset < headersEnd)
    {
        return WINCODEC_ERR_BADHEADER;
    }

    layout.width = UINT(width);
    // Widened before negation; -200 becomes 200 lines.
    layout.height = UINT(height < 0 ? -std::int64_t(height) : height);
    layout.bottomUp = height > 0;
    layout.bytesPerPixel = bitCount / 8;
    layout.pixelOffset = pixelOffset;
    // Lines are padded to whole 4-byte words.
    layout.fileStride = (std::uint64_t(layout.width) * bitCount + 31) / 32 * 4;
    layout.dpiX = DpiOf(std::int32_t(ReadU32(info + 24)));
    layout.dpiY = DpiOf(std::int32_t(ReadU32(info + 28)));
    // Every promised line must be in the file. The widths and heights are 31-bit, so this cannot overflow.
    if (layout.pixelOffset + layout.fileStride * layout.height > fileSize)
    {
        return WINCODEC_ERR_BADIMAGE;
    }
    return S_OK;
}

// Holds its own share of the file and its own copy of the layout, so it stays usable after the
// decoder is released. It caches no pixels.
class BmpFrame final : public LayerObject<BmpFrame, IWICBitmapFrameDecode>
{
public:
    using Answered = detail::InterfaceList<IWICBitmapFrameDecode, IWICBitmapSource>;

    BmpFrame(std::shared_ptr<const File> file, const BmpLayout& layout) : m_file(std::move(file)), m_layout(layout) {}

    HRESULT STDMETHODCALLTYPE GetSize(UINT* puiWidth, UINT* puiHeight) override
    {
        return HandOutPair(puiWidth, puiHeight, m_layout.width, m_layout.height);
    }
    HRESULT STDMETHODCALLTYPE GetPixelFormat(WICPixelFormatGUID* pPixelFormat) override
    {
        return HandOutValue(pPixelFormat, m_layout.format);
    }
    HRESULT STDMETHODCALLTYPE GetResolution(double* pDpiX, double* pDpiY) override
    {
        return HandOutPair(pDpiX, pDpiY, m_layout.dpiX, m_layout.dpiY);
    }
    HRESULT STDMETHODCALLTYPE CopyPixels(const WICRect* prc, UINT cbStride, UINT cbBufferSize, BYTE* pbBuffer) override
    {
        PixelArea area;
        // The loop below does no bounds checks of its own, so the request must be settled before
        // the first read.
        const HRESULT hr = CheckCopyRequest(prc, m_layout.width, m_layout.height, m_layout.bytesPerPixel, cbStride,
                                            cbBufferSize, pbBuffer, area);
        if (FAILED(hr))
        {
            return hr;
        }
        // Just the requested pixels are read. Bytes of the caller's buffer between the end of a
        // line and the next stride are left alone.
        const std::size_t lineBytes = std::size_t(area.width) * m_layout.bytesPerPixel;
        for (UINT line = 0; line < area.height; ++line)
        {
            const UINT y = area.y + line;
            const UINT fileLine = m_layout.bottomUp ? m_layout.height - 1 - y : y;
            BYTE* out = pbBuffer + std::size_t(line) * cbStride;
            const std::uint64_t offset =
                m_layout.pixelOffset + m_layout.fileStride * fileLine + std::uint64_t(area.x) * m_layout.bytesPerPixel;
            // The file was long enough when it was opened; a shorter one now has been cut under us.
            if (!m_file->ReadAt(offset, out, lineBytes))
            {
                // Lines read before the failure remain in the caller's buffer.
                return WINCODEC_ERR_STREAMREAD;
            }
            if (m_layout.forceOpaque)
            {
                // A line starts on a whole pixel even when area.x is not 0, so the unused bytes
                // are at 3, 7, 11 and so on.
                for (std::size_t alpha = 3; alpha < lineBytes; alpha += 4)
                {
                    out[alpha] = kOpaque;
                }
            }
        }
        return S_OK;
    }

private:
    std::shared_ptr<const File> m_file;
    BmpLayout m_layout;
};

class BmpDecoder final : public LayerObject<BmpDecoder, IWICBitmapDecoder>
{
public:
    BmpDecoder(std::shared_ptr<const File> file, const BmpLayout& layout) : m_file(std::move(file)), m_layout(layout) {}

    HRESULT STDMETHODCALLTYPE GetContainerFormat(GUID* pguidContainerFormat) override
    {
        return HandOutValue(pguidContainerFormat, GUID_ContainerFormatBmp);
    }
    HRESULT STDMETHODCALLTYPE GetFrameCount(UINT* pCount) override { return HandOutValue(pCount, 1); }
    // Frames are made on request and not remembered; each gets the shared file and a copy of the
    // layout.
    HRESULT STDMETHODCALLTYPE GetFrame(UINT index, IWICBitmapFrameDecode** ppIBitmapFrame) override
    {
        if (!ppIBitmapFrame)
        {
            return E_INVALIDARG;
        }
        *ppIBitmapFrame = nullptr;
        // The output has been cleared by now, so a refused index leaves the caller with null and
        // no stale pointer.
        if (index != 0)
        {
            return WINCODEC_ERR_FRAMEMISSING;
        }
        *ppIBitmapFrame = MakeLayerObject<BmpFrame>(m_file, m_layout).Detach();
        return *ppIBitmapFrame ? S_OK : E_OUTOFMEMORY;
    }

private:
    std::shared_ptr<const File> m_file;
    BmpLayout m_layout;
};

}  // namespace

HRESULT OpenBmpDecoder(LPCWSTR path, ComPtr<IWICBitmapDecoder>& decoder)
{
    // Cleared before any check, so every failure leaves the caller without a decoder.
    decoder = nullptr;
    if (!path)
    {
        return E_INVALIDARG;
    }
    return detail::Guarded(
        [&]
        {
            const std::string native = NativePath(path);
            // O_CLOEXEC keeps the descriptor from being inherited by programs that this process
            // starts.
            const int descriptor = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
            if (descriptor < 0)
            {
                return LastSystemError();
            }
            std::shared_ptr<const File> file;
            // Until the File exists nothing owns the descriptor. If the allocation throws, it has
            // to be closed here; from then on the File closes it on every way out.
            try
            {
                file = std::make_shared<const File>(descriptor);
            }
            catch (...)
            {
                ::close(descriptor);
                throw;
            }
            struct stat status
            {
            };
            // Asks the open descriptor and not the path, so size and type belong to the very file
            // that will be read.
            if (::fstat(descriptor, &status) != 0)
            {
                return LastSystemError();
            }
            // A folder can be opened for reading as well, so it has to be turned away here.
            if (!S_ISREG(status.st_mode))
            {
                return HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
            }
            const auto fileSize = std::uint64_t(status.st_size);
            std::array<BYTE, kFileHeaderSize + kLargestInfoHeader> headers{};
            // The buffer holds 138 bytes, and a small file may be shorter. For an empty file
            // nothing is read, and ParseHeaders refuses it for lack of a signature.
            const std::size_t available = std::size_t(std::min<std::uint64_t>(fileSize, headers.size()));
            if (!file->ReadAt(0, headers.data(), available))
            {
                return WINCODEC_ERR_STREAMREAD;
            }
            BmpLayout layout;
            const HRESULT hr = ParseHeaders(headers.data(), available, fileSize, layout);
            if (FAILED(hr))
            {
                return hr;
            }
            // The decoder takes over this function's share, so the file stays open after the
            // return.
            decoder = MakeLayerObject<BmpDecoder>(std::move(file), layout);
            return decoder ? S_OK : E_OUTOFMEMORY;
        });
}

}  // namespace tesklayer::imaging
