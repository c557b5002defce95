#include "platform/ui/PrintOperation.h"

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Button.h"
#include "platform/ui/PrintPagination.h"
#include "platform/ui/QtFont.h"
#include "platform/ui/StringDrawing.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewWidget.h"
#include "platform/ui/Window.h"
#include "UITestSupport.h"

#include "support/EventLoop.h"
#include "support/PDFProbes.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QTabWidget>
#include <QDir>
#include <QTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

using namespace platform;

namespace {

// A flipped view of three pages that says which page it shows, and records
// what the operation asked and in which order.
class PagedView : public View, public PrintPagination {
public:
    explicit PagedView(const Rect& frame) : View(frame) {}
    bool isFlipped() const override { return true; }

    std::optional<std::pair<int, int>> knowsPageRange() override { return std::make_pair(1, pages); }
    Rect rectForPage(int page) override
    {
        shown = page;
        calls << QStringLiteral("rect %1").arg(page);
        return bounds();
    }
    void drawPageBorderWithSize(const Size& paper, BorderLayer layer) override
    {
        calls << QStringLiteral("%1 %2").arg(layer == BorderLayer::BeneathContent ? "beneath" : "above").arg(shown);
        paperSeen = paper;
    }
    void drawRect(const Rect&) override
    {
        auto& context = GraphicsContext::current();
        calls << QStringLiteral("draw %1").arg(shown);
        toScreen = context.isDrawingToScreen();
        const PrintOperation* operation = PrintOperation::currentOperation();
        operationPage = operation ? operation->currentPage() : -1;
        TextAttributes attributes;
        attributes.font = QtFont::systemFontOfSize(12);
        StringDrawing::drawAtPoint(QStringLiteral("Sheet%1").arg(shown), Point(10, 10), attributes);
        if (cancelOnPage == shown)
            PrintOperation::currentOperation()->cancel();
    }

    int pages = 3;
    int shown = 0;
    int cancelOnPage = 0;
    QStringList calls;
    Size paperSeen;
    bool toScreen = true;
    int operationPage = 0;
};

PrintInfo letter()
{
    PrintInfo info;
    info.setPaperName(QStringLiteral("Letter"));
    return info;
}

} // namespace

// Every page is asked for in reading order, its border beneath the content
// first and above it last, onto paper, and the pages come out in order.
TEST(PrintOperation, PagesAreAskedForInOrderAndWrittenAsPDF)
{
    QTemporaryDir dir;
    const PrintInfo info = letter();
    PagedView view(Rect(0, 0, 300, 200));
    const QString path = dir.filePath(QStringLiteral("pages.pdf"));
    const auto operation = PrintOperation::PDFOperationWithView(view, path, info);
    ASSERT_TRUE(operation->runOperation()) << operation->failureReason().toStdString();
    EXPECT_TRUE(operation->failureReason().isNull());
    EXPECT_EQ(PrintOperation::currentOperation(), nullptr) << "no operation after the run";

    QStringList expected;
    for (int page = 1; page <= 3; ++page)
        expected << QStringLiteral("rect %1").arg(page) << QStringLiteral("beneath %1").arg(page)
                 << QStringLiteral("draw %1").arg(page) << QStringLiteral("above %1").arg(page);
    EXPECT_EQ(view.calls, expected);
    EXPECT_EQ(view.paperSeen, Size(612, 792));
    EXPECT_FALSE(view.toScreen);
    EXPECT_EQ(view.operationPage, 3);

    const PDFProbes::Info pdf = PDFProbes::info(path);
    EXPECT_EQ(pdf.pages, 3);
    EXPECT_NEAR(pdf.pageSize.width(), 612, 0.5);
    EXPECT_NEAR(pdf.pageSize.height(), 792, 0.5);
    const auto words = PDFProbes::words(path);
    for (int page = 1; page <= 3; ++page)
        EXPECT_EQ(PDFProbes::pageText(words, page), QStringLiteral("Sheet%1").arg(page)) << "text stays text, in order";
    // The view's rect lies at the left and bottom margins: its top at
    // 792 - 90 - 200 points from the paper's top.
    ASSERT_FALSE(words.empty());
    EXPECT_NEAR(words.front().box.left(), 72 + 10, 1.5);
    EXPECT_GT(words.front().box.top(), 792 - 90 - 200 + 10 - 3);
    EXPECT_LT(words.front().box.top(), 792 - 90 - 200 + 10 + 3);
}

