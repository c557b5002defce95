/*
 * Keeps one button in step with the selected row of the missing-calendars outline and carries out
 * what it offers. Both selectionDidChange, which names the button, and locateAction, which
 * performs it, ask selectedFile, so title and action agree. With a local file selected,
 * locateAction holds the row in m_locating and runs an open sheet, whose end in
 * setMissingFileDidEnd writes the new address to the calendar's node. Without one it asks for a
 * reload at once. Both paths end in postReload, which only posts a notification; the loading is
 * left to its observers.
 */
#include "daybrook/window/MissingFilesController.h"

#include "DyDOMModel/DyDocumentLocation.h"
#include "daybrook/model/CategoryNodeExtensions.h"
#include "daybrook/model/DyCalendarManager.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/PathText.h"
#include "platform/core/StringsTable.h"
#include "platform/core/URLText.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/DocumentController.h"
#include "platform/ui/Panel.h"
#include "platform/ui/SavePanel.h"
#include "platform/ui/TextField.h"

#include <QAbstractButton>

namespace {

// Keys of the reload post's info. Sender is in every post, Category only after a calendar was
// located, and Document only when one was found.
const QString kSender = QStringLiteral("Sender");
const QString kCategory = QStringLiteral("Category");
const QString kDocument = QStringLiteral("Document");

QString localized(const char* text) { return platform::StringsTable::localizedString(QString::fromLatin1(text)); }

// The escapes are decoded as bytes before the UTF-8 is read, so that a character spread over
// several escapes comes out whole: "%C3%A9" becomes "é". The result is for display and no longer a
// valid address.
QString withoutPercentEscapes(const QUrl& url) { return QString::fromUtf8(QByteArray::fromPercentEncoding(url.toEncoded())); }

// Files a calendar can be read from: packages, iCalendar and vCal files.
bool isCalendarFile(const QString& path)
{
    // Only the name is judged, not the contents. Lower case first lets "Work.ICS" pass; a path
    // without an extension fails.
    const QString extension = platform::PathText::pathExtension(path).toLower();
    return extension == QLatin1String("calendar") || extension == QLatin1String("ics") || extension == QLatin1String("vcs");
}

} // namespace

const std::shared_ptr<MissingFilesController>& MissingFilesController::sharedController()
{
    // Kept for the life of the process, never destroyed (its window outlives no application).
    static auto* const shared = new std::shared_ptr<MissingFilesController>(std::make_shared<MissingFilesController>());
    return *shared;
}

MissingFilesController::MissingFilesController() = default;

MissingFilesController::~MissingFilesController()
{
    // The click handler captures this, and its context object is the button itself, so the
    // connection would outlast the controller if a view still held the button. There is no button
    // when the window was never loaded.
    if (m_locateButton)
        QObject::disconnect(m_locateButton->button(), nullptr, nullptr, nullptr);
}

void MissingFilesController::windowDidLoad()
{
    setDisplayMissing(true);
    platform::Window* panel = window();
    panel->setTitle(localized("Missing Calendars"));
    panel->setLevel(platform::ModalPanelWindowLevel);
    // The outline keeps the top; the message and the button sit below it.
    const platform::Rect content = panel->contentView()->bounds();
    const double width = content.size.width;
    // In a content 400 high the outline takes 76 to 400. Below it the message field spans 44 to 66
    // and the button 8 to 36.
    outlineView()->setFrame(platform::Rect(0, 76, width, content.size.height - 76));
    m_messageField = std::make_shared<platform::TextField>(platform::Rect(12, 44, width - 24, 22));
    m_messageField->setEditable(false);
    m_messageField->setAutoresizingMask(platform::ViewWidthSizable);
    // For a width of 300 the button runs from 188 to 288, which leaves the same 12 at the right
    // edge as the message field. Its left margin is the flexible one, so it stays at that edge
    // when the window grows.
    m_locateButton = std::make_shared<platform::Button>(platform::Rect(width - 112, 8, 100, 28));
    m_locateButton->setAutoresizingMask(platform::ViewMinXMargin);
    QObject::connect(m_locateButton->button(), &QAbstractButton::clicked, m_locateButton->button(), [this] { locateAction(); });
    panel->contentView()->addSubview(m_messageField);
    panel->contentView()->addSubview(m_locateButton);
    // Comes after both controls are made: a selection change reported by the outline ends in
    // selectionDidChange, which uses them unchecked.
    outlineView()->deselectAll();
    m_locateButton->setTitle(localized("Retry"));
}

void MissingFilesController::showWindow(platform::Object* sender)
{
    DyLoadedCalendarsWindowController::showWindow(sender);
    outlineView()->deselectAll();
    // Called directly, so that the title and message are right even if the outline had no
    // selection to drop and reported no change.
    selectionDidChange();
    m_messageField->setStringValue(QString());
}

void MissingFilesController::calendarLoadFailed() { showWindow(nullptr); }

bool MissingFilesController::windowShouldClose(platform::Window*) { return true; }

std::vector<platform::ObjectRef> MissingFilesController::selectedNodes()
{
    std::vector<platform::ObjectRef> nodes;
    // Rows without an item are skipped, so the result can be shorter than the selection, or empty.
    for (const int row : outlineView()->selectedRows())
        if (platform::ObjectRef item = outlineView()->itemAtRow(row))
            nodes.push_back(std::move(item));
    return nodes;
}

