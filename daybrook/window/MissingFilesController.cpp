#include "daybrook/window/MissingFilesController.h"

#include "DyXMLControl/DyDocumentLocation.h"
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
#include "platform/ui/TableColumn.h"
#include "platform/ui/TextField.h"

#include <QAbstractButton>
#include <QSet>

namespace {

const QString kSender = QStringLiteral("Sender");
const QString kCategory = QStringLiteral("Category");
const QString kDocument = QStringLiteral("Document");
const QString kAddressColumn = QStringLiteral("uri");
const QString kStatusColumn = QStringLiteral("status");

QString localized(const char* text) { return platform::StringsTable::localizedString(QString::fromLatin1(text)); }

QString withoutPercentEscapes(const QUrl& url) { return QString::fromUtf8(QByteArray::fromPercentEncoding(url.toEncoded())); }

// Files a calendar can be read from: packages, iCalendar and vCal files.
bool isCalendarFile(const QString& path)
{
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
    if (m_table) {
        m_table->setDataSource(nullptr);
        m_table->setDelegate(nullptr);
    }
}

void MissingFilesController::loadWindow()
{
    if (m_window)
        return;
    const double width = 460, height = 260;
    m_window = std::make_shared<platform::Panel>(platform::Rect(200, 200, width, height));
    m_window->setTitle(localized("Missing Calendars"));
    m_window->setLevel(platform::ModalPanelWindowLevel);
    m_table = std::make_shared<platform::TableView>(platform::Rect(12, 76, width - 24, height - 88));
    const auto address = std::make_shared<platform::TableColumn>(kAddressColumn);
    address->setHeaderTitle(localized("Calendar"));
    address->setWidth(width - 140);
    address->setEditable(false);
    const auto status = std::make_shared<platform::TableColumn>(kStatusColumn);
    status->setHeaderTitle(localized("Status"));
    status->setWidth(90);
    status->setEditable(false);
    m_table->addTableColumn(address);
    m_table->addTableColumn(status);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    m_messageField = std::make_shared<platform::TextField>(platform::Rect(12, 44, width - 24, 22));
    m_messageField->setEditable(false);
    m_locateButton = std::make_shared<platform::Button>(platform::Rect(width - 112, 8, 100, 28));
    QObject::connect(m_locateButton->button(), &QAbstractButton::clicked, m_locateButton->button(), [this] { locateAction(); });
    for (const std::shared_ptr<platform::View>& view : std::initializer_list<std::shared_ptr<platform::View>>{m_table, m_messageField, m_locateButton})
        m_window->contentView()->addSubview(view);
    m_locateButton->setTitle(localized("Retry"));
}

void MissingFilesController::showWindow(platform::Object*)
{
    calendarLoadFailed();
}

void MissingFilesController::calendarLoadFailed()
{
    loadWindow();
    update();
    m_window->orderFront();
    m_messageField->setStringValue(QString());
}

void MissingFilesController::update()
{
    setMissingURLs(DyCalendarManager::sharedCalendarManager().missingURLs().value_or(DyLoadList()));
}

void MissingFilesController::setMissingURLs(const DyLoadList& groups)
{
    loadWindow();
    m_rows.clear();
    // Each load that failed lists its addresses again: one row per address shown.
    QSet<QString> shown;
    for (const DyLoadGroup& group : groups)
        for (const DyLoadEntry& entry : group.urlArray) {
            m_rows.push_back(Row{group.document, entry});
            if (!shown.contains(uriForRow(int(m_rows.size()) - 1)))
                shown.insert(uriForRow(int(m_rows.size()) - 1));
            else
                m_rows.pop_back();
        }
    m_table->deselectAll();
    m_table->reloadData();
    selectionDidChange();
}

QString MissingFilesController::uriForRow(int row) const
{
    if (row < 0 || size_t(row) >= m_rows.size())
        return QString();
    const Row& item = m_rows[size_t(row)];
    if (item.entry.calendar && item.entry.calendar->usedURL().isValid())
        return withoutPercentEscapes(item.entry.calendar->usedURL());
    if (item.document)
        return item.document->documentRepositoryName();
    return withoutPercentEscapes(item.entry.url);
}

QUrl MissingFilesController::selectedFile() const
{
    const QString address = m_table ? uriForRow(m_table->selectedRow()) : QString();
    if (address.isEmpty())
        return QUrl();
    const QUrl url = QUrl::fromUserInput(address);
    return url.isValid() && url.isLocalFile() ? url : QUrl();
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
        QVariantMap info{{kSender, platform::objectVariant(this)}};
        const auto documents = platform::DocumentController::sharedDocumentController();
        if (const auto document = documents ? documents->documentForWindow(platform::Application::mainWindow()) : nullptr)
            info.insert(kDocument, platform::objectVariant(document.get()));
        postReload(info);
        return;
    }
    const QString path = file.toLocalFile();
    m_locating = m_rows[size_t(m_table->selectedRow())];
    m_openPanel = std::make_shared<platform::OpenPanel>();
    m_openPanel->setCanChooseDirectories(true);
    m_openPanel->setAllowsMultipleSelection(false);
    // A calendar package is chosen as one file, never entered.
    if (const auto documents = platform::DocumentController::sharedDocumentController())
        m_openPanel->setPackageExtensions(documents->packageExtensions());
    m_openPanel->setTitle(QStringLiteral("%1 %2").arg(localized("Locate:"), path));
    m_openPanel->beginSheetForDirectory(platform::PathText::stringByDeletingLastPathComponent(path),
                                        platform::PathText::lastPathComponent(path), m_window.get(),
                                        [this](int code) { setMissingFileDidEnd(code); });
}

