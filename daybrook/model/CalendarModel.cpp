#include "daybrook/model/CalendarModel.h"

#include <type_traits>

// Not built yet: answers nothing.
CalendarModel::CalendarModel() {}
CalendarModel::~CalendarModel() = default;
std::shared_ptr<CalendarModel> CalendarModel::modelWithDocumentPath(const QString& path) { return {}; }
std::shared_ptr<CalendarModel> CalendarModel::modelWithDocumentURL(const QUrl& url) { return {}; }
std::shared_ptr<CalendarModel> CalendarModel::modelWithCalendar(const DyCalendarRef& calendar) { return {}; }
void CalendarModel::initWithCalendar(const DyCalendarRef& calendar, const QUrl& documentURL) {}
void CalendarModel::initWithDocumentPath(const QString& path) {}
std::shared_ptr<CalendarModel> CalendarModel::makeWithCalendar(const DyCalendarRef& calendar, const QUrl& documentURL) { return {}; }
QStringList CalendarModel::entities() { return {}; }
DyCalendarList CalendarModel::calendars() const { return {}; }
DyCalendarRef CalendarModel::calendarForPath(const QString& path) const { return {}; }
bool CalendarModel::hasData() const { return {}; }
bool CalendarModel::hasDataForURL(const QUrl& url) const { return {}; }
std::optional<QStringList> CalendarModel::unloadedDocumentsForPathStatic(const QString& path) { return {}; }
std::optional<QStringList> CalendarModel::unloadedDocumentsForPath(const QString& path) const { return {}; }
void CalendarModel::setData(const QByteArray& data, const QUrl& url, const QString& dataType, const QUrl& alternateURL) {}
void CalendarModel::setData(const QByteArray& data, const QUrl& url, const QUrl& alternateURL) {}
void CalendarModel::setData(const QByteArray& data, const QUrl& url) {}
QByteArray CalendarModel::dataOfType(const QString& type, const QString& documentPath, const QVariantMap& contextInfo) { return {}; }
std::shared_ptr<platform::FileWrapper> CalendarModel::fileWrapperOfType(const QString& type, const QString& documentPath, const QVariantMap& contextInfo) { return {}; }
std::shared_ptr<platform::FileWrapper> CalendarModel::fileWrapperOfTypeForCalendars(const QString& type, const DyCalendarList& calendars, const QVariantMap& contextInfo) { return {}; }
QString CalendarModel::typeForDocumentPath(const QString& path) { return {}; }
QString CalendarModel::currentDocumentPath() const { return {}; }
QString CalendarModel::urlPathForDocumentPath(const QString& path) { return {}; }
QString CalendarModel::filePathForDocumentPath(const QString& path) { return {}; }
bool CalendarModel::isPathCalendarPath(const QString& path) const { return {}; }
bool CalendarModel::isFileNameSubURL(const QString& path) const { return {}; }
void CalendarModel::setFileName(const QString& path) {}
bool CalendarModel::hasChangesForDocumentPath(const QString& path) const { return {}; }
bool CalendarModel::hasChangesForSubUrls() { return {}; }
bool CalendarModel::hasLocks() const { return {}; }
void CalendarModel::setChanged(bool changed) {}
void CalendarModel::commitChangesForDocumentPath(const QString& path) {}
void CalendarModel::commitChanges() {}
bool CalendarModel::writeDocumentWithPathToFile(const QString& path, const QString& file) { return {}; }
bool CalendarModel::writeDocumentWithPathToURL(const QString& path, const QUrl& url) { return {}; }
bool CalendarModel::commitChangesToFile(const QString& file, const QString& type, const QVariantMap& contextInfo, QString* error) { return {}; }
bool CalendarModel::commitChangesToURL(const QUrl& url, const QString& type, const QVariantMap& contextInfo, QString* error) { return {}; }
bool CalendarModel::writeCalendars(const DyCalendarList& calendars, const QUrl& url, const QString& type, const QVariantMap& contextInfo, QString* error) { return {}; }
void CalendarModel::closeModel() {}
