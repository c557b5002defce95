/*
 * Answers the posts about source lists for one calendar window. The window's controller registers
 * the handlers from a table, and each handler reads the sender, node or document from the post to
 * decide whether it concerns this window. Selections end in setSelectedCategory, which records the
 * calendar's path and refreshes the title. Toggles don't reload directly: they post
 * kReloadDocument, which comes back through reloadNotification here and in other windows.
 */
#include "daybrook/window/SourceListObserver.h"

#include "daybrook/model/CategoryExtensions.h"
#include "daybrook/model/DyCalendarDocument.h"
#include "daybrook/model/DyCalendarManager.h"
#include "daybrook/window/BookmarkController.h"
#include "daybrook/window/CalendarWindowController.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/NotificationCenter.h"

namespace Cat = CategoryExtensions;

namespace {

const QString kSender = QStringLiteral("Sender");
const QString kCategory = QStringLiteral("Category");
const QString kDocument = QStringLiteral("Document");

DyCalendarManager& calendarManager() { return DyCalendarManager::sharedCalendarManager(); }

} // namespace

const ObservedPosts<SourceListObserver>& SourceListObserver::observedPosts()
{
    static const ObservedPosts<SourceListObserver> posts{
        {BookmarkController::kCategorySelected, &SourceListObserver::categorySelected},
        {BookmarkController::kCategoriesChanged, &SourceListObserver::categoriesChanged},
        {BookmarkController::kCategoryToggled, &SourceListObserver::categoryToggled},
        {kReloadDocument, &SourceListObserver::reloadNotification},
    };
    return posts;
}

void SourceListObserver::categorySelected(const platform::Notification& notification)
{
    const QVariantMap info = notification.objectDictionary();
    // Every window's list posts under the same name, so a selection made in another window's list
    // is dropped here.
    if (platform::objectFromVariant(info.value(kSender)).get() != m_window.bookmarkController())
        return;
    if (const auto node = std::dynamic_pointer_cast<DyXMLNode>(platform::objectFromVariant(info.value(kCategory))))
        setSelectedCategory(node);
}

void SourceListObserver::categoriesChanged(const platform::Notification&)
{
    // A calendar renamed elsewhere (the inspector) names the window anew.
    m_window.synchronizeWindowTitleWithDocumentName();
}

void SourceListObserver::setSelectedCategory(const DyXMLNodeRef& node)
{
    // A null node changes no selection and only refreshes the title. A node outside the window's
    // document returns early, leaving both the selection and the title as they were.
    if (node) {
        const DyCalendarDocumentRef own = m_window.document();
        if (!own || !calendarManager().isIDChildOfDocument(Cat::uniqueID(*node), own))
            return;
        m_window.documentEdits().setSelectedDocumentPath(DyDocumentLocation::withName(Cat::categoryURLString(*node)));
    }
    m_window.synchronizeWindowTitleWithDocumentName();
}

void SourceListObserver::categoryToggled(const platform::Notification& notification)
{
    const QVariantMap info = notification.objectDictionary();
    const auto node = std::dynamic_pointer_cast<DyXMLNode>(platform::objectFromVariant(info.value(kCategory)));
    const DyCalendarDocumentRef own = m_window.document();
    if (!node || !own)
        return;
    const bool shown = Cat::shouldDisplay(*node);
    // Asked before anything is posted, so it tells the membership as it stood before the reload.
    const bool member = calendarManager().isURLChildOfDocument(
        DyDocumentLocation::withCalendarPath(Cat::categoryURLString(*node)), own);
    const bool fromOwnList = platform::objectFromVariant(info.value(kSender)).get() == m_window.bookmarkController();
    const QVariantMap reload{{kSender, platform::objectVariant(&m_window)}, {kCategory, platform::toVariant(node)},
                             {kDocument, platform::objectVariant(own.get())}};
    auto& center = platform::NotificationCenter::defaultCenter();
    // Hiding a calendar of the document, or a smart group, takes away what the window may be
    // showing. The event is deselected and the selected path goes back to the document itself
    // before the reload is posted, so the reload doesn't start from the hidden calendar.
    if (!shown && (member || Cat::isSmartGroup(*node))) {
        m_window.postEventSelected(nullptr);
        m_window.documentEdits().setSelectedDocumentPath(own->documentLocation());
        center.postNotificationName(kReloadDocument, reload);
        setSelectedCategory(nullptr);
    } else if (fromOwnList && shown && !member) {
        // Showing a calendar matters here only when it was switched on in this window's own list
        // and the document doesn't have it yet. One that is already a member needs no reload.
        m_window.postEventSelected(nullptr);
        center.postNotificationName(kReloadDocument, reload);
    }
}

void SourceListObserver::reloadNotification(const platform::Notification& notification)
{
    const QVariantMap info = notification.objectDictionary();
    const DyCalendarDocumentRef own = m_window.document();
    const auto node = std::dynamic_pointer_cast<DyXMLNode>(platform::objectFromVariant(info.value(kCategory)));
    const platform::ObjectRef posted = platform::objectFromVariant(info.value(kDocument));
    // The two pointers may point at different base parts of one object. Casting to const void*
    // gives the address of the whole object, so the comparison is by identity.
    const bool ownDocument = own && posted && dynamic_cast<const void*>(posted.get()) == dynamic_cast<const void*>(own.get());
    const bool fromOther = platform::objectFromVariant(info.value(kSender)).get() != &m_window;
    // A post naming this window's document is obeyed whoever sent it, this window included. Any
    // other post counts only when it comes from elsewhere and the window contains its node.
    if (!ownDocument && !(fromOther && m_window.containsDocument(node)))
        return;
    // The reload comes first, so that setSelectedCategory tests the node against the calendars the
    // document has now.
    m_window.reloadDocument();
    setSelectedCategory(node);
}
