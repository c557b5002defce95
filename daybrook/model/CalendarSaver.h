#pragma once

#include "DyDOMModel/DyDocumentLocation.h"
#include "daybrook/model/DyCalendar.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>

namespace platform {
class FileWrapper;
}

// Saves the calendars of a calendar model. Each calendar with changes goes
// through three steps:
//   1. its own files: the package swapped in whole, or the iCalendar or
//      vCalendar file replaced, atomically;
//   2. a calendar shared for editing and locked by this program is put to its
//      publishing place as iCalendar (the peers on the local network are told);
//   3. a synchronised XML calendar leaves an iCalendar copy at its "syncURL".
// A step that fails makes the save answer false with the reason and leaves
// that calendar's changes marked unsaved, so that the next save tries again;
// a failed first step ends the save there. A calendar without changes is not
// written; a locked shared one is unlocked. Main thread only.
class CalendarSaver {
public:
    // A save to the target; "NSSaveOperationType" 1 in the context with a
    // single calendar is a save-as, which writes that calendar to the target
    // in the format of its extension.
    CalendarSaver(const DyDocumentLocation& target, const QVariantMap& contextInfo);

    bool writeCalendars(const DyCalendarList& calendars, QString* error = nullptr);

    // The shared calendars among them that this program locked are unlocked
    // (a failed unlock is logged).
    static void unlockLockedCalendars(const DyCalendarList& calendars);

    // --- The data of one calendar
    // Its entity documents as bytes of the type, made by the type's converter.
    static QByteArray dataOfType(const QString& type, const DyDocumentLocation& calendar,
                                 const QVariantMap& contextInfo);
    // A package (the XML type) or a file (iCalendar, vCalendar) of the type,
    // named after `name`, a last path component; nothing for another type.
    static std::shared_ptr<platform::FileWrapper> fileWrapperOfType(const QString& type,
                                                                    const DyDocumentLocation& calendar,
                                                                    const QString& name,
                                                                    const QVariantMap& contextInfo);
    // The document type the extension of a calendar's place names, the
    // package's by default.
    static QString typeForDocumentPath(const DyDocumentLocation& calendar);

private:
    // The steps; each answers whether it succeeded and says why not in *reason.
    bool writeOwnFiles(const DyCalendarRef& calendar, const DyDocumentLocation& location,
                       const QVariantMap& context, QString* reason) const;
    bool publish(const DyCalendarRef& calendar, const DyDocumentLocation& location, const QVariantMap& context,
                 QString* reason) const;
    bool writeSyncCopy(const DyCalendarRef& calendar, const DyDocumentLocation& location,
                       const QVariantMap& context, QString* reason) const;

    DyDocumentLocation m_target;
    QVariantMap m_contextInfo;
    bool m_saveAs = false;
};
