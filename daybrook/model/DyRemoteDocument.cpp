/*
 * Builds a calendar and its category node from an identifier or a dictionary, and keeps that
 * calendar, a list of further ones and the model over them in step. initWithIdentifier must come
 * first, since the identifier decides the folder place, and from it the repository name and the
 * tree key. setCalendar swaps the document's own calendar, while setCalendars rebuilds the
 * category group, registers its tree and the calendars, makes a new model and then starts the
 * load. The loading callbacks end in setData, which hands the bytes to whichever model is current
 * at that moment.
 */
#include "daybrook/model/DyRemoteDocument.h"

#include "DyDOMModel/DyXMLDocument.h"
#include "DyDOMModel/DyXMLElement.h"
#include "DyXMLControl/DyXMLDocumentManager.h"
#include "DyXMLControl/DyXMLEditingContext.h"
#include "DyXMLControl/DyXMLURLReading.h"
#include "DyDOMModel/DyDocumentLocation.h"
#include "DyXMLParser/StringDyXMLURLStringExtensions.h"
#include "daybrook/model/CalendarModel.h"
#include "daybrook/model/CategoryExtensions.h"
#include "daybrook/model/DyCalendarController.h"
#include "daybrook/model/DyCalendarManager.h"
#include "daybrook/model/StringDyStringIDParsing.h"
#include "daybrookLogic/Event.h"
#include "platform/core/Assertion.h"
#include "platform/core/PathText.h"
#include "platform/core/PrivateTemporaryDirectory.h"
#include "platform/core/URLText.h"

namespace {

// A URL given as a URL or as text.
QUrl urlValue(const QVariant& value)
{
    // A variant that already holds a QUrl is returned unchanged, so its text is not parsed a
    // second time. An absent dictionary entry converts to empty text and gives an invalid QUrl.
    if (value.metaType() == QMetaType::fromType<QUrl>())
        return value.toUrl();
    const QString text = value.toString();
    return text.isEmpty() ? QUrl() : platform::URLText::urlWithString(text);
}

QString urlText(const QUrl& url) { return DyDocumentLocation::withURL(url).key(); }

} // namespace

DyRemoteDocument::DyRemoteDocument() = default;
DyRemoteDocument::~DyRemoteDocument() = default;

// ---------------------------------------------------------------- Class operations

DyCalendarRef DyRemoteDocument::calendarWithIdentifier(const QString& identifier)
{
    // The identifier serves twice, as the visible title and as the source of the uid. With no
    // "url" in the dictionary, willSetItem takes the href from the identifier's place.
    return calendarFromDict({{QStringLiteral("title"), identifier}}, identifier);
}

DyCalendarRef DyRemoteDocument::calendarFromDict(const QVariantMap& dictionary, const QString& identifier)
{
    auto node = DyXMLElement::elementWithTagName(CategoryExtensions::kCategoryTag);
    willSetItem(*node, dictionary, identifier);
    return DyCalendar::calendarWithCategory(node);
}

void DyRemoteDocument::willSetItem(DyXMLNode& node, const QVariantMap& dictionary, const QString& identifier)
{
    // A given address wins. The place in the temporary folder is tried just when this text is
    // empty, and if that folder is missing too, the node gets no href attribute at all.
    QString href = urlText(urlValue(dictionary.value(QStringLiteral("url"))));
    if (href.isEmpty()) {
        // A calendar package in the document's place, named after the identifier.
        const QString place = pathForKey(identifier);
        if (!place.isEmpty())
            href = StringDyXMLURLStringExtensions::percentEscapeString(
                DyDocumentLocation::keyWithExtension(place, QStringLiteral("calendar")));
    }
    const QString uid = StringDyStringIDParsing::uidPart(identifier);
    // An identifier without a uid part leaves the choice of uid to uniqueID, so the node is not
    // given an empty one.
    if (uid.isEmpty())
        CategoryExtensions::uniqueID(node);
    else
        node.setStringValueForAttributeWithName(uid, QStringLiteral("uid"));
    const QString title = StringDyXMLURLStringExtensions::percentEscapeString(dictionary.value(QStringLiteral("title")).toString());
    if (!title.isEmpty())
        node.setStringValueForAttributeWithName(title, QStringLiteral("name"));
    // Tested by presence, not by content: a "local" key with an empty value still writes the
    // attribute, unlike an empty title or href, which is left out.
    if (dictionary.contains(QStringLiteral("local")))
        node.setStringValueForAttributeWithName(urlText(urlValue(dictionary.value(QStringLiteral("local")))),
                                                QStringLiteral("local"));
    if (!href.isEmpty())
        node.setStringValueForAttributeWithName(href, QStringLiteral("href"));
    node.setStringValueForAttributeWithName(QStringLiteral("true"), QStringLiteral("display"));
    node.setStringValueForAttributeWithName(QStringLiteral("calendar"), QStringLiteral("type"));
}

