/*
 * Encodes pages built from fixed formulas and compares each of the five streams, as hex text, with
 * those listed in a data file. The page's title links a file entry to its formula in kRules. Each
 * line is passed with SetLineData before EncodeLine, and the streams are read only after
 * EndEncode.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "imaging/ImageType.h"
#include "imaging/alla/Alla5ch.h"

namespace
{

using base::imaging::ImageType;
using base::imaging::alla::Alla5ch;

// The byte at column x, line y, channel c of each page, as the vector file states it.
using ByteRule = std::function<int(int, int, int)>;
const std::map<std::string, ByteRule> kRules = {
    {"runs that span lines and reach the limit", [](int, int, int) { return 255; }},
    {"white page", [](int, int, int) { return 0; }},
    {"diagonals, by the references above", [](int x, int y, int c) { return (x + 2 * y) / 3 % 4 * (60 + c); }},
    {"period of eight, by the fifth reference", [](int x, int y, int) { return x % 8 * 30 + y; }},
    {"order table there and back", [](int x, int y, int)
     { return (y < 2 || x % 4 < 2 ? x * x : (x / 4 * 4 + 1) * (x / 4 * 4 + 1)) * 7 + (y > 0) * 91 + (y > 2) * x; }},
    {"mixed", [](int x, int y, int) { return (x * y % 7 < 3) * 200 + (x / 5 + y / 2) % 3; }},
};

struct Vector
{
    std::string title;
    bool fourBytes = false;
    int width = 0;
    int height = 0;
    std::string streams[Alla5ch::kStreamCount];
};

// Pages are "title: CMYK|K, W x H, byte = rule" followed by five lines "  i: hex".
std::vector<Vector> read_vectors(const std::string& path)
{
    // If the file cannot be opened, no line is read and the list stays empty, which the caller's
    // size check turns into a failure.
    std::ifstream file(path);
    std::vector<Vector> vectors;
    std::string line;
    while (std::getline(file, line))
    {
        const auto colon = line.find(": ");
        const auto kind = colon == std::string::npos ? std::string::npos : line.find(", ", colon);
        // Anything that is not a page heading lands here: stream lines, prose and blank lines.
        // Only stream lines behind a first heading are used.
        if (line.empty() || line[0] == ' ' || kind == std::string::npos || line.find(" x ") == std::string::npos)
        {
            if (!vectors.empty() && line.size() > 4 && line[0] == ' ' && line[3] == ':')
            {
                // A single digit, used directly as an index, so the file may only number streams 0
                // to 4.
                const int stream = line[2] - '0';
                const auto end = line.find_last_not_of(' ');
                // Cuts off trailing blanks: "  0: 1f" has its last character at 6, so two
                // characters are taken from position 5. A stream line without digits gives an
                // empty string.
                vectors.back().streams[stream] = end > 4 ? line.substr(5, end - 4) : "";
            }
            continue;
        }
        Vector v;
        v.title = line.substr(0, colon);
        v.fourBytes = line.compare(colon + 2, 4, "CMYK") == 0;
        std::istringstream geometry(line.substr(kind + 2));
        char times = 0;
        // Reading a char skips the blank and takes the "x"; the height ends at the comma that
        // follows it.
        geometry >> v.width >> times >> v.height;
        vectors.push_back(v);
    }
    return vectors;
}

std::string hex(const std::string& bytes)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    // Unsigned, because a negative char from 0x80 upwards would make the shifted index negative.
    for (const unsigned char byte : bytes)
    {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0xF];
    }
    return text;
}

TEST(KnownAnswers, PageEncoderWritesTheStreamsOfTheSeparateImplementation)
{
    const std::vector<Vector> vectors = read_vectors(ALLA_TEST_DATA "/line-codec-vectors.txt");
    // Together with the title check below, this catches a page or a rule added on one side only.
    ASSERT_EQ(vectors.size(), kRules.size());
    for (const Vector& v : vectors)
    {
        SCOPED_TRACE(v.title);
        ASSERT_EQ(kRules.count(v.title), 1u);
        const ByteRule& rule = kRules.at(v.title);
        // Declared before the encoder, so that they are still there when it is destroyed.
        std::ostringstream streams[Alla5ch::kStreamCount];
        std::ostream* outputs[Alla5ch::kStreamCount];
        for (int i = 0; i < Alla5ch::kStreamCount; ++i)
        {
            outputs[i] = &streams[i];
        }
        const int channels = v.fourBytes ? 4 : 1;
        Alla5ch encoder(v.fourBytes ? ImageType::Cmyk : ImageType::K, v.width, v.height, outputs);
        std::vector<std::uint8_t> line(static_cast<std::size_t>(v.width * channels));
        for (int y = 0; y < v.height; ++y)
        {
            for (int x = 0; x < v.width; ++x)
            {
                for (int c = 0; c < channels; ++c)
                {
                    line[(static_cast<std::size_t>(x) * static_cast<std::size_t>(channels)) +
                         static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(rule(x, y, c));
                }
            }
            encoder.SetLineData(line.data(), static_cast<std::uint32_t>(line.size()), 0);
            encoder.EncodeLine();
        }
        encoder.EndEncode();
        std::uint64_t total = 0;
        for (int i = 0; i < Alla5ch::kStreamCount; ++i)
        {
            EXPECT_EQ(hex(streams[i].str()), v.streams[i]) << "stream " << i;
            total += streams[i].str().size();
        }
        // The reported size covers all five streams together.
        EXPECT_EQ(encoder.GetEncodedSize(), total);
    }
}

}  // namespace
