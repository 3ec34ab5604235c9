// What every part of the object model shares: its name.
#pragma once

#include <wrl/client.h>
#include <xpsobjectmodel.h>

#include "com/LayerObject.h"

namespace tesklayer::xpsom
{

template <class Derived, class... Interfaces>
class NamedPart : public detail::LayerObject<Derived, Interfaces...>
{
public:
    explicit NamedPart(Microsoft::WRL::ComPtr<IOpcPartUri> name) : m_name(std::move(name)) {}

    HRESULT STDMETHODCALLTYPE GetPartName(IOpcPartUri** partUri) override { return detail::HandOut(m_name, partUri); }
    HRESULT STDMETHODCALLTYPE SetPartName(IOpcPartUri* partUri) override
    {
        if (!partUri)
        {
            return E_POINTER;
        }
        m_name = partUri;
        return S_OK;
    }

private:
    Microsoft::WRL::ComPtr<IOpcPartUri> m_name;
};

}  // namespace tesklayer::xpsom
