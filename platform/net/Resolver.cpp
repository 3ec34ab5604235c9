/*
 * Looks up IPv4 addresses and the local host name through the C library, reducing getaddrinfo's
 * codes to the few outcomes that callers tell apart.
 */
#include "net/Resolver.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tesklayer::detail
{

ResolveResult ResolveIpv4(const std::string& host, std::vector<std::uint32_t>& addresses)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    const int result = ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
    switch (result)
    {
        case 0:
            break;
        case EAI_NONAME:
            return ResolveResult::HostNotFound;
        case EAI_AGAIN:
            return ResolveResult::TryAgain;
        default:
            return ResolveResult::Failed;
    }
    for (const addrinfo* entry = found; entry; entry = entry->ai_next)
    {
        if (entry->ai_family == AF_INET)
        {
            addresses.push_back(reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr);
        }
    }
    ::freeaddrinfo(found);
    // The vector is appended to and not cleared, so a caller must pass it empty for this test to
    // hold.
    return addresses.empty() ? ResolveResult::NoData : ResolveResult::Ok;
}

std::string HostName()
{
    char host[256] = {};
    // One byte is held back, so the zeroed buffer stays terminated even if a long name fills the
    // rest.
    if (::gethostname(host, sizeof host - 1) != 0)
    {
        return {};
    }
    return host;
}

}  // namespace tesklayer::detail
