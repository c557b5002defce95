#pragma once

#include <QString>
#include <QUrl>

// Links that hand a text to an outside web service.
namespace StringDyGoogleStringExtensions {

// Where map searches go unless the user default "GoogleMapURL" names another base.
inline const QString kDefaultMapURL = QStringLiteral("https://maps.google.com/maps");

// The map search for a location text: the base with the query "f=q",
// "ie=UTF8", "hl" (the localised "Language") and "q" (the text, escaped as
// one query value, so that "&", "+" or "#" in an address stay part of it).
// An invalid URL for an empty text or an unusable base.
QUrl googleMapActionURL(const QString& text);

} // namespace StringDyGoogleStringExtensions
