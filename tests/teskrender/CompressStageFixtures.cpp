/*
 * Supplies what tests of a raster filter stage need around it: made-up pages, a driver that sends
 * them in bands, a recorder to stand behind the stage, and a decoder to turn coded planes back
 * into pixels. Two guards change process-wide state, the TMPDIR variable and the file size limit,
 * and put the earlier values back when destroyed. Tests can so compare decoded pixels with the
 * page sent, or make a chosen call or file write fail.
 */
#include "CompressStageFixtures.h"

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <random>
#include <stdexcept>

#include <gtest/gtest.h>

#include "alla/CoreDec.h"
#include "alla/ErrorRecord.h"
#include "alla/Info.h"
#include "rasterfilter/RasterImage.h"
#include "rasterfilter/RasterInformation.h"

namespace teskrender::testing
{

RecordedInformation RecordedInformation::Of(const base::imaging::IRasterInformation& information)
{
    return {information.GetWidth(),        information.GetHeight(),    information.GetStride(),
            information.GetBitsPerPixel(), information.GetImageType(), information.GetCompressType(),
            information.GetDataSize()};
}

// Notes its arguments before it decides, so a refused call is recorded too. The calls counter is
// shared with WriteRasterBlock and EndPage: counting from 0 with refuseCall 2, StartPage succeeds
// and the next call, whichever it is, returns false. A later StartPage overwrites page, but blocks
// keep adding up.
bool NextStageRecorder::StartPage(const base::imaging::IRasterInformation& information,
                                  const rasterfilter::IPageConfiguration& configuration)
{
    page = RecordedInformation::Of(information);
    pageConfiguration = rasterfilter::PageConfiguration(configuration);
    return ++calls != refuseCall;
}

bool NextStageRecorder::WriteRasterBlock(const base::imaging::IRasterImage& image)
{
    blocks.push_back(RecordedInformation::Of(image));
    // Copies the bytes, so the sender may reuse its buffer after the call. The amount copied is
    // the data size the image reports, not lines times stride.
    blockBytes.emplace_back(image.GetData(), image.GetData() + image.GetDataSize());
    return ++calls != refuseCall;
}

bool NextStageRecorder::EndPage()
{
    ++endPages;
    return ++calls != refuseCall;
}

std::vector<std::uint8_t> NextStageRecorder::Data() const
{
    std::vector<std::uint8_t> data;
    // Starts at 1 because the first block is kept out of the joined data; it stays readable in
    // blockBytes[0]. Blocks of 10, 100 and 50 bytes give 150 bytes, and fewer than two blocks give
    // an empty result.
    for (std::size_t i = 1; i < blockBytes.size(); ++i)
    {
        data.insert(data.end(), blockBytes[i].begin(), blockBytes[i].end());
    }
    return data;
}

FreshTempFolder::FreshTempFolder()
{
    const char* previous = std::getenv("TMPDIR");
    // Remembered apart from the value, since an unset variable and an empty one must be restored
    // differently.
    m_hadPrevious = previous != nullptr;
    m_previous = previous ? previous : "";
    // The parent folder is looked up before TMPDIR is changed, so the new folder lies inside the
    // previous temporary folder. mkdtemp replaces the X characters in place, which is why the
    // string must be writable.
    std::string pattern = (std::filesystem::temp_directory_path() / "compress-stage-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
    {
        throw std::runtime_error("cannot make a temporary folder for the test");
    }
    // TMPDIR is switched after the folder exists, so a constructor that throws leaves the
    // environment as it was.
    m_path = pattern;
    ::setenv("TMPDIR", pattern.c_str(), 1);
}

FreshTempFolder::~FreshTempFolder()
{
    if (m_hadPrevious)
    {
        ::setenv("TMPDIR", m_previous.c_str(), 1);
    }
    else
    {
        ::unsetenv("TMPDIR");
    }
    // The overload with an error code reports a failed removal without throwing, which a
    // destructor must not do.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

// Counts direct entries of the folder; a subfolder counts as one and its contents are not visited.
std::size_t FreshTempFolder::FileCount() const
{
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator(m_path), std::filesystem::directory_iterator()));
}

FileSizeLimit::FileSizeLimit(std::uint64_t limitBytes)
{
    // Without this the first write past the limit would end the process.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    m_previousSoft = limit.rlim_cur;
    // Lowers the soft limit and leaves the hard one alone, so the old value can be set again
    // without privileges. A limitBytes above the hard limit makes setrlimit fail and the
    // constructor throw. The limit holds for the whole process, so files written by the test
    // itself fall under it too.
    limit.rlim_cur = limitBytes;
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
    {
        throw std::runtime_error("cannot limit the size of files");
    }
}

FileSizeLimit::~FileSizeLimit()
{
    // Reads the current limits again so that the hard limit is passed back unchanged.
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = m_previousSoft;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

// Builds a gradient that differs per channel, plus optional noise drawn from the seed, so the same
// arguments repeat the same page. noise must not be negative, as it spans the range -noise to
// noise.
TestPage MakePage(std::uint32_t width, std::uint32_t height, std::uint32_t bytesPerPixel, int noise, unsigned seed)
{
    TestPage page{width, height, bytesPerPixel, std::vector<std::uint8_t>(std::size_t{width} * height * bytesPerPixel)};
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> jitter(-noise, noise);
    for (std::uint32_t y = 0; y < height; ++y)
    {
        for (std::uint32_t x = 0; x < width; ++x)
        {
            for (std::uint32_t c = 0; c < bytesPerPixel; ++c)
            {
                // At x = 10, y = 5, c = 1 this is 60 + 10 = 70; at x = 100, y = 0, c = 0 it is
                // 300, which wraps to 44. The clamp below keeps noise near 0 or 255 from wrapping
                // as well.
                const int smooth = static_cast<int>((x * (c + 1) * 3 + y * 2) % 256);
                page.pixels[(std::size_t{y} * width + x) * bytesPerPixel + c] =
                    static_cast<std::uint8_t>(std::clamp(smooth + (noise ? jitter(random) : 0), 0, 255));
            }
        }
    }
    return page;
}

// Returns false when the page is refused at the start, otherwise what EndPage says. Results of
// WriteRasterBlock are not looked at, so bands keep coming after a refused one. bandLines must be
// above 0, or the loop would never advance.
bool SendPage(rasterfilter::IRasterFilter& stage, const TestPage& page, std::uint32_t imageType,
              std::uint32_t bandLines, bool zeroBand, bool bandDataSize)
{
    constexpr std::uint16_t kBitsPerPixel = 8;
    const base::imaging::RasterInformation information(page.width, page.height, page.Stride(), kBitsPerPixel, imageType,
                                                       0, static_cast<std::uint32_t>(page.pixels.size()));
    rasterfilter::PageConfiguration configuration;
    configuration.SetPageNumber(3);
    if (!stage.StartPage(information, configuration))
    {
        return false;
    }
    base::imaging::RasterImage band;
    if (zeroBand)
    {
        // A band of no lines with a valid pointer, sent ahead of the real ones to show how the
        // stage treats it.
        band.Set(page.width, 0, page.Stride(), kBitsPerPixel, imageType, 0, page.pixels.data(), 0);
        stage.WriteRasterBlock(band);
    }
    for (std::uint32_t y = 0; y < page.height; y += bandLines)
    {
        // The last band may be shorter: 10 lines in bands of 4 go out as 4, 4 and 2.
        const std::uint32_t lines = std::min(bandLines, page.height - y);
        band.Set(page.width, lines, page.Stride(), kBitsPerPixel, imageType, 0, page.Line(y),
                 bandDataSize ? lines * page.Stride() : 0);
        stage.WriteRasterBlock(band);
    }
    return stage.EndPage();
}

namespace
{

// A read position in a string it does not own; the string must outlive the decoding.
struct PlaneReader
{
    const std::string* data = nullptr;
    std::size_t position = 0;
};

// Hands over at most what is left: with 10 bytes, position 8 and count 4 it copies 2 and returns
// 2, and from then on 0.
std::int32_t ReadPlane(std::uint8_t* destination, std::int32_t count, void* user)
{
    auto& reader = *static_cast<PlaneReader*>(user);
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(count), reader.data->size() - reader.position);
    std::copy_n(reader.data->begin() + static_cast<std::ptrdiff_t>(reader.position), n, destination);
    reader.position += n;
    return static_cast<std::int32_t>(n);
}

// Appends the decoder's output to the vector behind user and returns count to report all of it as
// taken.
std::int32_t TakeLine(const std::uint8_t* source, std::int32_t count, void* user)
{
    auto& pixels = *static_cast<std::vector<std::uint8_t>*>(user);
    pixels.insert(pixels.end(), source, source + count);
    return count;
}

}  // namespace

// Returns the decoded pixels, or an empty vector after any error, so a partly decoded page is
// never mistaken for a result. The settings must match those used for encoding, or the planes
// cannot be read back.
std::vector<std::uint8_t> DecodeLineCodec(const std::array<std::string, 5>& planes, std::uint32_t width,
                                          std::uint32_t height, bool fourBytes)
{
    // The printer's parameters for the two kinds of page (none travels in the code).
    constexpr std::int32_t kEightToTheLeft = 8;
    const std::int32_t fourByteReferences[alla::kReferenceCount] = {
        alla::kReferenceLeft, alla::kReferenceAbove, alla::kReferenceAboveLeft, alla::kReferenceAboveRight,
        alla::kReferenceAboveRight2};
    const std::int32_t oneByteReferences[alla::kReferenceCount] = {alla::kReferenceLeft, alla::kReferenceAbove,
                                                                   alla::kReferenceAboveLeft,
                                                                   alla::kReferenceAboveRight, kEightToTheLeft};
    alla::Info info;
    info.set_tables(1, 1, 5);
    info.set_separate_streams();
    info.set_ihdr_extra(195);
    info.set_tag(0, 0);
    info.set_image(width, height, fourBytes ? 32 : 8);
    info.set_fill(fourBytes ? 0xFF : 0x00);
    info.set_references(fourBytes ? fourByteReferences : oneByteReferences);
    info.set_differ(0);
    // Declared before the decoder, as are the readers and pixels, so they are still alive when it
    // is destroyed.
    alla::ErrorRecord errors;
    info.set_error_record(&errors);
    PlaneReader readers[5];
    for (int k = 0; k < 5; ++k)
    {
        readers[k].data = &planes[k];
    }
    std::vector<std::uint8_t> pixels;
    void* inUsers[5] = {&readers[0], &readers[1], &readers[2], &readers[3], &readers[4]};
    // Output goes through the first entry alone; the other four are null.
    void* outUsers[5] = {&pixels};
    info.set_callbacks(ReadPlane, inUsers, TakeLine, outUsers);
    alla::CoreDec decoder(info);
    for (std::uint32_t y = 0; y < height && errors.ok(); ++y)
    {
        decoder.decode_line();
    }
    if (errors.ok())
    {
        decoder.terminate();
    }
    // Checked after terminate, so an error reported while finishing also discards the pixels.
    if (!errors.ok() || !decoder.ok())
    {
        return {};
    }
    return pixels;
}

// Every page must make StartPage throw std::invalid_argument with a text that ends in
// page.message; other exception types are not caught here. All pages go to the same stage, so it
// must still refuse properly after an earlier refusal.
void ExpectPagesRefused(rasterfilter::IRasterFilter& stage, const std::vector<RefusedPage>& pages,
                        const std::function<void(const std::string& text)>& check)
{
    const rasterfilter::PageConfiguration configuration;
    for (const RefusedPage& page : pages)
    {
        SCOPED_TRACE(page.message);
        std::string text;
        try
        {
            stage.StartPage(
                base::imaging::RasterInformation(page.width, page.height, page.width, 8, page.imageType, 0, 0),
                configuration);
            ADD_FAILURE() << "the page was taken";
        }
        catch (const std::invalid_argument& e)
        {
            text = e.what();
        }
        const std::size_t length = std::strlen(page.message);
        // Compares the end of the text, so a prefix is allowed: "stage: bad width" matches "bad
        // width" from position 7. The size test comes first because the subtraction would wrap for
        // a shorter text.
        EXPECT_TRUE(text.size() >= length && text.compare(text.size() - length, length, page.message) == 0) << text;
        // An empty function means no further check. After a page that was wrongly taken, check
        // still runs, with an empty text.
        if (check)
        {
            check(text);
        }
    }
}

}  // namespace teskrender::testing