// Only the first selected row counts. No selection, no address and a remote address all give an
// invalid URL, which callers take as "retry".
QUrl MissingFilesController::selectedFile()
{
    const std::vector<platform::ObjectRef> nodes = selectedNodes();
    const QString address = nodes.empty() ? QString() : uriForItem(nodes.front());
    if (address.isEmpty())
        return QUrl();
    // Accepts a plain path as well as a URL: "/home/a/Work.ics" becomes a file URL, while
    // "example.com/a.ics" becomes an http one and is turned down below.
    const QUrl url = QUrl::fromUserInput(address);
    return url.isValid() && url.isLocalFile() ? url : QUrl();
}

void MissingFilesController::outlineViewSelectionDidChange(const platform::Notification& notification)
{
    if (notification.objectRef().get() == outlineView())
        selectionDidChange();
}

void MissingFilesController::selectionDidChange()
{
    const QUrl file = selectedFile();
    m_locateButton->setTitle(localized(file.isValid() ? "Locate" : "Retry"));
    m_messageField->setStringValue(file.isValid() ? withoutPercentEscapes(file) : QString());
}

void MissingFilesController::postReload(const QVariantMap& info)
{
    platform::NotificationCenter::defaultCenter().postNotificationName(ReloadDocumentNotification, info);
}

void MissingFilesController::locateAction()
{
    const QUrl file = selectedFile();
    if (!file.isValid()) {
        // Nothing to locate, so the main window's document is named for the reload. With no such
        // document the post goes out without that key.
        QVariantMap info{{kSender, platform::objectVariant(this)}};
        const auto documents = platform::DocumentController::sharedDocumentController();
        if (const auto document = documents ? documents->documentForWindow(platform::Application::mainWindow()) : nullptr)
            info.insert(kDocument, platform::objectVariant(document.get()));
        postReload(info);
        return;
    }
    const QString path = file.toLocalFile();
    // A valid file means at least one selected node, so front() has something to return. The row
    // is held here because the sheet ends later, in a callback that must not depend on the
    // selection of that moment.
    m_locating = selectedNodes().front();
    m_openPanel = std::make_shared<platform::OpenPanel>();
    m_openPanel->setCanChooseDirectories(true);
    m_openPanel->setAllowsMultipleSelection(false);
    // A calendar package is chosen as one file, never entered.
    if (const auto documents = platform::DocumentController::sharedDocumentController())
        m_openPanel->setPackageExtensions(documents->packageExtensions());
    m_openPanel->setTitle(QStringLiteral("%1 %2").arg(localized("Locate:"), path));
    // For "/a/b/Work.ics" the sheet starts in "/a/b" with "Work.ics" as the file name, the place
    // where the calendar was last known.
    m_openPanel->beginSheetForDirectory(platform::PathText::stringByDeletingLastPathComponent(path),
                                        platform::PathText::lastPathComponent(path), window(),
                                        [this](int code) { setMissingFileDidEnd(code); });
}

void MissingFilesController::setMissingFileDidEnd(int returnCode)
{
    // Taken and cleared before any return, so a cancelled sheet leaves no row behind, and a
    // further call without a new sheet stops at the test below.
    const platform::ObjectRef row = std::exchange(m_locating, nullptr);
    const QStringList chosen = m_openPanel ? m_openPanel->filenames() : QStringList();
    if (returnCode != platform::SavePanel::kOKButton || !row || chosen.size() != 1)
        return;
    const DyCalendarRef calendar = calendarForItem(row);
    const DyXMLNodeRef node = calendar ? calendar->category() : nullptr;
    const QString& path = chosen.first();
    if (!node || !isCalendarFile(path)) {
        platform::Alert::Content content;
        content.style = platform::Alert::Style::Warning;
        content.messageText = localized("Locate");
        content.informativeText =
            platform::StringsTable::localizedString(QStringLiteral("%1 is not a calendar file.")).arg(path);
        platform::Alert::beginSheetModalForWindow(content, window());
        return;
    }
    // The moved file becomes the calendar's location, written to the tree
    // before the reload reads it: the old path would only fail again.
    QString location = DyDocumentLocation::absoluteString(platform::URLText::fileURLWithPath(path));
    while (location.endsWith(u'/'))
        location.chop(1);
    // Choosing the file at its old address writes nothing but still goes on to the reload, which
    // suits a file that has been put back.
    if (location != node->attributeValueForName(QStringLiteral("href"))) {
        node->setStringValueForAttributeWithName(location, QStringLiteral("href"));
        QString error;
        // A failed write is only logged. The node in memory already has the new address, and the
        // reload below is posted with that node.
        if (!CategoryNodeExtensions::writeOwnerDocument(*node, &error))
            platform::log(QStringLiteral("can't store the new location %1: %2").arg(path, error));
    }
    // Closed before the post, so that a calendarLoadFailed arising from the reload can show the
    // window again without its being closed right after.
    window()->close();
    QVariantMap info{{kSender, platform::objectVariant(this)}, {kCategory, platform::toVariant(node)}};
    if (const DyCalendarDocumentRef document = documentForItem(row))
        info.insert(kDocument, platform::objectVariant(document.get()));
    postReload(info);
}
