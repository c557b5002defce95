/*
 * Composes a mail from one item and hands it to an external script, blocking the caller until the
 * script ends or the time limit passes. sendEmailWithUserInfo first checks the item, the
 * recipients and the script, so a refusal leaves no file behind. It then gathers the event file,
 * the body and the attachment paths, runs the script and deletes the event file. Failures go
 * through fail, which gives the caller the message and answers false.
 */
#include "daybrook/interchange/EventMailer.h"

#include "daybrook/interchange/DyiCalendarConverter.h"
#include "daybrook/model/CopyPasteSupport.h"
#include "daybrook/model/EventDateExtensions.h"
#include "daybrook/model/EventDisplayDateExtensions.h"

#include <DyDOMModel/DyXMLDocument.h>
#include <DyFoundation/UserDefaultTimeUtilities.h>
#include <DyXMLControl/DyCalendarDocumentTypes.h>
#include <daybrookLogic/Attachment.h>
#include <daybrookLogic/Event.h>
#include <platform/core/HelperProcess.h>
#include <platform/core/Log.h>
#include <platform/core/PrivateTemporaryDirectory.h>

#include <QFile>
#include <QFileInfo>

namespace {

using EventDisplayDateExtensions::localizedText;

const QString kErrorKey = QStringLiteral("NSPlatformScriptErrorMessage");

bool isOn(const QVariantMap& info, const char* key) { return info.value(QString::fromLatin1(key)).toBool(); }

QString bodyText(const std::optional<platform::AttributedString>& text) { return text ? text->string() : QString(); }

// A given "Title" wins; otherwise the item's class name, translated, serves as its kind.
QString title(const Event& event, const QVariantMap& info)
{
    const QString given = info.value(QStringLiteral("Title")).toString();
    return given.isEmpty() ? localizedText(event.className()) : given;
}

// The start as the body's date line shows it.
QString startText(const Event& event)
{
    QString format;
    if (EventDateExtensions::isAllDayEvent(event))
        format = localizedText(QStringLiteral("for %A, the %e. of %B %Y"));
    else if (UserDefaultTimeUtilities::hasDifferentAMPMDesignation())
        format = localizedText(QStringLiteral("for %A, the %e. of %B %Y at %I:%M %p"));
    else
        format = localizedText(QStringLiteral("for %A, the %e. of %B %Y at %H:%M"));
    return event.startTime().descriptionWithCalendarFormat(format);
}

// The caller may pass no map for errors. The constant false lets a failing path report and return
// in one statement.
bool fail(QVariantMap* errors, const QString& message)
{
    if (errors)
        errors->insert(kErrorKey, message);
    return false;
}

} // namespace

EventMailer::EventMailer(QString scriptFolder, int timeLimitMilliseconds)
    : m_scriptFolder(std::move(scriptFolder)), m_timeLimitMilliseconds(timeLimitMilliseconds)
{
}

QString EventMailer::subject(const Event& event, const QVariantMap& info)
{
    const QString summary = bodyText(event.summary());
    // With the title "Meeting" and the summary "Budget" this gives "Meeting - Budget"; without a
    // summary just "Meeting".
    return summary.isEmpty() ? title(event, info) : QStringLiteral("%1 - %2").arg(title(event, info), summary);
}

QString EventMailer::body(const Event& event, const QVariantMap& info, QStringList* files)
{
    // The title has no line end of its own: the date part closes the line with a colon, and
    // without a start the line feed that opens the summary part does.
    QString text = title(event, info);
    if (event.startTime().isValid())
        text += QStringLiteral(" %1:\n").arg(startText(event));
    text += QStringLiteral("\n%1\n").arg(bodyText(event.summary()));
    if (!event.location().isEmpty())
        text += QStringLiteral("%1: %2\n").arg(localizedText(QStringLiteral("location")), event.location());
    if (!bodyText(event.note()).isEmpty())
        text += QStringLiteral("\n%1\n").arg(bodyText(event.note()));
    const QString message = info.value(QStringLiteral("BodyMessage")).toString();
    if (!message.isEmpty())
        text += QStringLiteral("\n%1\n").arg(message);
    // This part does two jobs: links are written into the text, while local files only have their
    // paths collected for the script.
    if (isOn(info, "SendAttachments") && !event.attachments().empty()) {
        text += QStringLiteral("\n%1:\n").arg(localizedText(QStringLiteral("Attachments")));
        for (const auto& attachment : event.attachments()) {
            // A null attachment gives an empty URL, which the scheme test skips, so the summary
            // below is never read through a null pointer.
            const QUrl url = attachment ? attachment->url() : QUrl();
            if (url.scheme().isEmpty())
                continue;
            if (!url.isLocalFile()) {
                text += QStringLiteral("%1: %2\n").arg(bodyText(attachment->summary()), url.toString(QUrl::FullyEncoded));
                continue;
            }
            // The canonical path is absolute with symbolic links resolved, and empty when the file
            // does not exist. A missing file is logged and the mail goes on without it.
            const QString path = QFileInfo(url.toLocalFile()).canonicalFilePath();
            if (path.isEmpty())
                platform::log(QStringLiteral("sendEmailWithUserInfo: no file at %1; not attached").arg(url.toLocalFile()));
            else if (files)
                files->append(path);
        }
    }
    return text + u'\n';
}

