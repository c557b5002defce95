#pragma once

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

// What opens URLs in place of the desktop (files as file URLs), for tests;
// nullptr gives the desktop back. Answers the one replaced.
using Handler = std::function<bool(const QUrl& url)>;
Handler setHandler(Handler handler);

} // namespace URLOpener
} // namespace platform
