// The three standard descriptors of the process, made to hold their numbers before anything else opens a file.
#pragma once

namespace host
{

// A standard descriptor that is closed is opened on /dev/null the other way round (standard input for writing,
// standard output and error for reading), so that no file the job opens takes its number, and a read or write
// through it fails as it would on the closed descriptor. Call it first thing, while the process has one thread.
void HoldStandardDescriptors();

}  // namespace host
