#include "support/QtPrinters.h"
#include "DyXMLControl/DyCalendarDocumentTypes.h"

#include <gtest/gtest.h>
#include <vector>

TEST(DyCalendarDocumentTypesTest, DocumentTypeConstants)
{
    const std::vector<std::pair<QString, const char*>> constants = {
        {DyXMLCalendarDocumentType, "daybrook Calendar Document"},
        {DyXMLCalendarDocumentExtension, "xml"},
        {DyiCalendarDocumentType, "iCalendar files"},
        {DyiCalendarDocumentExtension, "ics"},
        {DyvCalDocumentType, "vCal files"},
        {DyvCalDocumentExtension, "vcs"},
    };
    for (const auto& [constant, text] : constants)
        EXPECT_EQ(constant, QString::fromLatin1(text));
}
