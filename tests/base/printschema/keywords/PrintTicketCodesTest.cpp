// The option-code converters of the raster output filter's page description.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "FakePipeline.h"
#include "xps/printschema/PrintTicketCodes.h"

namespace
{

using namespace base::xps::printschema;

struct Converter
{
    const char* name;
    std::function<int(int)> convert;
    std::vector<int> codes;  // the code of each id from 0
    const char* refusal;
};

TEST(PrintTicketCodes, MapEveryOptionAndRefuseTheRest)
{
    const Converter converters[] = {
        {"orientation", PrintTicketOrientationCode, {1, 0, 2, 3}, "Unexpected Page Orientation was specified."},
        {"feed direction", PrintTicketFeedDirectionCode, {0, 1}, "Unexpected Feed Direction was specified."},
        {"duplex", PrintTicketDuplexCode, {0, 1, 2}, "Unexpected duplex mode was specified."},
        {"input bin", PrintTicketInputBinCode, {1, 0, 1, 1, 1, 2, 3, 4, 5, 6}, "Unexpected input bin was specified."},
    };
    testing_support::CapturingLogConsumer log;
    for (const Converter& converter : converters)
    {
        SCOPED_TRACE(converter.name);
        for (std::size_t id = 0; id < converter.codes.size(); ++id)
        {
            EXPECT_EQ(converter.convert(static_cast<int>(id)), converter.codes[id]) << id;
        }
        for (const int stray : {-1, static_cast<int>(converter.codes.size())})
        {
            try
            {
                converter.convert(stray);
                ADD_FAILURE() << stray;
            }
            catch (const std::logic_error& error)
            {
                EXPECT_STREQ(error.what(), converter.refusal);
            }
        }
    }
    // The refusals are the bare texts, and nothing is logged.
    EXPECT_TRUE(log.lines.empty());
}

}  // namespace
