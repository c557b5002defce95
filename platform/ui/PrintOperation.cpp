/*
 * Runs a view through one printing path whatever the destination. A factory fixes the output kind
 * and where the result goes, and runOperation branches on that kind. The PDF kinds go through
 * runToPDF, and the printer kind goes through the print dialog and runChosen; both end in
 * runOnDevice, which works out the page list and calls drawPage for each entry. Image output skips
 * the page loop and calls drawPage once on the image's painter. While pages are drawn, g_current
 * names the running operation and m_previous holds the one it displaced. Failures go through
 * fail(), so the reason is stored before false reaches the caller.
 */
#include "platform/ui/PrintOperation.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/Log.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/PrintPagination.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/ViewWidget.h"
#include "platform/ui/Window.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <cmath>
#include <vector>

namespace platform {

namespace {

// Not owned. Null unless pages are being drawn; each run puts back the value it found.
PrintOperation* g_current = nullptr;

} // namespace

PrintOperation::PrintOperation(View& view, Output output, const PrintInfo& info) : m_view(view), m_output(output), m_info(info) {}

PrintOperation::~PrintOperation() = default;

std::unique_ptr<PrintOperation> PrintOperation::printOperationWithView(View& view, const PrintInfo& info)
{
    return std::unique_ptr<PrintOperation>(new PrintOperation(view, Output::Printer, info));
}

// Keeps only the pointer, so *data must outlive the run. runOperation dereferences it for this
// output, so it must not be null.
std::unique_ptr<PrintOperation> PrintOperation::PDFOperationWithView(View& view, QByteArray* data, const PrintInfo& info)
{
    std::unique_ptr<PrintOperation> operation(new PrintOperation(view, Output::PDFData, info));
    operation->m_data = data;
    operation->m_showsProgressPanel = false;
    return operation;
}

// The paper takes the rect's size, so in drawPage the rect fills the page exactly: with location
// (0, 0) and scale 1, its top is paper height - 0 - rect height = 0.
std::unique_ptr<PrintOperation> PrintOperation::rectOperation(View& view, const Rect& rect, Output output)
{
    PrintInfo info;
    info.setPaperSize(rect.size);
    std::unique_ptr<PrintOperation> operation(new PrintOperation(view, output, info));
    operation->m_insideRect = rect;
    operation->m_hasInsideRect = true;
    operation->m_showsProgressPanel = false;
    return operation;
}

std::unique_ptr<PrintOperation> PrintOperation::PDFOperationWithView(View& view, const Rect& rect, QByteArray* data)
{
    std::unique_ptr<PrintOperation> operation = rectOperation(view, rect, Output::PDFData);
    operation->m_data = data;
    return operation;
}

// The image stays the caller's and must exist until the run is over; the run dereferences the
// pointer without a test.
std::unique_ptr<PrintOperation> PrintOperation::imageOperationWithView(View& view, const Rect& rect, QImage* image)
{
    std::unique_ptr<PrintOperation> operation = rectOperation(view, rect, Output::Image);
    operation->m_image = image;
    return operation;
}

std::unique_ptr<PrintOperation> PrintOperation::PDFOperationWithView(View& view, const QString& path, const PrintInfo& info)
{
    std::unique_ptr<PrintOperation> operation(new PrintOperation(view, Output::PDFFile, info));
    operation->m_path = path;
    operation->m_showsProgressPanel = false;
    return operation;
}

PrintOperation* PrintOperation::currentOperation()
{
    return g_current;
}

// Makes the printer on first use and gives it the page set-up just that once. Later calls return
// the same object, so what a caller or the dialog sets on it is still there when runChosen reads
// it.
QPrinter& PrintOperation::printer()
{
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_info.applyToPrinter(*m_printer);
    }
    return *m_printer;
}

// Always answers false, so that a caller can record the reason, log it and leave in one return
// statement.
bool PrintOperation::fail(const QString& reason)
{
    m_failureReason = reason;
    platform::log(QStringLiteral("Printing failed: %1").arg(reason));
    return false;
}

// Clears the reason and the cancelled flag first, so a cancel() made before this call has no
// effect on the run.
bool PrintOperation::runOperation()
{
    m_failureReason = QString();
    m_cancelled = false;
    if (m_data)
        m_data->clear();
    switch (m_output) {
    case Output::PDFData: {
        // Collected in a local array and handed over only on success; *m_data was emptied above
        // and stays so when the run fails.
        QByteArray bytes;
        if (!runToPDF(bytes))
            return false;
        *m_data = bytes;
        return true;
    }
    case Output::PDFFile:
        return runToPDFFile(m_path);
    case Output::Image:
        return runToImage(*m_image);
    case Output::Printer:
        break;
    }

    QPrinter& device = printer();
    if (m_showsPrintPanel) {
        QPrintDialog dialog(&device);
        dialog.setWindowTitle(QCoreApplication::translate("PrintOperation", "Print"));
        addOptionTabs(dialog);
        const int answer = dialog.exec();
        // Must come before the dialog is destroyed at the end of this block, since the tab holding
        // the accessory view belongs to the dialog.
        giveBackAccessoryView(dialog);
        if (answer != QDialog::Accepted)
            return (m_cancelled = true, fail(QCoreApplication::translate("PrintOperation", "The print dialog was cancelled.")));
    }
    return runChosen();
}

