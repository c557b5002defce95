#pragma once

#include <QString>
#include <QUrl>

// The application's URL handle for calendar subscriptions, registered with
// URL loading when no download plug-in is loaded: it takes "http", "webcal"
// and "ical" URLs (the scheme as written, so "WEBCAL" and "https" are left
// to the others) and fetches webcal and ical as http with the same host,
// port, path and query; user information and fragment are not sent. Log
// lines carry no user information.
class DyiCalendarURLHandle {
public:
    static inline const QString kClassName = QStringLiteral("DyiCalendarURLHandle");

    static bool canInitWithURL(const QUrl& url);
    // The URL the handle fetches for url.
    static QUrl initWithURL(const QUrl& url);

    static void registerURLHandleClass();
};
