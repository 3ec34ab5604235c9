/*
 * Exposes the layout filter as a COM class by passing the two standard DLL entry points to shared
 * templates and functions.
 */
#include <windows.h>

#include "LayoutXpsFilter.h"
#include "xps/filterpipeline/DllEntryBase.h"
#include "xps/filterpipeline/XpsFilterFactoryBase.h"

namespace sheetcompose
{

// Adds nothing to the base; it names the filter type that the factory is built for, so that
// GetClassObject can take it as a template argument.
class LayoutXpsFilterFactory : public base::xps::filterpipeline::XpsFilterFactoryBase<LayoutXpsFilter>
{
};

// {5A8F1C3E-2B7D-4E91-A6C4-7D3E9B1F0A02}
constexpr CLSID kClsid = {0x5a8f1c3e, 0x2b7d, 0x4e91, {0xa6, 0xc4, 0x7d, 0x3e, 0x9b, 0x1f, 0x0a, 0x02}};

}  // namespace sheetcompose

STDAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv)
{
    return base::xps::filterpipeline::GetClassObject<sheetcompose::LayoutXpsFilterFactory>(sheetcompose::kClsid, rclsid,
                                                                                           riid, ppv);
}

STDAPI DllCanUnloadNow()
{
    return base::xps::filterpipeline::CanUnloadNow();
}
