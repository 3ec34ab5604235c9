// teskview run on streams that teskprint makes of the sample job: the listing names each page's image type and
// compression, every page becomes a PNG whose pixels show the page (white paper, some dark ink), and a damaged
// stream is refused with one line.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{

namespace fs = std::filesystem;

struct Result
{
    int status = -1;
    std::string output;  // standard output and standard error together
};

Result RunCommand(const std::string& command)
{
    Result result;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
    {
        return result;
    }
    std::array<char, 4096> buffer{};
    std::size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    {
        result.output.append(buffer.data(), n);
    }
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

class TeskviewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = fs::path(::testing::TempDir()) / ("teskview-" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    // Prints the sample job with the ticket (none when empty) and returns the stream's path.
    fs::path Print(const std::string& ticket)
    {
        fs::path stream = m_folder / "job.prn";
        std::string command = std::string(TESKPRINT) + " --filters teskrender";
        if (!ticket.empty())
        {
            command += " --ticket " + std::string(TICKETS) + "/" + ticket;
        }
        command += " " + std::string(SAMPLE_JOB) + " -o " + stream.string();
        const Result printed = RunCommand(command);
        EXPECT_EQ(printed.status, 0) << printed.output;
        return stream;
    }

    fs::path m_folder;
};

struct Job
{
    const char* ticket;
    const char* pageLine;  // what the listing says of page 1
    const char* renderMode;
    int scaledWidth;  // the raster width divided by 8, rounded up
};

const Job kJobs[] = {
    {"", "page 1: 4968 x 7016, image line-coded CMYK, compression line codec", "COLOR", 621},
    {"greyscale.xml", "page 1: 4968 x 7016, image line-coded K, compression line codec", "GRAYSCALE", 621},
    {"jbig.xml", "page 1: 4968 x 7016, image K, compression JBIG", "GRAYSCALE", 621},
    {"marker.xml", "page 1: 4976 x 7016, image line-coded CMYK, compression line codec", "COLOR", 622},
};

// One job a test, so that the prints run side by side.
class TeskviewJobTest : public TeskviewTest, public ::testing::WithParamInterface<Job>
{
};

TEST_P(TeskviewJobTest, ListsAndDrawsEveryPage)
{
    const Job& job = GetParam();
    const fs::path stream = Print(job.ticket);
    const std::string prefix = (m_folder / "page").string();
    const Result viewed = RunCommand(std::string(TESKVIEW) + " " + stream.string() + " -o " + prefix + " --scale 8");
    ASSERT_EQ(viewed.status, 0) << viewed.output;
    EXPECT_NE(viewed.output.find(job.pageLine), std::string::npos) << viewed.output;
    EXPECT_NE(viewed.output.find(std::string("@PJL SET RENDERMODE=") + job.renderMode), std::string::npos);
    EXPECT_NE(viewed.output.find("page 4:"), std::string::npos);
    for (int page = 1; page <= 4; ++page)
    {
        const std::string png = ReadFile(prefix + "-" + std::to_string(page) + ".png");
        ASSERT_GT(png.size(), 24u);
        EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
        // The IHDR width, big-endian, after the signature, the chunk length and its type.
        EXPECT_EQ(static_cast<unsigned char>(png[18]) * 256 + static_cast<unsigned char>(png[19]), job.scaledWidth);
    }
}

// Names a case after its ticket: "greyscale.xml" gives "greyscale", no ticket gives "default".
std::string TicketName(const ::testing::TestParamInfo<Job>& info)
{
    const std::string ticket = info.param.ticket;
    return ticket.empty() ? "default" : ticket.substr(0, ticket.find('.'));
}

INSTANTIATE_TEST_SUITE_P(Tickets, TeskviewJobTest, ::testing::ValuesIn(kJobs), TicketName);

TEST_F(TeskviewTest, PixelsShowThePage)
{
    // A one-page check that the decoded pixels are the page: mutool's drawing and ours agree, at 75 dpi, on
    // how much of the page is dark.
    const fs::path stream = Print("greyscale.xml");
    const std::string prefix = (m_folder / "page").string();
    ASSERT_EQ(RunCommand(std::string(TESKVIEW) + " " + stream.string() + " -o " + prefix + " --scale 8").status, 0);
    const Result ours =
        RunCommand(std::string(MUTOOL) + " convert -o " + (m_folder / "ours%d.pnm").string() + " " + prefix + "-1.png");
    ASSERT_EQ(ours.status, 0) << ours.output;
    const Result theirs = RunCommand(std::string(MUTOOL) + " draw -q -r 75 -c gray -o " +
                                     (m_folder / "theirs.pgm").string() + " " + SAMPLE_JOB + " 1");
    ASSERT_EQ(theirs.status, 0) << theirs.output;
    auto darkShare = [](const std::string& pnm, int channels)
    {
        // The header is three lines of text (magic, size, maximum) before the samples.
        std::size_t at = 0;
        for (int line = 0; line < 3; ++line)
        {
            at = pnm.find('\n', at) + 1;
        }
        std::size_t dark = 0;
        std::size_t count = 0;
        for (std::size_t i = at; i + static_cast<std::size_t>(channels) <= pnm.size(); i += channels)
        {
            dark += static_cast<unsigned char>(pnm[i]) < 128;
            ++count;
        }
        return static_cast<double>(dark) / static_cast<double>(count);
    };
    const double oursDark = darkShare(ReadFile(m_folder / "ours1.pnm"), 3);
    const double theirsDark = darkShare(ReadFile(m_folder / "theirs.pgm"), 1);
    EXPECT_GT(oursDark, 0.01);
    EXPECT_NEAR(oursDark, theirsDark, 0.02);
}

TEST_F(TeskviewTest, RefusesADamagedStreamWithOneLine)
{
    const fs::path stream = Print("");
    std::string bytes = ReadFile(stream);
    bytes.resize(bytes.size() / 2);
    const fs::path cut = m_folder / "cut.prn";
    std::ofstream(cut, std::ios::binary) << bytes;
    const Result viewed = RunCommand(std::string(TESKVIEW) + " " + cut.string());
    EXPECT_EQ(viewed.status, 1);
    EXPECT_EQ(viewed.output.rfind("teskview: malformed stream: ", 0), 0u) << viewed.output;
    EXPECT_EQ(viewed.output.find('\n'), viewed.output.size() - 1) << viewed.output;
}

TEST_F(TeskviewTest, RefusesAPageTooLargeToShowWithOneLine)
{
    // The first page's width, 4968, with its high byte set: the stream claims 3,019,903,848 pixels a line.
    std::string bytes = ReadFile(Print("jbig.xml"));
    const std::string size("\x68\x13\x00\x00\x68\x1b\x00\x00", 8);
    const std::size_t at = bytes.find(size);
    ASSERT_NE(at, std::string::npos);
    bytes[at + 3] = '\xb4';
    const fs::path huge = m_folder / "huge.prn";
    std::ofstream(huge, std::ios::binary) << bytes;
    const Result viewed =
        RunCommand(std::string(TESKVIEW) + " " + huge.string() + " -o " + (m_folder / "page").string());
    EXPECT_EQ(viewed.status, 1);
    // The listing comes first, then the one line.
    const std::string line = "teskview: page 1 claims 3019903848 x 7016 pixels, more than teskview shows\n";
    EXPECT_TRUE(viewed.output.ends_with(line)) << viewed.output;
    EXPECT_EQ(viewed.output.find("teskview:"), viewed.output.size() - line.size()) << viewed.output;
    EXPECT_FALSE(fs::exists(m_folder / "page-1.png"));
}

}  // namespace
