#include "OrientationTurn.h"

#include <stdexcept>

namespace base::xps::printschema
{

void RotateOrientation(OrientationData& orientation)
{
    switch (orientation.GetOptionId())
    {
        case OrientationSchema::Landscape:
            orientation.SetOptionId(OrientationSchema::Portrait);
            return;
        case OrientationSchema::Portrait:
            orientation.SetOptionId(OrientationSchema::ReverseLandscape);
            return;
        case OrientationSchema::ReverseLandscape:
            orientation.SetOptionId(OrientationSchema::ReversePortrait);
            return;
        case OrientationSchema::ReversePortrait:
            orientation.SetOptionId(OrientationSchema::Landscape);
            return;
        default:
            throw std::logic_error("Unexpected Option Id.");
    }
}

bool IsLandscape(const OrientationData& orientation)
{
    if (orientation.GetScope() == Scope::None)
    {
        return false;
    }
    const int option = orientation.GetOptionId();
    return option == OrientationSchema::Landscape || option == OrientationSchema::ReverseLandscape;
}

}  // namespace base::xps::printschema
