#pragma once

#include <source_location>

#include <windows.h>

namespace base::exception
{

// Maps the exception being handled to the HRESULT that crosses a COM boundary, logging it at level 2:
// std::bad_alloc E_OUTOFMEMORY, HresultError its own HRESULT, any other std::exception E_FAIL, anything else
// E_UNEXPECTED. Call it only inside a catch handler. It throws nothing, not even for lack of memory.
HRESULT HresultFromCurrentException(std::source_location where = std::source_location::current()) noexcept;

}  // namespace base::exception
