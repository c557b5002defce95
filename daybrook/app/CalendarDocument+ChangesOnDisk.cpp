/*
 * Brings what others saved into the open calendars' files together with the changes made here. The
 * file watcher leads to calendarFilesChanged, which takes merges without conflicts at once; the
 * saving side either asks about conflicts one by one in resolveChangesOnDisk or refuses in
 * takeChangesOnDiskWithoutAsking. These paths start from mergesOfChangesOnDisk and end in
 * applyChangesOnDisk, which also refreshes the other open calendar documents.
 */
#include "daybrook/app/CalendarDocument.h"

#include "DyXMLControl/DyXMLEditingContext.h"
#include "daybrook/interchange/DyChangedFilesMerge.h"
#include "daybrook/model/CalendarEntities.h"
#include "daybrook/model/CalendarModel.h"
#include "daybrook/views/EventClientView.h"
#include "platform/core/FileWatcher.h"
#include "platform/core/Log.h"
#include "platform/core/Timer.h"
#include "platform/ui/Alert.h"
#include "platform/ui/DocumentController.h"
#include "daybrook/views/SummaryEditor.h"

namespace {

const QString kKeepMine = QStringLiteral("Keep Mine");
const QString kKeepBoth = QStringLiteral("Keep Both");
const QString kKeepTheirs = QStringLiteral("Keep Theirs");
constexpr double kEditingRetrySeconds = 1.0;

DyXMLEditingContext& editingContext() { return DyXMLEditingContext::defaultEditingContext(); }

} // namespace

// Gives one merge for an XML calendar whose files differ from what was read, and none where
// mergeForCalendar returns null. With unsavedOnly, calendars without pending changes in the
// editing context are passed over, since saving would not write them.
std::vector<std::shared_ptr<DyChangedFilesMerge>> CalendarDocument::mergesOfChangesOnDisk(bool unsavedOnly) const
{
    std::vector<std::shared_ptr<DyChangedFilesMerge>> merges;
    if (!m_calendarModel)
        return merges;
    for (const DyCalendarRef& calendar : m_calendarModel->calendars()) {
        if (!calendar || !calendar->isXMLCalendar())
            continue;
        const DyDocumentLocation location = calendar->usedLocation().calendar();
        if (unsavedOnly && !editingContext().hasChangesForPath(location, CalendarEntities::all()))
            continue;
        if (auto merge = DyChangedFilesMerge::mergeForCalendar(location))
            merges.push_back(std::move(merge));
    }
    return merges;
}

void CalendarDocument::applyChangesOnDisk(const std::vector<std::shared_ptr<DyChangedFilesMerge>>& merges)
{
    if (merges.empty())
        return;
    for (const auto& merge : merges)
        merge->apply();
    // Every window of these calendars shows the items as they now are.
    if (const auto controller = platform::DocumentController::sharedDocumentController())
        for (const auto& document : controller->documents())
            if (auto* calendarDocument = dynamic_cast<CalendarDocument*>(document.get());
                calendarDocument && calendarDocument->m_calendarModel) {
                // The cache goes first, so that the refetch builds the days from the merged items
                // and not from remembered ones.
                calendarDocument->m_calendarModel->clearCache();
                calendarDocument->m_calendarModel->refetchData();
                calendarDocument->updateDisplay(true);
            }
}

