/*
 * Collects one peer's message from a socket under a size limit and two timers. readAndParse
 * connects the signals, dataAvailable gathers the bytes, and every outcome runs through finish,
 * where m_ended lets only the first one reach the end callback.
 */
#include "daybrook/interchange/sharing/DyCalendarStream.h"

#include <QTcpSocket>
#include <QTimer>

DyCalendarStream::DyCalendarStream(std::unique_ptr<QTcpSocket> connection, qint64 maxBytes, int silenceMilliseconds,
                                   int wholeMilliseconds, End end)
    : m_connection(std::move(connection)), m_silence(std::make_unique<QTimer>()), m_whole(std::make_unique<QTimer>()),
      m_maxBytes(maxBytes), m_end(std::move(end))
{
    // Kept now because finish aborts the connection before the callback runs, and a closed socket
    // no longer knows its peer.
    m_peer = m_connection->peerAddress();
    m_silence->setSingleShot(true);
    m_silence->setInterval(silenceMilliseconds);
    m_whole->setSingleShot(true);
    m_whole->setInterval(wholeMilliseconds);
}

DyCalendarStream::~DyCalendarStream()
{
    if (m_connection) {
        // Disconnected first, so the signals abort sends no longer reach the handlers.
        QObject::disconnect(m_connection.get(), nullptr, nullptr, nullptr);
        m_connection->abort();
        m_connection.release()->deleteLater(); // it may be inside one of its own signals
    }
}

void DyCalendarStream::readAndParse()
{
    QTcpSocket* socket = m_connection.get();
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this] { dataAvailable(); });
    QObject::connect(socket, &QTcpSocket::readChannelFinished, socket, [this] {
        // Bytes that arrived together with the close are taken in before the message counts as
        // complete.
        dataAvailable();
        if (!m_ended)
            finish(QString());
    });
    QObject::connect(m_silence.get(), &QTimer::timeout, m_silence.get(), [this] {
        finish(QStringLiteral("the peer sent nothing for %1 s").arg(m_silence->interval() / 1000.0));
    });
    QObject::connect(m_whole.get(), &QTimer::timeout, m_whole.get(), [this] {
        finish(QStringLiteral("the peer did not send its message within %1 s").arg(m_whole->interval() / 1000.0));
    });
    m_silence->start();
    m_whole->start();
    dataAvailable(); // what came before the connections were made
    // A peer that had already closed sends no further signal, so the end is noticed here.
    if (!m_ended && socket->state() != QAbstractSocket::ConnectedState)
        finish(QString());
}

void DyCalendarStream::dataAvailable()
{
    if (m_ended)
        return;
    // Asks for one byte beyond the limit: with a limit of 100 and 40 held it reads at most 61, and
    // a total of 101 proves the message too large.
    const QByteArray bytes = m_connection->read(m_maxBytes + 1 - m_currentDownload.size());
    if (bytes.isEmpty())
        return;
    if (m_currentDownload.isNull())
        m_currentDownload.reserve(2048);
    m_currentDownload += bytes;
    if (m_currentDownload.size() > m_maxBytes) {
        finish(QStringLiteral("the message is larger than %1 bytes").arg(m_maxBytes));
        return;
    }
    m_silence->start();
}

void DyCalendarStream::finish(const QString& failure)
{
    if (m_ended)
        return;
    m_ended = true;
    m_silence->stop();
    m_whole->stop();
    QObject::disconnect(m_connection.get(), nullptr, nullptr, nullptr);
    m_connection->abort();
    // The callback may destroy this stream: nothing is touched after it.
    auto end = std::move(m_end);
    if (failure.isEmpty())
        end(*this, &m_currentDownload, failure);
    else
        end(*this, nullptr, failure);
}
