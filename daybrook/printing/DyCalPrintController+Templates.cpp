// The print panel's templates: the template pop-up and its two commands,
// the layout files that keep each style's print settings beside a template,
// and the template's PDF page under the printed page.
//
// A layout file is a property list whose root maps a style name ("Day",
// "Week", "Month", "Year", "List") to that style's entry: "path" (the
// template whose PDF is drawn for the style), "CalendarLayout",
// "PrintMargins", "display-legend", "display-calendar", "display-title",
// "title" (lists only), "fullsize", "scale" and "orientation". Every leaf is
// written as text, so the files stay exchangeable with readers that take
// every value as text; numbers are read back from that text. The files come
// from the user's folder and may hold anything: what does not make sense is
// read as the neutral value.
#include "daybrook/printing/DyCalPrintController.h"

#include "daybrook/model/CalendarLayout.h"
#include "daybrook/printing/DyCalPrintView.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/FolderWalk.h"
#include "platform/core/Log.h"
#include "platform/core/PathText.h"
#include "platform/core/PropertyList.h"
#include "platform/core/StringsTable.h"
#include "platform/core/UserDefaults.h"
#include "platform/pdf/PDFImage.h"
#include "platform/ui/Button.h"
#include "platform/ui/Menu.h"
#include "platform/ui/PopUpButton.h"
#include "platform/ui/SavePanel.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include <QFileInfo>
#include <cmath>
#include <functional>
#include <limits>

using namespace platform::PathText;

namespace {

const QString kTemplatePath = QStringLiteral("TemplatePath");
const QString kPrintTemplatePath = QStringLiteral("PrintTemplatePath");
const QString kSetItem = QStringLiteral("Set");
const QString kSaveItem = QStringLiteral("Save");
const QString kPathKey = QStringLiteral("path");
const QString kLayoutKey = QStringLiteral("CalendarLayout");
const QString kLegendKey = QStringLiteral("display-legend");
const QString kMiniCalendarKey = QStringLiteral("display-calendar");
const QString kTitleKey = QStringLiteral("display-title");
const QString kTitleTextKey = QStringLiteral("title");
const QString kFullSizeKey = QStringLiteral("fullsize");
const QString kScaleKey = QStringLiteral("scale");
const QString kOrientationKey = QStringLiteral("orientation");
// The margin keys of the stored print settings, in the order they are applied.
// The largest user scale (the size slider's end).
constexpr double kMaximumScale = 2.0;
// A smaller scale in a file reads as 1.
constexpr double kMinimumScale = 0.2;

QString templateText(const char* key) { return platform::StringsTable::localizedString(QString::fromLatin1(key)); }

platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }

// The path with "~" expanded and standardised.
QString expandedPath(const QString& path) { return stringByStandardizingPath(stringByExpandingTildeInPath(path)); }

QString withExtension(const QString& path, const QString& extension)
{
    return stringByAppendingPathExtension(stringByDeletingPathExtension(path), extension);
}

// The layout file of a template path (a layout file's, a PDF's or one
// without extension); null for none.
QString layoutFileOf(const QString& path)
{
    return path.isEmpty() ? QString() : withExtension(expandedPath(path), QStringLiteral("layout"));
}

// The layout file's root, or nothing when it is missing or is no dictionary
// (logged when it exists).
std::optional<QVariantMap> readLayoutFile(const QString& file)
{
    if (file.isEmpty() || !QFileInfo::exists(file))
        return std::nullopt;
    QString error;
    const QVariant root = platform::PropertyList::readFile(file, &error);
    if (root.metaType() != QMetaType::fromType<QVariantMap>()) {
        platform::log(QStringLiteral("Ignoring the template layout %1: %2")
                          .arg(file, error.isEmpty() ? QStringLiteral("it holds no dictionary") : error));
        return std::nullopt;
    }
    return root.toMap();
}

// The number a value of a file stands for: the decimal value of its text
// (numbers and flags as they are); 0 for anything else or nothing.
double numberValue(const QVariant& value)
{
    bool ok = false;
    const double number = value.metaType() == QMetaType::fromType<QString>() ? value.toString().trimmed().toDouble(&ok)
                                                                             : value.toDouble(&ok);
    return ok ? number : 0;
}

// Its whole part; 0 when it is no finite number an int holds.
int intValue(const QVariant& value)
{
    const double number = numberValue(value);
    if (!std::isfinite(number) || std::abs(number) > double(std::numeric_limits<int>::max()))
        return 0;
    return int(number);
}

