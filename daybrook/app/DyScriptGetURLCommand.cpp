/*
 * Turns the text of a link into a URL and hands it to the shared document controller, whose answer
 * is returned as it comes. Both failures end in a log line and a null document.
 */
#include "daybrook/app/DyScriptGetURLCommand.h"

#include "daybrook/model/DyDocumentControllerSupport.h"
#include "platform/core/Log.h"
#include "platform/core/URLText.h"

DyScriptGetURLCommand::DyScriptGetURLCommand(const QString& directParameter) : m_directParameter(directParameter) {}

DyCalendarDocumentRef DyScriptGetURLCommand::performDefaultImplementation() const
{
    const QUrl url = platform::URLText::urlWithString(m_directParameter);
    if (!url.isValid()) {
        // User information is cut out, so a password in the link does not reach the log.
        platform::log(QStringLiteral("GetURL: not a URL: %1").arg(platform::URLText::stringWithoutUserInfo(m_directParameter)));
        return nullptr;
    }
    const auto controller = DyDocumentControllerSupport::sharedDocumentController();
    if (!controller) {
        platform::log(QStringLiteral("GetURL: no document controller to open %1").arg(platform::URLText::stringWithoutUserInfo(url)));
        return nullptr;
    }
    return controller->openDocumentWithContentsOfURL(url, true);
}
