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

#include "AllaDecoderEntry.h"
#include "DacsFileBuilder.h"
#include "FuzzInput.h"
#include "TestPages.h"
#include "alla/CoreEnc.h"
#include "imaging/IDlutParameter.h"

namespace
{

namespace fs = std::filesystem;
using fuzz::CodeStreams;

void WriteSeed(const fs::path& folder, const std::string& name, const std::string& bytes)
{
    fs::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary) << bytes;
}

// One line of a coded image and the marker that follows it.
struct CodedLine
{
    std::int32_t marker = alla::kNoMarker;
    std::uint8_t fillByte = 0;
    const char* text = nullptr;  // a text marker before the line
};

std::int32_t CopyLine(std::uint8_t* destination, std::int32_t count, void* user)
{
    std::memcpy(destination, *static_cast<const std::uint8_t**>(user), static_cast<std::size_t>(count));
    return count;
}

std::int32_t AppendCode(const std::uint8_t* source, std::int32_t count, void* user)
{
    static_cast<std::string*>(user)->append(reinterpret_cast<const char*>(source), static_cast<std::size_t>(count));
    return count;
}

// An alla_decoder seed: the header, and an image of the header's size coded with the header's parameters.
// A copy or fill marker makes the next line, which is then not coded.
std::string AllaSeed(const std::string& header, const std::vector<CodedLine>& markers = {})
{
    fuzz::FuzzInput input(reinterpret_cast<const std::uint8_t*>(header.data()), header.size());
    fuzz::AllaDecoderParameters parameters = fuzz::TakeAllaDecoderParameters(input);
    CodeStreams streams;
    const std::uint8_t* line = nullptr;
    void* in[fuzz::kCodeStreams] = {&line};
    void* out[fuzz::kCodeStreams] = {&streams[0], &streams[1], &streams[2], &streams[3], &streams[4]};
    parameters.info.set_callbacks(CopyLine, in, AppendCode, out);
    alla::CoreEnc encoder(parameters.info);
    const std::uint32_t lineBytes = encoder.info().input_line_bytes;
    std::vector<std::uint8_t> image(std::size_t{lineBytes} * parameters.height);
    for (std::size_t i = 0; i < image.size(); ++i)
    {
        image[i] = static_cast<std::uint8_t>((i / 7 % 3 == 0) ? 0x40 : (i * 2654435761u) >> 13);
    }
    for (std::uint32_t y = 0; y < parameters.height; ++y)
    {
        const CodedLine coded = y < markers.size() ? markers[y] : CodedLine{};
        if (coded.text != nullptr)
        {
            encoder.insert_marker(alla::kMarkerText, coded.text);
        }
        line = image.data() + std::size_t{y} * lineBytes;
        encoder.encode_line(coded.marker, &coded.fillByte);
        if (coded.marker == alla::kMarkerCopyLine || coded.marker == alla::kMarkerFillLine)
        {
            ++y;
        }
    }
    encoder.terminate(alla::kMarkerEndOfImage, false);
    return header + fuzz::JoinCodeStreams(streams);
}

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
    const jako::test::Planes planes = jako::test::EncodePage(pixels, width, height);
    CodeStreams streams;
    std::copy(planes.begin(), planes.end(), streams.begin());
    return Bytes({width - 1, height - 1, share - 1, flags}) + fuzz::JoinCodeStreams(streams);
}

std::string AsText(const test::dacs::Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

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
    WriteSeed(jako, "noisy-tenth-left-edge-four-calls",
              JakoSeed(32, 10, 26, 0x07, jako::test::NoisyPage(32, 10, 90, 11)));
    WriteSeed(jako, "smooth-nearly-whole", JakoSeed(12, 9, 250, 0x02, jako::test::NoisyPage(12, 9, 3, 5)));

    using namespace test::dacs;
    const fs::path dacs = corpus / "dacs_dlb";
    const auto grid = [](int b, int g, int r)
    {
        return base::imaging::DlutTable::PackCmyk(static_cast<std::uint8_t>(b * 15), static_cast<std::uint8_t>(g * 15),
                                                  static_cast<std::uint8_t>(r * 15), 0);
    };
    const std::vector<std::uint32_t> values = {0x00102030, 0x00400FFF, 0x00010203, 0x00040506,
                                               0x00070809, 0x000A0B0C, 0x000D0E0F, 0x00101112};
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