std::optional<QVariantMap> mapValue(const QVariant& value)
{
    if (value.metaType() != QMetaType::fromType<QVariantMap>())
        return std::nullopt;
    return value.toMap();
}

bool isChecked(const platform::Button* button) { return button && button->state() == 1; }

void setOn(platform::Button* button, const QVariant& value)
{
    if (button)
        button->setState(intValue(value) != 0 ? 1 : 0);
}

// Stored margins (four numbers under the margin keys) given to the print
// info, each only when above 0 and when the print info takes it (it refuses
// a margin that leaves no room to print). False when the dictionary does not
// hold exactly the four.
} // namespace

// ================= The pop-up

void DyCalPrintController::updateTemplatePopUpButton()
{
    platform::PopUpButton* popUp = m_outlets.templatePopUpButton;
    if (!popUp)
        return;
    popUp->removeAllItems();
    popUp->addItemWithTitle(templateText("No Template"));
    const QString stored = defaults().stringForKey(kTemplatePath);
    const QString chosen = stringByDeletingPathExtension(defaults().stringForKey(kPrintTemplatePath));
    int remembered = -1;
    QStringList files;
    if (!stored.isEmpty()) {
        const QString folder = expandedPath(stored);
        const QString resolved = QFileInfo(folder).canonicalFilePath();
        files = platform::FolderWalk::filesBelow(resolved.isEmpty() ? folder : resolved);
    }
    // Layout files first; a PDF is listed only when no layout file of its
    // name is, so each template shows once.
    const auto addTemplates = [&](const QString& extension) {
        for (const QString& relative : files) {
            if (pathExtension(relative) != extension)
                continue;
            const QString title = stringByDeletingPathExtension(relative);
            const int existing = popUp->indexOfItemWithTitle(title);
            if (existing > 0)
                continue;
            popUp->addItemWithTitle(title);
            const int index = popUp->numberOfItems() - 1;
            const QString represented = stringByAppendingPathComponent(stored, relative);
            popUp->setRepresentedObjectOfItemAtIndex(represented, index);
            if (!chosen.isEmpty() && stringByDeletingPathExtension(represented) == chosen)
                remembered = index;
        }
    };
    addTemplates(QStringLiteral("layout"));
    addTemplates(QStringLiteral("pdf"));
    popUp->addSeparatorItem();
    const auto addCommand = [&](const char* title, const QString& represented, const char* action) {
        popUp->addItemWithTitle(templateText(title));
        const int index = popUp->numberOfItems() - 1;
        popUp->setRepresentedObjectOfItemAtIndex(represented, index);
        popUp->setActionOfItemAtIndex(QString::fromLatin1(action), this, index);
    };
    addCommand("Set Template...", kSetItem, "setTemplatePathAction:");
    addCommand("Save Layout...", kSaveItem, "saveLayout:");
    popUp->selectItemAtIndex(remembered > 0 ? remembered : 0);
    popUp->validateItems();
    popUp->setEnabled(true);
}

void DyCalPrintController::templateAction(platform::Object*)
{
    if (!m_outlets.templatePopUpButton)
        return;
    const QVariant represented = m_outlets.templatePopUpButton->representedObjectOfSelectedItem();
    if (represented == QVariant(kSaveItem) || represented == QVariant(kSetItem)) {
        platform::log(QStringLiteral("does nothing on save."));
        return;
    }
    if (!represented.isValid()) {
        defaults().removeObjectForKey(kPrintTemplatePath);
    } else {
        defaults().setObject(represented.toString(), kPrintTemplatePath);
        setLayoutForTheme(selectedControllerType());
    }
    if (m_outlets.templatePopUpButton)
        m_outlets.templatePopUpButton->validateItems();
    updateAndFetch(false);
}

std::optional<bool> DyCalPrintController::validateMenuItem(platform::MenuItem& item)
{
    if (item.action() == u"setTemplatePathAction:")
        return !defaults().stringForKey(kPrintTemplatePath).isEmpty();
    if (item.action() == u"saveLayout:")
        return true;
    return WindowController::validateMenuItem(item);
}

// ================= The commands

