#pragma once

#include <QString>
#include <QUrl>
#include <cstddef>

// The application's one equality of URLs: two URLs are equal when their
// document paths are the same text (DyXMLDocumentManager::documentPathForPath
// of their absolute strings). So a calendar package equals each of its entity
// documents and itself with a trailing "/"; nothing else is normalised beyond
// what the platform's URL type does (it lower-cases scheme and host). A URL
// is never equal to a missing (invalid) one.
namespace URLDyURLComparisonSupport {

QString documentPath(const QUrl& url);
bool isEqual(const QUrl& url, const QUrl& other);
// A hash that goes with isEqual.
size_t hash(const QUrl& url, size_t seed = 0);

// For hashed containers keyed by URL under this equality.
struct Equal {
    bool operator()(const QUrl& a, const QUrl& b) const { return isEqual(a, b); }
};
struct Hash {
    size_t operator()(const QUrl& url) const { return hash(url); }
};

} // namespace URLDyURLComparisonSupport
