// Creating objects by class. The layer's classes live in process: CoCreateInstance finds them in the layer's
// class registry.
#pragma once

#include "objbase.h"

// Where a class's server may run; the layer's classes answer only in-process requests.
constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
constexpr DWORD CLSCTX_REMOTE_SERVER = 0x10;
constexpr DWORD CLSCTX_ALL = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;

constexpr HRESULT REGDB_E_CLASSNOTREG = MakeHresult(0x80040154);

extern "C"
{
    // A new object of the class, asked for the interface riid. E_POINTER for a null ppv; CLASS_E_NOAGGREGATION
    // when pUnkOuter is given; REGDB_E_CLASSNOTREG for a class the layer lacks or a context without
    // CLSCTX_INPROC_SERVER. *ppv is null on every failure.
    HRESULT WINAPI CoCreateInstance(REFCLSID rclsid, IUnknown* pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv);
}
