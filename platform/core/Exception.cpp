/*
 * Joins name and reason as UTF-8 once, at construction, so that what() only returns stored bytes.
 */
#include "platform/core/Exception.h"

namespace platform {

Exception::Exception(QString name, QString reason)
    : m_name(std::move(name)), m_reason(std::move(reason)), m_what((m_name + QStringLiteral(": ") + m_reason).toUtf8())
{
}

void raise(const QString& name, const QString& reason) { throw Exception(name, reason); }

} // namespace platform
