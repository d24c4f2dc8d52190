// A stand-in for a program of the installation in updater tests. It appends
// "<pid> <mode>" to standin.log beside its executable, then:
//   (no argument)  ends at once
//   run            runs until it is terminated
//   stubborn       ignores SIGTERM and runs until it is killed
//   for MS         ends by itself after MS milliseconds

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

std::string ownFolder()
{
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        return ".";
    std::string text(path, static_cast<size_t>(length));
    const std::string deleted = " (deleted)";
    if (text.size() > deleted.size() && text.compare(text.size() - deleted.size(), deleted.size(), deleted) == 0)
        text.resize(text.size() - deleted.size());
    return text.substr(0, text.rfind('/'));
}

} // namespace

int main(int argc, char *argv[])
{
    const std::string mode = argc > 1 ? argv[1] : "start";
    if (mode == "stubborn")
        std::signal(SIGTERM, SIG_IGN);
    if (FILE *log = std::fopen((ownFolder() + "/standin.log").c_str(), "a")) {
        std::fprintf(log, "%d %s\n", static_cast<int>(getpid()), mode.c_str());
        std::fclose(log);
    }
    if (mode == "start")
        return 0;
    if (mode == "for" && argc > 2) {
        usleep(static_cast<useconds_t>(std::atoi(argv[2])) * 1000);
        return 0;
    }
    for (;;)
        pause();
}
