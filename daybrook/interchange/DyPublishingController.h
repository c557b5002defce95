#pragma once

#include "daybrook/interchange/DyMergeDelegate.h"
#include "daybrook/model/DyAuthenticationController.h"
#include "daybrook/model/DyCalendar.h"
#include "daybrook/model/DyUploadDelegate.h"

#include "platform/core/URLCredential.h"
#include "platform/ui/Responder.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <memory>
#include <optional>

namespace platform {
class Button;
struct Notification;
class Panel;
class PopUpButton;
class ProgressIndicator;
class TextField;
class Timer;
class View;
class Window;
} // namespace platform

// The one publishing controller of the application: the sheet in which the
// user publishes a calendar to a WebDAV server (its address, login, locking
// and shared editing) and the WebDAV transactions that run from it (lock,
// get or put, unlock) through the shared download manager, whose
// completions come back as an upload delegate. Logins are kept in the
// Secret Service (PublishingKeychain) and read back when a transaction is
// prepared. The same controller, filled from a calendar without the sheet,
// runs the synchronous operations on shared calendars. Main thread only.
class DyPublishingController : public platform::Responder, public DyAuthenticationController, public DyUploadDelegate,
                               public DyMergeDelegate {
public:
    enum TransactionState : int { TransactionError = -1, TransactionIdle = 0, TransactionLock = 1, TransactionGet = 2, TransactionPut = 3, TransactionUnlock = 4 };
    enum SessionState : int { SessionError = -1, SessionNoError = 0 };
    // The tags of the sheet's buttons: the default button runs the
    // transaction; the cancel button's tag ends the sheet without saving.
    static constexpr int kDefaultButtonTag = 0;
    static constexpr int kCancelButtonTag = 2;
    // The sheet's end after a successful transaction, which saves the settings.
    static constexpr int kSavedReturnCode = 1;
    static constexpr double kDismissDelay = 0.5;
    static constexpr double kProgressInterval = 0.5;

    static std::shared_ptr<DyPublishingController> sharedPublishingController();

    DyPublishingController();
    ~DyPublishingController() override;
    QString className() const override { return QStringLiteral("DyAuthenticationController"); }

    // ---- The publishing controller of the model.
    void sendCalendar(const DyCalendarRef& calendar, const QByteArray& data, void* window) override;
    bool getLastVersionOfCalendar(const DyCalendarRef& calendar, bool lock, void* window, int* result) override;
    bool unlockCalendar(const DyCalendarRef& calendar, void* window, int* result) override;
    bool putCalendar(const DyCalendarRef& calendar, const QByteArray& data, void* window, int* result) override;
    // Renews the lock of a calendar still locked here and using locking, and
    // chains the next renewal; anything else ends the chain.
    void relockTimerFired(const DyCalendarRef& calendar);
    // A lock granted for `duration` seconds is renewed this much earlier;
    // a shorter grant is not renewed.
    static constexpr double kRelockLead = 5.0;
    // The address as the progress texts show it.
    static QString pathText(const QUrl& url, int type);

    const DyCalendarRef& calendar() const { return m_calendar; }
    void setCalendar(const DyCalendarRef& calendar) { m_calendar = calendar; }
    const QByteArray& data() const { return m_data; }
    void setData(const QByteArray& data) { m_data = data; }
    TransactionState transactionState() const { return m_transactionState; }
    SessionState sessionState() const { return m_sessionState; }

    // ---- Logins.
    const std::optional<platform::URLCredential>& credential() const { return m_credential; }
    void setCredential(const std::optional<platform::URLCredential>& credential) { m_credential = credential; }
    // Keeps a WebDAV login of a calendar that has a publishing folder in the
    // Secret Service, replacing one kept for the same folder and user. A
    // failure is logged (without the password) when asked.
    void saveCredential(const std::optional<platform::URLCredential>& credential, bool logOnError = true);
    // The current login for the publishing address, nothing for any other URL.
    std::optional<platform::URLCredential> credentialForURL(const QUrl& url, const QString& realm) override;
    std::optional<platform::URLCredential> storedCredential();
    // Reads the calendar's login from the Secret Service into the current
    // one, unless that has a password already or the calendar is not
    // published to WebDAV.
    void readStoredCredential();

    // ---- The address.
    // An address, or the reason there is none (a text for the status line).
    struct Address {
        QUrl url;
        QString problem;
        bool isValid() const { return url.isValid() && !url.scheme().isEmpty(); }
    };
    // WebDAV: https://server/path[/name.ics] (http:// only when the server
    // text begins with it), a port kept; the folder without a name. NetSpace:
    // the file in the NetSpace folder, nothing without one.
    static Address publishingURLWithServer(const QString& server, const QString& path, const QString& name, int type);
    Address publishingURLWithName(const QString& name) const;
    Address publishingURL() const;
    // The tag of the selected service (0 WebDAV, 1 NetSpace).
    int publishingType() const;
    // The stored type of a calendar: 1 for a "publicType" other than "WebDAV", else 0.
    static int storedPublishingType(const DyCalendarRef& calendar);

    // ---- Queries on the calendar.
    bool supportsLocking() const;
    bool useLocking() const;
    bool isSharedEditingEnabled() const;
    bool shouldGetCalendar() const;
    bool shouldPutCalendar() const;
    bool hasAccount() const;

    // ---- The sheet.
    platform::Window* window();
    void configLoginViewForPublishingType(int type, bool animate);
    void update();
    void saveChanges();
    void chooseSendTypeAction();
    void toggleSharedEditing();
    void toggleUseLock();
    void dismissAction(int tag);
    // The window the sheet hangs over while it is up.
    platform::Window* sheetWindow() const { return m_sheetWindow; }
    bool isLoginViewShown() const;

    platform::TextField& nameField() { return *ensure(m_nameField); }
    platform::TextField& URLField() { return *ensure(m_URLField); }
    platform::TextField& serverField() { return *ensure(m_serverField); }
    platform::TextField& pathField() { return *ensure(m_pathField); }
    platform::TextField& usernameField() { return *ensure(m_usernameField); }
    platform::TextField& passwordField() { return *ensure(m_passwordField); }
    platform::Button& useLockingButton() { return *ensure(m_useLockingButton); }
    platform::Button& sharedCalendarButton() { return *ensure(m_sharedCalendarButton); }
    platform::TextField& sharedCalendarTextField() { return *ensure(m_sharedCalendarTextField); }
    platform::Button& okButton() { return *ensure(m_okButton); }
    platform::Button& cancelButton() { return *ensure(m_cancelButton); }
    platform::View& loginView() { return *ensure(m_loginView); }
    platform::ProgressIndicator& statusBar() { return *ensure(m_statusBar); }
    platform::TextField& statusTextField() { return *ensure(m_statusTextField); }
    platform::PopUpButton& sendTypeButton() { return *ensure(m_sendTypeButton); }

    // ---- Transactions.
    void prepareTransaction();
    void sendData();
    void requestCompletionNotification(const DyUploadNotification& notification) override;
    void requestPutDataNotification(const DyUploadNotification& notification) override;
    void acceptingHeadersNotification(const DyUploadNotification& notification) override;
    void startProgressForLength(unsigned length);
    void updateTimerUI();
    void releaseProgressTimer();
    bool hasProgressTimer() const;
    // The status line's text for an HTTP status (0 and below: no host).
    static QString messageForCode(int code);
    void lateDismissSheet();
    // A merge of the server copy with the changes here goes on to send the
    // merged data; one in conflict unlocks and ends in error.
    void mergeCompleteWithData(const QByteArray& data, int state) override;
    void mergeHasConflict(int state) override;

private:
    template <class T> const std::shared_ptr<T>& ensure(const std::shared_ptr<T>& view)
    {
        window();
        return view;
    }
    void loadWindow();
    void didEndSheet(int returnCode);
    void windowDidBecomeKey(const platform::Notification& notification);
    void setStatus(const QString& text);
    void setButtonsEnabled(bool enabled);
    void failStep(const QString& message);
    void finishTransaction();
    // Begins the sheet over the window, or, without one, shows it alone.
    void showSheetOver(platform::Window* parent);
    // The start of a synchronous operation: the controller takes the
    // calendar and prepares with that calendar's own login.
    void beginOperation(const DyCalendarRef& calendar, int* result);
    // The calendar's address when it can be used (with a scheme).
    QUrl operationURL() const;
    // The end of an unlock or a put: on success the calendar is marked
    // unlocked, otherwise the result is the failure's status; the status
    // bar's progress ends with the text.
    bool endReleasingOperation(const DyCalendarRef& calendar, bool succeeded, const QVariantMap& answer, const QString& doneText, int* result);
    // Schedules the renewal of a lock granted for `duration` seconds; the
    // timer holds the calendar weakly, so a calendar let go ends its chain.
    void scheduleRelock(const DyCalendarRef& calendar, double duration);

    DyCalendarRef m_calendar;
    QByteArray m_data;
    std::optional<platform::URLCredential> m_credential;
    TransactionState m_transactionState = TransactionIdle;
    SessionState m_sessionState = SessionNoError;
    // Whether this transaction took the server's lock itself, and the
    // message of a step that failed while it held it.
    bool m_lockedHere = false;
    QString m_failure;
    // Whether the calendar's file was on the server before our lock.
    bool m_serverHasFile = false;
    platform::Window* m_sheetWindow = nullptr;
    // While a synchronous operation prepares without showing the sheet.
    bool m_operating = false;
    std::shared_ptr<platform::Timer> m_progressTimer;
    std::shared_ptr<platform::Timer> m_dismissTimer;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);

    std::shared_ptr<platform::Panel> m_window;
    std::shared_ptr<platform::PopUpButton> m_sendTypeButton;
    std::shared_ptr<platform::TextField> m_nameField;
    std::shared_ptr<platform::TextField> m_URLField;
    std::shared_ptr<platform::TextField> m_serverField;
    std::shared_ptr<platform::TextField> m_pathField;
    std::shared_ptr<platform::View> m_loginView;
    std::shared_ptr<platform::TextField> m_usernameField;
    std::shared_ptr<platform::TextField> m_passwordField;
    std::shared_ptr<platform::Button> m_useLockingButton;
    std::shared_ptr<platform::Button> m_sharedCalendarButton;
    std::shared_ptr<platform::TextField> m_sharedCalendarTextField;
    std::shared_ptr<platform::ProgressIndicator> m_statusBar;
    std::shared_ptr<platform::TextField> m_statusTextField;
    std::shared_ptr<platform::Button> m_cancelButton;
    std::shared_ptr<platform::Button> m_okButton;
};
