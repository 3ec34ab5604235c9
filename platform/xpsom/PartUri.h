// Part names of a package, as the packaging API hands them out.
#pragma once

#include <string>

#include <msopc.h>
#include <wrl/client.h>

namespace tesklayer::xpsom
{

// A part name object for a conforming absolute part name (see IOpcFactory::CreatePartUri).
HRESULT CreatePartUri(LPCWSTR text, Microsoft::WRL::ComPtr<IOpcPartUri>& partUri);

// The text of a part name object; empty when it cannot be had.
std::wstring PartNameText(IOpcPartUri* partUri);

// Part names are compared without regard to the case of ASCII letters.
bool SamePartName(const std::wstring& a, const std::wstring& b);

}  // namespace tesklayer::xpsom
