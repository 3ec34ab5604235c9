#pragma once

#include <ostream>

namespace base::io
{

// Something that knows how to write itself to a byte stream. Failures of the stream stay in its state.
class IStreamWriter
{
public:
    virtual ~IStreamWriter() = default;

    // Writes the object to the stream and returns that same stream.
    virtual std::ostream& Write(std::ostream& stream) const = 0;
};

}  // namespace base::io
