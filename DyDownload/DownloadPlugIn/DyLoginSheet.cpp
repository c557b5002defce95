/*
 * Builds a login dialog in code, opens it without blocking, and hands the answer to a callback
 * when the dialog finishes. The field values are read in the finished handler, while the widgets
 * still exist, and the dialog then deletes itself with its children.
 */
#include "DyDownload/DownloadPlugIn/DyLoginSheet.h"

#include "platform/core/URLText.h"
#include "platform/ui/Window.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace DyLoginSheet {

void beginSheet(platform::Window* window, const QUrl& url, const QString& realm, bool failedBefore,
                std::function<void(std::optional<Login>)> completion)
{
    auto* dialog = new QDialog(window ? window->host() : nullptr);
    dialog->setObjectName(QString::fromLatin1(kObjectName));
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Log In"));

    auto* layout = new QVBoxLayout(dialog);
    // The two-argument arg() fills both places in one pass, so a realm that itself contains "%2"
    // is shown as it stands. User information is stripped from the URL before it is displayed.
    QString text = QStringLiteral("To view this page, you need to log in to area “%1” on %2.")
                       .arg(realm, platform::URLText::stringWithoutUserInfo(url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery)));
    if (failedBefore)
        text += QStringLiteral("\nYour login information was incorrect.");
    auto* message = new QLabel(text, dialog);
    message->setWordWrap(true);
    layout->addWidget(message);

    auto* form = new QFormLayout;
    auto* user = new QLineEdit(dialog);
    user->setObjectName(QStringLiteral("user"));
    auto* password = new QLineEdit(dialog);
    password->setObjectName(QStringLiteral("password"));
    password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Name:"), user);
    form->addRow(QStringLiteral("Password:"), password);
    layout->addLayout(form);
    auto* remember = new QCheckBox(QStringLiteral("Remember this password"), dialog);
    remember->setObjectName(QStringLiteral("remember"));
    layout->addWidget(remember);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Log In"));
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);

    // The finished signal covers both buttons and closing the window, so one handler serves all
    // outcomes. An accepted sheet with an empty name gives no login, the same answer as Cancel; an
    // empty password is let through.
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, user, password, remember, completion](int result) {
        std::optional<Login> login;
        if (result == QDialog::Accepted && !user->text().isEmpty())
            login = Login{user->text(), password->text(), remember->isChecked()};
        // The field is emptied only after its text has been copied into login, and before the
        // callback runs.
        password->clear();
        completion(login);
    });
    // open() returns at once, so the callback has to own whatever it needs after beginSheet has
    // returned.
    dialog->open();
}

} // namespace DyLoginSheet
