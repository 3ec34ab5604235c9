#pragma once

#include <atlbase.h>

namespace base::xps::printschema
{

// The print-schema document handler. The prefixes of the driver's private namespace are process-wide, because the
// print-schema code needs them without a path to the filter that read them; each is stored with its colon.
class PrintSchemaHandler
{
public:
    // The driver's prefix followed by ":" (a null or empty prefix gives ":").
    static void SetPrivateNamespace(const wchar_t* prefix);
    // "ns0000:".
    static void SetDefaultPrivatePrefix();
    // Copies taken under the lock, so that a setter on another thread cannot free them in use. Null when unset.
    static ATL::CComBSTR GetPrivatePrefix();
    static ATL::CComBSTR GetDefaultPrivatePrefix();
};

}  // namespace base::xps::printschema
