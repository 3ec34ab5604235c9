// Rebuilds a pipeline FixedPage part, with the fonts, images, colour profiles and resource dictionaries it uses, as
// an object-model page that the rasterization service can draw. Every failing call throws HresultError.
#pragma once

#include <filterpipeline.h>
#include <msopc.h>
#include <wrl/client.h>
#include <xpsobjectmodel.h>

namespace base::xps::OMConvertor
{

Microsoft::WRL::ComPtr<IXpsOMPage> ConvertFixedPage(IFixedPage* page, IXpsOMObjectFactory* objectFactory,
                                                    IOpcFactory* opcFactory);

// The part's bytes, copied whole into memory that the returned stream owns; the stream is at its start.
Microsoft::WRL::ComPtr<IStream> CopyPartStream(IPartBase* part);
Microsoft::WRL::ComPtr<IOpcPartUri> GetPartName(IPartBase* part, IOpcFactory* opcFactory);
// Dictionaries come last, after every font, image and profile, so that what they refer to is already there.
Microsoft::WRL::ComPtr<IXpsOMPartResources> CollectResources(IFixedPage* page, IXpsOMObjectFactory* objectFactory,
                                                             IOpcFactory* opcFactory);

Microsoft::WRL::ComPtr<IXpsOMFontResource> ConvertFont(IPartFont* font, IXpsOMObjectFactory* objectFactory,
                                                       IOpcFactory* opcFactory);
// JPEG, PNG, TIFF and HD Photo; any other content type is E_INVALIDARG.
Microsoft::WRL::ComPtr<IXpsOMImageResource> ConvertImage(IPartImage* image, IXpsOMObjectFactory* objectFactory,
                                                         IOpcFactory* opcFactory);
Microsoft::WRL::ComPtr<IXpsOMColorProfileResource> ConvertColorProfile(IPartColorProfile* profile,
                                                                       IXpsOMObjectFactory* objectFactory,
                                                                       IOpcFactory* opcFactory);
Microsoft::WRL::ComPtr<IXpsOMRemoteDictionaryResource> ConvertDictionary(IPartResourceDictionary* dictionary,
                                                                         IXpsOMObjectFactory* objectFactory,
                                                                         IOpcFactory* opcFactory,
                                                                         IXpsOMPartResources* resources);

}  // namespace base::xps::OMConvertor
