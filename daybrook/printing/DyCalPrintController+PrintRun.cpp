// The print panel's outputs: the print job (from the panel, and the direct
// entry without it), the page set-up and the HTML export.
#include "daybrook/printing/DyCalPrintController.h"

#include "daybrook/interchange/DyHTMLCalendarConverter.h"
#include "daybrook/model/CalendarLayout.h"
#include "daybrook/printing/DyCalPrintView.h"
#include "daybrook/views/DyCalContainer.h"
#include "daybrook/views/DyCalendarHTMLSupport.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Log.h"
#include "platform/core/StringsTable.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Button.h"
#include "platform/ui/PageLayoutPanel.h"
#include "platform/ui/PrintOperation.h"
#include "platform/ui/SavePanel.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

namespace {

// The English text is itself the key in the strings table. It is read as Latin-1, so keys must
// stay within that character set.
QString runText(const char* key) { return platform::StringsTable::localizedString(QString::fromLatin1(key)); }

} // namespace

// The sheet hangs on the panel's window when that is loaded; otherwise a null window is passed.
// Asking isWindowLoaded() first keeps a failure message from loading the panel.
void DyCalPrintController::showFailure(const QString& message, const QString& reason)
{
    platform::Alert::Content content;
    content.messageText = message;
    content.informativeText = reason;
    platform::Alert::beginSheetModalForWindow(content, isWindowLoaded() ? WindowController::window() : nullptr);
}

// ================= The print job

void DyCalPrintController::runPrintJobAction(platform::Object*)
{
    // A value being typed is taken first.
    endEditing();
    if (!m_printView)
        return;
    // The job runs here on the main thread, so the window's model is never
    // drawn on another thread; the pages go out in reading order and the
    // printer stacks them as it does.
    m_currentOperation = platform::PrintOperation::printOperationWithView(*m_printView, scaledPrintInfo());
    // Here the system's print dialog opens over the panel, unlike printShowingPrintPanel(), where
    // the panel's content sits inside that dialog.
    m_currentOperation->setShowsPrintPanel(true);
    m_currentOperation->setShowsProgressPanel(true);
    platform::PrintOperation* operation = m_currentOperation.get();
    // The callback runs after this method has returned, when the controller may be gone. The weak
    // reference lets it find out without keeping the controller alive.
    const std::weak_ptr<platform::Object> alive = weak_from_this();
    m_currentOperation->runOperationModalForWindow(WindowController::window(), [this, alive, operation](bool success) {
        // The expiry test has to come first: operation is a plain pointer to what
        // m_currentOperation owns and may go with the controller. Success and a cancelled job both
        // end quietly, so a message appears only for a real failure.
        if (alive.expired() || success || operation->wasCancelled())
            return;
        // The panel stays open, unchanged.
        showFailure(runText("The calendar could not be printed."), operation->failureReason());
    });
}

// The direct entry, which sets up the page itself. With the dialog, true means that it was opened,
// and how the job ends is only logged. Without it the job runs to its end here and the result is
// its success.
bool DyCalPrintController::printShowingPrintPanel(bool show)
{
    const auto delegate = delegateObject();
    if (!delegate) {
        platform::log(QStringLiteral("Can't run print operation: there is no calendar window to print."));
        return false;
    }
    if (!isWindowLoaded() && !WindowController::window())
        return false;
    // The page is set up before m_printView is tested, and the test catches a set-up that gave no
    // print view.
    configPrintJob();
    if (!m_printView)
        return false;
    // The job goes to a PDF file only when no dialog is shown and a saving path is set. With the
    // dialog the path is ignored.
    if (!show && !m_jobSavingPath.isNull())
        m_currentOperation = platform::PrintOperation::PDFOperationWithView(*m_printView, m_jobSavingPath, scaledPrintInfo());
    else
        m_currentOperation = platform::PrintOperation::printOperationWithView(*m_printView, scaledPrintInfo());
    m_currentOperation->setShowsPrintPanel(show);
    m_currentOperation->setShowsProgressPanel(show);
    if (show) {
        // The panel's options show in the print dialog, in a tab of their own.
        if (platform::Window* panel = isWindowLoaded() ? WindowController::window() : nullptr; panel && panel->contentView())
            m_currentOperation->setAccessoryView(panel->contentView());
        platform::PrintOperation* operation = m_currentOperation.get();
        // The sheet belongs to the calendar window, because the panel's own content has just been
        // handed to the dialog. The callback takes no reference to the controller and does no more
        // than log.
        m_currentOperation->runOperationModalForWindow(delegate->window(), [operation](bool success) {
            if (!success && !operation->wasCancelled())
                platform::log(QStringLiteral("Can't run print operation: %1").arg(operation->failureReason()));
        });
        return true;
    }
    const bool ok = m_currentOperation->runOperation();
    if (!ok)
        platform::log(QStringLiteral("Can't run print operation: %1").arg(m_currentOperation->failureReason()));
    return ok;
}

