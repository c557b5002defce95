#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

// The versions document of the product's web site, read as data: the
// top-level element "versions" holds one element per release with "name"
// (only "daybrook" counts), "version" (major × 1000 + minor × 100 + patch),
// "href" (the download address; an entry without one is skipped) and an
// optional "build"; a release's child elements with "lang" and "href" name
// pages about it. Nothing in it is fetched or run.
namespace DyVersionsDocument {

// A document larger than this is not read.
inline constexpr qsizetype kMaxBytes = 256 * 1024;

struct Reading {
    // Whether "versions" had any release (the check then counts as made).
    bool hasReleases = false;
    // The first release whose version is at least the running one, or whose
    // build is higher: "DownloadURL", "Version", and "Build" (when not
    // empty), "Lang" and "InfoURL" (the page in the program's language, else
    // the English one; neither: none); empty when none is.
    QVariantMap offer;
    // Why the bytes were refused (too large, not XML); empty when read.
    QString error;
};

// currentBuild's integer value is that of its leading digits.
Reading read(const QByteArray& data, int currentVersion, const QString& currentBuild, const QString& language);

// The integer value of a build text: its leading digits, 0 without any.
long long buildNumber(const QString& build);

// "v2.0.8 (build 5)" for version 2008 and build "5".
QString versionText(int version, const QString& build);

} // namespace DyVersionsDocument
