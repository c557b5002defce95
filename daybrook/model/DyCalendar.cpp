/*
 * Ties a calendar object to a node of the category tree: with a node set, names, flags and
 * addresses are read from it and written to it through CategoryExtensions; without one, the
 * getters fall back to the stored location or an empty or default value. Objects come from two
 * factories, one by node and one by location. Setting a node also copies the load status of the
 * manager's registered calendar and stores the node's location. Setters change the node in memory
 * only, and saveChanges writes the tree and announces it. A process-wide table of calendars, keyed
 * by identifier or location, is kept here too.
 */
#include "daybrook/model/DyCalendar.h"

#include "DyDOMModel/DyXMLDocument.h"
#include "DyDOMModel/DyDocumentLocation.h"
#include "DyXMLParser/StringDyXMLURLStringExtensions.h"
#include "daybrook/model/CategoryEditingExtensions.h"
#include "daybrook/model/CategoryExtensions.h"
#include "daybrook/model/CategoryNodeExtensions.h"
#include "daybrook/model/DyCalendarManager.h"
#include "daybrook/model/DyXMLColorExtensions.h"
#include "daybrook/model/StringDyStringCompareExtensions.h"
#include "platform/core/Assertion.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/PathText.h"

namespace Cat = CategoryExtensions;

using StringDyStringCompareExtensions::isTrue;

namespace {
// Hands out the pointer itself, so that clearCache can drop the table and cacheDict can build it
// anew. Callers that only look something up must accept null.
std::unique_ptr<QHash<QString, DyCalendarRef>>& cacheTable()
{
    static std::unique_ptr<QHash<QString, DyCalendarRef>> table;
    return table;
}
} // namespace

QString DyCalendar::className() const { return QStringLiteral("DyCalendar"); }

DyCalendarRef DyCalendar::calendarWithCategory(const DyXMLNodeRef& node)
{
    auto calendar = std::make_shared<DyCalendar>();
    calendar->setCategory(node);
    return calendar;
}

DyCalendarRef DyCalendar::calendarWithURL(const DyDocumentLocation& location)
{
    auto calendar = std::make_shared<DyCalendar>();
    calendar->setLocation(location);
    return calendar;
}

QString DyCalendar::uniqueID() const { return m_category ? Cat::uniqueID(*m_category) : QString(); }

bool DyCalendar::isEqual(const DyCalendar* other) const
{
    if (other == this)
        return true;
    if (!other || !m_category || !other->m_category)
        return false;
    return uniqueID() == other->uniqueID();
}

void DyCalendar::setCategory(const DyXMLNodeRef& node)
{
    // Setting the same node again leaves the stored status and location as they are, even if the
    // node's attributes have changed since.
    if (node == m_category)
        return;
    m_category = node;
    // Clearing the node keeps status and location, so the object goes on as a calendar known by
    // its location alone.
    if (!node)
        return;
    // uniqueID() reads m_category, so the node must be stored before this lookup. When no calendar
    // is registered under the identifier, the present status stays.
    if (const DyCalendarRef registered = DyCalendarManager::sharedCalendarManager().calendarForIdentifier(uniqueID()))
        m_status = registered->status();
    m_location = Cat::categoryLocation(*node);
}

QString DyCalendar::name() const { return m_category ? Cat::categoryName(*m_category) : QString(); }

DyDocumentLocation DyCalendar::location() const
{
    // A stored location wins over the node's: a later change of the node's address does not show
    // here until a new location is stored.
    if (!m_location.isNull() || !m_category)
        return m_location;
    return Cat::categoryLocation(*m_category);
}

DyDocumentLocation DyCalendar::defaultLocation()
{
    if (m_location.isNull() && m_category) {
        // verifyPath has to run before the location is read, because the node may only get its
        // file there. Once a location is stored, later calls skip both steps.
        CategoryEditingExtensions::verifyPath(*m_category);
        m_location = Cat::categoryLocation(*m_category);
    }
    return location();
}

DyDocumentLocation DyCalendar::originalLocation() const
{
    return m_category ? DyDocumentLocation::withString(Cat::originalURLString(*m_category)) : DyDocumentLocation();
}

