#pragma once

#include "DyDOMModel/DyXMLNode.h"
#include "DyDOMModel/DyDocumentLocation.h"
#include "platform/core/Object.h"
#include "platform/core/RGBColor.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

class DyCalendar;
using DyCalendarRef = std::shared_ptr<DyCalendar>;
using DyCalendarList = std::vector<DyCalendarRef>;

// One calendar of the application: as a rule one node of the calendar tree;
// for a file or URL that no node names, just that URL. Calendars are light:
// the factories make a new object on every call and equality goes by the
// node's identifier; the calendar registry keeps the one object per calendar
// that documents share. What a calendar changes in the node reaches the tree
// when it is saved; the load status, the lock flag, the stored URLs and the
// bytes of the last load live in the object only.
class DyCalendar : public platform::Object {
public:
    enum Status : unsigned {
        Unloaded = 0,
        Loading = 1,
        Refresh = 2,
        Loaded = 3,
        Changed = 4,
        Saved = 5,
    };

    DyCalendar() = default;
    QString className() const override;

    static DyCalendarRef calendarWithCategory(const DyXMLNodeRef& node);
    static DyCalendarRef calendarWithURL(const DyDocumentLocation& location);

    // --- Identity and node
    // The node's identifier (made on the node when missing); nothing without a node.
    QString uniqueID() const;
    // The same object, or the same identifier; a calendar without a node
    // equals only itself.
    bool isEqual(const DyCalendar* other) const;
    const DyXMLNodeRef& category() const { return m_category; }
    // Takes over the load status of the registered calendar of the node's
    // identifier and stores the node's URL as a snapshot.
    void setCategory(const DyXMLNodeRef& node);
    QString name() const;

    // --- Locations: a location read from the node is normalised there; a
    // location becomes a URL or text only where it leaves (a request, a shown
    // text, a tree value).
    DyDocumentLocation location() const;
    void setLocation(const DyDocumentLocation& location) { m_location = location; }
    // Makes the node's file first when no location is stored.
    DyDocumentLocation defaultLocation();
    // The node's "href": the place the calendar is known by (a subscription's address).
    DyDocumentLocation originalLocation() const;
    DyDocumentLocation alternateLocation() const;
    // Stores the local copy's location, in the node's "local" too.
    void setAlternateLocation(const DyDocumentLocation& location);
    // Where the calendar's data is read from.
    DyDocumentLocation usedLocation() const;
    // Server addresses of publishing (http or WebDAV), not a place of the
    // calendar's document: URLs.
    QUrl publicURL() const;
    void setPublicURL(const QUrl& url);
    QUrl publishingURL() const;

    // --- Label, kind, look
    QString localizedName() const;
    bool isXMLCalendar() const;
    bool isICalendar() const;
    // The node's colour, or its smart group's; nothing when neither is a colour.
    std::optional<platform::RGBColor> color() const;
    // The name of the icon image: "icaldoc16", "Calendar16" or nothing.
    QString imageName() const;
    QString description() const override;

    // --- Status and flags
    unsigned status() const { return m_status; }
    // Keeps the lowest 4 bits.
    void setStatus(unsigned status) { m_status = status & 0xF; }
    // "unloaded", "loading", "refresh", "loaded", "changed", "saved" or "unspecified".
    QString calendarStatus() const;
    bool isLoaded() const { return m_status >= Loaded; }
    bool isLoading() const { return m_status == Loading; }
    bool hasChanges() const { return m_status == Changed; }
    bool isLocked() const { return m_locked; }
    void setLocked(bool locked) { m_locked = locked; }
    bool useLocking() const;
    void setUseLocking(bool flag);
    bool isSharedEditingEnabled() const;
    void setSharedEditing(bool flag);

    // --- Data
    const QByteArray& dataFromLoad() const { return m_dataFromLoad; }
    void setDataFromLoad(const QByteArray& data) { m_dataFromLoad = data; }
    qint64 countBytes() const { return 0; }
    qint64 countBytesForAll() const { return 0; }

    // --- Node settings
    // Each entry through the node's setter of that key; an invalid value arrives as nothing.
    void setValuesFromDictionary(const QVariantMap& values);
    // Writes the calendar tree (a failed write is an assertion failure) and
    // posts "CategoriesChanged" with {"Sender": sender}.
    bool saveChanges(const QVariant& sender);

    // --- DyCalendarURLSupport: the calendars loaded together with this one.
    DyCalendarList calendarsToLoad() const;
    static void addCalendarsToLoad(DyCalendarList& list, const DyXMLNode& startNode);

    // --- Calendar table (process-wide, by identifier)
    static QHash<QString, DyCalendarRef>& cacheDict();
    static void addCalendarToCache(const DyCalendarRef& calendar);
    static void removeCalendarFromCache(const DyCalendarRef& calendar);
    static DyCalendarRef cachedCalendarForObject(const platform::ObjectRef& object);
    void clearCache();

private:
    DyXMLNodeRef m_category;
    QByteArray m_dataFromLoad;
    DyDocumentLocation m_location;
    DyDocumentLocation m_alternateLocation;
    unsigned m_status = Unloaded;
    bool m_locked = false;
};
