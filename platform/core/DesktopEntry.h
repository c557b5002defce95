#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

namespace platform {

// Desktop entry files (freedesktop Desktop Entry Specification): what the
// session's launchers, the autostart of a login and the MIME defaults read.
namespace DesktopEntry {

// One argument of an Exec line as the specification quotes it: as it is when
// it holds no reserved character, else in double quotes with '"', '`', '$'
// and '\' escaped by a backslash. D-Bus service files read the same form.
QString quotedExecArgument(const QString& argument);

// The Exec value that runs the program with the arguments (each quoted,
// literal '%' written "%%"), followed by the field codes as they are
// (e.g. "%U").
QString execValue(const QStringList& arguments, const QString& fieldCodes = QString());

// The text of a file holding the group "[Desktop Entry]" with the keys in
// the given order; values are escaped as string values ("\\", "\n", "\t",
// "\r", a leading blank "\s").
QByteArray fileText(const QList<QPair<QString, QString>>& entries);

// The keys of the file's "[Desktop Entry]" group with their values
// unescaped; nothing when the file cannot be read or has no such group.
// Lines that are not "key=value" are skipped.
std::optional<QMap<QString, QString>> readFile(const QString& path, qint64 sizeLimit = 1 << 20);
std::optional<QMap<QString, QString>> entriesFromText(const QByteArray& text);

// The arguments of an (unescaped) Exec value with the quoting undone and
// "%%" read as '%'; field codes stay as arguments of their own. Nothing when
// a quote is not closed.
std::optional<QStringList> execArguments(const QString& exec);

} // namespace DesktopEntry
} // namespace platform
