// Version resources of files. Declares only what the system uses.
//
// A version resource is a tree of blocks. Each block is a WORD total length in bytes, a WORD length of its value
// (in characters for a text value, else in bytes), a WORD type (1 text, 0 binary), its key as a terminated wide
// string, its value and its child blocks, each of these starting on a 4-byte boundary. The characters are the
// layer's wchar_t, so that a text value can be read where VerQueryValueW points.
#pragma once

#include "windows.h"

struct VS_FIXEDFILEINFO
{
    DWORD dwSignature;  // 0xFEEF04BD
    DWORD dwStrucVersion;
    DWORD dwFileVersionMS;
    DWORD dwFileVersionLS;
    DWORD dwProductVersionMS;
    DWORD dwProductVersionLS;
    DWORD dwFileFlagsMask;
    DWORD dwFileFlags;
    DWORD dwFileOS;
    DWORD dwFileType;
    DWORD dwFileSubtype;
    DWORD dwFileDateMS;
    DWORD dwFileDateLS;
};

constexpr DWORD VS_FFI_SIGNATURE = 0xFEEF04BD;

extern "C"
{
    // The bytes the file's version resource needs; 0 when the file is missing (ERROR_FILE_NOT_FOUND) or has no
    // version resource (ERROR_RESOURCE_TYPE_NOT_FOUND).
    DWORD WINAPI GetFileVersionInfoSizeW(LPCWSTR lptstrFilename, LPDWORD lpdwHandle);
    // Copies the file's version resource into the buffer; a buffer too small takes only its first dwLen bytes.
    BOOL WINAPI GetFileVersionInfoW(LPCWSTR lptstrFilename, DWORD dwHandle, DWORD dwLen, LPVOID lpData);
    // Finds a value in a version resource: "\" is the VS_FIXEDFILEINFO, "\StringFileInfo\<language and code
    // page>\<name>" a text, whose length *puLen counts its characters with the terminator. Keys compare without
    // regard to letter case. FALSE when the path names no block, or a block without a value.
    BOOL WINAPI VerQueryValueW(LPCVOID pBlock, LPCWSTR lpSubBlock, LPVOID* lplpBuffer, UINT* puLen);
}