void PrintOperation::runOperationModalForWindow(Window* window, std::function<void(bool success)> completion)
{
    // With no dialog to wait for, the run is finished and completion has been called before this
    // returns.
    if (m_output != Output::Printer || !m_showsPrintPanel) {
        const bool ok = runOperation();
        if (completion)
            completion(ok);
        return;
    }
    m_failureReason = QString();
    m_cancelled = false;
    QWidget* parent = window ? window->host() : nullptr;
    // On the heap because this function returns while the dialog is still open; the finished
    // handler disposes of it.
    auto* dialog = new QPrintDialog(&printer(), parent);
    dialog->setWindowTitle(QCoreApplication::translate("PrintOperation", "Print"));
    dialog->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    addOptionTabs(*dialog);
    m_printPanel = dialog;
    // The handler captures this and does the printing itself, which is why the operation has to
    // stay alive until completion.
    QObject::connect(dialog, &QDialog::finished, dialog, [this, dialog, completion](int result) {
        m_printPanel = nullptr;
        giveBackAccessoryView(*dialog);
        bool ok = false;
        // An exception must not travel out of a slot into Qt's event loop. It becomes an ordinary
        // failure here, so completion is still called with false.
        try {
            m_cancelled = result != QDialog::Accepted;
            ok = !m_cancelled ? runChosen()
                              : fail(QCoreApplication::translate("PrintOperation", "The print dialog was cancelled."));
        } catch (const std::exception& error) {
            ok = fail(QString::fromUtf8(error.what()));
        }
        if (completion)
            completion(ok);
        // Only now: the job lets the event loop turn (its progress), and the
        // dialog still signals its answer after this returns.
        dialog->deleteLater();
    });
    dialog->open();
}

void PrintOperation::setAccessoryView(const std::shared_ptr<View>& view, const QString& title)
{
    m_accessoryView = view;
    m_accessoryTitle = title;
}

void PrintOperation::addOptionTabs(QPrintDialog& dialog)
{
    // A copy, so that the accessory view's tab, made anew for each dialog, is not added to
    // m_optionTabs.
    QList<QWidget*> tabs = m_optionTabs;
    if (m_accessoryView) {
        auto* tab = new ViewWidget(m_accessoryView);
        tab->setWindowTitle(m_accessoryTitle.isNull() ? QCoreApplication::translate("PrintOperation", "Options")
                                                      : m_accessoryTitle);
        tabs << tab;
    }
    if (tabs.isEmpty())
        return;
    dialog.setOptionTabs(tabs);
    // A dialog without room for tabs still owns them, and gives the view back.
    for (QWidget* tab : tabs)
        if (!tab->parent()) {
            tab->setParent(&dialog);
            tab->hide();
        }
}

void PrintOperation::giveBackAccessoryView(QPrintDialog& dialog)
{
    for (ViewWidget* tab : ViewWidget::viewWidgetsIn(dialog))
        tab->giveBack();
}

// Reads the printer rather than the dialog, so it works the same when no dialog was shown.
bool PrintOperation::runChosen()
{
    QPrinter& device = printer();
    m_fromPage = device.printRange() == QPrinter::PageRange ? device.fromPage() : 0;
    m_toPage = device.printRange() == QPrinter::PageRange ? device.toPage() : 0;
    m_copies = std::max(1, device.copyCount());
    // If setPageLayout refuses the printer's layout, the copy is unchanged and the earlier set-up
    // remains in force.
    PrintInfo chosen = m_info;
    chosen.setPageLayout(device.pageLayout());
    m_info = chosen;
    // Printing to a file: written whole and atomically, as every save is.
    if (device.outputFormat() == QPrinter::PdfFormat) {
        // Only the file name is taken from the printer here. The pages are written by runToPDF at
        // m_pdfResolution, not by the printer.
        const QString path = device.outputFileName();
        if (path.isEmpty())
            return fail(QCoreApplication::translate("PrintOperation", "No file was named to print to."));
        return runToPDFFile(path);
    }
    // drawPage adds the margins itself, so the device's origin must be the corner of the paper.
    // The device margins are set to zero last, after the page set-up has been given to the
    // printer; otherwise the margins would count twice.
    device.setFullPage(true);
    m_info.applyToPrinter(device);
    device.setPageMargins(QMarginsF(), QPageLayout::Point);
    return runOnDevice(device, device.resolution(), m_showsProgressPanel);
}

