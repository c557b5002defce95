#pragma once

#include <QDBusVirtualObject>
#include <QString>
#include <memory>
#include <vector>

class CalendarDocument;

// The scripting object model on the session bus, served below the
// program's object path beside org.freedesktop.Application (docs/scripting.xml
// holds the interfaces):
//   <path>                  com.norwent.daybrook.Scripting: the open
//                           documents front to back, GetURL, the commands
//                           that only log
//   <path>/documents/<n>    com.norwent.daybrook.Document: a document's
//                           events, to-dos and notes by index, their
//                           properties as text, new items and attachments
// Calls arrive on the bus's thread; each is performed on the main thread,
// where the documents live, and answered from there. Every change goes
// through the document's editing operations, so it can be undone and every
// window shows it. A refused call is answered with a D-Bus error.
class ScriptingService : public QDBusVirtualObject {
public:
    static inline const QString kApplicationInterface = QStringLiteral("com.norwent.daybrook.Scripting");
    static inline const QString kDocumentInterface = QStringLiteral("com.norwent.daybrook.Document");

    explicit ScriptingService(const QString& path);
    ~ScriptingService() override;

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

    // The open calendar documents, the main window's first.
    static std::vector<std::shared_ptr<CalendarDocument>> orderedDocuments();

private:
    struct Model;
    std::shared_ptr<Model> m_model;
};
