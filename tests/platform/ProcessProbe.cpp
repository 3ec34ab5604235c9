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

// A decimal number given on the command line or as a file name; 0 for anything else.
int Number(const char* text)
{
    return static_cast<int>(std::strtol(text, nullptr, 10));
}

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
        const int descriptor = Number(entry->d_name);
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
        std::raise(Number(argv[3]));
    }
    if (argc >= 4 && std::strcmp(argv[2], "exit") == 0)
    {
        return Number(argv[3]);
    }
    if (argc >= 4 && std::strcmp(argv[2], "sleep") == 0)
    {
        // Until a signal ends it, or for that many seconds.
        ::sleep(unsigned(Number(argv[3])));
    }
    return 0;
}