bool PrintOperation::runToPDFFile(const QString& path)
{
    // The whole PDF is built in memory first, so the path is not touched unless every page
    // succeeded.
    QByteArray bytes;
    if (!runToPDF(bytes))
        return false;
    QString error;
    if (!AtomicFile::writeFileAtomically(path, bytes, &error))
        return fail(error);
    return true;
}

bool PrintOperation::runToPDF(QByteArray& bytes)
{
    const Size paper = m_hasInsideRect ? m_insideRect.size : m_info.paperSize();
    // Written as a negated test so that a size that is not a number is refused along with zero and
    // negative ones.
    if (!(paper.width > 0 && paper.height > 0))
        return fail(QCoreApplication::translate("PrintOperation", "The page has no size."));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    bool ok = false;
    {
        // The writer is confined to this block, so it is destroyed before the bytes are kept or
        // dropped.
        QPdfWriter writer(&buffer);
        writer.setCreator(QCoreApplication::applicationName());
        writer.setResolution(m_pdfResolution);
        QPageLayout layout = m_hasInsideRect
                                 ? QPageLayout(QPageSize(m_insideRect.size.toQt(), QPageSize::Point, QString(),
                                                         QPageSize::ExactMatch),
                                               QPageLayout::Portrait, QMarginsF(), QPageLayout::Point)
                                 : m_info.pageLayout();
        // Puts the origin at the paper's corner, as setFullPage does for a printer, because
        // drawPage places the margins.
        layout.setMode(QPageLayout::FullPageMode);
        writer.setPageLayout(layout);
        ok = runOnDevice(writer, m_pdfResolution, m_showsProgressPanel);
    }
    if (!ok)
        bytes.clear();
    return ok;
}

bool PrintOperation::runToImage(QImage& image)
{
    const Size paper = m_insideRect.size;
    if (image.isNull() || !(paper.width > 0 && paper.height > 0))
        return fail(QCoreApplication::translate("PrintOperation", "The page has no size."));
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    m_previous = g_current;
    g_current = this;
    m_pageCount = 1;
    m_currentPage = 1;
    {
        GraphicsContext context(painter, false);
        context.setKeepsPictures(false);
        // The width alone sets the scale: a rect 200 points wide in an image 400 pixels wide gives
        // 2 pixels per point. The drawing starts at the top left, so an image taller than the
        // rect's proportions stays white below it.
        drawPage(context, 1, image.width() / paper.width);
    }
    g_current = m_previous;
    m_currentPage = 0;
    return true;
}

bool PrintOperation::runOnDevice(QPagedPaintDevice& device, int dotsPerInch, bool showProgress)
{
    // Null for a rect operation or a view without PrintPagination; either one prints as the single
    // page 1.
    auto* pagination = m_hasInsideRect ? nullptr : dynamic_cast<PrintPagination*>(&m_view);
    int first = 1;
    m_pageCount = 1;
    if (pagination)
        if (const auto range = pagination->knowsPageRange()) {
            first = range->first;
            m_pageCount = std::max(0, range->second);
        }
    // The dialog's range, within the view's pages; a file gets the copies
    // itself (a printer makes them).
    std::vector<int> pages;
    // The range holds a first page and a count. First 3 and count 4 give last = 6; a dialog range
    // of 5 to 9 is then cut to pages 5 and 6. Two copies to a file make the list 5, 6, 5, 6.
    const int last = first + m_pageCount - 1;
    const int from = m_fromPage > 0 ? std::max(first, m_fromPage) : first;
    const int to = m_toPage > 0 ? std::min(last, m_toPage) : last;
    const int copies = dynamic_cast<QPrinter*>(&device) ? 1 : m_copies;
    for (int copy = 0; copy < copies; ++copy)
        for (int page = from; page <= to; ++page)
            pages.push_back(page);
    // From here on the count covers the pages to be drawn, copies included, and no longer the
    // view's own pages.
    m_pageCount = int(pages.size());
    if (m_pageCount == 0)
        return fail(QCoreApplication::translate("PrintOperation", "There is nothing to print."));

    std::unique_ptr<QProgressDialog> progress;
    if (showProgress) {
        progress = std::make_unique<QProgressDialog>(QCoreApplication::translate("PrintOperation", "Printing…"),
                                                     QCoreApplication::translate("PrintOperation", "Cancel"), 0, m_pageCount);
        progress->setMinimumDuration(0);
        progress->setObjectName(QStringLiteral("printProgress"));
        QObject::connect(progress.get(), &QProgressDialog::canceled, [this] { m_cancelled = true; });
    }

    QPainter painter;
    if (!painter.begin(&device))
        return fail(QCoreApplication::translate("PrintOperation", "The printer could not be opened."));
    // Set only once the painter has begun, so the early returns above leave g_current alone.
    // Remembering the previous operation lets one run inside another's drawing.
    m_previous = g_current;
    g_current = this;
    const double pixelsPerPoint = dotsPerInch / 72.0;
    bool ok = true;
    for (int i = 0; i < m_pageCount; ++i) {
        if (progress) {
            progress->setValue(i);
            // Lets a click on Cancel arrive; the flag is tested straight after, before a new page
            // is started.
            QCoreApplication::processEvents();
        }
        if (m_cancelled) {
            ok = fail(QCoreApplication::translate("PrintOperation", "Printing was cancelled."));
            break;
        }
        // Beginning the painter has already opened the first page, so a new one is needed only
        // from the second on.
        if (i > 0 && !device.newPage()) {
            ok = fail(QCoreApplication::translate("PrintOperation", "A new page could not be started."));
            break;
        }
        // The view's own page number, not the position in the list: the first page drawn may be 5.
        m_currentPage = pages[std::size_t(i)];
        GraphicsContext context(painter, false);
        context.setKeepsPictures(false);
        drawPage(context, m_currentPage, pixelsPerPoint);
    }
    g_current = m_previous;
    m_currentPage = 0;
    if (!ok) {
        // A printer drops the job; PDF output is thrown away by the caller.
        if (auto* printer = dynamic_cast<QPrinter*>(&device))
            printer->abort();
        painter.end();
        return false;
    }
    if (!painter.end())
        return fail(QCoreApplication::translate("PrintOperation", "The pages could not be written."));
    if (progress)
        progress->setValue(m_pageCount);
    return true;
}

