#include <daybrook/interchange/Event+FileAttachmentExtensions.h>

#include <daybrook/interchange/StringVContentParsingExtension.h>

#include <DyDOMModel/DyDocumentLocation.h>
#include <DyXMLParser/StringDyXMLURLStringExtensions.h>
#include <daybrookLogic/Event.h>
#include <daybrookLogic/StringDyXMLStringExtensions.h>
#include <platform/core/Log.h>
#include <platform/core/PathText.h>
#include <platform/core/URLText.h>

#include <QFile>
#include <QHash>
#include <QSet>
#include <QUrl>

#include <set>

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

// Far beyond any address book's file; a larger file is attached, not read,
// so that a drop never waits on it.
constexpr qint64 kMaxCardFileSize = 16 * 1024 * 1024;

// The cards of a ".vcf" file; none when it cannot be read, is too large or
// holds none.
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
    if (file.size() > kMaxCardFileSize) {
        platform::log(QStringLiteral("%1 is too large to read its cards: attached as a file").arg(path));
        return cards;
    }
    const QByteArray bytes = file.read(kMaxCardFileSize);
    if (!bytes.isEmpty())
        StringVContentParsingExtension::vContentWithData(bytes, nullptr, &cards);
    if (cards.empty())
        platform::log(QStringLiteral("no cards in %1: attached as a file").arg(path));
    return cards;
}

// One person a drop adds: a card, or an address a group lists without a
// card of its own in the drop.
struct Person {
    const VCard* card = nullptr;
    QString address;
};

// Groups inside groups are followed this deep; deeper ones are passed over.
constexpr int kMaxGroupDepth = 8;

// The cards of one drop by the keys a group's members name them by: UID
// (VCard::memberKey) and e-mail address (lower case). The first card of a
// key wins.
class DroppedCards {
public:
    explicit DroppedCards(const std::vector<VCard>& cards)
    {
        for (const VCard& card : cards) {
            if (const QString key = card.memberKey(); !key.isNull() && !m_byUID.contains(key))
                m_byUID.insert(key, &card);
            for (const VCard::Property* email : card.emails())
                if (const QString address = email->text().toLower(); !address.isEmpty() && !m_byAddress.contains(address))
                    m_byAddress.insert(address, &card);
        }
    }

    // The people a group card lists: the cards of the drop its members name
    // (a group among them for its own members), else the addresses of its
    // "mailto:" members. Members found nowhere are passed over; each group
    // is listed once (groups may name each other).
    std::vector<Person> membersOf(const VCard& group) const
    {
        std::vector<Person> people;
        QSet<const VCard*> listed{&group};
        addMembers(group, 0, listed, people);
        return people;
    }

private:
    void addMembers(const VCard& group, int depth, QSet<const VCard*>& listed, std::vector<Person>& people) const
    {
        for (const QString& member : group.members()) {
            const bool isMail = member.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive);
            const QString address = isMail ? StringDyXMLStringExtensions::emailAddress(member) : QString();
            const VCard* card = isMail ? m_byAddress.value(address.toLower()) : m_byUID.value(VCard::memberKey(member));
            if (!card) {
                if (!address.isEmpty())
                    people.push_back({nullptr, address});
            } else if (!card->isGroup()) {
                people.push_back({card, QString()});
            } else if (depth + 1 < kMaxGroupDepth && !listed.contains(card)) {
                listed.insert(card);
                addMembers(*card, depth + 1, listed, people);
            }
        }
    }

    QHash<QString, const VCard*> m_byUID;
    QHash<QString, const VCard*> m_byAddress;
};

} // namespace

bool addVCards(Event& event, const std::vector<VCard>& cards, const QString& source)
{
    // Who each card stands for, found before anything is added: a group
    // that names nobody refuses the whole drop.
    const DroppedCards dropped(cards);
    std::vector<std::vector<Person>> people;
    for (const VCard& card : cards) {
        if (!card.isGroup()) {
            people.push_back({Person{&card, QString()}});
            continue;
        }
        std::vector<Person> members = dropped.membersOf(card);
        if (members.empty()) {
            platform::log(QStringLiteral("the group card \"%1\" names no member: the cards are refused").arg(card.fullName()));
            return false;
        }
        people.push_back(std::move(members));
    }

    QString currentSource = source;
    std::set<const VCard*> cardsAdded;
    QSet<QString> addressesAdded;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        if (!cards[i].source.isEmpty())
            currentSource = QStringLiteral("addressbook://") + StringDyXMLURLStringExtensions::percentEscapeString(cards[i].source);
        for (const Person& person : people[i]) {
            const QString address = person.card ? person.card->preferredEmail() : person.address;
            // A member named twice (or as a card of its own too) is one attendee.
            if (person.card ? !cardsAdded.insert(person.card).second : addressesAdded.contains(address.toLower()))
                continue;
            addressesAdded.insert(address.toLower());
            const QString name = person.card ? person.card->fullName() : QString();
            event.addAttendeeWithName(name.isEmpty() ? address : name, StringDyXMLStringExtensions::mailToLink(address), currentSource);
        }
    }
    return true;
}

bool addVCards(Event& event, const std::vector<VCard>& cards) { return addVCards(event, cards, QString()); }

bool addFileAttachment(Event& event, const QString& text)
{
    const QUrl url = droppedURL(text);
    if (!url.isValid() || url.isEmpty())
        return true;
    const QString link = DyDocumentLocation::absoluteString(url);
    if (url.isLocalFile()) {
        const std::vector<VCard> cards = cardsOfFile(url.toLocalFile());
        if (!cards.empty())
            return addVCards(event, cards, link);
    }
    const QString summary = StringDyXMLStringExtensions::URLStringDescription(link);
    event.addAttachmentWithUrlString(link, platform::AttributedString(summary));
    return true;
}

} // namespace FileAttachmentExtensions
