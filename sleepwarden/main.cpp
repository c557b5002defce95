// sleepwarden: wakes the machine for daybrook's next alarm through the
// kernel's real-time clock alarm (/sys/class/rtc/rtc0/wakealarm).
//
//   sleepwarden                      switch on: as root (through pkexec), marks
//                                    itself set-user-id root, but only when its
//                                    file and folder are writable by root alone
//   sleepwarden deauth               switch off: as root, removes the mark
//   sleepwarden [-user NAME] TIME…   sets the wake-up time to the earliest
//                                    TIME still ahead; "-1" (or no such time)
//                                    clears it
//
// A TIME is whole seconds since 2001-01-01 00:00:00 GMT in decimal (a 32-bit
// number), or -1 for none. The machine wakes kLead seconds before the time.
// Anything else is refused (exit 2) and changes nothing. The clock file
// can be named by SLEEPWARDEN_RTC only when the tool runs without raised
// privileges (tests); it is never read from the environment otherwise.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <fcntl.h>
#include <libgen.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Seconds from the Unix epoch to 2001-01-01 00:00:00 GMT.
constexpr long long kReferenceDate = 978307200;
// How long before the alarm the machine is woken (it needs time to resume).
constexpr long long kLead = 60;
constexpr const char* kRTC = "/sys/class/rtc/rtc0/wakealarm";

int usage(const char* why)
{
    std::fprintf(stderr, "sleepwarden: %s\nusage: sleepwarden [deauth | [-user NAME] TIME...]\n", why);
    return 2;
}

// A POSIX user name: letters, digits, ".", "_", "-", not starting with "-",
// at most 32 characters.
bool isUserName(const char* text)
{
    const size_t length = std::strlen(text);
    if (length == 0 || length > 32 || text[0] == '-')
        return false;
    for (size_t i = 0; i < length; ++i) {
        const char c = text[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-'))
            return false;
    }
    return true;
}

// "-1" or decimal digits within a 32-bit number.
bool parseTime(const char* text, long long* value)
{
    if (std::strcmp(text, "-1") == 0) {
        *value = -1;
        return true;
    }
    const size_t length = std::strlen(text);
    if (length == 0 || length > 10)
        return false;
    long long number = 0;
    for (size_t i = 0; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        number = number * 10 + (text[i] - '0');
    }
    if (number > INT_MAX)
        return false;
    *value = number;
    return true;
}

bool raisedPrivileges() { return getuid() != geteuid() || getgid() != getegid(); }

std::string ownPath()
{
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0)
        return std::string();
    buffer[length] = '\0';
    return buffer;
}

// Owned by root and writable by nobody else.
bool rootAlone(const struct stat& info) { return info.st_uid == 0 && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0; }

int mark(bool on)
{
    if (getuid() != 0 || geteuid() != 0) {
        std::fprintf(stderr, "sleepwarden: switching on or off needs root\n");
        return 1;
    }
    const std::string path = ownPath();
    if (path.empty()) {
        std::fprintf(stderr, "sleepwarden: cannot find its own file\n");
        return 1;
    }
    std::vector<char> copy(path.begin(), path.end());
    copy.push_back('\0');
    const std::string folder = dirname(copy.data());
    struct stat file {}, dir {};
    if (stat(path.c_str(), &file) != 0 || stat(folder.c_str(), &dir) != 0) {
        std::fprintf(stderr, "sleepwarden: cannot examine %s: %s\n", path.c_str(), std::strerror(errno));
        return 1;
    }
    if (!on) {
        if (chmod(path.c_str(), file.st_mode & 07777 & ~S_ISUID) != 0) {
            std::fprintf(stderr, "sleepwarden: cannot unmark %s: %s\n", path.c_str(), std::strerror(errno));
            return 1;
        }
        std::printf("sleepwarden: off\n");
        return 0;
    }
    // Anyone who could replace the file would run as root through the mark.
    if (!rootAlone(file) || !rootAlone(dir)) {
        std::fprintf(stderr, "sleepwarden: %s or its folder is writable by others than root; not marked\n", path.c_str());
        return 1;
    }
    if (chmod(path.c_str(), (file.st_mode & 07777) | S_ISUID) != 0) {
        std::fprintf(stderr, "sleepwarden: cannot mark %s: %s\n", path.c_str(), std::strerror(errno));
        return 1;
    }
    std::printf("sleepwarden: on\n");
    return 0;
}

bool writeClock(const char* clock, const std::string& text)
{
    const int fd = open(clock, O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    const bool written = write(fd, text.data(), text.size()) == ssize_t(text.size());
    return close(fd) == 0 && written;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 1)
        return mark(true);
    if (argc == 2 && std::strcmp(argv[1], "deauth") == 0)
        return mark(false);

    int i = 1;
    if (std::strcmp(argv[i], "-user") == 0) {
        if (i + 1 >= argc || !isUserName(argv[i + 1]))
            return usage("-user needs a user name");
        i += 2;
    }
    if (i >= argc)
        return usage("no time given");
    const long long now = static_cast<long long>(std::time(nullptr)) - kReferenceDate;
    long long earliest = -1;
    for (; i < argc; ++i) {
        long long time = 0;
        if (!parseTime(argv[i], &time))
            return usage("a time is whole seconds since 2001 or -1");
        if (time > now && (earliest < 0 || time < earliest))
            earliest = time;
    }

    const char* override = raisedPrivileges() ? nullptr : std::getenv("SLEEPWARDEN_RTC");
    const char* clock = override && *override ? override : kRTC;
    // The kernel takes a new alarm only after the old one is cleared.
    bool done = writeClock(clock, "0");
    const long long wake = std::max(earliest - kLead, now + 1) + kReferenceDate;
    if (done && earliest >= 0)
        done = writeClock(clock, std::to_string(wake));
    if (!done) {
        std::fprintf(stderr, "sleepwarden: cannot set %s: %s\n", clock, std::strerror(errno));
        return 1;
    }
    if (earliest >= 0)
        std::printf("sleepwarden: wake-up at %lld\n", wake);
    else
        std::printf("sleepwarden: no wake-up\n");
    return 0;
}
