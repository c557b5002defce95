#include "platform/core/FileReading.h"

#include "platform/core/HugePages.h"

#include <QFile>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::FileReading {

namespace {

std::atomic<int> limitMilliseconds{10000};

// The size from which the heap maps each block on its own, however high its
// threshold has grown (glibc's highest on 64-bit systems).
constexpr qsizetype kOwnMappingBytes = qsizetype(32) << 20;

std::mutex readerMutex;
Reader& installedReader()
{
    static Reader reader;
    return reader;
}

QString systemReason(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

// On the reading thread: the file opened without waiting for a writer (a
// FIFO), checked to be a regular file, then read to its end.
std::optional<QByteArray> readRegularFile(const QByteArray& path, QString* error)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        *error = errno == ENOENT ? QStringLiteral("The file does not exist.") : systemReason(errno);
        return std::nullopt;
    }
    struct stat info {};
    std::optional<QByteArray> bytes;
    if (::fstat(fd, &info) != 0) {
        *error = systemReason(errno);
    } else if (!S_ISREG(info.st_mode)) {
        *error = QStringLiteral("It is not a regular file.");
    } else if (info.st_size > kMaxBytes) {
        *error = QStringLiteral("The file is larger than %1 MB.").arg(kMaxBytes >> 20);
    } else {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        // Read straight into bytes of the size the file has now; what a file
        // that grows meanwhile has beyond it comes through a buffer.
        QByteArray data(qsizetype(info.st_size), Qt::Uninitialized);
        // Bytes past what the heap keeps among its own have a mapping of
        // their own, given back whole when they go: there huge pages cost
        // no one else.
        if (data.size() >= kOwnMappingBytes)
            HugePages::advise(data.data(), std::size_t(data.size()));
        qsizetype filled = 0;
        char beyond[64 * 1024];
        for (;;) {
            const bool full = filled == data.size();
            const ssize_t got = full ? ::read(fd, beyond, sizeof beyond)
                                     : ::read(fd, data.data() + filled, size_t(data.size() - filled));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                *error = systemReason(errno);
                break;
            }
            if (got == 0) {
                data.truncate(filled);
                bytes = std::move(data);
                break;
            }
            if (full && filled + got > kMaxBytes) {
                *error = QStringLiteral("The file is larger than %1 MB.").arg(kMaxBytes >> 20);
                break;
            }
            if (full)
                data.append(beyond, got);
            filled += got;
        }
    }
    ::close(fd);
    return bytes;
}

} // namespace

int setTimeLimit(int milliseconds) { return limitMilliseconds.exchange(milliseconds); }

Reader setReader(Reader reader)
{
    const std::lock_guard lock(readerMutex);
    return std::exchange(installedReader(), std::move(reader));
}

int timeLimit() { return limitMilliseconds.load(); }

std::optional<QByteArray> withTimeLimit(std::function<std::optional<QByteArray>(QString* error)> read, QString* error)
{
    // Shared with the reading thread, which may outlive this call.
    struct Outcome {
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
        std::optional<QByteArray> bytes;
        QString error;
    };
    const auto outcome = std::make_shared<Outcome>();
    std::thread([outcome, read = std::move(read)] {
        QString reason;
        std::optional<QByteArray> bytes = read(&reason);
        const std::lock_guard lock(outcome->mutex);
        outcome->bytes = std::move(bytes);
        outcome->error = std::move(reason);
        outcome->done = true;
        outcome->finished.notify_all();
    }).detach();
    const int limit = timeLimit();
    std::unique_lock lock(outcome->mutex);
    if (!outcome->finished.wait_for(lock, std::chrono::milliseconds(limit), [&] { return outcome->done; })) {
        if (error)
            *error = QStringLiteral("Reading it took longer than %1 seconds.").arg(limit / 1000.0);
        return std::nullopt;
    }
    if (error && !outcome->bytes)
        *error = outcome->error;
    return std::move(outcome->bytes);
}

std::optional<QByteArray> contentsOfFile(const QString& path, QString* error)
{
    if (path.isEmpty()) {
        if (error)
            *error = QStringLiteral("The file does not exist.");
        return std::nullopt;
    }
    if (path.startsWith(u':')) {
        // One of the program's resources: it lives in memory, nothing to wait for.
        QFile resource(path);
        if (resource.open(QIODevice::ReadOnly))
            return resource.readAll();
        if (error)
            *error = QStringLiteral("The file does not exist.");
        return std::nullopt;
    }
    Reader reader;
    {
        const std::lock_guard lock(readerMutex);
        reader = installedReader();
    }
    if (reader)
        return withTimeLimit([reader, path](QString* reason) { return reader(path, reason); }, error);
    return withTimeLimit([encoded = QFile::encodeName(path)](QString* reason) { return readRegularFile(encoded, reason); }, error);
}

} // namespace platform::FileReading