void MissingFilesController::setMissingFileDidEnd(int returnCode)
{
    const std::optional<Row> row = std::move(m_locating);
    m_locating.reset();
    const QStringList chosen = m_openPanel ? m_openPanel->filenames() : QStringList();
    if (returnCode != platform::SavePanel::kOKButton || !row || chosen.size() != 1)
        return;
    const DyXMLNodeRef node = row->entry.calendar ? row->entry.calendar->category() : nullptr;
    const QString& path = chosen.first();
    if (!node || !isCalendarFile(path)) {
        platform::Alert::Content content;
        content.style = platform::Alert::Style::Warning;
        content.messageText = localized("Locate");
        content.informativeText =
            platform::StringsTable::localizedString(QStringLiteral("%1 is not a calendar file.")).arg(path);
        platform::Alert::beginSheetModalForWindow(content, m_window.get());
        return;
    }
    // The moved file becomes the calendar's location, written to the tree
    // before the reload reads it: the old path would only fail again.
    QString location = DyDocumentLocation::absoluteString(platform::URLText::fileURLWithPath(path));
    while (location.endsWith(u'/'))
        location.chop(1);
    if (location != node->attributeValueForName(QStringLiteral("href"))) {
        node->setStringValueForAttributeWithName(location, QStringLiteral("href"));
        QString error;
        if (!CategoryNodeExtensions::writeOwnerDocument(*node, &error))
            platform::log(QStringLiteral("can't store the new location %1: %2").arg(path, error));
    }
    m_window->close();
    QVariantMap info{{kSender, platform::objectVariant(this)}, {kCategory, platform::toVariant(node)}};
    if (row->document)
        info.insert(kDocument, platform::objectVariant(row->document.get()));
    postReload(info);
}

int MissingFilesController::numberOfRowsInTableView(platform::TableView*) { return int(m_rows.size()); }

QVariant MissingFilesController::tableViewObjectValueForTableColumn(platform::TableView*, platform::TableColumn* column, int row)
{
    if (row < 0 || size_t(row) >= m_rows.size())
        return {};
    if (column->identifier() == kStatusColumn)
        return m_rows[size_t(row)].entry.status;
    return uriForRow(row);
}

void MissingFilesController::tableViewSelectionDidChange(const platform::Notification&) { selectionDidChange(); }
