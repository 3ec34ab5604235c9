// Name resolution.
#pragma once

#include "winsock2.h"

struct ADDRINFOW
{
    int ai_flags;
    int ai_family;
    int ai_socktype;
    int ai_protocol;
    SIZE_T ai_addrlen;
    wchar_t* ai_canonname;
    sockaddr* ai_addr;
    ADDRINFOW* ai_next;
};
using PADDRINFOW = ADDRINFOW*;

extern "C"
{
    // Returns 0 or a Winsock error code.
    int WINAPI GetAddrInfoW(const wchar_t* pNodeName, const wchar_t* pServiceName, const ADDRINFOW* pHints,
                            PADDRINFOW* ppResult);
    void WINAPI FreeAddrInfoW(PADDRINFOW pAddrInfo);
}
