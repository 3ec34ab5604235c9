#include "xps/printschema/BitsPerPixelData.h"

namespace base::xps::printschema
{

BitsPerPixelFeature::BitsPerPixelFeature()
{
    AddQname(PrivateNamespace, L"JobBitsPerPixel");
}

BitsPerPixelOption::BitsPerPixelOption()
{
    AddQname(PrivateNamespace, L"Bits1");
    AddQname(PrivateNamespace, L"Bits8");
}

}  // namespace base::xps::printschema