bool EventMailer::isAcceptableRecipient(const QString& recipient)
{
    static const QString refused = QStringLiteral("?&,;:<>\"\\/=%");
    // Recipients stand before the "--" that opens the file list, so one with a leading "-" could
    // be taken for an option or for that separator.
    if (recipient.isEmpty() || recipient.startsWith(u'-') || recipient.size() > 320)
        return false;
    for (const QChar c : recipient)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || refused.contains(c))
            return false;
    const qsizetype at = recipient.indexOf(u'@');
    // Blanks are tested only for addresses, so a group name may contain them.
    if (at < 0)
        return true; // a group name
    // The cut is at the first "@", so a second one lands in the domain and is refused: "a@b@c"
    // gives "a" and "b@c".
    const QString local = recipient.left(at), domain = recipient.mid(at + 1);
    return !local.isEmpty() && !domain.isEmpty() && !domain.contains(u'@') && !recipient.contains(u' ');
}

QString EventMailer::writeEventFile(const std::shared_ptr<Event>& event)
{
    const platform::CalendarDate start = event->startTime();
    const QString day = start.isValid() ? start.descriptionWithCalendarFormat(QStringLiteral("%Y%m%d")) : QString();
    QString error;
    // The file is created before the conversion, so every failure from here on must reach the
    // removal at the end. An item without a start asks for the name "daybrook-.ics".
    const QString path = platform::PrivateTemporaryDirectory::createUniqueFile(QStringLiteral("daybrook-%1.ics").arg(day), &error);
    if (path.isNull()) {
        platform::log(QStringLiteral("Can't write event to path: %1").arg(error));
        return QString();
    }
    // Stays unset when no document could be read or a standard exception was thrown, which tells a
    // failed conversion from empty data.
    std::optional<QByteArray> data;
    try {
        const auto document = DyXMLDocument::documentWithData(CopyPasteSupport::calendarDocumentDataForEvents({event}));
        if (document)
            data = DyiCalendarConverter().dataForDocuments({document}, DyiCalendarDocumentType, QVariantMap());
    } catch (const std::exception& failure) {
        platform::log(QStringLiteral("Can't convert event for path: %1: %2").arg(path, QString::fromUtf8(failure.what())));
    }
    QFile file(path);
    // A short write or a failed flush counts as a failure too, so a truncated file is not handed
    // on.
    if (!data) {
        platform::log(QStringLiteral("Can't convert event for path: %1").arg(path));
    } else if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(*data) != data->size() || !file.flush()) {
        platform::log(QStringLiteral("Can't write event to path: %1").arg(path));
    } else {
        platform::log(QStringLiteral("event written to file: %1").arg(path));
        return path;
    }
    QFile::remove(path);
    return QString();
}

bool EventMailer::sendEmailWithUserInfo(const std::shared_ptr<Event>& event, const QVariantMap& info, QVariantMap* errors)
{
    if (!event)
        return fail(errors, QStringLiteral("There is no item to send."));
    const QStringList recipients = info.value(QStringLiteral("Recipients")).toStringList();
    // One unacceptable recipient stops the whole mail, before anything is written or run.
    for (const QString& recipient : recipients)
        if (!isAcceptableRecipient(recipient)) {
            platform::log(QStringLiteral("sendEmailWithUserInfo: refused the recipient \"%1\"").arg(recipient));
            return fail(errors, localizedText(QStringLiteral("Not an e-mail address: %1")).arg(recipient));
        }
    const bool withFiles = isOn(info, "SendAttachments");
    const QString script = withFiles ? QStringLiteral("mailScriptWithAttachment") : QStringLiteral("mailScript");
    const QString program = m_scriptFolder + u'/' + script;
    // Tested before the event file is made, so this return has nothing to clean up.
    if (!QFileInfo(program).isExecutable()) {
        platform::log(QStringLiteral("sendEmailWithUserInfo: can't find the mail script %1").arg(program));
        return fail(errors, localizedText(QStringLiteral("The mail script %1 is missing.")).arg(script));
    }

    QStringList files;
    // Null means not asked for or not written; in both cases the mail goes on without the file.
    const QString eventFile = isOn(info, "SendEventAttachment") ? writeEventFile(event) : QString();
    if (!eventFile.isNull())
        files << eventFile;
    // Must run before the file list is added to the arguments, because it appends the attachments'
    // paths to it, after the event file.
    const QString text = body(*event, info, &files);
    // The script reads its arguments by position: handler, subject, body, recipients, then "--"
    // and the files.
    QStringList arguments{isOn(info, "SendInBackground") ? QStringLiteral("send_reminder") : QStringLiteral("send_message"),
                          subject(*event, info), text};
    arguments += recipients;
    if (withFiles)
        arguments << QStringLiteral("--") << files;

    // The event file has to exist until the script has ended, so it is removed only after this
    // wait, whether the run succeeded or not.
    const platform::HelperProcess::Result result = platform::HelperProcess::runAndWait(program, arguments, m_timeLimitMilliseconds);
    if (!eventFile.isNull())
        QFile::remove(eventFile);
    if (result.succeeded())
        return true;
    // The script's own error text is preferred. If it wrote none, a finished script is reported by
    // its exit code, as in "mailScript ended with 2", and an unfinished one by the helper's error.
    QString reason = QString::fromUtf8(result.errorOutput).trimmed();
    if (reason.isEmpty())
        reason = result.finished ? QStringLiteral("%1 ended with %2").arg(script).arg(result.exitCode) : result.error;
    platform::log(QStringLiteral("sendEmailWithUserInfo: %1 failed: %2").arg(script, reason));
    return fail(errors, reason);
}