void DyCalPrintController::setTemplatePathAction(platform::Object*)
{
    const QString chosen = defaults().stringForKey(kPrintTemplatePath);
    auto panel = std::make_unique<platform::OpenPanel>();
    panel->setAllowedFileTypes({QStringLiteral("pdf")});
    m_templatePanel = std::move(panel);
    const std::weak_ptr<platform::Object> alive = weak_from_this();
    m_templatePanel->beginSheetForDirectory(expandedPath(defaults().stringForKey(kTemplatePath)), lastPathComponent(chosen),
                                            WindowController::window(), [this, alive](int returnCode) {
                                                if (alive.expired() || returnCode != platform::SavePanel::kOKButton)
                                                    return;
                                                const QString file = m_templatePanel->filename();
                                                if (file.isEmpty())
                                                    return;
                                                saveLayoutToPath(defaults().stringForKey(kPrintTemplatePath), file);
                                                updateTemplatePopUpButton();
                                                updateAndFetch(false);
                                            });
}

void DyCalPrintController::saveLayout(platform::Object*)
{
    const QString chosen = defaults().stringForKey(kPrintTemplatePath);
    if (!chosen.isEmpty()) {
        saveLayoutToPath(chosen, QString());
        return;
    }
    m_templatePanel = std::make_unique<platform::SavePanel>();
    m_templatePanel->setRequiredFileType(QStringLiteral("layout"));
    const std::weak_ptr<platform::Object> alive = weak_from_this();
    m_templatePanel->beginSheetForDirectory(
        expandedPath(defaults().stringForKey(kTemplatePath)), QString(QLatin1String("")), WindowController::window(),
        [this, alive](int returnCode) {
            if (alive.expired())
                return;
            platform::PopUpButton* popUp = m_outlets.templatePopUpButton;
            if (returnCode != platform::SavePanel::kOKButton) {
                if (popUp)
                    popUp->selectItemAtIndex(0);
                return;
            }
            const QString file = m_templatePanel->filename();
            platform::log(QStringLiteral("save layout to: %1").arg(file));
            const QString title = stringByDeletingPathExtension(lastPathComponent(file));
            if (popUp && popUp->indexOfItemWithTitle(title) < 0) {
                popUp->addItemWithTitle(title);
                popUp->setRepresentedObjectOfItemAtIndex(file, popUp->numberOfItems() - 1);
            }
            saveLayoutToPath(file, QString());
        });
}

// ================= Layout files

bool DyCalPrintController::saveLayoutToPath(const QString& path, const QString& templatePath)
{
    if (path.isEmpty())
        return false;
    if (platform::PopUpButton* popUp = m_outlets.templatePopUpButton) {
        const int index = popUp->indexOfItemWithTitle(stringByDeletingPathExtension(lastPathComponent(path)));
        if (index >= 0)
            popUp->selectItemAtIndex(index);
    }
    if (!m_currentLayout) {
        platform::log(QStringLiteral("Can't save a template layout: no style is shown."));
        return false;
    }
    const QString theme = m_currentLayout->layoutTheme();
    QVariantMap entry;
    entry.insert(kPathKey, templatePath.isEmpty() ? path : templatePath);
    entry.insert(kLayoutKey, m_currentLayout->layoutDictionary().value_or(QVariantMap()));
    if (const QVariant margins = defaults().objectForKey(kPrintMarginsKey); margins.isValid())
        entry.insert(kPrintMarginsKey, margins);
    entry.insert(kLegendKey, isChecked(m_outlets.displayLegendButton));
    entry.insert(kMiniCalendarKey, isChecked(m_outlets.displayMiniCalButton));
    entry.insert(kTitleKey, isChecked(m_outlets.displayTitleButton));
    if (theme == u"List" && m_outlets.titleField)
        entry.insert(kTitleTextKey, m_outlets.titleField->stringValue());
    entry.insert(kFullSizeKey, isChecked(m_outlets.fullSizeButton));
    entry.insert(kScaleKey, m_userScale);
    entry.insert(kOrientationKey, int(m_printInfo.orientation()));

    const QString file = layoutFileOf(path);
    const std::optional<QVariantMap> existing = readLayoutFile(file);
    // A PDF assigned to the style earlier survives a later save without one.
    if (templatePath.isEmpty() && existing) {
        const QString earlier = mapValue(existing->value(theme)).value_or(QVariantMap()).value(kPathKey).toString();
        if (!earlier.isEmpty())
            entry.insert(kPathKey, earlier);
    }
    QVariantMap root = existing.value_or(QVariantMap());
    root.insert(theme, entry);

    QString error;
    const QByteArray data = platform::PropertyList::dataFromPropertyList(platform::PropertyList::withTextLeaves(root), &error);
    if (data.isNull()) {
        platform::log(error);
        showFailure(templateText("The layout could not be saved."), error);
        return false;
    }
    if (!platform::AtomicFile::writeFileAtomically(file, data, &error)) {
        platform::log(QStringLiteral("Can't write %1 layout to file: %2").arg(theme, file));
        showFailure(templateText("The layout could not be saved."), error);
        return false;
    }
    return true;
}

