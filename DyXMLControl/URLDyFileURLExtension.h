#pragma once

#include <QString>
#include <QUrl>

// The URL of a calendar location, and the one text form of URLs that the
// store's keys and the application's URL equality compare.
namespace URLDyFileURLExtension {

// A URL text with a scheme, strictly (URLText::urlWithString), or a bundled
// resource "qrc:///daybrook/..."; nothing for any other text.
QUrl documentURLWithString(const QString& text);

// The path with "~" expanded, made absolute and its symbolic links resolved
// as far as the path exists (the rest is kept as written, cleaned).
QString resolvedPath(const QString& path);
// The file URL of resolvedPath(path); nothing for an empty path.
QUrl fileURLWithResolvedPath(const QString& path);
// The URL's text: file URLs in their one normal form ("file:///path",
// percent-escaped), other URLs fully escaped.
QString absoluteString(const QUrl& url);

// The URL of a calendar location: nothing for an empty text; a text that is
// not a URL with a scheme is a file path, and a file URL is rebuilt, both
// with symbolic links resolved; any other URL as read.
QUrl checkedURLWithString(const QString& text);
// The same, with a URL whose scheme is written exactly "webcal" or "ical"
// read as an "http" URL of the same host and path (port, user, password,
// query and fragment are not carried over).
QUrl checkURLSchemeWithString(const QString& text);
// A "webcal" or "ical" URL as that "http" URL; any other URL unchanged.
QUrl httpURLForCalendarURL(const QUrl& url);

} // namespace URLDyFileURLExtension
