#pragma once

#include "platform/core/SessionBus.h"

#include <QString>
#include <QUrl>
#include <functional>

namespace platform {

// Opening links and files with the desktop: a web page in the browser, a
// "mailto:" link in a new mail, a file with the program its type belongs to.
namespace URLOpener {

// Opens the URL; false when it is not valid or nothing took it.
bool openURL(const QUrl& url);
// Opens the file at the absolute path; false when nothing took it.
bool openFile(const QString& path);

// Shows the file or folder at the absolute path selected in the desktop's
// file manager (org.freedesktop.FileManager1 "ShowItems" on the connection's
// bus). The call does not wait; when no file manager answers, the item's
// folder is opened instead (openFile). False, with a log line, when nothing
// is at the path.
bool selectFile(const QString& path, const QDBusConnection& connection = SessionBus::connection());

// The file manager's bus name, object and interface.
extern const QString kFileManagerService;
extern const QString kFileManagerPath;
extern const QString kFileManagerInterface;

// What opens URLs in place of the desktop (files as file URLs), for tests;
// nullptr gives the desktop back. Answers the one replaced.
using Handler = std::function<bool(const QUrl& url)>;
Handler setHandler(Handler handler);

} // namespace URLOpener
} // namespace platform
