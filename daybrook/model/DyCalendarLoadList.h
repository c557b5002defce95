#pragma once

#include "DyDOMModel/DyDocumentLocation.h"
#include "daybrook/model/DyCalendarDocument.h"

#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <vector>

// The calendar loader's load list: one group per calendar being loaded for a
// document, each with its entries (one for a file, three for a calendar
// package: events, todos, notes). Entries name places as locations; the
// dictionary form observers receive carries their URLs.

// Notification names of the loader (all posted on the default centre from the
// main thread).
inline const QString DyURLWillStartLoading = QStringLiteral("DyURLWillStartLoading");
inline const QString DyURLResourceDidBecomeAvailable = QStringLiteral("DyURLResourceDidBecomeAvailable");
inline const QString DyURLDidFinishLoading = QStringLiteral("DyURLDidFinishLoading");
inline const QString DyURLDidCancelLoading = QStringLiteral("DyURLDidCancelLoading");
inline const QString DyURLDidFailedLoading = QStringLiteral("DyURLDidFailedLoading");
inline const QString DyCalendarLoaded = QStringLiteral("DyCalendarLoaded");
inline const QString DyCalendarClosed = QStringLiteral("DyCalendarClosed");
inline const QString DyDocumentLoaded = QStringLiteral("DyDocumentLoaded");
inline const QString DyDocumentLoadedFinished = QStringLiteral("DyDocumentLoadedFinished");
inline const QString DyCalendarLoadFailed = QStringLiteral("DyCalendarLoadFailed");
inline const QString CalendarDataReplaced = QStringLiteral("CalendarDataReplaced");

// The user-info key under which "DyCalendarLoadFailed" carries its list of
// failed groups (user info is a dictionary here).
inline const QString DyFailedGroupsKey = QStringLiteral("groups");

// Entry statuses; any other text is the reason a remote load failed.
namespace DyLoadStatus {
inline const QString Unloaded = QStringLiteral("unloaded");
inline const QString Loading = QStringLiteral("loading");
inline const QString Suspended = QStringLiteral("suspended");
inline const QString Finished = QStringLiteral("finished");
inline const QString Canceled = QStringLiteral("canceled");
inline const QString Failed = QStringLiteral("failed");
} // namespace DyLoadStatus

struct DyLoadEntry {
    // What is read or downloaded; the loader's lookups go by its key.
    DyDocumentLocation location;
    // What the calendar is known by; the document is told this one.
    DyDocumentLocation originalLocation;
    QString status;
    DyCalendarRef calendar;
    // The local copy of a remote calendar; null for local ones.
    DyDocumentLocation localLocation;

    bool isLocal() const;
    // {"url", "originalURL", "status", "calendar", "localURL"} ("localURL" only when there is one).
    QVariantMap dictionary() const;
};

struct DyLoadGroup {
    DyCalendarDocumentRef document;
    std::vector<DyLoadEntry> urlArray;
    quint64 identifier = 0; // the loader's own mark of the group while it is listed

    // {"document", "urlArray"}: the form observers receive as user info.
    QVariantMap dictionary() const;
};

using DyLoadList = std::vector<DyLoadGroup>;

// Lookups on the dictionary form of a group (notification user info).
namespace DyURLDictionarySupport {
// The entry of the group whose "url" has the URL's absolute string; an empty
// dictionary when there is none.
QVariantMap loadInfoForURL(const QVariantMap& group, const QUrl& url);
} // namespace DyURLDictionarySupport
