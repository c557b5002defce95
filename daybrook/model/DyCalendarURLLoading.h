#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// What the calendar loader tells a document about the calendars it loads for
// it. Every document that shows calendars answers these; the loader relies on
// no result. An invalid alternate URL means "no local copy".
class DyCalendarURLLoading {
public:
    virtual ~DyCalendarURLLoading() = default;

    // The calendar known by url has been read: its bytes and the file URL of
    // its local copy.
    virtual void URLDidFinishLoadingData(const QUrl& url, const QByteArray& data, const QUrl& alternateURL) = 0;
    // The calendar could not be read (an empty or unreadable file, a cancelled
    // transfer); alternateURL is a local copy to use instead, if any.
    virtual void URLResourceDidCancelLoading(const QUrl& url, const QUrl& alternateURL) = 0;
    // A remote calendar failed to load; alternateURL is the local copy to fall
    // back on, if any.
    virtual void URLResourceDidFailLoadingWithReason(const QUrl& url, const QString& reason, const QUrl& alternateURL) = 0;
};
