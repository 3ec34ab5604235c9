/*
 * Runs the two real stages into a string to get a valid stream, then checks that the reader
 * returns what went in and that it refuses the same stream with one place spoilt. The offsets for
 * spoiling are computed from the valid stream, so they hold for a fresh copy of it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "PrinterStreamReader.h"
#include "StageFixtures.h"
#include "rasterfilter/PjlRasterFilter.h"
#include "rasterfilter/TeskRasterFilter.h"

namespace teskrender::testing
{
namespace
{

// A job of one page of 300 bytes (so its length takes the 16-bit form), as the two stages write it.
std::string ValidStream()
{
    // Both stages write to this one stream, so the PJL lines and the TESK bytes land in one string
    // in order.
    std::ostringstream output;
    PjlSettings settings;
    TeskSettings teskSettings;
    rasterfilter::TeskRasterFilter tesk(&output, &teskSettings);
    // A fixed clock keeps the header the same from run to run.
    rasterfilter::PjlRasterFilter stage(&tesk, &output, &settings,
                                        [] { return base::pjl::PjlDateTime{2026, 1, 2, 3, 4, 5}; });
    Block block(std::vector<std::uint8_t>(300, 0x77));
    EXPECT_TRUE(stage.StartDocument());
    EXPECT_TRUE(stage.StartPage(block.image, PageFacts{}));
    EXPECT_TRUE(stage.WriteRasterBlock(block.image));
    EXPECT_TRUE(stage.EndPage());
    EXPECT_TRUE(stage.EndDocument());
    return output.str();
}

TEST(PrinterStreamReader, ReadsWhatTheStagesWrite)
{
    const auto jobs = ReadPrinterStream(ValidStream());
    ASSERT_EQ(jobs.size(), 1u);
    const PrinterJob& job = jobs[0];
    EXPECT_EQ(job.headerLines.front(), "@PJL JOB MODE=PRINTER");
    EXPECT_EQ(FindJobAttribute(job, "@LUNA"), "alice");
    EXPECT_EQ(FindJobAttribute(job, "@NONE"), std::nullopt);
    ASSERT_EQ(job.documentAttributes.size(), 3u);
    EXPECT_EQ(job.documentAttributes[1].values[0], 6u);
    ASSERT_EQ(job.pages.size(), 1u);
    EXPECT_EQ(job.pages[0].data, std::string(300, '\x77'));
    // ReadPage adds the length last; 300 is above 255 and so takes two bytes.
    EXPECT_EQ(job.pages[0].attributes.back().lengthType, 0xA2);
}

TEST(PrinterStreamReader, RefusesMalformedStreams)
{
    const std::string valid = ValidStream();
    // 6 skips the text itself and 12 the document start: 1 byte 0x41, then 3 + 4 + 4 bytes for its
    // attributes. That lands on the page start 0x43, with 0x91 and its type behind it.
    const std::size_t pageStart = valid.find("TESK\r\n") + 6 + 12;
    // The two length bytes stand at lengthAt + 3, so the data begins at lengthAt + 5.
    const std::size_t lengthAt = valid.find(Bytes({0xA4, 0xB1, 0xA2}), pageStart);
    ASSERT_NE(lengthAt, std::string::npos);
    const struct
    {
        const char* fault;
        std::function<void(std::string&)> spoil;
    } kCases[] = {
        {"empty stream", [](std::string& s) { s.clear(); }},
        {"no UEL", [](std::string& s) { s.erase(0, 1); }},
        {"line without CR", [](std::string& s) { s.erase(s.find("\r\n"), 1); }},
        {"control in a line", [](std::string& s) { s[s.find("alice")] = '\t'; }},
        {"quote inside a job attribute", [](std::string& s) { s[s.find("alice")] = '"'; }},
        {"not a PJL line", [](std::string& s) { s[s.find("@PJL SET QTY")] = '#'; }},
        {"no document start", [&](std::string& s) { s[pageStart - 12] = 0x40; }},
        {"wrong attribute type", [&](std::string& s) { s[pageStart + 2] = static_cast<char>(0xA2); }},
        {"attribute out of order", [&](std::string& s) { s[pageStart + 1] = static_cast<char>(0x92); }},
        {"length not in its smallest form",
         [&](std::string& s) {
             // Still 300, now 0x012C in four bytes: the value is right and only the form is wrong.
             s.replace(lengthAt, 5, Bytes({0xA4, 0xB1, 0xA4, 0x2C, 0x01, 0x00, 0x00}));
         }},
        {"data shorter than announced", [&](std::string& s) { s.erase(lengthAt + 5, 1); }},
        {"data longer than announced", [&](std::string& s) { s.insert(lengthAt + 5, 1, '\x77'); }},
        {"no page end",
         [](std::string& s) {
             s.erase(s.find(Bytes({0x53, 0x44})), 2);
         }},
        {"no document end", [](std::string& s) { s.erase(s.rfind('\x42'), 1); }},
        {"footer other than EOJ", [](std::string& s) { s.replace(s.rfind("EOJ"), 3, "EOX"); }},
        {"bytes after the last job", [](std::string& s) { s.push_back('\0'); }},
        {"stream cut in the data", [&](std::string& s) { s.resize(lengthAt + 100); }},
    };
    // If the unspoilt stream failed, the refusals below would prove nothing.
    ASSERT_NO_THROW(ReadPrinterStream(valid));
    for (const auto& c : kCases)
    {
        std::string spoilt = valid;
        c.spoil(spoilt);
        EXPECT_THROW(ReadPrinterStream(spoilt), PrinterStreamError) << c.fault;
    }
}

}  // namespace
}  // namespace teskrender::testing