DyDocumentLocation DyCalendar::alternateLocation() const
{
    // The node's value is read afresh on each call and not stored, so only setAlternateLocation
    // pins a location to the object.
    if (!m_alternateLocation.isNull() || !m_category)
        return m_alternateLocation;
    return DyDocumentLocation::withString(Cat::localURLString(*m_category));
}

void DyCalendar::setAlternateLocation(const DyDocumentLocation& location)
{
    m_alternateLocation = location;
    if (m_category)
        Cat::setLocalURL(*m_category, m_alternateLocation.url());
}

DyDocumentLocation DyCalendar::usedLocation() const
{
    // The local copy counts only from Loaded (3) upwards, so Changed and Saved use it too, while a
    // calendar that is loading or refreshing uses its node's address. With a node, m_location is
    // passed over.
    DyDocumentLocation local = alternateLocation();
    if (isLoaded() && !local.isNull())
        return local;
    return m_category ? Cat::categoryLocation(*m_category) : m_location;
}

QUrl DyCalendar::publicURL() const { return m_category ? Cat::publicURL(*m_category) : QUrl(); }

void DyCalendar::setPublicURL(const QUrl& url)
{
    if (m_category)
        Cat::setPublicURL(*m_category, url);
}

QUrl DyCalendar::publishingURL() const { return m_category ? Cat::publishingURL(*m_category) : QUrl(); }

QString DyCalendar::localizedName() const
{
    // Without a node the file name serves as label: the path "/docs/Work.calendar" gives "Work".
    if (!m_category)
        return platform::PathText::stringByDeletingPathExtension(platform::PathText::lastPathComponent(m_location.url().path()));
    const QString name = m_category->attributeValueForName(QStringLiteral("name"));
    if (name.isEmpty())
        return name;
    return Cat::localizedName(*m_category);
}

bool DyCalendar::isXMLCalendar() const
{
    if (m_category)
        return Cat::isXMLCalendar(*m_category);
    return platform::PathText::pathExtension(usedLocation().url().path()) == QLatin1String("calendar");
}

bool DyCalendar::isICalendar() const
{
    if (m_category)
        return Cat::isICalendar(*m_category);
    const QString extension = platform::PathText::pathExtension(usedLocation().url().path());
    return extension == QLatin1String("ics") || extension == QLatin1String("vcs");
}

std::optional<platform::RGBColor> DyCalendar::color() const
{
    if (!m_category)
        return std::nullopt;
    QString text = Cat::colorString(*m_category);
    const DyXMLNode* parent = m_category->parentNode();
    // Only the direct parent is asked, and only if it is a smart group; the colour of a plain
    // group is not inherited.
    if (text.isEmpty() && parent && parent->isElementNode() && Cat::isSmartGroup(*parent))
        text = Cat::colorString(*parent);
    if (text.size() < 3)
        return std::nullopt;
    return DyXMLColorExtensions::colorFromXMLAttributeString(text);
}

QString DyCalendar::imageName() const
{
    // iCalendar is tested first, so a calendar that passed both tests would get the iCalendar
    // icon.
    if (isICalendar())
        return QStringLiteral("icaldoc16");
    if (isXMLCalendar())
        return QStringLiteral("Calendar16");
    return QString();
}

QString DyCalendar::description() const
{
    // Uses the raw "name" attribute. A loaded calendar named Work gives: <DyCalendar> "Work"
    // (loaded).
    const QString label = m_category ? m_category->attributeValueForName(QStringLiteral("name"))
                                     : m_location.key();
    return QStringLiteral("<%1> \"%2\" (%3)").arg(className(), label, calendarStatus());
}

QString DyCalendar::calendarStatus() const
{
    // The words stand in the order of Status, which is their index: 3 gives "loaded". setStatus
    // lets values up to 15 through, so 6 to 15 end as "unspecified".
    static const char* const words[] = {"unloaded", "loading", "refresh", "loaded", "changed", "saved"};
    return m_status < 6 ? QString::fromLatin1(words[m_status]) : QStringLiteral("unspecified");
}

