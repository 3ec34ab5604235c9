// What is wrong with a package: the cause, for the line that names the package and the cause.
#pragma once

#include <stdexcept>
#include <string>

namespace host::xps
{

class PackageError : public std::runtime_error
{
public:
    explicit PackageError(const std::string& cause) : std::runtime_error(cause) {}
};

}  // namespace host::xps
