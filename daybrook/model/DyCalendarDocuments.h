#pragma once

#include "daybrook/model/DyCalendarDocument.h"

#include <optional>
#include <vector>

// One calendar and the documents that show it, each once, with a use count.
class DyCalendarDocuments : public platform::Object {
public:
    QString className() const override;
    static std::shared_ptr<DyCalendarDocuments> calendarWithDocument(const DyCalendarRef& calendar,
                                                                     const DyCalendarDocumentRef& document);

    const DyCalendarRef& calendar() const { return m_calendar; }
    void setCalendar(const DyCalendarRef& calendar) { m_calendar = calendar; }
    // Nothing before the first document.
    const std::optional<std::vector<DyCalendarDocumentRef>>& documents() const { return m_documents; }
    unsigned useCount() const { return m_useCount; }
    bool isInUse() const { return (m_documents && !m_documents->empty()) || m_useCount != 0; }
    // A document already listed changes nothing.
    void addDocument(const DyCalendarDocumentRef& document);
    void removeDocument(const DyCalendarDocumentRef& document);

private:
    DyCalendarRef m_calendar;
    std::optional<std::vector<DyCalendarDocumentRef>> m_documents;
    unsigned m_useCount = 0;
};
