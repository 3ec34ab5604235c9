// Numbers on a page are read and written the same whatever the locale says.
#include <locale>
#include <stdexcept>

#include <gtest/gtest.h>

#include "xps/pagerewrite/MarkupText.h"

namespace
{

using base::xps::FormatMarkupNumber;
using base::xps::ParseMarkupNumber;

TEST(MarkupText, ReadsTheLongestNumberAtTheStart)
{
    const struct
    {
        const wchar_t* text;
        float value;
    } kNumbers[] = {
        {L"816", 816}, {L"  12.5px", 12.5F}, {L"+3", 3}, {L"-4e2", -400},
        {L"1,5", 1},   {L"abc", 0},          {L"", 0},   {L".5", 0.5F},
    };
    for (const auto& number : kNumbers)
    {
        EXPECT_EQ(ParseMarkupNumber(number.text), number.value) << "\"" << number.text << "\"";
    }
}

// A locale with a decimal comma, as a German desktop has.
struct DecimalComma : std::numpunct<char>
{
    char do_decimal_point() const override { return ','; }
};

TEST(MarkupText, WritesFixedNotationWithAPointInEveryLocale)
{
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new DecimalComma));
    EXPECT_EQ(FormatMarkupNumber(816, 2), L"816.00");
    EXPECT_EQ(FormatMarkupNumber(-0.5, 4), L"-0.5000");
    EXPECT_EQ(FormatMarkupNumber(1056.004, 2), L"1056.00");
    EXPECT_EQ(ParseMarkupNumber(L"1.25"), 1.25F);
    std::locale::global(previous);
}

TEST(MarkupText, RefusesToWriteANumberThatIsNotFinite)
{
    EXPECT_THROW(FormatMarkupNumber(std::numeric_limits<double>::quiet_NaN(), 2), std::logic_error);
    EXPECT_THROW(FormatMarkupNumber(std::numeric_limits<double>::infinity(), 2), std::logic_error);
    // A size too large for the page's numbers reads as infinite and is then refused, never written.
    EXPECT_THROW(FormatMarkupNumber(ParseMarkupNumber(L"1e400"), 2), std::logic_error);
}

TEST(MarkupText, ConvertsToUtf8UpToTheFirstNul)
{
    EXPECT_EQ(base::xps::ToUtf8(L"a\u00e9\u4e2d"), "a\xc3\xa9\xe4\xb8\xad");
    EXPECT_EQ(base::xps::ToUtf8(std::wstring(L"ab\0cd", 5)), "ab");
    EXPECT_EQ(base::xps::ToUtf8(L""), "");
}

}  // namespace
