/*
 * Runs Qt's page set-up dialog on a temporary printer filled from a PrintInfo and reports the
 * outcome through a callback. beginSheetWithPrintInfo returns once the dialog is open; the
 * finished signal later puts the printer's page layout into a copy of the info and calls the end
 * with it.
 */
#include "platform/ui/PageLayoutPanel.h"

#include "platform/core/Log.h"
#include "platform/ui/Window.h"

#include <QCoreApplication>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrinter>
#include <memory>

namespace platform::PageLayoutPanel {

namespace {
// Becomes null by itself when the dialog is deleted on close.
QPointer<QPageSetupDialog> g_running;
}

void beginSheetWithPrintInfo(const PrintInfo& info, Window* window, End end)
{
    // The dialog edits a printer of its own, which lives as long as it.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    info.applyToPrinter(*printer);
    QWidget* parent = window ? window->host() : nullptr;
    auto* dialog = new QPageSetupDialog(printer.get(), parent);
    dialog->setWindowTitle(QCoreApplication::translate("PageLayoutPanel", "Page Setup"));
    dialog->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    g_running = dialog;
    // The lambda's shared pointer is what keeps the printer alive, since the dialog has only a raw
    // one.
    QObject::connect(dialog, &QDialog::finished, dialog, [printer, info, end](int result) {
        PrintInfo chosen = info;
        const bool ok = result == QDialog::Accepted;
        if (ok && !chosen.setPageLayout(printer->pageLayout()))
            platform::log(QStringLiteral("The page set-up's margins leave no room to print; the page stays as it was."));
        if (!end)
            return;
        try {
            end(ok ? kOKButton : kCancelButton, chosen);
        } catch (const std::exception& error) {
            platform::log(QStringLiteral("Page set-up: %1").arg(QString::fromUtf8(error.what())));
        }
    });
    dialog->open();
}

QPageSetupDialog* runningPanel() { return g_running.data(); }

} // namespace platform::PageLayoutPanel
