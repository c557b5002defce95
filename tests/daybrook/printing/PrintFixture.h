#pragma once

#include "tests/daybrook/views/PageFixture.h"

#include "daybrook/model/CalendarRanges.h"
#include "daybrook/model/CalendarLayout.h"
#include "daybrook/model/CalendarModel.h"
#include "daybrook/printing/DyCalPrintView.h"
#include "daybrook/printing/DyViewPrinting.h"
#include "daybrook/views/DyCalContainer.h"
#include "platform/ui/PrintInfo.h"
#include "platform/ui/PrintOperation.h"
#include "platform/ui/Window.h"

#include "support/PDFProbes.h"

#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <optional>

using platform::Rect;
using platform::Size;

// Print views of the March 2005 calendar's pages, printed with the real font
// metrics, so that the text on paper ends where it was measured to end.
class PrintFixture : public PageFixture {
protected:
    PrintFixture() { platform::FontMetrics::setShared(nullptr); }

    static platform::PrintInfo letter(platform::PrintInfo::Orientation orientation = platform::PrintInfo::PortraitOrientation)
    {
        platform::PrintInfo info;
        info.setPaperName(QStringLiteral("Letter"));
        info.setOrientation(orientation);
        return info;
    }

    // A page of the theme on the fixture's calendar, cols x rows cells,
    // showing the range of date.
    std::shared_ptr<DyCalContainer> pageOf(const QString& theme, int cols, int rows, const CalendarDate& date)
    {
        auto layout = CalendarLayout::layoutForTheme(theme, QStringLiteral("Vertical"));
        layout->setCols(cols);
        layout->setRows(rows);
        auto page = std::make_shared<DyCalContainer>(Rect(0, 0, 600, 400));
        page->setCalendarLayout(layout);
        const DyCalendarViewRange range = CalendarRanges::rangeForDate(date, *layout, theme);
        page->setCalendarRange(range);
        page->setCalendarModel(modelOf(range.start, range.end, range.start, range.end));
        m_pages.push_back(page);
        return page;
    }

    // The print view of a page, as the program prints it.
    std::shared_ptr<DyCalPrintView> printViewOf(DyCalContainer& page, const platform::PrintInfo& info)
    {
        DyViewPrinting::PrintPage printed = DyViewPrinting::printViewForPage(page, info);
        m_windows.push_back(printed.window);
        return printed.view;
    }

    // The print view's pages as a PDF file in the test's folder.
    QString printToFile(DyCalPrintView& view, const platform::PrintInfo& info, const QString& name)
    {
        const QString path = m_folder.filePath(name + QStringLiteral(".pdf"));
        const auto operation = platform::PrintOperation::PDFOperationWithView(view, path, info);
        EXPECT_TRUE(operation->runOperation()) << operation->failureReason().toStdString();
        if (qEnvironmentVariableIsSet("DAYBROOK_TEST_PNG_DIR"))
            QFile::copy(path, qEnvironmentVariable("DAYBROOK_TEST_PNG_DIR") + QLatin1Char('/') + name + QStringLiteral(".pdf"));
        return path;
    }

    // A one-page Letter template in the test's folder: the paper filled with
    // paper (none: left empty) and a dark square of side points in its
    // top-left corner.
    QString templateFile(const QString& name, const std::optional<QColor>& paper, double side)
    {
        const QString path = m_folder.filePath(name + QStringLiteral(".pdf"));
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        writer.setPageMargins(QMarginsF());
        writer.setResolution(72);
        QPainter painter(&writer);
        if (paper)
            painter.fillRect(QRectF(0, 0, 612, 792), *paper);
        painter.fillRect(QRectF(0, 0, side, side), QColor(20, 60, 20));
        return path;
    }

    QTemporaryDir m_folder;
    std::vector<std::shared_ptr<DyCalContainer>> m_pages;
    std::vector<std::shared_ptr<platform::Window>> m_windows;
};
