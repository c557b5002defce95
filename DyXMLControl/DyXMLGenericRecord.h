#pragma once

#include "DyDOMModel/DyXMLElement.h"

class DyXMLDocumentType;
class DyXMLKeyDescription;
#include "DyXMLControl/DyXMLUserObject.h"
#include "platform/core/AttributedString.h"

#include <QVariant>
#include <memory>
#include <QVariantList>
#include <QVariantMap>

// An XML element bound to the domain object it stands for. Once this library
// is loaded every parsed element is a record. A record binds lazily: the
// first key query makes the domain object of the class named by its tag
// (DyXMLDomainClassRegistry), fills it from the element and from then on
// answers from the object. A record without an object (no class of that
// name, as for the calendar tree's elements) behaves as a plain element.
//
// A bound record writes itself from its object: attributes in the order the
// document type declares them, children as held (parsed, or built from the
// object's relationship values on first use) until commitChanges drops them.
//
// The user object is a value: a domain object (an ObjectRef), or a text, a
// styled text or a list for the records built for an object's keys.
class DyXMLGenericRecord : public DyXMLElement, public DyXMLUserObject {
public:
    QString className() const override;

    static std::shared_ptr<DyXMLGenericRecord> recordWithUserObject(const QVariant& object);
    // The name is set before the object is bound.
    static std::shared_ptr<DyXMLGenericRecord> recordWithUserObject(const QVariant& object, const QString& name);
    static std::shared_ptr<DyXMLGenericRecord> recordWithUserObject(const platform::ObjectRef& object);

    // --- DyXMLDocumentGenericRecordExtensions: makes every element that a
    // document parses a record. Done when the library loads; calling it
    // again does no harm.
    static void installAsElementClass();

    // The tag when one is set, else the class name of the object, else nothing.
    QString name() const override;
    // Equal to its own domain object, else as an element (identity).
    bool isEqual(const platform::Object* other) const override;

    const QVariant& userObject() const;
    // The domain object, or nullptr when the record holds none (or a plain value).
    const platform::ObjectRef& userObjectRef() const;
    // The same, the record bound to its object first when it is not yet.
    const platform::ObjectRef& boundUserObject() const;
    bool hasUserObject() const { return m_binding && m_binding->userObject.isValid(); }
    // Binds the value; a domain object that is a DyXMLUserObject gets this
    // record as its element.
    void setUserObject(const QVariant& object);

    // --- DyXMLUserObject: the record is its own element.
    std::shared_ptr<DyXMLElement> XMLElement() const override;
    void setXMLElement(const std::shared_ptr<DyXMLElement>&) override {}

    // Binds the object when there is none yet (see above), then answers the
    // object's value; without an object the attribute's text.
    QVariant valueForKey(const QString& key) const override;
    // Sets the attribute to the value's text (no value, or the null
    // placeholder, removes it), then passes the value on to the relationship
    // keys the document type declares (see the three-argument form). The
    // bound object is not changed: it is written from its own values.
    void takeValue(const QVariant& value, const QString& key) override;
    // For a key in the list: a single child of that name takes the value;
    // without such a child a present value becomes a new child record (a
    // list also gets one record per element); with two or more, nothing.
    void takeValue(const QVariant& value, const QString& key, const QStringList& relationshipKeys);
    void takeValuesFromDictionary(const QVariantMap& values);

    // Fills a domain object from an element by the key description of its
    // class: typed attributes, to-one children and to-many containers. Raises
    // the assertion failures "no class description for %@" and
    // "no type for key \"%@\" in class description ".
    static void initInstance(platform::Object& object, const DyXMLElement& element);

    // The children as held; a bound record without any builds them from its
    // object's relationship values, through the document so that only what
    // the document type allows is added.
    const DyXMLNodeList& childNodes() const override;
    // One new record per object (named by the name, or by the object's class
    // when the name is empty) appended to the parent.
    void appendArray(const QVariantList& objects, const QString& name, DyXMLNode* parent) const;
    // A bound record drops its children; they are built again from the object
    // when next asked for.
    void commitChanges();

    bool writesAsPlainElement() const override { return !hasUserObject(); }
    void appendDescription(QString& out) const override;
    static QString descriptionForAttributedString(const platform::AttributedString& text);

    // A bound record copies as a new record of the same object (no name, no
    // children; the object keeps its element); an unbound one as an element.
    DyXMLNodeRef copy() const override;

protected:
    DyXMLNodeRef newInstance() const override;

private:
    // The document type of the owner document, else the shared daybrookml
    // type (a record made for an object may not be in a document yet).
    const DyXMLDocumentType* keyDocumentType() const;
    std::optional<QStringList> documentAttributeKeys() const;
    std::optional<QStringList> documentToOneKeys() const;
    std::optional<QStringList> documentToManyKeys() const;
    void bindIfNeeded() const;
    void buildChildren();
    // Whether the bound object's class has no key description for the key
    // (another program's attribute, kept as the element's text).
    bool isUnknownKey(const QString& key) const;

    // What a bound record holds. A large document has hundreds of thousands
    // of records and few of them are ever bound: an unbound one pays one
    // pointer.
    struct Binding {
        QVariant userObject;
        platform::ObjectRef userObjectRef; // the domain object of userObject, read once
        // The key description of the object's class, looked up again when the
        // registered descriptions have changed: writing reads every key, and
        // the lookup takes the registry's lock.
        std::shared_ptr<const DyXMLKeyDescription> keyDescription;
        quint64 keyDescriptionGeneration = 0;
        bool childrenBuilt = false;
    };
    Binding& binding();
    std::unique_ptr<Binding> m_binding;
};
