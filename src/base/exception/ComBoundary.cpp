#include "exception/ComBoundary.h"

#include <new>
#include <string_view>

#include "exception/Check.h"
#include "exception/Exceptions.h"
#include "logging/Log.h"

namespace base::exception
{

namespace
{

// A located text (the error idiom's, or an HresultError's) is logged as it stands; a bare message, which a
// call-order check throws without logging, gets the boundary's location, so that every failure leaves one located
// line naming its cause.
void LogExceptionText(std::string_view text, std::source_location where)
{
    if (text.find(") : ") != std::string_view::npos)
    {
        logging::LogText(logging::kLevelError, text);
        return;
    }
    // Without memory for the located text, the failure still crosses the boundary as its HRESULT.
    try
    {
        logging::LogText(logging::kLevelError, LocatedText(text, where.file_name(), static_cast<int>(where.line())));
    }
    catch (const std::bad_alloc&)
    {
    }
}

}  // namespace

HRESULT HresultFromCurrentException(std::source_location where) noexcept
{
    using logging::kLevelError;
    try
    {
        throw;
    }
    catch (const std::bad_alloc& e)
    {
        LogExceptionText(e.what(), where);
        return E_OUTOFMEMORY;
    }
    catch (const HresultError& e)
    {
        logging::LogText(kLevelError, e.what());
        return e.GetHresult();
    }
    catch (const std::exception& e)
    {
        LogExceptionText(e.what(), where);
        return E_FAIL;
    }
    catch (...)
    {
        logging::LogWithLocation(kLevelError, where.file_name(), static_cast<int>(where.line()), 0,
                                 "Unexpected exception has occured.");
        return E_UNEXPECTED;
    }
}

}  // namespace base::exception
