#pragma once

#include "io/IStreamReader.h"

namespace base::imaging::dacs
{

// What every part of a colour parameter file has: it reads itself, and it has a name.
class IDacsDlbBase : public io::IStreamReader
{
public:
    // The NUL-terminated name, owned by the object: the file's magic, a block's name or a record's name.
    virtual const char* GetName() const = 0;
};

}  // namespace base::imaging::dacs