// A run that cannot finish answers false and why, and leaves no file (nor
// anything else) behind.
TEST(PrintOperation, FailedAndCancelledRunsLeaveNoFile)
{
    struct Case {
        const char* name;
        QString path;        // in the temporary folder
        int cancelOnPage;    // 0: not cancelled
        QString reasonPart;
    };
    QTemporaryDir dir;
    const std::vector<Case> cases = {
        {"folder missing", QStringLiteral("missing/out.pdf"), 0, QString()},
        {"cancelled on page 2", QStringLiteral("cancelled.pdf"), 2, QStringLiteral("cancelled")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PagedView view(Rect(0, 0, 100, 100));
        view.cancelOnPage = c.cancelOnPage;
        const QString path = dir.filePath(c.path);
        const auto operation = PrintOperation::PDFOperationWithView(view, path, letter());
        EXPECT_FALSE(operation->runOperation());
        EXPECT_FALSE(operation->failureReason().isEmpty());
        if (!c.reasonPart.isEmpty()) {
            EXPECT_TRUE(operation->failureReason().contains(c.reasonPart)) << operation->failureReason().toStdString();
        }
        EXPECT_FALSE(QFile::exists(path));
        if (c.cancelOnPage) {
            EXPECT_FALSE(view.calls.contains(QStringLiteral("rect %1").arg(c.cancelOnPage + 1))) << "stopped between pages";
        }
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0) << "nothing left behind";

    // PDF data of a failed run stays empty.
    PagedView view(Rect(0, 0, 100, 100));
    view.cancelOnPage = 1;
    QByteArray data("old");
    EXPECT_FALSE(PrintOperation::PDFOperationWithView(view, &data, letter())->runOperation());
    EXPECT_TRUE(data.isEmpty());
}

// The print dialog refused: nothing is drawn, false and the reason.
TEST(PrintOperation, ARefusedPrintDialogPrintsNothing)
{
    PagedView view(Rect(0, 0, 100, 100));
    const auto operation = PrintOperation::printOperationWithView(view, letter());
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    EXPECT_FALSE(operation->runOperation());
    EXPECT_TRUE(operation->failureReason().contains(QStringLiteral("cancelled"))) << operation->failureReason().toStdString();
    EXPECT_TRUE(view.calls.isEmpty());
}

// A rect of a view as PDF: one page of the rect's size, without pagination.
TEST(PrintOperation, ARectBecomesOnePageOfItsSize)
{
    PagedView view(Rect(0, 0, 300, 200));
    QByteArray data;
    ASSERT_TRUE(PrintOperation::PDFOperationWithView(view, Rect(0, 0, 150, 100), &data)->runOperation());
    EXPECT_TRUE(data.startsWith("%PDF"));
    EXPECT_EQ(view.calls, QStringList{QStringLiteral("draw 0")}) << "no page was loaded, no border drawn";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rect.pdf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
    file.close();
    const PDFProbes::Info pdf = PDFProbes::info(path);
    EXPECT_EQ(pdf.pages, 1);
    EXPECT_NEAR(pdf.pageSize.width(), 150, 0.5);
    EXPECT_NEAR(pdf.pageSize.height(), 100, 0.5);
}

// A rect drawn as an image is drawn as on paper, at the image's pixels per
// point, over white: no page loaded, no border; an image without pixels
// fails with the reason.
TEST(PrintOperation, ARectBecomesAnImageDrawnAsOnPaper)
{
    PagedView view(Rect(0, 0, 300, 200));
    QImage image(300, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    const auto operation = PrintOperation::imageOperationWithView(view, Rect(0, 0, 150, 100), &image);
    ASSERT_TRUE(operation->runOperation());
    EXPECT_EQ(view.calls, QStringList{QStringLiteral("draw 0")});
    EXPECT_FALSE(view.toScreen);
    EXPECT_EQ(view.operationPage, 1);
    EXPECT_EQ(PrintOperation::currentOperation(), nullptr);
    uitest::savePNG(image, QStringLiteral("print-rect-image"));
    EXPECT_EQ(image.size(), QSize(300, 200));
    EXPECT_EQ(image.pixelColor(290, 190), QColor(Qt::white)) << "the paper";
    // "Sheet0" at (10, 10) points, 12 points high: dark pixels at twice that.
    int dark = 0;
    for (int y = 20; y < 60; ++y)
        for (int x = 20; x < 120; ++x)
            dark += image.pixelColor(x, y).value() < 100;
    EXPECT_GT(dark, 30) << "the text";

    QImage none;
    const auto failing = PrintOperation::imageOperationWithView(view, Rect(0, 0, 150, 100), &none);
    EXPECT_FALSE(failing->runOperation());
    EXPECT_FALSE(failing->failureReason().isEmpty());
}

// The print dialog as a sheet of a window: it returns at once; answered
// with a file, a page range and two copies, the file holds those pages in
// reading order, twice; refused, the completion hears false and nothing is
// drawn.
TEST(PrintOperation, TheDialogAsASheetTakesItsRangeAndCopies)
{
    QTemporaryDir dir;
    PagedView view(Rect(0, 0, 200, 100));
    view.pages = 4;
    Window window(Rect(0, 0, 300, 200));
    const QString path = dir.filePath(QStringLiteral("range.pdf"));
    std::optional<bool> outcome;
    auto operation = PrintOperation::printOperationWithView(view, letter());
    operation->setShowsProgressPanel(false);
    QPrinter& printer = operation->printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 3);
    printer.setCopyCount(2);
    operation->runOperationModalForWindow(&window, [&](bool success) { outcome = success; });
    ASSERT_TRUE(operation->printPanel());
    EXPECT_FALSE(outcome) << "the sheet does not wait";
    operation->printPanel()->accept();
    ASSERT_TRUE(outcome.has_value());
    EXPECT_TRUE(*outcome) << operation->failureReason().toStdString();
    const auto words = PDFProbes::words(path);
    EXPECT_EQ(PDFProbes::info(path).pages, 4);
    QStringList sheets;
    for (int page = 1; page <= 4; ++page)
        sheets << PDFProbes::pageText(words, page);
    EXPECT_EQ(sheets, QStringList({"Sheet2", "Sheet3", "Sheet2", "Sheet3"}));

    view.calls.clear();
    outcome.reset();
    auto refused = PrintOperation::printOperationWithView(view, letter());
    refused->runOperationModalForWindow(&window, [&](bool success) { outcome = success; });
    ASSERT_TRUE(refused->printPanel());
    refused->printPanel()->reject();
    ASSERT_TRUE(outcome.has_value());
    EXPECT_FALSE(*outcome);
    EXPECT_TRUE(refused->wasCancelled());
    EXPECT_TRUE(view.calls.isEmpty());
}

// The job runs as the dialog is answered from the event loop, showing its
// progress (which lets the loop turn); the answered dialog goes afterwards.
TEST(PrintOperation, TheDialogOutlivesTheJobItStarts)
{
    QTemporaryDir dir;
    PagedView view(Rect(0, 0, 200, 100));
    view.pages = 3;
    Window window(Rect(0, 0, 300, 200));
    const QString path = dir.filePath(QStringLiteral("progress.pdf"));
    std::optional<bool> outcome;
    auto operation = PrintOperation::printOperationWithView(view, letter());
    operation->setShowsProgressPanel(true);
    operation->printer().setOutputFormat(QPrinter::PdfFormat);
    operation->printer().setOutputFileName(path);
    QEventLoop loop;
    operation->runOperationModalForWindow(&window, [&](bool success) {
        outcome = success;
        loop.quit();
    });
    const QPointer<QDialog> dialog = operation->printPanel();
    ASSERT_TRUE(dialog);
    // Answered from the event loop, as a click answers it.
    QTimer::singleShot(0, dialog, [&] { dialog->accept(); });
    QTimer::singleShot(20000, &loop, [&] { loop.quit(); });
    loop.exec();
    ASSERT_TRUE(outcome.has_value());
    EXPECT_TRUE(*outcome) << operation->failureReason().toStdString();
    EXPECT_EQ(PDFProbes::info(path).pages, 3);
    runUntil([&] { return dialog.isNull(); }, 2000);
    EXPECT_TRUE(dialog.isNull()) << "the answered dialog goes";
}

// An accessory view becomes an options tab of the print dialog, titled as
// asked, live there (its controls in the dialog); the answer, OK or Cancel,
// puts it back: between its siblings at its frame, or as its window's
// content view.
TEST(PrintOperation, AnAccessoryViewIsAnOptionsTabOfTheDialog)
{
    QTemporaryDir dir;
    PagedView paged(Rect(0, 0, 200, 100));
    Window window(Rect(0, 0, 400, 300));
    auto below = std::make_shared<View>(Rect(0, 0, 10, 10));
    auto options = std::make_shared<View>(Rect(20, 30, 240, 120));
    auto above = std::make_shared<View>(Rect(0, 0, 10, 10));
    auto check = std::make_shared<Button>(Rect(10, 10, 120, 20), Button::Type::Switch);
    check->setTitle(QStringLiteral("Show notes"));
    options->addSubview(check);
    for (const auto& view : {below, options, above})
        window.contentView()->addSubview(view);
    Window panel(Rect(0, 0, 300, 200));
    const std::shared_ptr<View> panelContent = panel.contentView();

    struct Case {
        const char* name;
        std::shared_ptr<View> accessory;
        QString title;
        bool accept;
    };
    const Case cases[] = {
        {"a subview, Cancel", options, QStringLiteral("Calendar"), false},
        {"a content view, OK", panelContent, QString(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".pdf"));
        auto operation = PrintOperation::printOperationWithView(paged, letter());
        operation->setShowsProgressPanel(false);
        operation->printer().setOutputFormat(QPrinter::PdfFormat);
        operation->printer().setOutputFileName(path);
        operation->setAccessoryView(c.accessory, c.title);
        std::optional<bool> outcome;
        operation->runOperationModalForWindow(&window, [&](bool success) { outcome = success; });
        QPrintDialog* dialog = operation->printPanel();
        ASSERT_TRUE(dialog);
        // The tab, among the dialog's own.
        auto* tab = ViewWidget::viewWidgetsIn(*dialog).value(0);
        ASSERT_TRUE(tab);
        EXPECT_EQ(tab->view(), c.accessory);
        const QString title = c.title.isNull() ? QStringLiteral("Options") : c.title;
        QStringList titles;
        for (QTabWidget* tabs : dialog->findChildren<QTabWidget*>())
            if (tabs->indexOf(tab) >= 0)
                titles << tabs->tabText(tabs->indexOf(tab));
        EXPECT_EQ(titles, QStringList{title});
        // Shown and live in its own window there.
        ASSERT_TRUE(tab->window());
        EXPECT_EQ(c.accessory->window(), tab->window());
        EXPECT_TRUE(dialog->isAncestorOf(tab->window()->host()));
        if (c.accessory == options) {
            EXPECT_TRUE(dialog->isAncestorOf(check->widget()));
            check->performClick();
            EXPECT_EQ(check->state(), 1);
        }
        c.accept ? dialog->accept() : dialog->reject();
        ASSERT_TRUE(outcome.has_value());
        EXPECT_EQ(*outcome, c.accept) << operation->failureReason().toStdString();
        EXPECT_EQ(QFile::exists(path), c.accept);
    }
    // Both back where they were.
    EXPECT_EQ(options->window(), &window);
    EXPECT_EQ(options->frame(), Rect(20, 30, 240, 120));
    const auto& siblings = window.contentView()->subviews();
    ASSERT_EQ(siblings.size(), 3u);
    EXPECT_EQ(siblings[0], below);
    EXPECT_EQ(siblings[1], options);
    EXPECT_EQ(siblings[2], above);
    EXPECT_TRUE(window.host()->isAncestorOf(check->widget()));
    EXPECT_EQ(check->state(), 1);
    EXPECT_EQ(panel.contentView(), panelContent);
    EXPECT_EQ(panelContent->window(), &panel);
}
