#pragma once

#include <QString>
#include <QUrl>

// Percent escaping and repair of URL text. A null text gives a null text;
// the receiver itself comes back when nothing changes.
namespace StringDyXMLURLStringExtensions {

// Every character a URL may not hold (controls, blank, non-ASCII, " ` # % < >
// [ \ ] ^ { | }) written as "%XX" per UTF-8 byte, upper-case hex digits;
// letters, digits and @ ! $ & ' ( ) * + , - . / : ; = ? _ ~ stay.
QString percentEscapeString(const QString& text);

// Every "%XX" replaced by its byte, the bytes read as UTF-8. Nothing (a null
// text) when a "%" is not followed by two hex digits or the bytes are not UTF-8.
QString unpercentEscapeString(const QString& text);

// Always nothing: no path is derived from the URL.
QString filePathForURL(const QString& text, const QUrl& url);

} // namespace StringDyXMLURLStringExtensions
