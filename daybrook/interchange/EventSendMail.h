#pragma once

#include "platform/core/InstalledService.h"

#include <QVariantMap>
#include <memory>

class Event;

// Sends one item by e-mail through the user's mail program: a subject and a
// plain-text body about the item, the item itself as a calendar file and its
// file attachments when asked. The mail subsystem installs itself; without
// one, nothing can be sent and callers tell the user so. Main thread only.
class EventSendMail {
public:
    virtual ~EventSendMail() = default;

    static std::shared_ptr<EventSendMail> sharedMailer() { return platform::InstalledService<EventSendMail>::get(); }
    static void install(std::shared_ptr<EventSendMail> mailer) { platform::InstalledService<EventSendMail>::install(std::move(mailer)); }

    // The request's keys: "Recipients" (addresses), "SendInBackground",
    // "SendEventAttachment", "SendAttachments", "BodyMessage", "Title"; a
    // missing flag counts as false. False on failure, with the reason in
    // errors under "NSPlatformScriptErrorMessage".
    virtual bool sendEmailWithUserInfo(const std::shared_ptr<Event>& event, const QVariantMap& info, QVariantMap* errors) = 0;
};
