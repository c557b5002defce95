/*
 * Builds the accessory of an export panel and answers what was chosen in it. exportCalendars
 * replaces the table, pop-up and panel of the previous export, so the answers refer to the latest
 * panel only.
 */
#include "daybrook/views/ExportManager.h"

#include "DyXMLControl/DyCalendarDocumentTypes.h"
#include "daybrook/views/AccessoryView.h"
#include "platform/core/StringsTable.h"
#include "platform/ui/PopUpButton.h"
#include "platform/ui/SavePanel.h"

#include <QComboBox>

std::shared_ptr<ExportManager> ExportManager::sharedInstance()
{
    // Kept for the life of the process, never destroyed (its windows outlive no application).
    static auto* const shared = new std::shared_ptr<ExportManager>(std::make_shared<ExportManager>());
    return *shared;
}

// A table exists from the start, so selectedCalendars and tableController can be called before the
// first panel is made.
ExportManager::ExportManager() : m_tableController(std::make_unique<DyCalendarTableController>())
{
    m_tableController->setDelegate(this);
}

QWidget* ExportManager::exportCalendars(const DyCalendarList& calendars, const DyCalendarList& selection,
                                        platform::SavePanel* panel)
{
    m_calendars = calendars;
    m_savePanel = panel;
    // A table of its own for every accessory; one left in an earlier panel asks nothing any more.
    m_tableController = std::make_unique<DyCalendarTableController>();
    m_tableController->setDelegate(this);
    auto* accessory = new AccessoryView();
    const auto type = std::make_shared<platform::PopUpButton>(platform::Rect(0, 0, 160, 26));
    type->addItemWithTitle(platform::StringsTable::localizedString(QStringLiteral("iCalendar")), kICalendarTag);
    type->addItemWithTitle(platform::StringsTable::localizedString(QStringLiteral("HTML")), kHTMLTag);
    type->selectItemAtIndex(0);
    accessory->addRow(QString(), m_tableController->tableView());
    accessory->addRow(platform::StringsTable::localizedString(QStringLiteral("Export as:")), type);
    // The activated signal comes only from a user's choice, not from selectItemAtIndex above. With
    // the accessory as context the connection ends when the accessory is deleted.
    QObject::connect(type->comboBox(), qOverload<int>(&QComboBox::activated), accessory, [this](int) { setFileTypeAction(); });
    // Both members only observe: the weak pointer and the QPointer turn null once the pop-up and
    // the accessory are gone, and neither keeps them alive.
    m_exportType = type;
    m_exportAccessory = accessory;
    m_tableController->setSelection(selection);
    return accessory;
}

// Falls back to iCalendar when the accessory or its pop-up no longer exists; only a live pop-up
// with another tag selected, such as kHTMLTag, gives "HTML".
QString ExportManager::exportType() const
{
    const auto type = m_exportAccessory ? exportTypePopUp() : nullptr;
    return !type || type->selectedTag() == kICalendarTag ? DyiCalendarDocumentType : QStringLiteral("HTML");
}

DyCalendarList ExportManager::selectedCalendars() const { return m_tableController->selection(); }

void ExportManager::setFileTypeAction()
{
    // m_savePanel is a plain pointer that is not reset when the panel goes, so the accessory's
    // QPointer is what tells whether it may still be used.
    if (m_exportAccessory && m_savePanel)
        m_savePanel->setRequiredFileType(exportType() == DyiCalendarDocumentType ? QStringLiteral("ics")
                                                                                   : QStringLiteral("html"));
}
