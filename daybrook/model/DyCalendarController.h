#pragma once

#include "DyDOMModel/DyXMLNode.h"
#include "DyXMLControl/DyXMLDocumentConverter.h"
#include "daybrook/model/DyCalendar.h"
#include "daybrook/model/DyCalendarDocument.h"
#include "platform/core/Object.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>
#include <optional>

class DyXMLDocument;

namespace platform {
struct Notification;
}

// The keeper of the calendar tree: the document "categories.xml" in the
// library folder that lists every calendar the user knows, the groups that
// order them and links. It makes the tree from the application's template on
// first use, reads it once, finds nodes by name, identifier, URL or
// similarity, answers the default calendar and the calendars loaded with a
// document or taken into a sync session, opens the document of a node, merges
// the calendars of a finished sync session into the tree and replaces the
// registered documents of a shared calendar. One controller serves the
// process; it has no state beyond the tree. Main thread only.
//
// Text comparisons are exact. The calendar file extensions are "calendar",
// "ics" and "vcs".
class DyCalendarController : public platform::Object {
public:
    // Converted entity documents by entity name, and the converter's configuration.
    using ConvertedCalendar = DyXMLDocumentConverter::ConvertedCalendar;

    QString className() const override;
    // Made on first use: reads the tree and observes "DySyncFinished" from
    // any sender for the life of the process.
    static DyCalendarController& sharedController();

    // --- The tree
    // "categories.xml" in the folder of the setting "LibraryPath" ("~"
    // expanded, symbolic links resolved); the application's data folder when
    // the setting is empty.
    static QString categoriesPath();
    // The children of the tree's root element, live: read on first use
    // (after copying the template when nothing is at the path), then kept.
    // Nothing while no tree could be read; the next call tries again.
    static std::optional<DyXMLNodeList> categories();
    // The tree's root element; nothing while there is no tree or it is empty.
    static DyXMLNodeRef rootCategory();
    // Lets the held tree go, so that the next use reads it again (tests).
    static void forgetCategories();

    // --- Documents
    // The URL of the calendar a document names: a path or file URL as the
    // file URL with symbolic links resolved; a remote URL as it is; nothing
    // for no name.
    static QUrl urlForDocument(const DyCalendarDocument& document);
    // The document path of that URL (of its path for a file URL); the name
    // as given when it makes no URL.
    static QString urlStringForDocument(const DyCalendarDocument& document);
    // "iCalendar files" for an "href" with the extension "ics", "vCal files"
    // for "vcs", else "daybrook Calendar Document".
    static QString documentTypeForCategory(const DyXMLNode& node);
    // Opens (display) or makes the document of the node through the
    // application's document controller; a missing local calendar file is
    // made from the template first. Nothing when the node names no calendar
    // or no document controller is installed.
    DyCalendarDocumentRef openDocumentForCategory(const DyXMLNodeRef& node, const QString& type, bool display);
    DyCalendarDocumentRef openDocumentForCategory(const DyXMLNodeRef& node, bool display);

    // --- Node tests
    // The text is the node's identifier (given one when it has none), its
    // name with percent escapes removed, or its label.
    static bool isCategoryName(DyXMLNode& node, const QString& text);
    // A calendar node whose location ("href" or "local"; for a node without
    // "href" its named package) is the URL text.
    static bool isCategoryURLString(const DyXMLNode& node, const QString& urlText);
    // The URL test or the name test.
    static bool categoryMatching(DyXMLNode& node, const QString& text);

    // --- Searches, depth first in document order, the start node first
    // Key nothing, "url" or "local": the URL test; "name": the name test;
    // any other key: the attribute of that name is not empty and equals the
    // value.
    static DyXMLNodeRef categoryMatchingKey(const DyXMLNodeRef& start, const QString& value, const QString& key);
    // The first node below the start node (not the start node itself) that
    // stands for the same calendar as the node (CategoryEditingExtensions::categorySimilar).
    static DyXMLNodeRef categoryMatchingNode(const DyXMLNodeRef& start, const DyXMLNodeRef& node);
    // By "uid" / by URL: from the start node when given; else, and when
    // nothing was found there, in "Subscribed Calendars" first, then in the
    // whole tree.
    DyXMLNodeRef categoryMatchingID(const DyXMLNodeRef& start, const QString& uid);
    DyXMLNodeRef categoryMatchingURLString(const DyXMLNodeRef& start, const QString& urlText);
    // From the root.
    DyXMLNodeRef categoryMatchingURLString(const QString& urlText);
    DyXMLNodeRef categoryMatchingURL(const QUrl& url);
    // The node of the tree that stands for the same calendar as the node
    // (usually one that is not in the tree); nothing without a default calendar.
    DyXMLNodeRef categorySimilar(const DyXMLNodeRef& node);

    // --- Collections
    // The "href" of every displayed descendant of the start node (each is
    // given an identifier when it has none).
    static void addCalendarsToLoad(QStringList& list, const DyXMLNodeRef& start);
    // The calendars below the document's calendar node; nothing when none.
    std::optional<QStringList> calendarsToLoadForDocument(const DyCalendarDocument& document);
    // A calendar over a detached copy of every descendant calendar with an
    // "href" whose "sync" is "1", "yes" or "true". Answers whether a node of
    // the tree had to be given an identifier.
    static bool addCalendarsToSync(DyCalendarList& list, const DyXMLNodeRef& start);
    // The calendars of the whole tree that take part in sync; nothing when none.
    std::optional<DyCalendarList> calendarsToSync();
    // Whether a calendar of the tree is published with shared editing, so
    // that the copies of the program on the network tell each other of its
    // changes.
    static bool hasSharedCalendar();

    // --- The default calendar
    // The node's document path; nothing for a group and for an "href" that
    // is no calendar file.
    static QString fileNameForCategory(const DyXMLNode& node);
    // The first top-level node that is no group and has no "href" or one of
    // a calendar file. An empty tree is the assertion failure "No categories found".
    DyXMLNodeRef defaultCategory();
    QString defaultCategoryFileName();

    // --- Sync: merges the calendars of the finished session (the
    // notification's object, a document) into the tree, matching them by
    // identifier only: a calendar of the same name is another calendar.
    void syncFinished(const platform::Notification& notification);

    // --- CalendarDocumentController_URLLoading: forwarded to the calendar manager.
    void startLoadForDocument(const DyCalendarDocumentRef& document);
    void reloadCalendarsForDocument(const DyCalendarDocumentRef& document);
    void removeLoadedDocument(const DyCalendarDocumentRef& document);
    void clearCache();

    // --- DyCalendarManagement
    // iCalendar data converted to entity documents; nothing without an
    // iCalendar converter or when nothing could be converted.
    static std::optional<ConvertedCalendar> documentsWithData(const QByteArray& data);
    // Registers the documents in place of the calendar's (under the entity
    // keys of its used URL); nothing is written or posted. False, and
    // nothing replaced, for a conversion with fewer than two entries (the
    // configuration counts as one) or a calendar without URL.
    static bool replaceCalendar(const DyCalendarRef& calendar, const ConvertedCalendar& documents);
    static bool replaceCalendarWithData(const DyCalendarRef& calendar, const QByteArray& data);

private:
    DyCalendarController() = default;
    DyXMLNodeRef searchByIdentifierOrURL(const DyXMLNodeRef& start, const QString& value, const QString& key);
};
