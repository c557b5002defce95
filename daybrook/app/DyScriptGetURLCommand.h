#pragma once

#include "daybrook/model/DyCalendarDocument.h"

#include <QString>

// A link the session hands to the application (a webcal link opened in a
// browser, a URL given to a second start): opened and shown through the
// shared document controller, which subscribes to a remote calendar or
// opens the document.
class DyScriptGetURLCommand {
public:
    explicit DyScriptGetURLCommand(const QString& directParameter);

    // The document; nothing when the text is no URL or no document
    // controller is installed (one log line each).
    DyCalendarDocumentRef performDefaultImplementation() const;

private:
    QString m_directParameter;
};
