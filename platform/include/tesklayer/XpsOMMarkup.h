// What the layer's object model offers the host's rasterization service beyond the platform's API: the markup of a
// page or a remote dictionary as it was given, and the resources it was created with, so that the page can be
// written out again whole. Filters never include this header.
#pragma once

#include "../xpsobjectmodel.h"

// Answered by the layer's IXpsOMPage and IXpsOMRemoteDictionaryResource objects.
struct ITeskXpsOMMarkupPart : IUnknown
{
    // A new stream, at its start, over the markup's bytes.
    virtual HRESULT STDMETHODCALLTYPE GetMarkup(IStream** markup) = 0;
    // The resources the part was created with; null (and S_OK) when it was created without.
    virtual HRESULT STDMETHODCALLTYPE GetPartResources(IXpsOMPartResources** resources) = 0;

protected:
    ~ITeskXpsOMMarkupPart() = default;
};
TESK_DECLARE_INTERFACE_ID(ITeskXpsOMMarkupPart);
