#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/PrintInfo.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QList>
#include <functional>
#include <memory>

class QPagedPaintDevice;
class QPrintDialog;
class QPrinter;
class QProgressDialog;
class QWidget;

namespace platform {

class View;
class Window;

// Prints a view: asks the view's pagination (PrintPagination) for each page
// in reading order and draws it, with its border, onto one device: a
// printer chosen in the print dialog, PDF data, a PDF file written
// atomically, or an image of one rectangle (a preview of what is printed,
// drawn exactly as on paper without writing PDF and reading it back). Main thread only; the view's drawing is told it goes to paper
// (GraphicsContext::isDrawingToScreen() is false, views keep no pictures,
// text stays text).
//
// A run that the print dialog refuses, that cannot write or that is
// cancelled between pages (the progress panel's Cancel, or cancel())
// answers false with the reason and leaves no file.
class PrintOperation {
public:
    enum class Output { Printer, PDFData, PDFFile, Image };

    ~PrintOperation();
    PrintOperation(const PrintOperation&) = delete;
    PrintOperation& operator=(const PrintOperation&) = delete;

    // To a printer, through the print dialog unless setShowsPrintPanel(false).
    static std::unique_ptr<PrintOperation> printOperationWithView(View& view, const PrintInfo& info);
    // The view's pages as PDF into *data (emptied first; left empty on failure).
    static std::unique_ptr<PrintOperation> PDFOperationWithView(View& view, QByteArray* data, const PrintInfo& info);
    // The rect of the view as it is now, as one PDF page of the rect's size
    // (no pagination, no border), into *data.
    static std::unique_ptr<PrintOperation> PDFOperationWithView(View& view, const Rect& rect, QByteArray* data);
    // The view's pages as a PDF file at path.
    static std::unique_ptr<PrintOperation> PDFOperationWithView(View& view, const QString& path, const PrintInfo& info);
    // The view's rect as one page drawn into *image over white paper, at the
    // image's width in pixels per rect's width (the image keeps its size; an
    // empty one fails).
    static std::unique_ptr<PrintOperation> imageOperationWithView(View& view, const Rect& rect, QImage* image);

    // The operation running now, and its page (0 before the first).
    static PrintOperation* currentOperation();
    int currentPage() const { return m_currentPage; }
    int pageCount() const { return m_pageCount; }
    const PrintInfo& printInfo() const { return m_info; }
    Output output() const { return m_output; }

    void setShowsPrintPanel(bool flag) { m_showsPrintPanel = flag; }
    void setShowsProgressPanel(bool flag) { m_showsProgressPanel = flag; }
    // The dialog's printer, to look at or set up before the run.
    QPrinter& printer();
    // Device pixels per point of PDF output (300 dots per inch unless set).
    void setPDFResolution(int dotsPerInch) { m_pdfResolution = dotsPerInch; }

    // Runs it; true when every page was written.
    bool runOperation();
    // Runs it with the print dialog as a sheet of window (modal to it alone;
    // nullptr: modal to the application) and returns at once; completion
    // gets the outcome when the dialog has been answered and the pages
    // written (false also for a refused dialog). Without the print panel,
    // or for another output, it runs at once. The operation must live until
    // completion is called.
    void runOperationModalForWindow(Window* window, std::function<void(bool success)> completion);
    // The dialog shown by that run while it waits for its answer.
    QPrintDialog* printPanel() const { return m_printPanel; }
    // Widgets shown as further tabs of the print dialog (the dialog owns them).
    void setOptionTabs(const QList<QWidget*>& tabs) { m_optionTabs = tabs; }
    // A view shown in the print dialog as an options tab of its own, titled
    // with title (null: "Options"); it goes back where it was when the
    // dialog is answered (ViewWidget). nullptr: none.
    void setAccessoryView(const std::shared_ptr<View>& view, const QString& title = QString());
    const std::shared_ptr<View>& accessoryView() const { return m_accessoryView; }
    // Why the last run failed (a null string after success).
    const QString& failureReason() const { return m_failureReason; }
    // Stops the run before the next page.
    void cancel() { m_cancelled = true; }
    // The last run was refused in its dialog or cancelled between pages.
    bool wasCancelled() const { return m_cancelled; }

private:
    PrintOperation(View& view, Output output, const PrintInfo& info);
    // One page of the view's rect, the paper of its size.
    static std::unique_ptr<PrintOperation> rectOperation(View& view, const Rect& rect, Output output);

    bool runOnDevice(QPagedPaintDevice& device, int dotsPerInch, bool showProgress);
    // The option tabs and the accessory view's tab go into the dialog; the
    // answer puts the accessory view back (see ViewWidget).
    void addOptionTabs(QPrintDialog& dialog);
    static void giveBackAccessoryView(QPrintDialog& dialog);
    // What follows the dialog's OK: its paper, range and copies, then the pages.
    bool runChosen();
    void drawPage(class GraphicsContext& context, int page, double pixelsPerPoint);
    bool runToPDF(QByteArray& bytes);
    bool runToPDFFile(const QString& path);
    bool runToImage(QImage& image);
    bool fail(const QString& reason);

    View& m_view;
    Output m_output;
    PrintInfo m_info;
    Rect m_insideRect;
    bool m_hasInsideRect = false;
    QByteArray* m_data = nullptr;
    QImage* m_image = nullptr;
    QString m_path;
    std::unique_ptr<QPrinter> m_printer;
    bool m_showsPrintPanel = true;
    bool m_showsProgressPanel = true;
    int m_pdfResolution = 300;
    // The dialog's page range (0: all pages) and copies of a file's pages.
    int m_fromPage = 0;
    int m_toPage = 0;
    int m_copies = 1;
    QPrintDialog* m_printPanel = nullptr;
    QList<QWidget*> m_optionTabs;
    std::shared_ptr<View> m_accessoryView;
    QString m_accessoryTitle;
    int m_currentPage = 0;
    int m_pageCount = 0;
    bool m_cancelled = false;
    QString m_failureReason;
    PrintOperation* m_previous = nullptr;
};

} // namespace platform
