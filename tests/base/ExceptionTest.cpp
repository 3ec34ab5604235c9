#include <gtest/gtest.h>

#include "FakePipeline.h"
#include "exception/Check.h"
#include "exception/ComBoundary.h"
#include "exception/Exceptions.h"

namespace
{

using namespace base::exception;

TEST(HresultError, CarriesTheLocatedSystemText)
{
    const HresultError error(E_FAIL, "x", 10);
    EXPECT_EQ(error.GetHresult(), E_FAIL);
    EXPECT_EQ(std::string(error.what()), "x(10) : Unspecified error\r\n\n");
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): the copy is what is tested.
    const HresultError copy = error;
    EXPECT_EQ(copy.GetHresult(), E_FAIL);
    EXPECT_STREQ(copy.what(), error.what());
    // Without a system text the fallback is located too, and so ends with two line feeds.
    EXPECT_EQ(std::string(HresultError(MakeHresult(0x80041234), "y", 2).what()), "y(2) : Unknown error 0x80041234\n\n");
    // A context goes before the system text.
    const HresultError read(E_FAIL, "PageScaling's Scale could not be read", "z", 3);
    EXPECT_EQ(read.GetHresult(), E_FAIL);
    EXPECT_EQ(std::string(read.what()), "z(3) : PageScaling's Scale could not be read: Unspecified error\r\n\n");
}

TEST(ErrorIdiom, LogsTheLocatedTextAndThrowsIt)
{
    testing_support::CapturingLogConsumer log;
    try
    {
        Fail<std::runtime_error>("GetPrinterDriver was failed.");
        FAIL();
    }
    catch (const std::runtime_error& e)
    {
        const std::string text = e.what();
        EXPECT_TRUE(text.starts_with("tests/base/ExceptionTest.cpp("));
        EXPECT_TRUE(text.ends_with(") : GetPrinterDriver was failed.\n"));
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0], text);
        EXPECT_EQ(log.levels[0], 2);
    }
    EXPECT_THROW(RequireArgument(static_cast<int*>(nullptr), "p is null."), std::invalid_argument);
    EXPECT_NO_THROW(ThrowIfFailed(S_FALSE));
}

TEST(ErrorIdiom, DataClassErrorsShareTheirBase)
{
    EXPECT_THROW(throw InvalidFeatureIdError("feature id has not set yet."), Error);
    EXPECT_THROW(throw InvalidOptionIdError("x"), std::exception);
}

HRESULT Map(void (*thrower)())
{
    try
    {
        thrower();
    }
    catch (...)
    {
        return HresultFromCurrentException();
    }
    return S_OK;
}

TEST(ComBoundary, MapsEveryKindOfException)
{
    testing_support::CapturingLogConsumer log;
    EXPECT_EQ(Map([] { throw std::bad_alloc(); }), E_OUTOFMEMORY);
    EXPECT_EQ(Map([] { throw HresultError(E_ACCESSDENIED, "f", 1); }), E_ACCESSDENIED);
    EXPECT_EQ(Map([] { throw std::logic_error("%s%n%s"); }), E_FAIL);
    EXPECT_EQ(Map([] { throw 42; }), E_UNEXPECTED);
    // An exception's text is data: a text full of conversions is logged as it stands, and a bare message gets
    // the boundary's location, so that the host can name the cause.
    EXPECT_TRUE(log.Contains(" : %s%n%s\n"));
    EXPECT_TRUE(log.Contains("f(1) : "));
    EXPECT_TRUE(log.Contains(" : ErrorID:0(0x0) Unexpected exception has occured.\n"));
}

}  // namespace
