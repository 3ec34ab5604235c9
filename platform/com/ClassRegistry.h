// The layer's class registry: what CoCreateInstance can make. Each service of the layer registers its classes
// from a static initialiser in its own source file:
//
//     const bool kRegistered = tesklayer::detail::RegisterLayerClass(CLSID_Something, &CreateSomething);
//
// The registry is built on first use, so registering from any library's static initialisers is safe.
#pragma once

#include <objbase.h>

namespace tesklayer::detail
{

// Makes one new object and answers the interface riid of it, as IClassFactory::CreateInstance does: *ppv is set
// to a new reference on success and to null on failure.
using ClassCreator = HRESULT (*)(REFIID riid, void** ppv);

// Registers a class. A class registered twice keeps its first creator, and the second call returns false.
bool RegisterLayerClass(REFCLSID clsid, ClassCreator creator);

// The creator of a class, or null when none is registered.
ClassCreator FindLayerClass(REFCLSID clsid);

}  // namespace tesklayer::detail
