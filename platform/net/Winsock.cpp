/*
 * Answers Winsock's startup, host lookup and computer name calls from the host system. Startups
 * are counted in an atomic that WSAStartup raises and WSACleanup lowers, and GetAddrInfoW refuses
 * to work while it is zero. A lookup passes the name as UTF-8 to the resolver, maps the outcome to
 * a Winsock code and builds a list that FreeAddrInfoW must release, since each node and its
 * address are separate allocations made here.
 */
#include <atomic>
#include <cstring>
#include <cwctype>
#include <new>

#include <ws2tcpip.h>

#include "Layer.h"
#include "net/Resolver.h"

namespace
{

std::atomic<int> g_startups{0};

// The platform's computer name is at most 15 characters, upper case.
constexpr std::size_t kComputerNameLength = 15;

}  // namespace

extern "C"
{
    int WINAPI WSAStartup(WORD wVersionRequested, LPWSADATA lpWSAData)
    {
        const int major = wVersionRequested & 0xFF;
        const int minor = wVersionRequested >> 8;
        // The major version is in the low byte: 0x0101 asks for 1.1 and passes, 0x0001 asks for
        // 1.0 and is refused, as is 0x0302 for 2.3. A refusal leaves the startup count untouched.
        if (major < 1 || (major == 1 && minor < 1) || major > 2 || (major == 2 && minor > 2))
        {
            return WSAVERNOTSUPPORTED;
        }
        if (lpWSAData)
        {
            std::memset(lpWSAData, 0, sizeof *lpWSAData);
            lpWSAData->wVersion = wVersionRequested;
            lpWSAData->wHighVersion = MAKEWORD(2, 2);
            std::strcpy(lpWSAData->szDescription, "WinSock 2.0");
            std::strcpy(lpWSAData->szSystemStatus, "Running");
        }
        ++g_startups;
        return 0;
    }

    int WINAPI WSACleanup()
    {
        int current = g_startups.load();
        // The exchange reloads `current` when another thread got in first, and the loop stops at
        // zero, so surplus cleanups cannot drive the count negative. On success `current` still
        // holds the count before the decrement, which is why going from 1 to 0 reports success
        // below.
        while (current > 0 && !g_startups.compare_exchange_weak(current, current - 1))
        {
        }
        return current > 0 ? 0 : -1;
    }

    int WINAPI GetAddrInfoW(const wchar_t* pNodeName, const wchar_t* pServiceName, const ADDRINFOW* pHints,
                            PADDRINFOW* ppResult)
    {
        if (!ppResult)
        {
            return WSANO_RECOVERY;
        }
        *ppResult = nullptr;
        if (g_startups.load() == 0)
        {
            return WSANOTINITIALISED;
        }
        const std::string node = pNodeName ? tesklayer::detail::ToUtf8(pNodeName) : std::string();
        if (pServiceName || (pHints && pHints->ai_family != AF_INET && pHints->ai_family != AF_UNSPEC))
        {
            return WSANO_RECOVERY;  // the system resolves host names to IPv4 addresses only
        }
        std::vector<std::uint32_t> addresses;
        switch (tesklayer::detail::ResolveIpv4(node, addresses))
        {
            case tesklayer::detail::ResolveResult::Ok:
                break;
            case tesklayer::detail::ResolveResult::HostNotFound:
                return WSAHOST_NOT_FOUND;
            case tesklayer::detail::ResolveResult::TryAgain:
                return WSATRY_AGAIN;
            case tesklayer::detail::ResolveResult::NoData:
                return WSANO_DATA;
            case tesklayer::detail::ResolveResult::Failed:
                return WSANO_RECOVERY;
        }
        ADDRINFOW* head = nullptr;
        ADDRINFOW** tail = &head;
        for (const std::uint32_t value : addresses)
        {
            auto* copy = new (std::nothrow) ADDRINFOW{};
            auto* address = new (std::nothrow) sockaddr_in{};
            // Either allocation may have failed alone; deleting null does nothing, and the nodes
            // already linked go through the list's own release.
            if (!copy || !address)
            {
                delete copy;
                delete address;
                FreeAddrInfoW(head);
                return WSANO_RECOVERY;
            }
            address->sin_family = AF_INET;
            address->sin_addr.s_addr = value;
            copy->ai_family = AF_INET;
            copy->ai_addrlen = sizeof(sockaddr_in);
            copy->ai_addr = reinterpret_cast<sockaddr*>(address);
            *tail = copy;
            tail = &copy->ai_next;
        }
        if (!head)
        {
            return WSANO_DATA;
        }
        *ppResult = head;
        return 0;
    }

    void WINAPI FreeAddrInfoW(PADDRINFOW pAddrInfo)
    {
        while (pAddrInfo)
        {
            // Read before the delete, as the link lives in the node being freed.
            ADDRINFOW* next = pAddrInfo->ai_next;
            delete reinterpret_cast<sockaddr_in*>(pAddrInfo->ai_addr);
            delete pAddrInfo;
            pAddrInfo = next;
        }
    }

    BOOL WINAPI GetComputerNameW(LPWSTR buffer, LPDWORD size)
    {
        constexpr DWORD kBufferOverflow = 111;
        if (!size)
        {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        const std::string host = tesklayer::detail::HostName();
        if (host.empty())
        {
            SetLastError(ERROR_NOT_SUPPORTED);
            return FALSE;
        }
        std::wstring name = tesklayer::detail::FromUtf8(host.substr(0, host.find('.')));
        name = name.substr(0, kComputerNameLength);
        for (wchar_t& c : name)
        {
            c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
        }
        // On the way in, `size` counts characters with the terminator. A host named
        // build-server-west.example gives BUILD-SERVER-WE, 15 characters, so it needs 16: a
        // smaller or null buffer gets 16 back with the error, while success reports 15.
        if (!buffer || *size < name.size() + 1)
        {
            *size = static_cast<DWORD>(name.size() + 1);
            SetLastError(kBufferOverflow);
            return FALSE;
        }
        name.copy(buffer, name.size());
        buffer[name.size()] = L'\0';
        *size = static_cast<DWORD>(name.size());
        return TRUE;
    }

}  // extern "C"
