// Windows Sockets: start-up and the IPv4 address record.
#pragma once

#include "windows.h"

constexpr int WSADESCRIPTION_LEN = 256;
constexpr int WSASYS_STATUS_LEN = 128;
constexpr int WSAVERNOTSUPPORTED = 10092;
constexpr int WSANOTINITIALISED = 10093;
constexpr int WSAHOST_NOT_FOUND = 11001;
constexpr int WSANO_DATA = 11004;
constexpr int WSATRY_AGAIN = 11002;
constexpr int WSANO_RECOVERY = 11003;
constexpr int AF_UNSPEC = 0;
constexpr int AF_INET = 2;
#define MAKEWORD(low, high) static_cast<WORD>((static_cast<BYTE>(high) << 8) | static_cast<BYTE>(low))

struct WSADATA
{
    WORD wVersion;
    WORD wHighVersion;
    char szDescription[WSADESCRIPTION_LEN + 1];
    char szSystemStatus[WSASYS_STATUS_LEN + 1];
};
using LPWSADATA = WSADATA*;

struct in_addr
{
    std::uint32_t s_addr;  // network byte order
};

struct sockaddr
{
    std::uint16_t sa_family;
    char sa_data[14];
};

struct sockaddr_in
{
    std::int16_t sin_family;
    std::uint16_t sin_port;
    in_addr sin_addr;
    char sin_zero[8];
};
static_assert(sizeof(sockaddr_in) == 16);

extern "C"
{
    int WINAPI WSAStartup(WORD wVersionRequested, LPWSADATA lpWSAData);
    int WINAPI WSACleanup();
}
