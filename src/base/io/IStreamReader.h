#pragma once

#include <istream>

namespace base::io
{

// Something that reads itself from a byte stream. How a failure is reported is the reader's own contract.
class IStreamReader
{
public:
    virtual ~IStreamReader() = default;

    // Reads the object from the stream and returns that same stream.
    virtual std::istream& Read(std::istream& stream) = 0;
};

}  // namespace base::io
