#pragma once

#include <QString>
#include <QByteArray>
#include <exception>

namespace platform {

// A named exception with a reason, as the libraries raise them
// ("DOMException", "DyXMLParserException", ...). Never let one cross a Qt
// event handler: catch it at the boundary and report it.
class Exception : public std::exception {
public:
    Exception(QString name, QString reason);

    const QString& name() const { return m_name; }
    const QString& reason() const { return m_reason; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    QString m_name;
    QString m_reason;
    QByteArray m_what;
};

inline const QString InternalInconsistencyException = QStringLiteral("NSInternalInconsistencyException");

// Throws Exception(name, reason).
[[noreturn]] void raise(const QString& name, const QString& reason);

} // namespace platform
