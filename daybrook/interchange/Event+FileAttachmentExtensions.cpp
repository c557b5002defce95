#include <daybrook/interchange/Event+FileAttachmentExtensions.h>

#include <daybrook/interchange/StringVContentParsingExtension.h>

#include <DyXMLControl/DyDocumentLocation.h>
#include <DyXMLInterface/DyXMLUserDefaultAttributes.h>
#include <DyXMLParser/StringDyXMLURLStringExtensions.h>
#include <daybrookLogic/Event.h>
#include <daybrookLogic/StringDyXMLStringExtensions.h>
#include <platform/core/Log.h>
#include <platform/core/PathText.h>
#include <platform/core/URLText.h>

#include <QFile>
#include <QUrl>

namespace FileAttachmentExtensions {

namespace {

// The URL of dropped text: a URL with a scheme as it is, a path (or a file
// URL, also one with blanks unescaped) as the file URL of the path with its
// symbolic links resolved.
QUrl droppedURL(const QString& text)
{
    QUrl url = platform::URLText::urlWithString(text);
    if (!url.isValid() && text.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        url = QUrl(text, QUrl::TolerantMode);
    if (url.isValid() && !url.scheme().isEmpty() && !url.isLocalFile())
        return url;
    const QString path = url.isLocalFile() ? url.toLocalFile() : text;
    return platform::URLText::fileURLWithPath(DyDocumentLocation::resolvedPath(path));
}

// The cards of a ".vcf" file; none when it cannot be read or holds none.
std::vector<VCard> cardsOfFile(const QString& path)
{
    std::vector<VCard> cards;
    if (platform::PathText::pathExtension(path).compare(QLatin1String("vcf"), Qt::CaseInsensitive) != 0)
        return cards;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        platform::log(QStringLiteral("cannot read the cards of %1: %2").arg(path, file.errorString()));
        return cards;
    }
    const QByteArray bytes = file.readAll();
    if (!bytes.isEmpty())
        StringVContentParsingExtension::vContentWithData(bytes, nullptr, &cards);
    if (cards.empty())
        platform::log(QStringLiteral("no cards in %1: attached as a file").arg(path));
    return cards;
}

} // namespace

void addVCards(Event& event, const std::vector<VCard>& cards, const QString& source)
{
    QString currentSource = source;
    for (const VCard& card : cards) {
        const QString address = card.preferredEmail();
        const QString link =
            address.isEmpty() ? QString() : StringDyXMLURLStringExtensions::percentEscapeString(QStringLiteral("mailto:") + address);
        if (!card.source.isEmpty())
            currentSource = QStringLiteral("addressbook://") + StringDyXMLURLStringExtensions::percentEscapeString(card.source);
        const QString name = card.fullName();
        event.addAttendeeWithName(name.isEmpty() ? address : name, link, currentSource);
    }
}

void addVCards(Event& event, const std::vector<VCard>& cards) { addVCards(event, cards, QString()); }

void addFileAttachment(Event& event, const QString& text)
{
    const QUrl url = droppedURL(text);
    if (!url.isValid() || url.isEmpty())
        return;
    const QString link = DyDocumentLocation::absoluteString(url);
    if (url.isLocalFile()) {
        const std::vector<VCard> cards = cardsOfFile(url.toLocalFile());
        if (!cards.empty()) {
            addVCards(event, cards, link);
            return;
        }
    }
    const QString summary = StringDyXMLStringExtensions::URLStringDescription(link);
    event.addAttachmentWithUrlString(link, platform::AttributedString(summary, DyXMLUserDefaultAttributes::defaultXMLUserAttributes()));
}

} // namespace FileAttachmentExtensions