// Asks about one conflict per call; merge and conflict mark the place reached. With two merges of
// 0 and 2 conflicts the calls run (0,0), which skips to (1,0) and asks, then (1,1), which asks,
// then (1,2), which moves past the last merge, applies everything and runs then. Nothing is
// applied before the last answer.
void CalendarDocument::resolveChangesOnDisk(std::vector<std::shared_ptr<DyChangedFilesMerge>> merges,
                                            std::function<void()> then, size_t merge, size_t conflict)
{
    while (merge < merges.size() && conflict >= merges[merge]->conflicts().size()) {
        ++merge;
        conflict = 0;
    }
    if (merge == merges.size()) {
        applyChangesOnDisk(merges);
        then();
        return;
    }
    const DyChangedFilesMerge::Conflict& asked = merges[merge]->conflicts()[conflict];
    platform::Alert::Content content;
    content.messageText = QStringLiteral("“%1” was changed by someone else.")
                              .arg(DyChangedFilesMerge::titleOfItem(asked.mine));
    content.informativeText = QStringLiteral("Since you opened this calendar, someone else saved another version of "
                                             "this item. Which version do you want to keep?");
    content.buttons = {kKeepMine, kKeepBoth, kKeepTheirs};
    std::weak_ptr<CalendarDocument> weak = self();
    platform::Alert::beginSheetModalForWindow(
        content, sheetWindow(), [weak, merges, then, merge, conflict](int code) {
            // If the document closed while the sheet was up, the chain stops here: no merge is
            // applied and then is not run.
            const auto document = weak.lock();
            if (!document)
                return;
            // The vector is copied from call to call but its merges are shared pointers, so a
            // choice written here is still there when apply runs at the end.
            merges[merge]->conflicts()[conflict].choice =
                code == platform::Alert::kDefaultReturn     ? DyChangedFilesMerge::Choice::KeepMine
                : code == platform::Alert::kAlternateReturn ? DyChangedFilesMerge::Choice::KeepBoth
                                                            : DyChangedFilesMerge::Choice::KeepTheirs;
            document->resolveChangesOnDisk(merges, then, merge, conflict + 1);
        });
}

// Works all or nothing: a single conflict in one calendar leaves the others unapplied as well,
// fills *error and returns false. The caller must pass a valid error pointer.
bool CalendarDocument::takeChangesOnDiskWithoutAsking(QString* error)
{
    const auto merges = mergesOfChangesOnDisk(true);
    for (const auto& merge : merges)
        if (!merge->conflicts().empty()) {
            *error = QStringLiteral("Someone else changed items of this calendar that were changed here too; "
                                    "save again to choose which versions to keep.");
            platform::log(QStringLiteral("not saved over another's change: %1").arg(fileName()));
            return false;
        }
    applyChangesOnDisk(merges);
    return true;
}

// Lists one file per entity for each XML calendar stored in files. To be run again when the
// document's calendars change, as the paths are worked out only here; an empty list drops the
// watcher.
void CalendarDocument::watchCalendarFiles()
{
    QStringList paths;
    if (m_calendarModel)
        for (const DyCalendarRef& calendar : m_calendarModel->calendars())
            if (calendar && calendar->isXMLCalendar())
                if (const DyDocumentLocation location = calendar->usedLocation().calendar(); location.isFile())
                    for (const QString& entity : CalendarEntities::all())
                        paths.append(location.entity(entity).filePath());
    if (paths.isEmpty()) {
        m_fileWatcher.reset();
        return;
    }
    if (!m_fileWatcher) {
        std::weak_ptr<CalendarDocument> weak = self();
        m_fileWatcher = std::make_shared<platform::FileWatcher>([weak] {
            if (const auto document = weak.lock())
                document->calendarFilesChanged();
        });
    }
    m_fileWatcher->setPaths(paths);
}

void CalendarDocument::calendarFilesChanged()
{
    // The windows' refetch would end an item's text being typed in place:
    // what was saved elsewhere is taken once the typing is over.
    if (SummaryEditor::shared().isEditing()) {
        // Several file changes during one edit leave a single pending retry, because the older
        // timer is cancelled before the new one is set. The retry comes back through this method
        // and waits again while typing goes on.
        if (m_filesChangedRetry)
            m_filesChangedRetry->invalidate();
        std::weak_ptr<CalendarDocument> weak = self();
        m_filesChangedRetry = platform::Timer::scheduledTimer(kEditingRetrySeconds, [weak](platform::Timer&) {
            if (const auto document = weak.lock())
                document->calendarFilesChanged();
        });
        return;
    }
    // What can be taken without asking is taken now; a conflict waits for
    // the save, which asks.
    auto merges = mergesOfChangesOnDisk(false);
    // One conflict holds back the whole merge of its calendar, its harmless changes included;
    // merges of other calendars still go through.
    std::erase_if(merges, [](const auto& merge) { return !merge->conflicts().empty(); });
    applyChangesOnDisk(merges);
}
