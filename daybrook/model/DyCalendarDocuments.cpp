/*
 * Keeps the documents that show one calendar as a list without duplicates, with a count that rises
 * and falls together with the list.
 */
#include "daybrook/model/DyCalendarDocuments.h"

#include <algorithm>

QString DyCalendarDocuments::className() const { return QStringLiteral("DyCalendarDocuments"); }

std::shared_ptr<DyCalendarDocuments> DyCalendarDocuments::calendarWithDocument(const DyCalendarRef& calendar,
                                                                               const DyCalendarDocumentRef& document)
{
    auto record = std::make_shared<DyCalendarDocuments>();
    record->setCalendar(calendar);
    record->addDocument(document);
    return record;
}

void DyCalendarDocuments::addDocument(const DyCalendarDocumentRef& document)
{
    if (!document)
        return;
    // The first real document makes the list; a null one has returned by now, so documents() still
    // answers nothing after it.
    if (!m_documents)
        m_documents.emplace();
    if (std::find(m_documents->begin(), m_documents->end(), document) != m_documents->end())
        return;
    m_documents->push_back(document);
    ++m_useCount;
}

void DyCalendarDocuments::removeDocument(const DyCalendarDocumentRef& document)
{
    if (!m_documents)
        return;
    const auto it = std::find(m_documents->begin(), m_documents->end(), document);
    if (it == m_documents->end())
        return;
    m_documents->erase(it);
    // The test keeps the unsigned count from wrapping round below zero.
    if (m_useCount > 0)
        --m_useCount;
}
