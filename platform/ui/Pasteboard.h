#pragma once

#include "platform/core/Object.h"
#include "platform/ui/PasteboardTypes.h"

#include <QByteArray>
#include <QHash>
#include <QMimeData>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

namespace platform {

class Pasteboard;

// The writer of a pasteboard's declared types whose data it makes only when
// a program asks for it.
class PasteboardOwner {
public:
    virtual ~PasteboardOwner() = default;
    // A program asks for a declared type that has no data yet: the owner
    // sets it (setData, setString, setPropertyList) or leaves it without.
    virtual void pasteboardProvideDataForType(Pasteboard& pasteboard, const QString& type) = 0;
    // Another writer declared types: what this owner promised is gone.
    virtual void pasteboardChangedOwner(Pasteboard& pasteboard) {}
};

// A named store of typed data that programs exchange. The general
// pasteboard is Qt's clipboard: what is declared on it is offered to every
// program, and what another program copies is read from it. The drag
// pasteboard carries the data of a drag; a pasteboard made over the data of
// a drop reads what another program offers. Other names are private stores.
//
// Types carry the system's names ("NSStringPboardType", "DyXMLPasteboard");
// one table maps them to MIME types (mimeTypeForType). Each type holds
// bytes, a string or a property list, read back as any of the three.
// Main thread only.
class Pasteboard : public Object {
public:
    explicit Pasteboard(const QString& name);
    ~Pasteboard() override;

    QString className() const override { return QStringLiteral("NSPasteboard"); }

    static std::shared_ptr<Pasteboard> generalPasteboard();
    // The one pasteboard of the name (made on first use, kept until exit).
    static std::shared_ptr<Pasteboard> pasteboardWithName(const QString& name);
    // A new private pasteboard, shared with no one.
    static std::shared_ptr<Pasteboard> pasteboardWithUniqueName();
    // A pasteboard that reads another program's data: source answers it as
    // it stands when read (nothing: no data). Values read are kept.
    static std::shared_ptr<Pasteboard> pasteboardWithMimeData(std::function<const QMimeData*()> source);

    const QString& name() const { return m_name; }
    // Grows with every declaration, here or by another program.
    int changeCount() const { return m_changeCount; }

    // Empties the pasteboard and declares the types (in order of the
    // writer's preference); the owner, held weakly, is asked for the data
    // of each type that has none when a program first asks for it. Tells
    // the previous owner. Answers the new change count.
    int declareTypes(const QStringList& types, const std::shared_ptr<PasteboardOwner>& owner);
    // Adds types to those declared (a new owner for them all when given).
    int addTypes(const QStringList& types, const std::shared_ptr<PasteboardOwner>& owner);
    QStringList types();
    // The first of types that the pasteboard holds, or a null string.
    QString availableTypeFromArray(const QStringList& types);

    // Sets the data of a declared type; false for a type not declared.
    bool setData(const QByteArray& data, const QString& type);
    bool setString(const QString& string, const QString& type);
    bool setPropertyList(const QVariant& plist, const QString& type);
    // The type's value; the owner makes it first when it has not yet.
    // Nothing when the type is absent or has no data.
    std::optional<QByteArray> dataForType(const QString& type);
    // Bytes read as UTF-8; null when absent.
    QString stringForType(const QString& type);
    // Bytes read as a property list; a string as itself; invalid when absent.
    QVariant propertyListForType(const QString& type);

    // ---- What Qt sees
    // A new QMimeData (its receiver owns it) that offers the declared types
    // under their MIME types and makes their data only when asked.
    QMimeData* makeMimeData();
    // The MIME type a type is offered under: the table's, else
    // "application/x-daybrook." and the name with unsafe characters escaped.
    static QString mimeTypeForType(const QString& type);
    // The types found in another program's data, in its order of formats:
    // a list of file URLs gives both file names and URLs.
    static QStringList typesOfMimeData(const QMimeData& data);
    // The value of a type in another program's data: file names and URLs as
    // lists of strings, text as a string, anything else as bytes.
    static QVariant valueOfMimeData(const QMimeData& data, const QString& type);

private:
    friend class PasteboardMimeData;
    // The data for a MIME type Qt asks for, made by the owner when needed.
    std::optional<QByteArray> dataForMimeType(const QString& mimeType);
    QStringList mimeTypes() const;
    // Whether the pasteboard shows another program's data now, and that data
    // (nothing once the drop it came with has ended).
    bool readsForeignData() const;
    const QMimeData* foreignData() const;
    // The clipboard changed (Qt's signal): unless it shows our data still,
    // what was read of it is stale, and our declaration is gone.
    void clipboardDataChanged();
    // Before a read: our data deleted by Qt means another program took it.
    void checkClipboard();
    // The owner is told, the store emptied, the change counted.
    void loseClipboard();
    void becomeClipboardOwner();
    std::optional<QVariant> valueForType(const QString& type);
    void changeOwner(const std::shared_ptr<PasteboardOwner>& owner);

    QString m_name;
    int m_changeCount = 0;
    QStringList m_types;
    QHash<QString, QVariant> m_values;
    std::weak_ptr<PasteboardOwner> m_owner;
    bool m_hasOwner = false;
    // The type an owner is being asked for (no second request meanwhile).
    QString m_providing;
    std::function<const QMimeData*()> m_foreign;
    // Read values of another program's data, kept for its change count.
    QHash<QString, QVariant> m_foreignValues;
    std::optional<QStringList> m_foreignTypes;
    bool m_isGeneral = false;
    // Our data on the clipboard; null once Qt deleted it.
    QPointer<QMimeData> m_clipboardData;
};

} // namespace platform
