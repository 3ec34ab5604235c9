/*
 * Makes the N-up filter available as a COM class: both exported functions only forward to the
 * shared filter-pipeline base, and the class object request adds the factory type and the class id
 * that this DLL answers for.
 */
#include <windows.h>

#include "NupXpsFilter.h"
#include "xps/filterpipeline/DllEntryBase.h"
#include "xps/filterpipeline/XpsFilterFactoryBase.h"

namespace tilecompose
{

class NupXpsFilterFactory : public base::xps::filterpipeline::XpsFilterFactoryBase<NupXpsFilter>
{
};

// {5A8F1C3E-2B7D-4E91-A6C4-7D3E9B1F0A03}
constexpr CLSID kClsid = {0x5a8f1c3e, 0x2b7d, 0x4e91, {0xa6, 0xc4, 0x7d, 0x3e, 0x9b, 0x1f, 0x0a, 0x03}};

}  // namespace tilecompose

STDAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv)
{
    return base::xps::filterpipeline::GetClassObject<tilecompose::NupXpsFilterFactory>(tilecompose::kClsid, rclsid,
                                                                                       riid, ppv);
}

STDAPI DllCanUnloadNow()
{
    return base::xps::filterpipeline::CanUnloadNow();
}
