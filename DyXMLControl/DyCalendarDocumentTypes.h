#pragma once

#include <QString>

// The calendar document types and their extensions. A calendar package is a
// folder with the extension "calendar" holding one "xml" document per entity.
inline const QString DyXMLCalendarDocumentType = QStringLiteral("daybrook Calendar Document");
inline const QString DyXMLCalendarDocumentExtension = QStringLiteral("xml");
inline const QString DyiCalendarDocumentType = QStringLiteral("iCalendar files");
inline const QString DyiCalendarDocumentExtension = QStringLiteral("ics");
inline const QString DyvCalDocumentType = QStringLiteral("vCal files");
inline const QString DyvCalDocumentExtension = QStringLiteral("vcs");
