// The object model's resources and their collections. Each resource keeps its part name and its bytes as it was
// given them; the bytes are shared by every stream it hands out.
#pragma once

#include <tesklayer/XpsOMMarkup.h>
#include <wrl/client.h>
#include <xpsobjectmodel.h>

#include "com/SharedBytesStream.h"

namespace tesklayer::xpsom
{

// Font bytes are never obfuscated in memory.
HRESULT CreateFont(Microsoft::WRL::ComPtr<IOpcPartUri> name, detail::SharedBytes bytes, XPS_FONT_EMBEDDING embedding,
                   Microsoft::WRL::ComPtr<IXpsOMFontResource>& font);
HRESULT CreateImage(Microsoft::WRL::ComPtr<IOpcPartUri> name, detail::SharedBytes bytes, XPS_IMAGE_TYPE type,
                    Microsoft::WRL::ComPtr<IXpsOMImageResource>& image);
HRESULT CreateColorProfile(Microsoft::WRL::ComPtr<IOpcPartUri> name, detail::SharedBytes bytes,
                           Microsoft::WRL::ComPtr<IXpsOMColorProfileResource>& profile);
HRESULT CreateRemoteDictionary(Microsoft::WRL::ComPtr<IOpcPartUri> name, detail::SharedBytes markup,
                               Microsoft::WRL::ComPtr<IXpsOMPartResources> resources,
                               Microsoft::WRL::ComPtr<IXpsOMRemoteDictionaryResource>& dictionary);
HRESULT CreateResourceSet(Microsoft::WRL::ComPtr<IXpsOMPartResources>& resources);

}  // namespace tesklayer::xpsom
