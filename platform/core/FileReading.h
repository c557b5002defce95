#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace platform {

// Reads of files that come from outside (documents given to Open, the
// calendar files of the tree): the read runs on a thread of its own and the
// caller waits for it no longer than a time limit, so that a stalled network
// volume or a file swapped for a FIFO costs a bounded wait and a clear
// reason, never the program. A read that outlives its limit is left to
// finish on its own thread, its result dropped.
namespace FileReading {

// The whole file at path (a link followed): only a regular file is read,
// and one larger than kMaxBytes is refused. Nothing and the reason (a
// sentence for an alert) when it cannot be read in time. A resource of the
// program (":/...") is read at once.
std::optional<QByteArray> contentsOfFile(const QString& path, QString* error = nullptr);

// Runs read on a thread of its own and waits at most timeLimit() for it;
// past that, nothing and "Reading it took longer than N seconds."
std::optional<QByteArray> withTimeLimit(std::function<std::optional<QByteArray>(QString* error)> read, QString* error = nullptr);

// What reads one file on the reading thread; by default the regular-file
// read above. A test puts its own in place to hold a read as a stalled
// volume would (a pipe read as a file); an empty one restores the default.
// Answers the previous one.
using Reader = std::function<std::optional<QByteArray>(const QString& path, QString* error)>;
Reader setReader(Reader reader);

inline constexpr qint64 kMaxBytes = qint64(1) << 30;
// In milliseconds; 10 s unless set (tests set a short one). Answers the
// previous limit.
int setTimeLimit(int milliseconds);
int timeLimit();

} // namespace FileReading
} // namespace platform
