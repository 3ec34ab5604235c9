// Keeps GDI+ started while any of its users lives: the first user of the process starts it, the last shuts it
// down. A handler that computes page transforms holds one.
#pragma once

namespace base::utility
{

class SafeGdiplus
{
public:
    SafeGdiplus();
    SafeGdiplus(const SafeGdiplus&) = delete;
    SafeGdiplus& operator=(const SafeGdiplus&) = delete;
    ~SafeGdiplus();

    // The number of users alive in the process.
    static unsigned int GetUserCount();
};

}  // namespace base::utility