QString DyRemoteDocument::pathForKey(const QString& key)
{
    // The identifier comes from outside (a sync engine, a new uid): one safe
    // name in the process's own folder, never a shared one.
    const QString folder = platform::PrivateTemporaryDirectory::path();
    if (folder.isEmpty())
        return QString();
    // The uid part is taken before the name is made safe, so two identifiers with the same uid
    // part share one place. willSetItem stores that same part as the node's uid.
    return urlText(platform::URLText::fileURLWithPath(platform::PathText::stringByAppendingPathComponent(
        folder, platform::PathText::safePathComponent(StringDyStringIDParsing::uidPart(key)))));
}

QString DyRemoteDocument::pathForKey(const QString& key, const QString& entity)
{
    const QString place = pathForKey(key);
    return place.isEmpty() ? QString() : DyDocumentLocation::entityKey(place, entity);
}

// ---------------------------------------------------------------- Making

DyCalendarRef DyRemoteDocument::newCalendarWithIdentifier(const QString& identifier) const
{
    return calendarWithIdentifier(identifier);
}

// The order matters to subclasses. The identifier is set before newCalendarWithIdentifier runs, so
// an override can read it, and willInitWithIdentifier runs before setCalendar, so on a new
// document that hook still finds calendar() null.
void DyRemoteDocument::initWithIdentifier(const QString& identifier, const DyCalendarRef& calendar)
{
    DY_ASSERT(!identifier.isEmpty(), QStringLiteral("identifier required"));
    setIdentifier(identifier);
    const DyCalendarRef own = calendar ? calendar : newCalendarWithIdentifier(identifier);
    willInitWithIdentifier(identifier);
    setCalendar(own);
}

std::shared_ptr<DyCalendarDocument> DyRemoteDocument::self() { return sharedAs<DyCalendarDocument>(); }

QString DyRemoteDocument::documentRepositoryName() const
{
    const QString place = pathForKey(m_identifier);
    return place.isEmpty() ? QString() : DyDocumentLocation::keyWithExtension(place, extension());
}

QString DyRemoteDocument::treeKey() const
{
    const QString name = documentRepositoryName();
    return name.isEmpty() ? QString() : DyDocumentLocation::entityKey(name, QStringLiteral("categories"));
}

// ---------------------------------------------------------------- Calendars

DyCalendarRef DyRemoteDocument::calendar() const
{
    return m_calendarModel ? m_calendarModel->calendar() : m_calendar;
}

void DyRemoteDocument::replaceModel(const DyCalendarRef& calendar, const DyDocumentLocation& document)
{
    // Without a calendar there is no model, and calendar() then falls back to m_calendar.
    m_calendarModel = calendar ? CalendarModel::makeWithCalendar(calendar, document) : nullptr;
}

void DyRemoteDocument::setCalendar(const DyCalendarRef& calendar)
{
    // Setting the current calendar again keeps its model and whatever was loaded into it. Null is
    // let through, so clearing always drops the model.
    if (calendar && calendar == this->calendar())
        return;
    // Asked of the model, not of m_calendar, so the first calendar set during initialisation has
    // nothing to take over.
    const DyCalendarRef old = m_calendarModel ? m_calendarModel->calendar() : nullptr;
    if (old && calendar) {
        const DyDocumentLocation place = calendar->location();
        const DyDocumentLocation oldPlace = old->location();
        const bool noURL = !place.url().isValid();
        // A calendar without a valid URL counts as the old one, and so does one at an equal valid
        // address. One with a different valid address skips this block and keeps its own node,
        // status and data. The location is copied just when the old calendar has no node and the
        // new one has no URL; with equal addresses there is nothing to copy.
        if (noURL || (oldPlace.url().isValid() && place == oldPlace)) {
            // The same calendar in a new object: it goes on where the old one was.
            if (old->category())
                calendar->setCategory(old->category());
            else if (noURL)
                calendar->setLocation(old->location());
            calendar->setStatus(old->status());
            calendar->setDataFromLoad(old->dataFromLoad());
        }
    }
    m_calendar = calendar;
    replaceModel(calendar, calendar ? calendar->originalLocation() : DyDocumentLocation());
    if (m_calendarModel) {
        m_calendarModel->setCalendar(calendar);
        m_calendarModel->setSelectedDocumentPath(documentLocation());
    }
}

void DyRemoteDocument::willPrepareLoad(const DyCalendarRef& calendar, const DyXMLNodeRef&)
{
    // Null is expected here: setCalendars passes the document's own calendar without testing it.
    if (!calendar)
        return;
    calendar->setStatus(DyCalendar::Refresh);
    if (const DyXMLNodeRef& node = calendar->category())
        node->setStringValueForAttributeWithName(QStringLiteral("true"), QStringLiteral("display"));
}

