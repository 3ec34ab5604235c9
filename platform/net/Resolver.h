// Name resolution by the C library, kept apart from the platform's socket records that share its names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tesklayer::detail
{

enum class ResolveResult
{
    Ok,
    HostNotFound,
    TryAgain,
    NoData,
    Failed,
};

// IPv4 addresses of a host in network byte order, in the resolver's order.
ResolveResult ResolveIpv4(const std::string& host, std::vector<std::uint32_t>& addresses);
std::string HostName();

}  // namespace tesklayer::detail