void PrintOperation::drawPage(GraphicsContext& context, int page, double pixelsPerPoint)
{
    QPainter& painter = context.painter();
    auto* pagination = m_hasInsideRect ? nullptr : dynamic_cast<PrintPagination*>(&m_view);
    const Size paper = m_info.paperSize();
    const QTransform paperToDevice = QTransform::fromScale(pixelsPerPoint, pixelsPerPoint);
    // Draws one border layer in paper points, y downwards, without the content's scaling. Painter
    // and context state are saved around it, so the border's settings do not reach the content.
    // Does nothing without pagination.
    auto border = [&](PrintPagination::BorderLayer layer) {
        if (!pagination)
            return;
        painter.save();
        painter.setTransform(paperToDevice);
        context.saveGraphicsState();
        context.resetState(true);
        context.setBaseScale(pixelsPerPoint);
        pagination->drawPageBorderWithSize(paper, layer);
        context.restoreGraphicsState();
        painter.restore();
    };

    // The content's rectangle, loaded by the view for the page.
    const Rect rect = m_hasInsideRect ? m_insideRect : pagination ? pagination->rectForPage(page) : m_view.bounds();
    border(PrintPagination::BorderLayer::BeneathContent);

    const double scale = m_hasInsideRect ? 1.0 : m_info.scalingFactor();
    std::optional<Point> location = pagination ? pagination->locationOfPrintRect(rect, m_info) : std::nullopt;
    if (!location)
        location = m_hasInsideRect ? Point(0, 0) : Point(m_info.leftMargin(), m_info.bottomMargin());
    // The rect's top-left corner on the paper, y downwards, in points.
    const double left = location->x;
    // The location is the rect's bottom-left corner measured from the bottom of the paper, so it
    // is turned over here. On paper 842 high with a bottom margin of 90, a rect 600 high at scale
    // 1 has its top at 842 - 90 - 600 = 152.
    const double top = paper.height - location->y - rect.height() * scale;
    const double k = pixelsPerPoint * scale;
    const double dx = left * pixelsPerPoint;
    const double dy = top * pixelsPerPoint;
    // Both forms send the rect's top edge to dy. In a flipped view that edge is rect.y().
    // Otherwise it is maxY(), and the negative factor turns the y axis: with k = 1, dy = 152 and a
    // rect from y 100 to 700, 700 lands on 152 and 100 on 752.
    const QTransform toDevice = m_view.isFlipped() ? QTransform(k, 0, 0, k, dx - rect.x() * k, dy - rect.y() * k)
                                                   : QTransform(k, 0, 0, -k, dx - rect.x() * k, dy + rect.maxY() * k);
    const QRectF clip(dx, dy, rect.width() * k, rect.height() * k);
    painter.save();
    // Includes the scaling factor, unlike the border's base scale: 300 dots per inch at factor 0.5
    // gives about 2.08 pixels per view unit instead of 4.17.
    context.setBaseScale(k);
    ViewRenderer(context).render(m_view, toDevice, clip, {{clip, &m_view, rect}});
    painter.restore();

    border(PrintPagination::BorderLayer::AboveContent);
}

} // namespace platform
