// Two print-ticket queries that only the pages-per-sheet feature needs: it has no options, so the generic
// option lookups of the accessors cannot tell whether the ticket holds it, and its value is written in place.
#pragma once

#include <cstdint>

#include <windows.h>

namespace base::xps::printschema
{

class PrintTicketHandler;

// S_OK when the ticket holds a Feature named keywords prefix + keyword, HRESULT_FROM_WIN32(ERROR_NOT_FOUND) when
// it holds none, E_INVALIDARG for an empty keyword.
HRESULT HasFeature(PrintTicketHandler& handler, const wchar_t* featureKeyword);

// Sets the Value of the feature's ScoredProperty (both named with the keywords prefix) to the integer.
// HRESULT_FROM_WIN32(ERROR_NOT_FOUND) when the feature, the scored property or its Value is missing,
// E_INVALIDARG for an empty name, otherwise the result of the DOM calls.
HRESULT SetScoredPropertyValue(PrintTicketHandler& handler, const wchar_t* featureKeyword,
                               const wchar_t* scoredPropertyName, std::int32_t value);

}  // namespace base::xps::printschema
