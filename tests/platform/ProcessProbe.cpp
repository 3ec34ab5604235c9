// A program for the process tests: writes the arguments it received, one a line, and how many files beyond its
// standard streams it holds open, to the file named by its first argument; then ends as its second asks:
// "exit N" with status N, "signal N" by signal N.
#include <dirent.h>
#include <unistd.h>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace
{

constexpr int kFirstPrivateDescriptor = 3;

int OpenFilesBeyondTheStandardStreams()
{
    int count = 0;
    DIR* folder = ::opendir("/proc/self/fd");
    if (!folder)
    {
        return -1;
    }
    const int own = ::dirfd(folder);
    while (const dirent* entry = ::readdir(folder))
    {
        const int descriptor = std::atoi(entry->d_name);
        if (entry->d_name[0] != '.' && descriptor >= kFirstPrivateDescriptor && descriptor != own)
        {
            ++count;
        }
    }
    ::closedir(folder);
    return count;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        return 2;
    }
    const int inherited = OpenFilesBeyondTheStandardStreams();
    {
        std::ofstream out(argv[1]);
        out << "open files: " << inherited << "\n";
        for (int i = 0; i < argc; ++i)
        {
            out << argv[i] << "\n";
        }
    }
    if (argc >= 4 && std::strcmp(argv[2], "signal") == 0)
    {
        std::raise(std::atoi(argv[3]));
    }
    if (argc >= 4 && std::strcmp(argv[2], "exit") == 0)
    {
        return std::atoi(argv[3]);
    }
    return 0;
}
