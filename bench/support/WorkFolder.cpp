/*
 * Creates the run's scratch folder on the first call and returns that same path afterwards.
 */
#include "WorkFolder.h"

#include "ScratchFolder.h"

namespace bench::support
{

const std::filesystem::path& WorkFolder()
{
    static const testing_support::ScratchFolder folder("tesk-bench-");
    return folder.Path();
}

}  // namespace bench::support