void DyCalPrintController::setLayoutForTheme(const QString& theme)
{
    const QString style = theme.isEmpty() ? selectedControllerType() : theme;
    const std::optional<QVariantMap> root = readLayoutFile(layoutFileOf(defaults().stringForKey(kPrintTemplatePath)));
    const std::optional<QVariantMap> entry = root ? mapValue(root->value(style)) : std::nullopt;
    if (!entry)
        return;
    // Before the first print job the panel has no page yet: the window's.
    const auto delegate = delegateObject();
    platform::PrintInfo info = m_printView || !delegate ? m_printInfo : delegate->printInfo();
    if (const std::optional<QVariantMap> margins = mapValue(entry->value(kPrintMarginsKey)); margins && margins->size() == 4) {
        updateMargins(*margins, info);
        defaults().setObject(marginsDictionary(info), kPrintMarginsKey);
    }
    if (entry->contains(kOrientationKey)) {
        const int orientation = intValue(entry->value(kOrientationKey));
        if (orientation == platform::PrintInfo::PortraitOrientation || orientation == platform::PrintInfo::LandscapeOrientation)
            info.setOrientation(platform::PrintInfo::Orientation(orientation));
        else
            platform::log(QStringLiteral("Ignoring the template's orientation %1.").arg(entry->value(kOrientationKey).toString()));
    }
    setPrintInfo(info);
    setOn(m_outlets.displayLegendButton, entry->value(kLegendKey));
    setOn(m_outlets.displayMiniCalButton, entry->value(kMiniCalendarKey));
    setOn(m_outlets.displayTitleButton, entry->value(kTitleKey));
    setOn(m_outlets.fullSizeButton, entry->value(kFullSizeKey));
    if (const std::optional<QVariantMap> layout = mapValue(entry->value(kLayoutKey))) {
        const auto buttons = displayButtons();
        for (int i = 0; i < displayKeys().size(); ++i)
            setOn(buttons[std::size_t(i)], layout->value(displayKeys()[i]));
    }
    double scale = numberValue(entry->value(kScaleKey));
    if (!std::isfinite(scale) || scale < kMinimumScale)
        scale = 1.0;
    m_userScale = float(std::min(scale, kMaximumScale));
    showPageSettings();
}

QString DyCalPrintController::pdfTemplatePath(const QString& path, const QString& theme) const
{
    const QString style = theme.isEmpty() ? selectedControllerType() : theme;
    const std::optional<QVariantMap> root = readLayoutFile(layoutFileOf(path));
    const QString assigned =
        root ? mapValue(root->value(style)).value_or(QVariantMap()).value(kPathKey).toString() : QString();
    return assigned.isEmpty() ? path : assigned;
}

void DyCalPrintController::updateTemplate()
{
    if (!m_printView)
        return;
    const QVariant represented =
        m_outlets.templatePopUpButton ? m_outlets.templatePopUpButton->representedObjectOfSelectedItem() : QVariant();
    QString path;
    if (represented.isValid() && represented != QVariant(kSetItem) && represented != QVariant(kSaveItem))
        path = pdfTemplatePath(represented.toString(), QString());
    if (path.isEmpty()) {
        m_printView->setPrintTemplate(nullptr);
        return;
    }
    QString pdf = expandedPath(path);
    const QString resolved = QFileInfo(pdf).canonicalFilePath();
    pdf = withExtension(resolved.isEmpty() ? pdf : resolved, QStringLiteral("pdf"));
    const auto& shown = m_printView->printTemplate();
    // The same file unchanged keeps its rendered page (the image notices changes itself).
    if (shown && shown->path() == pdf && QFileInfo::exists(pdf))
        return;
    m_printView->setPrintTemplate(QFileInfo::exists(pdf) ? platform::PDFImage::imageWithContentsOfFile(pdf) : nullptr);
}
