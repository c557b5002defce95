#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <functional>
#include <memory>

class QTcpSocket;
class QTimer;

// One accepted connection read to its end: the peer sends one message and
// closes. The stream gives up on a message larger than maxBytes, on a peer
// silent for silenceMilliseconds, and on one that has not sent its whole
// message within wholeMilliseconds however steadily it trickles; either way,
// or at the end of the data, it calls its end callback once with the bytes,
// or with nothing and the reason.
class DyCalendarStream {
public:
    using End = std::function<void(DyCalendarStream& stream, const QByteArray* message, const QString& failure)>;

    DyCalendarStream(std::unique_ptr<QTcpSocket> connection, qint64 maxBytes, int silenceMilliseconds, int wholeMilliseconds,
                     End end);
    ~DyCalendarStream();
    DyCalendarStream(const DyCalendarStream&) = delete;
    DyCalendarStream& operator=(const DyCalendarStream&) = delete;

    const QHostAddress& peer() const { return m_peer; }
    const QByteArray& currentDownload() const { return m_currentDownload; }
    // Starts reading.
    void readAndParse();

private:
    void dataAvailable();
    void finish(const QString& failure);

    std::unique_ptr<QTcpSocket> m_connection;
    std::unique_ptr<QTimer> m_silence;
    std::unique_ptr<QTimer> m_whole;
    QHostAddress m_peer;
    QByteArray m_currentDownload;
    qint64 m_maxBytes;
    End m_end;
    bool m_ended = false;
};
