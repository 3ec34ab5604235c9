/*
 * Feeds print-schema colour settings to a CstConfiguration and reads back the numbers the colour
 * transform works with: output type, matching mode and a table index for each key. One test looks
 * at a fresh object, one at accepted settings, and one at two refused calls that follow an
 * accepted one. Each test builds its own configuration, so the order in which they run does not
 * matter.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "rasterfilter/CstConfiguration.h"
#include "xps/printschema/DlutContentTypeData.h"
#include "xps/printschema/IcmModeData.h"
#include "xps/printschema/OutputColorData.h"

namespace
{

namespace printschema = base::xps::printschema;
using teskrender::CstConfiguration;

TEST(CstConfiguration, StartsWithCmykNoMatchingAndTableZero)
{
    CstConfiguration configuration;
    EXPECT_EQ(configuration.GetOutImageType(), 1);
    EXPECT_EQ(configuration.GetIcmMode(), 0);
    // Key -1 lies outside the keys 0 to 3 and still answers 0 instead of throwing.
    for (const int key : {0, 1, 2, 3, -1})
    {
        EXPECT_EQ(configuration.GetDlutIndex(key), 0) << key;
    }
}

TEST(CstConfiguration, TakesTheTicketsColourSettings)
{
    const struct
    {
        int icmOption;
        int colourOption;
        int icmMode;
        int outImageType;
    } kTickets[] = {
        {printschema::IcmModeSchema::None, printschema::OutputColorSchema::Color, 0, 1},
        {printschema::IcmModeSchema::ZqAcct, printschema::OutputColorSchema::Grayscale, 1, 2},
        {printschema::IcmModeSchema::ZqAcct, printschema::OutputColorSchema::Monochrome, 1, 2},
    };
    for (const auto& ticket : kTickets)
    {
        CstConfiguration configuration;
        // The last three arguments come back under keys 0, 1 and 2; 300 shows that an index is not
        // cut to eight bits, where it would read 44.
        configuration.Configure(printschema::IcmModeData(0, ticket.icmOption),
                                printschema::OutputColorData(0, ticket.colourOption),
                                printschema::DlutContentTypeData(0, 0, 300, 7, 65535));
        EXPECT_EQ(configuration.GetIcmMode(), ticket.icmMode);
        EXPECT_EQ(configuration.GetOutImageType(), ticket.outImageType);
        EXPECT_EQ(configuration.GetDlutIndex(0), 300);  // image
        EXPECT_EQ(configuration.GetDlutIndex(1), 7);    // text
        EXPECT_EQ(configuration.GetDlutIndex(2), 65535);
        EXPECT_EQ(configuration.GetDlutIndex(3), 0);
    }
}

TEST(CstConfiguration, RefusedTicketsLeaveTheSettingsAsTheyWere)
{
    CstConfiguration configuration;
    // Starts from settings that differ from a new object's, so that a fall back to the defaults
    // would show as well as a partial update.
    configuration.Configure(printschema::IcmModeData(0, printschema::IcmModeSchema::ZqAcct),
                            printschema::OutputColorData(0, printschema::OutputColorSchema::Grayscale),
                            printschema::DlutContentTypeData(0, 0, 4, 5, 6));

    // Only the mode 2 is bad here. Had the colour or the tables been stored before the throw, the
    // output type would read 1 and the indexes 9.
    EXPECT_THROW(configuration.Configure(printschema::IcmModeData(0, 2),
                                         printschema::OutputColorData(0, printschema::OutputColorSchema::Color),
                                         printschema::DlutContentTypeData(0, 0, 9, 9, 9)),
                 std::logic_error);
    // No output colour in the ticket.
    EXPECT_THROW(
        configuration.Configure(printschema::IcmModeData(0, printschema::IcmModeSchema::ZqAcct),
                                printschema::OutputColorData(-1, -1), printschema::DlutContentTypeData(0, 0, 9, 9, 9)),
        std::logic_error);
    EXPECT_EQ(configuration.GetIcmMode(), 1);
    EXPECT_EQ(configuration.GetOutImageType(), 2);
    EXPECT_EQ(configuration.GetDlutIndex(0), 4);
    EXPECT_EQ(configuration.GetDlutIndex(2), 6);
}

}  // namespace
