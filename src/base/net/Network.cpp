/*
 * Finds the local computer's IPv4 address and renders addresses as text. CreateLocal starts
 * Winsock through a WsaWrapper, narrows the computer name to ANSI and lets GetHostAddress widen it
 * again and resolve it. The wrapper holds one address slot that the next successful lookup
 * overwrites, so callers copy what they need while it lives. Failed lookups surface as
 * WsaWrapperException with the Winsock code, or 0 when the resolver itself reported success.
 */
#include "net/Network.h"

#include <cstring>
#include <cwchar>

#include "exception/Check.h"
#include "utility/StringUtility.h"

namespace base::net
{

WsaWrapperException::WsaWrapperException(const char* message, int code) : m_code(code)
{
    if (!message)
    {
        throw std::invalid_argument("message is null.");
    }
    m_message = message;
}

WsaWrapper::WsaWrapper(WORD)
{
    WSADATA data{};
    const int result = WSAStartup(MAKEWORD(2, 2), &data);
    if (result == WSAVERNOTSUPPORTED)
    {
        exception::Fail<std::invalid_argument>("versions you specified is not supported number.");
    }
    // WSAStartup returns its error code directly. Throwing here means the destructor never runs,
    // so WSACleanup is paired only with a start that succeeded.
    if (result != 0)
    {
        throw WsaWrapperException("WSAStartup is faild.", result);
    }
}

WsaWrapper::~WsaWrapper()
{
    WSACleanup();
}

const sockaddr_in* WsaWrapper::GetHostAddress(const char* host)
{
    exception::RequireArgument(host, "pHost Name is null.");
    // The host name is ANSI text, so it is widened through the code page, not byte by byte.
    const int wideSize = MultiByteToWideChar(CP_ACP, 0, host, -1, nullptr, 0);
    if (wideSize <= 0)
    {
        exception::Fail<std::invalid_argument>("pHost Name is not text of the code page.");
    }
    std::wstring wideHost(static_cast<std::size_t>(wideSize), L'\0');
    MultiByteToWideChar(CP_ACP, 0, host, -1, wideHost.data(), wideSize);
    // The size counted the terminator, which std::wstring keeps on its own: "PC" gives 3 and is
    // resized to 2.
    wideHost.resize(static_cast<std::size_t>(wideSize - 1));
    ADDRINFOW hints{};
    hints.ai_family = AF_INET;
    PADDRINFOW found = nullptr;
    const int result = GetAddrInfoW(wideHost.c_str(), nullptr, &hints, &found);
    if (result != 0)
    {
        throw WsaWrapperException("getaddrinfo is faild.", result);
    }
    if (!found)
    {
        throw WsaWrapperException("getaddrinfo is succeed. but addrInfo is not allocated.", 0);
    }
    if (found->ai_family != AF_INET)
    {
        FreeAddrInfoW(found);
        throw WsaWrapperException("getaddrinfo fills unexpected pAddrInfo->ai_family.", 0);
    }
    // Copied out first, because ai_addr lies in the list that FreeAddrInfoW releases.
    std::memcpy(&m_address, found->ai_addr, sizeof m_address);
    FreeAddrInfoW(found);
    return &m_address;
}

IPAddress::IPAddress(std::uint32_t networkOrderAddress) : m_address(networkOrderAddress)
{
    std::memcpy(m_octets, &m_address, sizeof m_octets);
}

std::unique_ptr<IPAddress> IPAddress::CreateLocal()
{
    WsaWrapper winsock;
    const std::wstring name = GetLocalComputerName();
    std::vector<char> narrow(static_cast<std::size_t>(utility::StringUtility::WideToAnsi(name.c_str(), nullptr, 0)) +
                             1);
    utility::StringUtility::WideToAnsi(name.c_str(), narrow.data(), static_cast<int>(narrow.size()));
    // The address is read while winsock is still alive, since the returned pointer leads into it.
    return std::make_unique<IPAddress>(winsock.GetHostAddress(narrow.data())->sin_addr.s_addr);
}

const wchar_t* IPAddress::ToString(std::uint32_t radix, wchar_t separator)
{
    const wchar_t* format = nullptr;
    switch (radix)
    {
        case kDecimal:
            format = L"%u";
            break;
        case kLowerHex:
            format = L"%x";
            break;
        case kUpperHex:
            format = L"%X";
            break;
        default:
            exception::Fail<std::invalid_argument>("undefined radix id.");
    }
    m_text.clear();
    for (int i = 0; i < 4; ++i)
    {
        if (i > 0 && separator != 0)
        {
            m_text += separator;
        }
        wchar_t octet[4];
        std::swprintf(octet, 4, format, static_cast<unsigned>(m_octets[i]));
        m_text += octet;
    }
    return m_text.c_str();
}

std::wstring GetLocalComputerName()
{
    // Room for 15 characters and the terminator; GetComputerNameW fails when the name does not
    // fit.
    constexpr DWORD kNameCharacters = 16;
    wchar_t name[kNameCharacters] = {};
    DWORD size = kNameCharacters;
    if (!GetComputerNameW(name, &size))
    {
        char code[16];
        std::snprintf(code, sizeof code, "%x", static_cast<unsigned>(GetLastError()));
        throw std::runtime_error(std::string("Win32API GetComputerNameの呼び出しに失敗。ErrorCode=") + code);
    }
    return name;
}

}  // namespace base::net
