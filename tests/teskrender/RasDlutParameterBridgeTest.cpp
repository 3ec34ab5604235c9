/*
 * Checks which colour table the bridge answers with after a row of Configure calls. The tests
 * write parameter files that hold one cyan value throughout, so the first grid word tells which
 * file, or the built-in table, an answer came from. The bridge keeps its tables and the last name
 * between calls, so the order of the Configure calls in a test is part of what it checks. The
 * rules for file names are checked apart, without a file on disk.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "DacsFileBuilder.h"
#include "rasterfilter/RasDlutParameterBridge.h"
#include "xps/printschema/DacsTypeData.h"

namespace
{

namespace printschema = base::xps::printschema;
using teskrender::rasterfilter::RasDlutParameterBridge;
using test::dacs::DacsFileBuilder;
using test::dacs::DlutRecord;

// The block the bridge looks for: a file with another block name loads, and the lookup then throws
// std::logic_error.
constexpr char kDlutBlock[] = "P_DLUT_______PRT_LM1_V01";

// A driver directory of its own for each test, removed afterwards.
class DriverDirectory
{
public:
    DriverDirectory()
        : m_path(std::filesystem::temp_directory_path() /
                 ("colourstage-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count())))
    {
        // The subdirectory serves names with a separator and the case of a name that is a
        // directory.
        std::filesystem::create_directories(m_path / "colour");
    }
    ~DriverDirectory() { std::filesystem::remove_all(m_path); }

    std::wstring Path() const { return m_path.generic_wstring(); }

    // A parameter file whose tables hold the given cyan everywhere, under the given block name.
    void WriteTables(const std::string& name, std::uint32_t cyan, const std::string& block = kDlutBlock) const
    {
        // Cyan is the top byte of a grid word, so the value must stay below 256: 40 becomes
        // 0x28000000, and Cyan() shifts it back.
        auto grid = [cyan](int, int, int) { return cyan << 24; };
        WriteBytes(name, test::dacs::AsString(
                             DacsFileBuilder()
                                 .AddBlock({block, {DlutRecord("DL00", grid), DlutRecord("DL01", grid)}, {0, 1}})
                                 .Build()));
    }

    void WriteBytes(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(m_path / name, std::ios::binary) << bytes;
    }

private:
    std::filesystem::path m_path;
};

printschema::DacsTypeData File(const wchar_t* name)
{
    return printschema::DacsTypeData(0, printschema::DacsTypeSchema::File, name);
}

const printschema::DacsTypeData kDebug(0, printschema::DacsTypeSchema::Debug, L"");

std::uint32_t Cyan(RasDlutParameterBridge& bridge, std::uint16_t index = 0)
{
    return bridge.DoGetDlutParameter(index)->GetTable()->grid[0] >> 24;
}

// Grid word (0, 0, 0) of the built-in table is black: no cyan.
constexpr std::uint32_t kBuiltInCyan = 0;

TEST(RasDlutParameterBridge, KeepsFileNamesInsideTheDriverDirectory)
{
    // Both slashes separate, on any platform. A part of two or more dots, with or without a space
    // after them, is refused, while a single dot passes and dots beside other characters are plain
    // names. A leading slash, a colon and a newline are refused too, and colour/.. as well, though
    // it leads nowhere outside.
    const struct
    {
        const wchar_t* name;
        bool contained;
    } kNames[] = {
        {L"colour.dlb", true},
        {L"colour/printer.dlb", true},
        {L"colour\\printer.dlb", true},
        {L"./colour.dlb", true},
        {L"colour..dlb", true},
        {L"..colour", true},
        {L"", true},
        {L"/etc/colour.dlb", false},
        {L"\\colour.dlb", false},
        {L"\\\\server\\share\\colour.dlb", false},
        {L"\\\\?\\C:\\colour.dlb", false},
        {L"C:\\colour.dlb", false},
        {L"C:colour.dlb", false},
        {L"colour.dlb:stream", false},
        {L"..", false},
        {L"../colour.dlb", false},
        {L"..\\colour.dlb", false},
        {L"colour/../../colour.dlb", false},
        {L"colour\\..\\..\\colour.dlb", false},
        {L"colour/..", false},
        {L"... /colour.dlb", false},
        {L".. \\colour.dlb", false},
        {L"colour.dlb\nsecond", false},
    };
    for (const auto& row : kNames)
    {
        EXPECT_EQ(RasDlutParameterBridge::IsContainedFileName(row.name), row.contained)
            << std::string(row.name, row.name + std::wcslen(row.name));
    }
    // The explicit length, 10 + 1 + 5, carries the text past the NUL; without it the string would
    // end at colour.dlb, which is accepted.
    const std::wstring withNul(L"colour.dlb\0/../x", 16);
    EXPECT_FALSE(RasDlutParameterBridge::IsContainedFileName(withNul));
}

TEST(RasDlutParameterBridge, NameLeadingOutsideFailsAndKeepsTheTablesInUse)
{
    const DriverDirectory directory;
    directory.WriteTables("colour.dlb", 40);
    RasDlutParameterBridge bridge;
    bridge.Configure(directory.Path(), File(L"colour.dlb"));
    for (const wchar_t* name : {L"../colour.dlb", L"/colour.dlb", L"C:\\colour.dlb"})
    {
        // Seen from the subdirectory, ../colour.dlb names the file that exists, so it is the name
        // that is refused here and not a missing file, which Configure would pass over.
        EXPECT_THROW(bridge.Configure(directory.Path() + L"/colour", File(name)), std::runtime_error);
        EXPECT_EQ(Cyan(bridge), 40u);
    }
}

TEST(RasDlutParameterBridge, AnswersFromTheNamedFileUntilDebugIsChosen)
{
    const DriverDirectory directory;
    directory.WriteTables("colour/printer.dlb", 70);
    RasDlutParameterBridge bridge;
    EXPECT_EQ(Cyan(bridge), kBuiltInCyan);

    bridge.Configure(directory.Path(), File(L"colour\\printer.dlb"));
    EXPECT_EQ(Cyan(bridge, 0), 70u);
    EXPECT_EQ(Cyan(bridge, 1), 70u);
    EXPECT_THROW(bridge.DoGetDlutParameter(2), std::out_of_range);

    bridge.Configure(directory.Path(), kDebug);
    // The built-in table answers for an index that the file did not have.
    EXPECT_EQ(Cyan(bridge, 7), kBuiltInCyan);
}

// The same name is read once; another name that is not there keeps the tables in use, and with no file read
// before, the built-in table.
TEST(RasDlutParameterBridge, ReadsAFileOnceAndIgnoresMissingOnes)
{
    const DriverDirectory directory;
    RasDlutParameterBridge bridge;
    bridge.Configure(directory.Path(), File(L"missing.dlb"));
    EXPECT_EQ(Cyan(bridge), kBuiltInCyan);
    bridge.Configure(directory.Path(), File(L"colour"));  // a directory, not a file
    EXPECT_EQ(Cyan(bridge), kBuiltInCyan);

    directory.WriteTables("first.dlb", 10);
    bridge.Configure(directory.Path(), File(L"first.dlb"));
    directory.WriteTables("first.dlb", 20);
    bridge.Configure(directory.Path(), File(L"first.dlb"));
    // 10 and not 20: the name is unchanged, so the new content is not read.
    EXPECT_EQ(Cyan(bridge), 10u);

    bridge.Configure(directory.Path(), File(L"missing.dlb"));
    EXPECT_EQ(Cyan(bridge), 10u);

    directory.WriteTables("second.dlb", 30);
    bridge.Configure(directory.Path(), File(L"second.dlb"));
    EXPECT_EQ(Cyan(bridge), 30u);
}

TEST(RasDlutParameterBridge, BrokenFilesFailWhereTheyAreUsed)
{
    const DriverDirectory directory;
    directory.WriteBytes("broken.dlb", "not a parameter file");
    directory.WriteTables("other-block.dlb", 50, "P_DLUT_OTHER");

    RasDlutParameterBridge broken;
    // Configure throws for the unreadable content, and the bridge then has no table to give, not
    // even the built-in one.
    EXPECT_THROW(broken.Configure(directory.Path(), File(L"broken.dlb")), std::runtime_error);
    EXPECT_THROW(broken.DoGetDlutParameter(0), std::invalid_argument);
    // Not read again while the tickets keep naming it.
    EXPECT_NO_THROW(broken.Configure(directory.Path(), File(L"broken.dlb")));

    RasDlutParameterBridge noBlock;
    noBlock.Configure(directory.Path(), File(L"other-block.dlb"));
    EXPECT_THROW(noBlock.DoGetDlutParameter(0), std::logic_error);
}

}  // namespace
