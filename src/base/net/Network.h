#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include <ws2tcpip.h>

namespace base::net
{

class WsaWrapperException : public std::exception
{
public:
    WsaWrapperException(const char* message, int code);
    const char* what() const noexcept override { return m_message.c_str(); }
    virtual int GetErrorCode() const noexcept { return m_code; }

private:
    std::string m_message;
    int m_code;
};

// Winsock 2.2, started for the wrapper's lifetime.
class WsaWrapper
{
public:
    explicit WsaWrapper(WORD version = MAKEWORD(2, 2));
    WsaWrapper(const WsaWrapper&) = delete;
    WsaWrapper& operator=(const WsaWrapper&) = delete;
    virtual ~WsaWrapper();

    // The host's first IPv4 address, kept in the wrapper.
    const sockaddr_in* GetHostAddress(const char* host);

private:
    sockaddr_in m_address{};
};

// An IPv4 address; the octets in dotted order.
class IPAddress
{
public:
    static constexpr std::uint32_t kDecimal = 10;
    static constexpr std::uint32_t kLowerHex = 16;
    static constexpr std::uint32_t kUpperHex = 17;

    explicit IPAddress(std::uint32_t networkOrderAddress);
    virtual ~IPAddress() = default;

    // The local computer's address.
    static std::unique_ptr<IPAddress> CreateLocal();

    // The octets in the radix, separated by separator unless it is 0; valid until the next call.
    virtual const wchar_t* ToString(std::uint32_t radix, wchar_t separator);
    virtual std::uint32_t GetAddress() const { return m_address; }

private:
    std::uint32_t m_address;
    std::uint8_t m_octets[4] = {};
    std::wstring m_text;
};

// At most 15 characters; throws std::runtime_error when the platform cannot say.
std::wstring GetLocalComputerName();

}  // namespace base::net
