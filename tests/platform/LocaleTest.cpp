// The locale's measurement system as the environment chooses it, and the text protocol of GetLocaleInfoW.
#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include <windows.h>

namespace
{

// From strongest to weakest: a set, non-empty variable hides those after it. The case table's
// values are matched to these names by index, so both must keep the same order.
constexpr const char* kLocaleVariables[] = {"LC_ALL", "LC_MEASUREMENT", "LANG"};

// Clears the locale variables for one test and puts them back after it.
class LocaleEnvironment : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (std::size_t i = 0; i < std::size(kLocaleVariables); ++i)
        {
            const char* value = std::getenv(kLocaleVariables[i]);
            // Copies the text, because the pointer from getenv may not survive the changes to the
            // environment that follow. An unset variable is kept apart from an empty one, so
            // TearDown restores exactly what was there.
            m_saved[i] = value ? std::optional<std::string>(value) : std::nullopt;
            unsetenv(kLocaleVariables[i]);
        }
    }
    void TearDown() override
    {
        for (std::size_t i = 0; i < std::size(kLocaleVariables); ++i)
        {
            if (m_saved[i])
            {
                setenv(kLocaleVariables[i], m_saved[i]->c_str(), 1);
            }
            else
            {
                unsetenv(kLocaleVariables[i]);
            }
        }
    }

private:
    std::optional<std::string> m_saved[std::size(kLocaleVariables)];
};

// The measurement text, read as the filters read it: the length first, then the text.
std::wstring Measurement(LCID locale)
{
    // A null buffer of size 0 asks for the length, which counts the terminator: for "1" it is 2.
    const int length = GetLocaleInfoW(locale, LOCALE_IMEASURE, nullptr, 0);
    if (length <= 0)
    {
        return L"failed";
    }
    // The filler is no terminator, so the check of the last character shows that the call wrote
    // one.
    std::wstring text(static_cast<std::size_t>(length), L'?');
    EXPECT_EQ(GetLocaleInfoW(locale, LOCALE_IMEASURE, text.data(), length), length);
    EXPECT_EQ(text.back(), L'\0');
    text.pop_back();
    return text;
}

TEST_F(LocaleEnvironment, MeasuresAsTheLocaleForMeasurementChooses)
{
    // The territory decides, not the language: es_US gives "1" and en_GB gives "0". Encoding and
    // modifier do not matter, as en_US@euro shows. In the last row the two empty variables count
    // as unset, so LANG decides.
    const struct
    {
        const char* lcAll;
        const char* lcMeasurement;
        const char* lang;
        const wchar_t* expected;
    } kCases[] = {
        {nullptr, nullptr, nullptr, L"0"},
        {nullptr, nullptr, "C.UTF-8", L"0"},
        {nullptr, nullptr, "en_US.UTF-8", L"1"},
        {nullptr, nullptr, "es_US", L"1"},
        {nullptr, nullptr, "en_GB.UTF-8", L"0"},
        {nullptr, "en_US.UTF-8", "de_DE.UTF-8", L"1"},
        {nullptr, "fr_CA.UTF-8", "en_US.UTF-8", L"0"},
        {"de_DE.UTF-8", "en_US.UTF-8", "en_US.UTF-8", L"0"},
        {"en_US@euro", "de_DE", nullptr, L"1"},
        {"", "", "en_US.UTF-8", L"1"},
    };
    for (const auto& sample : kCases)
    {
        SCOPED_TRACE(std::string(sample.lcAll ? sample.lcAll : "-") + " / " +
                     (sample.lcMeasurement ? sample.lcMeasurement : "-") + " / " + (sample.lang ? sample.lang : "-"));
        const char* values[] = {sample.lcAll, sample.lcMeasurement, sample.lang};
        for (std::size_t i = 0; i < std::size(kLocaleVariables); ++i)
        {
            if (values[i])
            {
                setenv(kLocaleVariables[i], values[i], 1);
            }
            else
            {
                unsetenv(kLocaleVariables[i]);
            }
        }
        EXPECT_EQ(Measurement(LOCALE_USER_DEFAULT), sample.expected);
        EXPECT_EQ(Measurement(LOCALE_SYSTEM_DEFAULT), sample.expected);
    }
}

TEST_F(LocaleEnvironment, AnswersTheTextProtocolAndItsFailures)
{
    setenv("LANG", "en_US.UTF-8", 1);
    // The invariant locale stays at "0" although LANG has just chosen "1" for the user's locale.
    EXPECT_EQ(Measurement(LOCALE_INVARIANT), L"0");

    wchar_t buffer[4] = {L'x', L'x', L'x', L'x'};
    // One character cannot hold the digit and its terminator; the call fails and leaves the buffer
    // as it was.
    EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, buffer, 1), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(buffer[0], L'x');
    EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, buffer, 4), 2);
    EXPECT_EQ(std::wstring(buffer), L"1");

    const LCTYPE kUnknownSetting = 0x1001;
    EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, kUnknownSetting, buffer, 4), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_FLAGS);
    const LCID kUnknownLocale = 0x0409;
    EXPECT_EQ(GetLocaleInfoW(kUnknownLocale, LOCALE_IMEASURE, buffer, 4), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // A null buffer is accepted with size 0 as the length query, but not with a size that promises
    // room.
    EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, nullptr, 4), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace
