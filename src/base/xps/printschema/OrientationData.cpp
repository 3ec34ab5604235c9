#include "xps/printschema/OrientationData.h"

namespace base::xps::printschema
{

OrientationFeature::OrientationFeature()
{
    AddQname(KeywordsNamespace, L"PageOrientation");
}

OrientationOption::OrientationOption()
{
    AddQname(KeywordsNamespace, L"Landscape");
    AddQname(KeywordsNamespace, L"Portrait");
    AddQname(KeywordsNamespace, L"ReverseLandscape");
    AddQname(KeywordsNamespace, L"ReversePortrait");
}

}  // namespace base::xps::printschema
