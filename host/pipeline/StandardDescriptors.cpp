#include "pipeline/StandardDescriptors.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>

namespace host
{

void HoldStandardDescriptors()
{
    const struct
    {
        int descriptor;
        int mode;  // the access that uses of the descriptor do not have
    } kStandard[] = {{STDIN_FILENO, O_WRONLY}, {STDOUT_FILENO, O_RDONLY}, {STDERR_FILENO, O_RDONLY}};
    for (const auto& [descriptor, mode] : kStandard)
    {
        if (::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF)
        {
            continue;
        }
        // The lowest free number is this one, since the ones below it are open by now.
        const int opened = ::open("/dev/null", mode);
        if (opened >= 0 && opened != descriptor)
        {
            ::close(opened);
        }
    }
}

}  // namespace host
