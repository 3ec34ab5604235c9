#include "com/ClassRegistry.h"

#include <mutex>
#include <vector>

#include <combaseapi.h>

namespace tesklayer::detail
{
namespace
{

struct RegisteredClass
{
    CLSID clsid;
    ClassCreator creator;
};

// A handful of classes: a list searched under a lock is all it takes.
struct Registry
{
    std::mutex mutex;
    std::vector<RegisteredClass> classes;
};

Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

}  // namespace

bool RegisterLayerClass(REFCLSID clsid, ClassCreator creator)
{
    Registry& registry = TheRegistry();
    const std::lock_guard lock(registry.mutex);
    for (const RegisteredClass& entry : registry.classes)
    {
        if (entry.clsid == clsid)
        {
            return false;
        }
    }
    registry.classes.push_back({clsid, creator});
    return true;
}

ClassCreator FindLayerClass(REFCLSID clsid)
{
    Registry& registry = TheRegistry();
    const std::lock_guard lock(registry.mutex);
    for (const RegisteredClass& entry : registry.classes)
    {
        if (entry.clsid == clsid)
        {
            return entry.creator;
        }
    }
    return nullptr;
}

}  // namespace tesklayer::detail

extern "C"
{
    HRESULT WINAPI CoCreateInstance(REFCLSID rclsid, IUnknown* pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv)
    {
        if (!ppv)
        {
            return E_POINTER;
        }
        *ppv = nullptr;
        if (pUnkOuter)
        {
            return CLASS_E_NOAGGREGATION;
        }
        if (!(dwClsContext & CLSCTX_INPROC_SERVER))
        {
            return REGDB_E_CLASSNOTREG;
        }
        const tesklayer::detail::ClassCreator creator = tesklayer::detail::FindLayerClass(rclsid);
        if (!creator)
        {
            return REGDB_E_CLASSNOTREG;
        }
        const HRESULT hr = creator(riid, ppv);
        if (FAILED(hr))
        {
            *ppv = nullptr;
        }
        return hr;
    }
}
