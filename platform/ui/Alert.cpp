/*
 * Builds a QMessageBox from the content, shows it without a nested event loop and reports the
 * choice later, from the box's finished signal. A button's position ties together its title, its
 * role and its return code. The box deletes itself once closed, so nothing here keeps hold of it.
 */
#include "platform/ui/Alert.h"

#include "platform/core/Log.h"
#include "platform/ui/Window.h"

#include <QMessageBox>
#include <QPushButton>

namespace platform::Alert {

void beginSheetModalForWindow(const Content& content, Window* window, End end)
{
    auto* box = new QMessageBox(window ? window->host() : nullptr);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextFormat(Qt::PlainText);
    box->setWindowTitle(content.messageText);
    box->setText(content.messageText);
    box->setInformativeText(content.informativeText);
    box->setIcon(content.style == Style::Critical        ? QMessageBox::Critical
                 : content.style == Style::Informational ? QMessageBox::Information
                                                         : QMessageBox::Warning);
    // Titles past the third are dropped, since codes and roles have three entries each.
    const QStringList titles = content.buttons.isEmpty() ? QStringList{QStringLiteral("OK")} : content.buttons.mid(0, 3);
    static constexpr int codes[] = {kDefaultReturn, kAlternateReturn, kOtherReturn};
    static constexpr QMessageBox::ButtonRole roles[] = {QMessageBox::AcceptRole, QMessageBox::RejectRole,
                                                        QMessageBox::DestructiveRole};
    QList<QPushButton*> buttons;
    for (qsizetype i = 0; i < titles.size(); ++i)
        buttons += box->addButton(titles[i], roles[i]);
    box->setDefaultButton(buttons.first());
    box->setEscapeButton(buttons.size() > 1 ? buttons[1] : buttons[0]);
    QObject::connect(box, &QMessageBox::finished, box, [box, buttons, end](int) {
        const qsizetype index = buttons.indexOf(qobject_cast<QPushButton*>(box->clickedButton()));
        // Closed without one of these buttons, index is -1 and the escape button's code is used: 0
        // with two or three buttons, 1 with one.
        const int code = codes[index < 0 ? (buttons.size() > 1 ? 1 : 0) : index];
        if (!end)
            return;
        // An exception must not travel up through Qt's signal dispatch, so it ends here.
        try {
            end(code);
        } catch (const std::exception& error) {
            log(QStringLiteral("the alert's end failed: %1").arg(QString::fromUtf8(error.what())));
        } catch (...) {
            log(QStringLiteral("the alert's end failed"));
        }
    });
    box->setWindowModality(window ? Qt::WindowModal : Qt::NonModal);
    box->show();
}

} // namespace platform::Alert
