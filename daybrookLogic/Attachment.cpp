/*
 * Stores a link with its display text and derives URL, e-mail address and file path from the link
 * on demand, so nothing derived has to be refreshed when the link changes. Writes by key run
 * through the same setters as direct calls, which announce the change with willChange() before
 * storing.
 */
#include "daybrookLogic/Attachment.h"

#include "DyXMLInterface/DyAttributedStringExtensions.h"
#include "DyDOMModel/DyDocumentLocation.h"
#include "daybrookLogic/StringDyXMLStringExtensions.h"
#include "platform/core/URLText.h"

namespace {
const DomainClassRegistration<Attachment> registration(QStringLiteral("Attachment"));
} // namespace

QString Attachment::className() const { return QStringLiteral("Attachment"); }

QString Attachment::description() const
{
    // One arg() call fills the three places in a single pass. With chained calls a link holding
    // "%2F" would itself offer a "%2" to be replaced.
    return QStringLiteral("%1 href=%2, summary=%3")
        .arg(platform::Object::description(), m_href.isNull() ? QStringLiteral("(null)") : m_href,
             m_summary ? m_summary->string() : QStringLiteral("(null)"));
}

const platform::KeyTableBase& Attachment::keyTable() const
{
    static const DomainKeyTable<Attachment> keys = DomainKeyTable<Attachment>()
        .add(QStringLiteral("href"), &Attachment::href, &Attachment::setHref)
        .add(QStringLiteral("summary"), &Attachment::summary, &Attachment::setSummary);
    return keys;
}

void Attachment::setHref(const QString& href)
{
    willChange();
    m_href = href;
}

void Attachment::setSummary(const std::optional<platform::AttributedString>& summary)
{
    willChange();
    // Styles are dropped here, so a copy can take m_summary over as it is.
    m_summary = summary ? std::optional(DyAttributedStringExtensions::plainText(*summary)) : std::nullopt;
}

QUrl Attachment::url() const { return m_href.isNull() ? QUrl() : platform::URLText::urlWithString(m_href); }

QString Attachment::emailAddress() const { return StringDyXMLStringExtensions::emailAddress(m_href); }

QString Attachment::filePath() const
{
    const QUrl link = url();
    // An empty URL is not a local file either, so a missing link ends here too.
    if (!link.isLocalFile())
        return QString();
    return DyDocumentLocation::resolvedPath(link.toLocalFile());
}

std::shared_ptr<Attachment> Attachment::copy() const
{
    auto other = std::make_shared<Attachment>();
    other->m_href = m_href;
    other->m_summary = m_summary;
    return other;
}
