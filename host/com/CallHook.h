// Every call that a filter makes of the pipeline's objects (the property bag, the communicator, the streams, the
// parts and their tickets) passes through one check, so that a test can make any one of them fail, or stop the job
// inside it, and see that the job still ends cleanly. teskprint never installs a hook; the check is then one
// atomic load.
#pragma once

#include <winerror.h>

namespace host
{

// Called with the name of the pipeline call about to be made, e.g. "ReadStream.ReadBytes"; S_OK lets the call go
// on, anything else is what the call returns instead. It may be called from any filter's thread at once.
using CallHook = HRESULT (*)(const char* call, void* context);

// Installs the hook (null removes it). Only while no job runs.
void SetCallHook(CallHook hook, void* context);

// S_OK, or the failure that the installed hook chose for this call.
HRESULT CheckCall(const char* call);

}  // namespace host
