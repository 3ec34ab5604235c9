/*
 * Fills the keyword tables that tie the presentation order feature and its options to their ids.
 */
#include "NupDirectionData.h"

namespace base::xps::printschema
{

NupDirectionFeature::NupDirectionFeature()
{
    AddQname(DefaultPrivateNamespace, L"JobNUpContiguouslyPresentationOrder");
}

NupDirectionOption::NupDirectionOption()
{
    // Keep this order equal to eOption's, since the ids serve as presentation orders.
    for (const wchar_t* keyword : {L"RightorBottom", L"LeftorTop", L"RightBottom", L"BottomRight", L"LeftBottom",
                                   L"BottomLeft", L"RightTop", L"TopRight", L"LeftTop", L"TopLeft"})
    {
        AddQname(DefaultPrivateNamespace, keyword);
    }
}

}  // namespace base::xps::printschema