void DyRemoteDocument::setCalendars(const std::optional<DyCalendarList>& calendars)
{
    m_calendars = calendars;
    // Both are taken before the willResetDocument hook, so the rest of the method works on the
    // calendar held at entry whatever the hook changes.
    const DyCalendarRef own = calendar();
    const DyXMLNodeRef group = own ? own->category() : nullptr;
    willResetDocument();
    if (group)
        for (const DyXMLNodeRef& child : group->childEnumerator())
            group->removeChild(child);

    auto& tree = DyCalendarController::sharedController();
    // Null entries are skipped. A calendar without a node is still prepared here and registered
    // later, but adds nothing to the group.
    for (const DyCalendarRef& shown : m_calendars.value_or(DyCalendarList())) {
        if (!shown)
            continue;
        const DyXMLNodeRef node = shown->category();
        willPrepareLoad(shown, node ? tree.categorySimilar(node) : nullptr);
        if (group && node)
            group->appendChild(node);
    }
    willPrepareLoad(own, group ? tree.categorySimilar(group) : nullptr);

    // Done after the children are appended, so the tree is registered with its new content.
    // Without a private folder treeKey is empty and no tree is registered.
    if (group) {
        // The document's own category tree, read like any other under its key.
        const auto document = DyXMLEditingContext::documentWithElements(DyXMLNodeList{group}, QStringLiteral("categories"));
        const QString key = treeKey();
        if (document && !key.isEmpty())
            DyXMLDocumentManager::sharedDocumentManager().setDocumentAt(document, DyDocumentLocation::withKey(key));
    }
    registerCalendars(m_calendars);
    // willPrepareLoad has just set the own calendar to Refresh. A non-empty list turns that into
    // Loaded; with no list or an empty one it stays at Refresh for the load started below.
    if (own && m_calendars && !m_calendars->empty())
        own->setStatus(DyCalendar::Loaded);

    const QString name = documentRepositoryName();
    // Unlike setCalendar, which uses the calendar's original location, this model sits on the
    // document's repository name.
    replaceModel(own, DyDocumentLocation::withURL(platform::URLText::urlWithString(name)));
    if (m_calendarModel)
        m_calendarModel->setSelectedDocumentPath(documentLocation());
    // Last, because setData delivers to m_calendarModel: a load started earlier could put its data
    // into the model that was just replaced.
    tree.startLoadForDocument(self());
}

void DyRemoteDocument::registerCalendars(const std::optional<DyCalendarList>& calendars)
{
    auto& manager = DyCalendarManager::sharedCalendarManager();
    const auto document = self();
    // Releasing first makes this a full replacement: a calendar dropped from the list does not
    // stay registered for this document.
    manager.releaseCalendarsForDocument(document);
    if (const DyCalendarRef own = calendar())
        manager.registerCalendar(own, document);
    for (const DyCalendarRef& shown : calendars.value_or(DyCalendarList()))
        if (shown)
            manager.registerCalendar(shown, document);
}

void DyRemoteDocument::close()
{
    // The hook runs while the calendars are still registered. The document keeps its own calendar,
    // list and model afterwards.
    willResetDocument();
    DyCalendarManager::sharedCalendarManager().releaseCalendarsForDocument(self());
}

// ---------------------------------------------------------------- Loading callbacks

void DyRemoteDocument::URLDidFinishLoadingData(const DyDocumentLocation& location, const QByteArray& data,
                                               const DyDocumentLocation& alternate)
{
    setData(data, location, alternate);
}

void DyRemoteDocument::URLResourceDidCancelLoading(const DyDocumentLocation& location,
                                                   const DyDocumentLocation& alternate)
{
    // The null array is a signal to setData: for a file location the file is still read from disk,
    // for others the model receives the null bytes.
    setData(QByteArray(), location, alternate);
}

void DyRemoteDocument::URLResourceDidFailLoadingWithReason(const DyDocumentLocation& location, const QString&,
                                                           const DyDocumentLocation& alternate)
{
    setData(QByteArray(), location, alternate);
}

void DyRemoteDocument::setData(const QByteArray& data, const DyDocumentLocation& location,
                               const DyDocumentLocation& alternate)
{
    QByteArray bytes = data;
    // Null and empty differ here. A file that arrived with zero bytes is passed on as it is, while
    // a null array means no bytes were delivered and the file is read. If that read fails, the
    // model gets a null array.
    if (bytes.isNull() && location.isFile())
        bytes = DyXMLURLReading::dataWithContentsOfURL(location.url(), QStringLiteral("DyRemoteDocument"))
                    .value_or(QByteArray());
    // Without a model the bytes are dropped.
    if (m_calendarModel)
        m_calendarModel->setData(bytes, location, alternate);
}
