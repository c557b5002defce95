#pragma once

#include "DyDOMModel/DyXMLNode.h"
#include "platform/core/Object.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QUrl>
#include <optional>
#include <vector>

// The keeper of the template calendar: the package "MenuTemplate.calendar" in
// the documents folder, which holds the items the user saved as templates.
// It is made from the application's template when the user first keeps a
// template (or opens the template calendar), never merely because a menu of
// templates was shown; it is loaded into the editing context once, lists its
// items by kind, takes new templates and writes itself back, and describes
// the template menus.
class DyTemplateDocument : public platform::Object {
public:
    // A package ready to be written: the file names and their bytes.
    struct FileWrapper {
        QString preferredFilename;
        QMap<QString, QByteArray> files;
    };
    struct MenuItem {
        QString title;
        QString action; // sent along the responder chain
        int tag = 0;
        platform::ObjectRef representedObject;
    };
    struct Menu {
        QString title;
        std::vector<MenuItem> items;
    };

    // Loads the package when one is at path(); writes nothing.
    DyTemplateDocument();
    QString className() const override;

    static DyTemplateDocument& sharedDocument();
    static QString path();
    static QUrl url();

    // Nothing while there is no template calendar.
    const QUrl& templateURL() const { return m_templateURL; }
    // Makes the package from the application's template when nothing is at
    // path() and loads it; false when no template calendar could be had.
    bool makePackage();

    // "todos", "notes" or "events" for the item's kind.
    static QString entityNameForEvent(const platform::Object* item);
    std::optional<DyXMLNodeList> elementsForEntity(const QString& entity) const;
    std::optional<DyXMLNodeList> events() const { return elementsForEntity(QStringLiteral("events")); }
    std::optional<DyXMLNodeList> todos() const { return elementsForEntity(QStringLiteral("todos")); }
    std::optional<DyXMLNodeList> notes() const { return elementsForEntity(QStringLiteral("notes")); }
    std::optional<FileWrapper> fileWrapper() const;
    // An item of the same kind and "uid" is already a template.
    bool containsEvent(const platform::ObjectRef& item) const;
    void insertEvent(const platform::ObjectRef& item, bool save);
    void insertEvent(const platform::ObjectRef& item) { insertEvent(item, true); }

    // --- DyTemplateMenuExtensions
    // The templates of the kind ("Note", "ToDo", anything else: events);
    // nothing when there are none.
    std::optional<Menu> menuForType(const QString& kind, int tag = 0) const;

private:
    void load();
    QString documentPath() const;

    QUrl m_templateURL;
};
