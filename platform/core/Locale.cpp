// The locale's settings. The user's and the system's default locale are both the process's: its measurement
// system is that of the locale the C library would take for LC_MEASUREMENT (LC_ALL, else LC_MEASUREMENT, else
// LANG). When that locale is installed its own data decides; when it is not, its territory does: the C library's
// locales for the United States are the only ones that measure in U.S. units.
#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

#include <windows.h>

namespace
{

constexpr LCID kNeutralLocale = 0;
constexpr wchar_t kMetric[] = L"0";
constexpr wchar_t kUnitedStates[] = L"1";
// The C library's LC_MEASUREMENT value for U.S. units (1 is metric).
constexpr char kLibraryUnitedStates = 2;

std::string MeasurementLocaleName()
{
    for (const char* variable : {"LC_ALL", "LC_MEASUREMENT", "LANG"})
    {
        const char* value = std::getenv(variable);
        if (value && *value)
        {
            return value;
        }
    }
    return "C";
}

// "language_TERRITORY.codeset@modifier" gives TERRITORY; a name without one gives the empty text.
std::string TerritoryOf(const std::string& name)
{
    const std::size_t underscore = name.find('_');
    if (underscore == std::string::npos)
    {
        return {};
    }
    const std::size_t end = name.find_first_of(".@", underscore + 1);
    return name.substr(underscore + 1, end == std::string::npos ? std::string::npos : end - underscore - 1);
}

bool MeasuresInUsUnits()
{
    const std::string name = MeasurementLocaleName();
    if (locale_t locale = newlocale(LC_MEASUREMENT_MASK, name.c_str(), static_cast<locale_t>(nullptr)))
    {
        const char* measurement = nl_langinfo_l(_NL_MEASUREMENT_MEASUREMENT, locale);
        const bool unitedStates = measurement && measurement[0] == kLibraryUnitedStates;
        freelocale(locale);
        return unitedStates;
    }
    return TerritoryOf(name) == "US";
}

// The setting's text, or null for a locale the layer does not know.
const wchar_t* MeasurementText(LCID locale)
{
    switch (locale)
    {
        case kNeutralLocale:
        case LOCALE_USER_DEFAULT:
        case LOCALE_SYSTEM_DEFAULT:
            return MeasuresInUsUnits() ? kUnitedStates : kMetric;
        case LOCALE_INVARIANT:
            return kMetric;
        default:
            return nullptr;
    }
}

}  // namespace

extern "C" int WINAPI GetLocaleInfoW(LCID Locale, LCTYPE LCType, LPWSTR lpLCData, int cchData)
{
    if (cchData < 0 || (cchData > 0 && !lpLCData))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (LCType != LOCALE_IMEASURE)
    {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    const wchar_t* text = MeasurementText(Locale);
    if (!text)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const int needed = static_cast<int>(std::wcslen(text)) + 1;
    if (cchData == 0)
    {
        return needed;
    }
    if (cchData < needed)
    {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::wmemcpy(lpLCData, text, static_cast<std::size_t>(needed));
    return needed;
}
