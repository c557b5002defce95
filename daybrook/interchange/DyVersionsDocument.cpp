/*
 * Turns the bytes of a versions document into at most one offer. The size is checked before
 * parsing, and a failure ends the reading with a text in its error field, so no exception from the
 * parser reaches the caller. The releases are then tried in document order and the first
 * acceptable one becomes the offer, together with its information page.
 */
#include "daybrook/interchange/DyVersionsDocument.h"

#include "DyDOMModel/DyXMLDocument.h"
#include "DyDOMModel/DyXMLElement.h"
#include "DyXMLParser/StringDyXMLExtensions.h"

#include <exception>

namespace DyVersionsDocument {

namespace {

// The attribute's characters (the tree keeps them escaped); null when absent.
QString attribute(const DyXMLNode& node, const QString& name)
{
    // A null value is passed on as null, so that read can tell a missing "href" from one that is
    // present.
    const QString value = node.attributeValueForName(name);
    return value.isNull() ? value : StringDyXMLExtensions::replaceEntities(value);
}

std::vector<DyXMLNodeRef> childElements(const DyXMLNode& node)
{
    std::vector<DyXMLNodeRef> elements;
    for (const DyXMLNodeRef& child : node.childNodes()) {
        if (child->isElementNode())
            elements.push_back(child);
    }
    return elements;
}

void addInformationPage(const DyXMLNode& release, const QString& language, QVariantMap& offer)
{
    for (const DyXMLNodeRef& page : childElements(release)) {
        const QString lang = attribute(*page, QStringLiteral("lang"));
        // An English page is kept as a fallback while the search goes on; a later page in the
        // program's language overwrites both keys and ends it.
        if (lang == u"en" || lang == language) {
            offer.insert(QStringLiteral("Lang"), lang);
            offer.insert(QStringLiteral("InfoURL"), attribute(*page, QStringLiteral("href")));
            if (lang == language)
                return;
        }
    }
}

} // namespace

long long buildNumber(const QString& build)
{
    qsizetype digits = 0;
    // Eighteen digits always fit a long long, so the conversion cannot overflow. isDigit also
    // accepts digits of other scripts, hence the limit to ASCII. "12b3" gives 12.
    while (digits < build.size() && digits < 18 && build.at(digits).isDigit() && build.at(digits).unicode() < 128)
        ++digits;
    return digits == 0 ? 0 : build.left(digits).toLongLong();
}

QString versionText(int version, const QString& build)
{
    // Version 2113 gives 2, 1 and 13, so "v2.1.13". The build is filled in last, so a percent sign
    // in it is not taken for a place marker.
    return QStringLiteral("v%1.%2.%3 (build %4)").arg(version / 1000).arg((version % 1000) / 100).arg(version % 100).arg(build);
}

Reading read(const QByteArray& data, int currentVersion, const QString& currentBuild, const QString& language)
{
    Reading reading;
    if (data.size() > kMaxBytes) {
        reading.error = QStringLiteral("the versions document is larger than %1 bytes").arg(kMaxBytes);
        return reading;
    }
    std::shared_ptr<DyXMLDocument> document;
    try {
        document = DyXMLDocument::documentWithData(data);
    } catch (const std::exception& error) {
        reading.error = QString::fromUtf8(error.what());
        return reading;
    } catch (...) {
        reading.error = QStringLiteral("the versions document could not be read");
        return reading;
    }
    if (!document || !document->rootElement()) {
        reading.error = QStringLiteral("the versions document is not XML");
        return reading;
    }
    std::vector<DyXMLNodeRef> releases;
    for (const DyXMLNodeRef& top : childElements(*document->rootElement())) {
        if (top->name() == u"versions")
            releases = childElements(*top);
    }
    // Set before the releases are filtered, so entries for other names count too.
    reading.hasReleases = !releases.empty();
    const long long running = buildNumber(currentBuild);
    for (const DyXMLNodeRef& release : releases) {
        const QString href = attribute(*release, QStringLiteral("href"));
        if (attribute(*release, QStringLiteral("name")) != u"daybrook" || href.isNull())
            continue;
        const int version = attribute(*release, QStringLiteral("version")).toInt();
        const QString build = attribute(*release, QStringLiteral("build"));
        // With version 2008 build 5 running, 2007 build 6 passes on its build, 2007 build 5 is
        // skipped, and 2008 passes whatever its build.
        if (version < currentVersion && (build.isEmpty() || buildNumber(build) <= running))
            continue;
        reading.offer = {{QStringLiteral("DownloadURL"), href}, {QStringLiteral("Version"), version}};
        if (!build.isEmpty())
            reading.offer.insert(QStringLiteral("Build"), build);
        addInformationPage(*release, language, reading.offer);
        break;
    }
    return reading;
}

} // namespace DyVersionsDocument
