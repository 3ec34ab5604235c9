// Part of every library that has a DllMain: hands the entry point to the loader when the library's static
// initialisers run, so that LoadLibraryW can call it once the library is in place.
#include "loader/ModuleEntry.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved);

namespace
{

struct EntryRegistration
{
    EntryRegistration() { TeskRegisterModuleEntry(&DllMain); }
};
const EntryRegistration g_registration;

}  // namespace
