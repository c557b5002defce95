#pragma once

#include "daybrook/interchange/EventSendMail.h"

#include <QString>
#include <QStringList>

// The mailer the program installs: it composes the subject and a plain-text
// body of the item and runs one of two scripts beside the program, which
// hand the message to the user's mail program:
//   mailScript HANDLER SUBJECT BODY RECIPIENT...
//   mailScriptWithAttachment HANDLER SUBJECT BODY RECIPIENT... -- FILE...
// (the second when "SendAttachments" is on). HANDLER is "send_reminder" with
// "SendInBackground", else "send_message". The script runs with an argument
// vector, never through a shell; the calling thread waits for it within the
// time limit.
//
// Recipients must be bare addresses or group names: a calendar from outside
// could name "someone@example.org?attach=/home/me/.ssh/id_rsa". The item
// itself ("SendEventAttachment") goes as an iCalendar file made in the
// process's private temporary folder, "daybrook-YYYYMMDD.ics" (then "-1",
// "-2" ... while the first exists) after its start date, and is removed when
// the script has ended. A script that cannot start, fails or outlives the
// limit answers false with its error text.
class EventMailer : public EventSendMail {
public:
    static constexpr int kDefaultTimeLimitMilliseconds = 30000;

    // The scripts are looked for in the folder.
    explicit EventMailer(QString scriptFolder, int timeLimitMilliseconds = kDefaultTimeLimitMilliseconds);

    bool sendEmailWithUserInfo(const std::shared_ptr<Event>& event, const QVariantMap& info, QVariantMap* errors) override;

    // The subject: the title (the item's kind when none is given), then
    // " - " and the summary when it has text.
    static QString subject(const Event& event, const QVariantMap& info);
    // The body; the files to attach of the item's file attachments are added
    // to files when "SendAttachments" is on.
    static QString body(const Event& event, const QVariantMap& info, QStringList* files);
    // A bare address ("name@host") or a group name: no control character,
    // none of ? & , ; : < > " \ / = %, no leading "-", at most one "@" with
    // text on both sides and no blank beside it.
    static bool isAcceptableRecipient(const QString& recipient);
    // The item as an iCalendar file in the private temporary folder; a null
    // text when it could not be written (logged).
    static QString writeEventFile(const std::shared_ptr<Event>& event);

private:
    QString m_scriptFolder;
    int m_timeLimitMilliseconds;
};