bool DyCalendar::useLocking() const
{
    if (!m_category)
        return true;
    const QString text = Cat::useLocking(*m_category);
    // Locking is on by default: a null text counts as yes. Shared editing is the opposite and
    // needs an explicit true value.
    return text.isNull() || isTrue(text);
}

void DyCalendar::setUseLocking(bool flag)
{
    if (m_category)
        Cat::setUseLocking(*m_category, flag ? QStringLiteral("yes") : QStringLiteral("no"));
}

bool DyCalendar::isSharedEditingEnabled() const { return m_category && isTrue(Cat::shared(*m_category)); }

void DyCalendar::setSharedEditing(bool flag)
{
    if (m_category)
        Cat::setShared(*m_category, flag ? QStringLiteral("yes") : QStringLiteral("no"));
}

void DyCalendar::setValuesFromDictionary(const QVariantMap& values)
{
    if (!m_category)
        return;
    // A key without a setter is logged and the remaining entries are still applied. The values
    // reach the node only; saveChanges has to follow to write them.
    for (auto it = values.begin(); it != values.end(); ++it)
        if (!Cat::setValueForKey(*m_category, it.value(), it.key()))
            platform::log(QStringLiteral("DyCalendar: no setter for key %1").arg(it.key()));
}

bool DyCalendar::saveChanges(const QVariant& sender)
{
    if (!m_category)
        return false;
    const bool written = CategoryNodeExtensions::saveChanges(*m_category);
    QVariantMap object;
    if (sender.isValid())
        object.insert(QStringLiteral("Sender"), sender);
    // Posted whatever the write returned; only the caller learns the result. "Sender" is left out
    // when the given sender is invalid.
    platform::NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("CategoriesChanged"), object);
    return written;
}

// Drops the one table that all calendars share, whichever object is called. References handed out
// earlier by cacheDict are invalid afterwards.
void DyCalendar::clearCache() { cacheTable().reset(); }

QHash<QString, DyCalendarRef>& DyCalendar::cacheDict()
{
    auto& table = cacheTable();
    if (!table) {
        table = std::make_unique<QHash<QString, DyCalendarRef>>();
        table->reserve(2);
    }
    return *table;
}

void DyCalendar::addCalendarToCache(const DyCalendarRef& calendar)
{
    DY_ASSERT(calendar, QStringLiteral("calendar to add to cache is nil"));
    QString key = calendar->uniqueID();
    // A calendar without a node has no identifier and is filed under its location's key. Inserting
    // under a key already in use replaces the earlier calendar.
    if (key.isEmpty())
        key = calendar->location().key();
    DY_ASSERT(!key.isEmpty(), QStringLiteral("uid key is nil while try to add calendar to cache!"));
    cacheDict().insert(key, calendar);
}

void DyCalendar::removeCalendarFromCache(const DyCalendarRef& calendar)
{
    DY_ASSERT(calendar, QStringLiteral("calendar to remove from cache is nil"));
    auto& table = cacheTable();
    if (!table || table->isEmpty())
        return;
    const QString key = calendar->uniqueID();
    DY_ASSERT(!key.isEmpty(), QStringLiteral("uid key is nil while remove calendar from cache!"));
    table->remove(key);
}

DyCalendarRef DyCalendar::cachedCalendarForObject(const platform::ObjectRef& object)
{
    auto& table = cacheTable();
    // With nothing in the table the answer is null before the object is looked at, so a null
    // object is reported only when there are entries.
    if (!table || table->isEmpty())
        return nullptr;
    DY_ASSERT(object, QStringLiteral("object to acces cache is nil"));
    const auto node = std::dynamic_pointer_cast<DyXMLNode>(object);
    DY_ASSERT(node && node->isElementNode(),
              QStringLiteral("object to acces cache is no calendar category: %1").arg(object->className()));
    // Reads the attribute directly instead of asking for the unique identifier, so that a lookup
    // does not make one on the node. The fallback to the location's key mirrors
    // addCalendarToCache.
    QString key = node->attributeValueForName(QStringLiteral("uid"));
    if (key.isEmpty())
        key = Cat::categoryLocation(*node).key();
    return key.isEmpty() ? nullptr : table->value(key);
}
