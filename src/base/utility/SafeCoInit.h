#pragma once

#include <windows.h>

namespace base::utility
{

// Enters a COM apartment for its lifetime. A thread already in another kind of apartment stays there and owes
// nothing; any other failure throws HresultError.
class SafeCoInit
{
public:
    explicit SafeCoInit(DWORD apartment);
    SafeCoInit(const SafeCoInit&) = delete;
    SafeCoInit& operator=(const SafeCoInit&) = delete;
    ~SafeCoInit();

private:
    bool m_owesUninitialize = false;
};

}  // namespace base::utility