// ================= Page set-up

void DyCalPrintController::runPageLayoutAction(platform::Object*)
{
    const std::weak_ptr<platform::Object> alive = weak_from_this();
    platform::PageLayoutPanel::beginSheetWithPrintInfo(m_printInfo, WindowController::window(),
                                                       [this, alive](int returnCode, const platform::PrintInfo& info) {
        // Any answer but OK leaves the paper, the margins and the page untouched.
        if (alive.expired() || returnCode != platform::PageLayoutPanel::kOKButton)
            return;
        // The paper and margins stay with the document, and the page is laid out anew.
        takePrintInfo(info);
        // Runs after takePrintInfo(), so the panel's controls show the new settings, and before
        // the page is updated without a fetch.
        showPageSettings();
        updateAndFetch(false);
    });
}

// ================= HTML export

QVariantMap DyCalPrintController::HTMLOptions() const
{
    // A slider that has been taken out of the panel does not count, even though its outlet is
    // still set.
    const bool slider = m_outlets.summarizeSlider && m_outlets.summarizeSlider->superview();
    // The slider's whole number is taken as a percentage: 35 gives 0.35. Dividing by 100.0 keeps
    // the fraction that whole-number division would drop. Without the slider the value is 1.0.
    QVariantMap options{{QStringLiteral("SummarizeValue"), slider ? m_outlets.summarizeSlider->intValue() / 100.0 : 1.0}};
    // With the title switched off the key is left out altogether, while exportHTMLToPath() passes
    // the converter an empty title instead.
    if (m_outlets.displayTitleButton && m_outlets.displayTitleButton->state() == 1 && m_outlets.titleField)
        options.insert(QStringLiteral("Title"), m_outlets.titleField->stringValue());
    return options;
}

void DyCalPrintController::exportHTMLAction(platform::Object*)
{
    // The panel is held in a field because the sheet outlives this method and the callback reads
    // the chosen file name from it.
    m_exportPanel = std::make_unique<platform::SavePanel>();
    m_exportPanel->setTitle(runText("Export as HTML"));
    m_exportPanel->setPrompt(runText("Export"));
    m_exportPanel->setRequiredFileType(QStringLiteral("html"));
    const QString title = m_outlets.titleField ? m_outlets.titleField->stringValue() : QString();
    // The page's title is suggested as the file name, with a localized "Untitled" when there is
    // none.
    const QString name = title.isEmpty() ? runText("Untitled") : title;
    const std::weak_ptr<platform::Object> alive = weak_from_this();
    m_exportPanel->beginSheetForDirectory(QString(), name, WindowController::window(), [this, alive](int returnCode) {
        if (alive.expired() || returnCode != platform::SavePanel::kOKButton)
            return;
        exportHTMLToPath(m_exportPanel->filename());
    });
}

// Two steps make the page: the view shown supplies the body, and the converter finishes it with
// the template and title. A failure in making or writing it is logged, shown to the user and
// returned as false.
bool DyCalPrintController::exportHTMLToPath(const QString& path)
{
    const QString theme = m_currentLayout ? m_currentLayout->layoutTheme() : QString();
    // The list for the list style, else the calendar page.
    const auto* shown = dynamic_cast<const DyCalendarHTMLSupport*>(currentPrintContainer());
    // The cast gives null both when no page is in place and when the view offers no HTML. The body
    // is then empty, which ends in the failure message below.
    const QString body = shown ? shown->HTMLRepresentationWithDictionary(HTMLOptions()) : QString();
    const bool titled = m_outlets.displayTitleButton && m_outlets.displayTitleButton->state() == 1 && m_outlets.titleField;
    // The template name is "Print" followed by the style, so the Week style asks for "PrintWeek".
    const QVariantMap context{{QStringLiteral("Template"), QStringLiteral("Print%1").arg(theme)},
                              {QStringLiteral("Title"), titled ? m_outlets.titleField->stringValue() : QString(QLatin1String(""))}};
    // An empty body skips the converter, which might otherwise wrap nothing into a page that looks
    // complete.
    const QString page = body.isEmpty() ? QString() : DyHTMLCalendarConverter().finishConvertedString(body, context);
    if (page.isEmpty()) {
        platform::log(QStringLiteral("Generating HTML failed."));
        showFailure(runText("The page could not be exported as HTML."), runText("The page gave no HTML."));
        return false;
    }
    QString error;
    // Written as UTF-8 and atomically, so a write that fails part way does not leave half a page
    // at the path.
    if (!platform::AtomicFile::writeFileAtomically(path, page.toUtf8(), &error)) {
        platform::log(QStringLiteral("Generating HTML failed: %1").arg(error));
        showFailure(runText("The page could not be exported as HTML."), error);
        return false;
    }
    return true;
}
