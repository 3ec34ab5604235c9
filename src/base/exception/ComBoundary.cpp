#include "exception/ComBoundary.h"

#include <new>

#include "exception/Exceptions.h"
#include "logging/Log.h"

namespace base::exception
{

HRESULT HresultFromCurrentException(std::source_location where)
{
    using logging::kLevelError;
    try
    {
        throw;
    }
    catch (const std::bad_alloc& e)
    {
        logging::LogText(kLevelError, e.what());
        return E_OUTOFMEMORY;
    }
    catch (const HresultError& e)
    {
        logging::LogText(kLevelError, e.what());
        return e.GetHresult();
    }
    catch (const std::exception& e)
    {
        logging::LogText(kLevelError, e.what());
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
