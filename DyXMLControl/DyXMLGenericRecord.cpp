/*
 * Ties XML elements to the domain objects they describe, in both directions. Reading goes through
 * valueForKey or boundUserObject to bindIfNeeded, which creates the object for the tag, has
 * initInstance fill it from attributes and children, and stores it with setUserObject. Writing
 * goes through appendDescription, which takes described attributes from the object, undescribed
 * ones from the element, and children from childNodes, where buildChildren makes them if none are
 * held. The object and its cached key description live in one Binding. A changed relationship
 * value reaches children already held only after commitChanges drops them.
 */
#include "DyXMLControl/DyXMLGenericRecord.h"

#include "DyDOMModel/DyXMLDocument.h"
#include "DyDOMModel/DyXMLDocumentType.h"
#include "DyXMLControl/DyXMLEditingContext.h"
#include "DyXMLControl/DyXMLKeyDescription.h"
#include "DyXMLControl/DyXMLKeyValueExtensions.h"
#include "DyXMLControl/DyXMLNullValue.h"
#include "DyXMLControl/DyXMLTextEscaping.h"
#include "DyXMLInterface/DyXMLAttributedStringExtensions.h"
#include "DyXMLInterface/DyXMLAttributedStringRepresentation.h"
#include "DyXMLParser/StringStringExtensions.h"
#include "platform/core/Assertion.h"
#include "platform/core/CharacterSet.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/Log.h"
#include "platform/core/Scanner.h"

#include <algorithm>
#include <mutex>
#include <set>

namespace {

const QString kClassKey = QStringLiteral("class");
const QString kUserObjectKey = QStringLiteral("userObject");
const QString kDocumentTypeName = QStringLiteral("daybrookml");

// Absence has two forms, an invalid variant and the null placeholder; both remove an attribute in
// takeValue and are skipped when writing.
bool isNone(const QVariant& value) { return !value.isValid() || DyXMLNullValue::isNullValue(value); }
bool isList(const QVariant& value) { return value.metaType() == QMetaType::fromType<QVariantList>(); }
bool isRichTextType(const QString& type)
{
    return type == u"NSTextStorage" || type == u"NSAttributedString";
}

// The leading number of the text, 0 when there is none.
double leadingNumber(const QString& text)
{
    // Most numbers in documents are a few plain digits (sequences,
    // priorities): read without a scanner.
    if (!text.isEmpty() && text.size() <= 9) {
        // Nine digits give at most 999999999, which fits a 32-bit int; ten digits could overflow
        // it, hence the length limit.
        int value = 0;
        bool digits = true;
        for (const QChar c : text) {
            digits = c.unicode() >= u'0' && c.unicode() <= u'9';
            if (!digits)
                break;
            // For "12" the value goes from 0 to 1, then to 1 * 10 + 2 = 12.
            value = value * 10 + (c.unicode() - u'0');
        }
        if (digits)
            return value;
    }
    // Reached by a text with a sign, a decimal point or a blank, by ten or more characters, and by
    // the empty text.
    platform::Scanner scanner(text);
    scanner.setCharactersToBeSkipped(&platform::CharacterSet::whitespaceAndNewline());
    double value = 0;
    if (scanner.scanDouble(&value))
        return value;
    platform::log(QStringLiteral("DyXMLGenericRecord: \"%1\" is not a number, read as 0").arg(text));
    return 0;
}

// An object of the class, made from the text when the class has a from-text
// initialiser; nullptr otherwise.
platform::ObjectRef objectFromText(const QString& type, const QString& text)
{
    return DyXMLTextClassRegistry::shared().create(type, text);
}

// An attribute's text as a value of the key's type.
QVariant valueFromAttributeText(const QString& text, const QString& type)
{
    // The type names come from the key description. An unreadable number becomes 0, but an
    // unreadable date, or a type without a from-text class, becomes an invalid variant that
    // initInstance still passes to the object.
    if (type == u"NSString")
        return text;
    if (type == u"NSNumber")
        return leadingNumber(text);
    if (type == u"NSCalendarDate" || type == u"NSDate") {
        const std::optional<platform::CalendarDate> date = platform::CalendarDate::fromDocumentText(text);
        if (!date)
            platform::log(QStringLiteral("DyXMLGenericRecord: \"%1\" is not a date, read as none").arg(text));
        return date ? QVariant::fromValue(*date) : QVariant();
    }
    if (isRichTextType(type))
        return QVariant::fromValue(platform::AttributedString(text));
    const platform::ObjectRef object = objectFromText(type, text);
    return object ? QVariant::fromValue(object) : QVariant();
}

// The value of a to-one key from its element c.
QVariant valueFromChild(const DyXMLNodeRef& child, const QString& type)
{
    // The order of the cases matters: a class that can be made from text takes the child's text,
    // and only when there is none is the child read as a nested domain object.
    if (type == u"NSString")
        return child->childDescription();
    if (isRichTextType(type)) {
        const auto text = DyXMLAttributedStringExtensions::attributedString(child);
        return text ? QVariant::fromValue(*text) : QVariant();
    }
    if (platform::ObjectRef object = objectFromText(type, child->childDescription()))
        return QVariant::fromValue(object);
    platform::ObjectRef object = DyXMLDomainClassRegistry::shared().create(type);
    if (!object) {
        platform::log(QStringLiteral("DyXMLGenericRecord: no class %1 for the key %2").arg(type, child->name()));
        return QVariant();
    }
    // The cast relies on the caller passing element nodes only, which singleChildrenNamed ensures.
    // Nested objects are filled by recursion, and the child record itself is not bound by this.
    DyXMLGenericRecord::initInstance(*object, static_cast<const DyXMLElement&>(*child));
    return QVariant::fromValue(object);
}

// For each key, the only element child of that name, or nullptr (none, or
// two or more): the to-one keys' first, then the to-many keys'. One pass
// over the children, each child's name read once.
std::vector<DyXMLNodeRef> singleChildrenNamed(const DyXMLElement& element, const DyXMLKeyDescription& description)
{
    // Slots follow the two key lists end to end. With two to-one keys and one to-many key, slots 0
    // and 1 are to-one and slot 2 is toManyKeys[0]; initInstance uses the same offset.
    const std::size_t toOne = description.toOneKeys.size();
    std::vector<DyXMLNodeRef> found(toOne + description.toManyKeys.size());
    std::vector<int> seen(found.size(), 0);
    for (const DyXMLNodeRef& child : element.childNodes()) {
        if (!child || !child->isElementNode())
            continue;
        const QString name = child->name();
        for (std::size_t i = 0; i < found.size(); ++i) {
            const QString& key = i < toOne ? description.toOneKeys[i].name : description.toManyKeys[i - toOne].name;
            // The count rises only on a matching name, and the first match is kept. The loop does
            // not stop there, so a key present in both lists fills both slots.
            if (key == name && ++seen[i] == 1)
                found[i] = child;
        }
    }
    // A repeated name is ambiguous, so its slot is emptied: two children of one name give a count
    // of 2 and the key is treated as having no child.
    for (std::size_t i = 0; i < found.size(); ++i)
        if (seen[i] > 1)
            found[i] = nullptr;
    return found;
}

// Initialising this constant runs the installation while the library's static objects are set up,
// before any document is parsed through normal calls; the value itself carries no information.
const bool elementClassInstalled = (DyXMLGenericRecord::installAsElementClass(), true);

// Says once per document and key that an attribute has no key description.
void logUnknownKey(const DyXMLElement& element, const QString& key, const QString& className)
{
    static std::mutex lock;
    static std::set<QString> said;
    const DyXMLDocument* document = element.ownerDocument();
    const QString documentName = document ? document->name() : QString();
    {
        // The lock covers the shared set only, not the logging. The line break keeps document name
        // and key apart, so "ab" with "c" differs from "a" with "bc". A document without a name is
        // logged each time, as there is nothing to tell it from others.
        const std::lock_guard<std::mutex> guard(lock);
        if (!documentName.isEmpty() && !said.insert(documentName + QLatin1Char('\n') + key).second)
            return;
    }
    platform::log(QStringLiteral("no type for key \"%1\" in class description of %2, kept as text (%3)")
                      .arg(key, className, documentName));
}

} // namespace

QString DyXMLGenericRecord::className() const { return QStringLiteral("DyXMLGenericRecord"); }
DyXMLNodeRef DyXMLGenericRecord::newInstance() const { return std::make_shared<DyXMLGenericRecord>(); }

std::shared_ptr<DyXMLGenericRecord> DyXMLGenericRecord::recordWithUserObject(const QVariant& object)
{
    return recordWithUserObject(object, QString());
}

std::shared_ptr<DyXMLGenericRecord> DyXMLGenericRecord::recordWithUserObject(const QVariant& object, const QString& name)
{
    auto record = std::make_shared<DyXMLGenericRecord>();
    // A null name leaves the tag unset, so name() falls back to the object's class name. A given
    // name must be set before setUserObject, which hands this record to the object as its element.
    if (!name.isNull())
        record->setName(name);
    record->setUserObject(object);
    return record;
}

std::shared_ptr<DyXMLGenericRecord> DyXMLGenericRecord::recordWithUserObject(const platform::ObjectRef& object)
{
    return recordWithUserObject(QVariant::fromValue(object));
}

void DyXMLGenericRecord::installAsElementClass()
{
    (void)elementClassInstalled;
    // The factory only names the record. No domain object is made during parsing; that waits for
    // the first key query.
    DyXMLDocument::setElementClass([](const QString& tagName) -> std::shared_ptr<DyXMLElement> {
        // From the parse's slabs while a parse makes it.
        auto record = DyXMLNode::node<DyXMLGenericRecord>();
        record->setName(tagName);
        return record;
    });
}

QString DyXMLGenericRecord::name() const
{
    // The tag has priority because a record made for a relationship key must carry the key's name,
    // not the class of the object it holds.
    const QString tag = storedName();
    if (!tag.isEmpty())
        return tag;
    const platform::ObjectRef object = userObjectRef();
    return object ? object->className() : QString();
}

bool DyXMLGenericRecord::isEqual(const platform::Object* other) const
{
    // Asked once per item when an item is removed from its entity: no copy.
    const platform::Object* object = userObjectRef().get();
    if (object && object == other)
        return true;
    return DyXMLElement::isEqual(other);
}

const QVariant& DyXMLGenericRecord::userObject() const
{
    // The shared empty value lets an unbound record answer by reference without allocating a
    // Binding.
    static const QVariant none;
    return m_binding ? m_binding->userObject : none;
}

const platform::ObjectRef& DyXMLGenericRecord::userObjectRef() const
{
    static const platform::ObjectRef none;
    return m_binding ? m_binding->userObjectRef : none;
}

// Creates the Binding on first need. Callers that only read go through userObject() or
// userObjectRef(), which leave an unbound record without one.
DyXMLGenericRecord::Binding& DyXMLGenericRecord::binding()
{
    if (!m_binding)
        m_binding = std::make_unique<Binding>();
    return *m_binding;
}

const platform::ObjectRef& DyXMLGenericRecord::boundUserObject() const
{
    bindIfNeeded();
    return userObjectRef();
}

// Stores the value in both forms: the variant for key access and, when it holds a domain object,
// the reference for identity and class lookups. For a text or a list the reference is null, and
// code testing userObjectRef() treats the record as having no object.
void DyXMLGenericRecord::setUserObject(const QVariant& object)
{
    Binding& bound = binding();
    bound.userObject = object;
    bound.userObjectRef = platform::objectFromVariant(object);
    // The cached description may belong to the class of the previous object, so its stamp is
    // cleared and isUnknownKey looks it up again when the generation differs.
    bound.keyDescriptionGeneration = 0;
    if (auto* user = dynamic_cast<DyXMLUserObject*>(userObjectRef().get()))
        user->setXMLElement(std::const_pointer_cast<DyXMLElement>(sharedAs<const DyXMLElement>()));
}

std::shared_ptr<DyXMLElement> DyXMLGenericRecord::XMLElement() const
{
    return std::const_pointer_cast<DyXMLElement>(sharedAs<const DyXMLElement>());
}

// Tries the document's own type, then the shared one, then parses a document header so that the
// shared type gets registered and asks again. The result may still be null, which the callers
// check. The pointer does not own the type; the document or the shared registry has to keep it
// alive.
const DyXMLDocumentType* DyXMLGenericRecord::keyDocumentType() const
{
    if (const DyXMLDocument* document = ownerDocument(); document && document->documentType())
        return document->documentType().get();
    // A file without document type may be the first the process reads: the
    // calendar document type is read then, so that its items keep their keys
    // (without it every attribute was dropped at the next save).
    if (const auto shared = DyXMLDocument::sharedDocumentTypeNamed(kDocumentTypeName))
        return shared.get();
    DyXMLDocument::documentWithString(DyXMLEditingContext::documentHeader());
    return DyXMLDocument::sharedDocumentTypeNamed(kDocumentTypeName).get();
}

// This and the next two answer no list when there is no document type, which is distinct from an
// empty list. They look up by name(), so a record without a tag uses its object's class name.
std::optional<QStringList> DyXMLGenericRecord::documentAttributeKeys() const
{
    const DyXMLDocumentType* type = keyDocumentType();
    return type ? type->attributeKeysForElement(name()) : std::nullopt;
}

std::optional<QStringList> DyXMLGenericRecord::documentToOneKeys() const
{
    const DyXMLDocumentType* type = keyDocumentType();
    return type ? type->toOneRelationshipKeysForElement(name()) : std::nullopt;
}

std::optional<QStringList> DyXMLGenericRecord::documentToManyKeys() const
{
    const DyXMLDocumentType* type = keyDocumentType();
    return type ? type->toManyRelationshipKeysForElement(name()) : std::nullopt;
}

// Leaves the record unbound when it has no tag or no domain class is registered for it; a later
// query then tries again.
void DyXMLGenericRecord::bindIfNeeded() const
{
    if (hasUserObject())
        return;
    const QString tag = name();
    if (tag.isEmpty())
        return;
    const platform::ObjectRef object = DyXMLDomainClassRegistry::shared().create(tag);
    if (!object)
        return;
    // The object is filled before it is bound. While the record is unbound, childNodes() returns
    // the parsed children; once bound, an element without children would build them from an object
    // still being filled.
    initInstance(*object, *this);
    // Binding is a cache filled on first use, so the const query methods may trigger it.
    const_cast<DyXMLGenericRecord*>(this)->setUserObject(QVariant::fromValue(object));
}

bool DyXMLGenericRecord::isUnknownKey(const QString& key) const
{
    // A record holding a plain value has no class to describe keys, so nothing is unknown to it.
    // The class attribute is excluded too, which keeps it out of both attribute loops in
    // appendDescription.
    if (!userObjectRef() || key == kClassKey)
        return false;
    Binding& bound = *m_binding;
    // The generation is read before the description. If descriptions change in between, the older
    // stamp is stored and the next call looks again, so a stale description is not kept.
    if (const quint64 generation = DyXMLKeyDescription::generation(); generation != bound.keyDescriptionGeneration) {
        bound.keyDescription = DyXMLKeyDescription::descriptionForClass(bound.userObjectRef->className());
        bound.keyDescriptionGeneration = generation;
    }
    // A class without any description reports no key as unknown; its keys are then asked of the
    // object.
    return bound.keyDescription && !bound.keyDescription->hasKey(key);
}

QVariant DyXMLGenericRecord::valueForKey(const QString& key) const
{
    bindIfNeeded();
    // Lists hold records or their objects alike and reach the object by
    // this key, which the objects answer with themselves.
    if (key == kUserObjectKey)
        return userObject();
    // An undescribed attribute was never passed to the object by initInstance, so its text comes
    // from the element. If the attribute is missing the answer is an invalid variant.
    if (hasUserObject() && isUnknownKey(key)) {
        const DyXMLAttributeValue* found = attributes().find(key);
        return found ? QVariant(dyXMLAttributeText(*found)) : QVariant();
    }
    if (hasUserObject())
        return DyXMLKeyValueExtensions::valueForKey(userObject(), key);
    return DyXMLElement::valueForKey(key);
}

void DyXMLGenericRecord::takeValue(const QVariant& value, const QString& key)
{
    if (isNone(value))
        removeAttributeValueWithName(key);
    else
        setStringValueForAttributeWithName(DyXMLTextEscaping::wellFormedAttributeText(platform::valueDescription(value)), key);
    // The attribute above is written even for a relationship key; the lists only decide whether a
    // child is updated or created as well.
    if (const auto keys = documentToOneKeys())
        takeValue(value, key, *keys);
    if (const auto keys = documentToManyKeys())
        takeValue(value, key, *keys);
}

void DyXMLGenericRecord::takeValue(const QVariant& value, const QString& key, const QStringList& relationshipKeys)
{
    if (!relationshipKeys.contains(key))
        return;
    const auto children = elementsForTagName(key);
    if (children) {
        // The single child handles the value as its own key: it sets an attribute of that name on
        // itself and then consults its own relationship keys.
        if (children->size() == 1)
            children->front()->takeValue(value, key);
        return;
    }
    if (isNone(value))
        return;
    // A list of two objects gives one child named by the key with two records inside it. Those get
    // a null name, so each is written under its object's class name.
    auto child = recordWithUserObject(value, key);
    appendChild(child);
    if (isList(value))
        appendArray(value.toList(), QString(), child.get());
}

void DyXMLGenericRecord::takeValuesFromDictionary(const QVariantMap& values)
{
    // QVariantMap iterates in ascending key order, so new child records are appended in that order
    // and not in the order of insertion.
    for (auto it = values.begin(); it != values.end(); ++it)
        takeValue(it.value(), it.key());
}

// Works in two passes, attributes first and then children, and recurses for nested objects. Keys
// for which the element has nothing are not touched, so the object keeps the values it was created
// with.
void DyXMLGenericRecord::initInstance(platform::Object& object, const DyXMLElement& element)
{
    platform::KeyValueCoding* coding = platform::keyValueCoding(&object);
    const auto description = DyXMLKeyDescription::descriptionForClass(object.className());
    // Everything below dereferences both pointers and relies on the assertion failure leaving the
    // function.
    if (!coding || !description)
        DY_ASSERT_FAILURE(QStringLiteral("no class description for %1").arg(object.className()));

    for (const auto& [key, attribute] : element.attributes()) {
        if (key == kClassKey)
            continue;
        const QString type = description->attributeType(key);
        if (type.isNull()) {
            // Another program's attribute: the element keeps its text, which
            // the record answers and writes back unchanged; the item is read
            // with the rest of its attributes.
            logUnknownKey(element, key, object.className());
            continue;
        }
        // A null text means no value and is skipped, whereas an empty text is converted and set.
        const QString text = dyXMLAttributeText(attribute);
        if (text.isNull())
            continue;
        coding->takeValue(valueFromAttributeText(text, type), key);
    }
    // Classes with attributes only skip the scan over the children.
    if (!description->hasRelationshipKeys())
        return;

    const std::vector<DyXMLNodeRef> children = singleChildrenNamed(element, *description);
    const std::size_t toOne = description->toOneKeys.size();
    for (std::size_t i = 0; i < toOne; ++i)
        if (const DyXMLNodeRef& child = children[i]) {
            const DyXMLKeyDescription::Key& key = description->toOneKeys[i];
            coding->takeValue(valueFromChild(child, key.type), key.name);
        }

    for (std::size_t i = 0; i < description->toManyKeys.size(); ++i) {
        const DyXMLKeyDescription::Key& key = description->toManyKeys[i];
        const DyXMLNodeRef& container = children[toOne + i];
        // A missing, repeated or empty container leaves the key as it was. A container whose
        // elements all lack a domain class still sets an empty list.
        if (!container || !container->hasChildNodes())
            continue;
        QVariantList list;
        for (const DyXMLNodeRef& child : container->childNodes()) {
            // Elements whose tag names no domain class are left out.
            if (!child || !child->isElementNode())
                continue;
            const platform::ObjectRef member = DyXMLDomainClassRegistry::shared().create(child->name());
            if (!member)
                continue;
            // Members are filled recursively, so a member's own containers are complete before it
            // joins the list.
            initInstance(*member, static_cast<const DyXMLElement&>(*child));
            list.append(QVariant::fromValue(member));
        }
        coding->takeValue(list, key.name);
    }
}

const DyXMLNodeList& DyXMLGenericRecord::childNodes() const
{
    // Children are built only for a domain object and only when none are held, so parsed children
    // are kept. A record holding a list or text has just the children appended to it. The flag
    // stops an object without relationship values from being asked again on each call.
    if (userObjectRef() && !m_binding->childrenBuilt && DyXMLElement::childNodes().empty())
        const_cast<DyXMLGenericRecord*>(this)->buildChildren();
    return DyXMLElement::childNodes();
}

void DyXMLGenericRecord::buildChildren()
{
    // Set before anything is appended, so that a call to childNodes() during the build returns the
    // held list and does not start a second build.
    binding().childrenBuilt = true;
    const auto toOne = documentToOneKeys();
    const auto toMany = documentToManyKeys();
    if ((!toOne || toOne->isEmpty()) && (!toMany || toMany->isEmpty()))
        return;
    // Only what the document type allows here is added.
    const DyXMLDocumentType* type = keyDocumentType();
    // Without a document type everything is accepted. The result tells the caller whether the
    // child joined the document; a rejected child is dropped and its list is not expanded.
    auto append = [&](const DyXMLNodeRef& child) {
        if (type && !type->isValidNode(child.get(), this))
            return false;
        appendChild(child);
        return true;
    };
    for (const QString& key : toOne.value_or(QStringList())) {
        const QVariant value = valueForKey(key);
        if (isNone(value))
            continue;
        // A list under a to-one key becomes one child that contains the elements, the container
        // shape that initInstance reads for its to-many keys.
        auto child = recordWithUserObject(value, key);
        // Appended first, so that the list's records are in the document too.
        if (append(child) && isList(value))
            appendArray(value.toList(), QString(), child.get());
    }
    for (const QString& key : toMany.value_or(QStringList())) {
        const QVariant value = valueForKey(key);
        if (!isList(value))
            continue;
        // Under a to-many key each element gets its own child named by the key: three values give
        // three siblings and no container. An empty list adds nothing.
        for (const QVariant& element : value.toList())
            append(recordWithUserObject(element, key));
    }
}

void DyXMLGenericRecord::appendArray(const QVariantList& objects, const QString& name, DyXMLNode* parent) const
{
    if (!parent)
        return;
    // A new record is made for each object, and setUserObject gives that record to an object that
    // keeps an element.
    for (const QVariant& object : objects)
        parent->appendChild(recordWithUserObject(object, name));
}

void DyXMLGenericRecord::commitChanges()
{
    if (!hasUserObject())
        return;
    // The children go first and the flag is cleared last, so nothing during the removal can start
    // a rebuild. Unbound records return above, because their children exist nowhere else.
    setChildNodes({});
    m_binding->childrenBuilt = false;
}

QString DyXMLGenericRecord::descriptionForAttributedString(const platform::AttributedString& text)
{
    return DyXMLAttributedStringRepresentation::xmlStringRepresentation(text);
}

void DyXMLGenericRecord::appendDescription(QString& out) const
{
    if (!hasUserObject()) {
        DyXMLElement::appendDescription(out);
        return;
    }
    const QString tag = name();
    // A tag that cannot be written drops the whole element, its children included.
    if (!isWritableTag(tag))
        return;
    // Indentation is one less than the level and never negative: level 3 gives 2, and levels 1 and
    // 0 both give 0, which keeps the cast to unsigned from wrapping.
    const QString indentation = StringStringExtensions::indentationStringWithLevel(unsigned(std::max<qsizetype>(level() - 1, 0)));
    out += QLatin1Char('\n');
    out += indentation;
    out += QLatin1Char('<');
    out += tag;
    if (const auto keys = documentAttributeKeys()) {
        for (const QString& key : *keys) {
            // Undescribed keys are left to the second loop; without this check, one that the
            // document type declares would be written twice.
            if (key == kClassKey || isUnknownKey(key))
                continue;
            // A described key of the bound object: the typed read, without
            // valueForKey's second look at the description.
            const QVariant value = DyXMLKeyValueExtensions::valueForKey(userObject(), key);
            if (isNone(value))
                continue;
            out += QLatin1Char(' ');
            out += key;
            out += QLatin1String("=\"");
            out += DyXMLTextEscaping::wellFormedAttributeText(platform::valueDescription(value));
            out += QLatin1Char('"');
        }
    }
    // Attributes the object's class has no key for (another program's) are
    // written back as they were read.
    for (const auto& [key, attribute] : attributes()) {
        if (!isUnknownKey(key))
            continue;
        const QString text = dyXMLAttributeText(attribute);
        if (text.isNull())
            continue;
        out += QLatin1Char(' ');
        out += key;
        out += QLatin1String("=\"");
        out += DyXMLTextEscaping::wellFormedAttributeText(text);
        out += QLatin1Char('"');
    }
    // This call may build the children from the object, so writing can change what the record
    // holds.
    const DyXMLNodeList& children = childNodes();
    if (!children.empty()) {
        out += QLatin1Char('>');
        for (const DyXMLNodeRef& child : children)
            if (child)
                child->appendDescription(out);
        out += QLatin1Char('\n');
        out += indentation;
        out += QLatin1String("</");
        out += tag;
        out += QLatin1Char('>');
        return;
    }
    // Only a plain string or styled text gives content here. A domain object without children ends
    // as an empty element.
    QString text;
    const QVariant& object = userObject();
    if (object.metaType() == QMetaType::fromType<platform::AttributedString>())
        text = descriptionForAttributedString(object.value<platform::AttributedString>());
    else if (object.metaType() == QMetaType::fromType<QString>())
        text = DyXMLTextEscaping::wellFormedContentText(object.toString());
    if (text.isEmpty()) {
        out += QLatin1String("/>");
        return;
    }
    // No line break or indentation is added around the text, since it would become part of the
    // content when read back.
    out += QLatin1Char('>');
    out += text;
    out += QLatin1String("</");
    out += tag;
    out += QLatin1Char('>');
}

DyXMLNodeRef DyXMLGenericRecord::copy() const
{
    if (!hasUserObject())
        return DyXMLElement::copy();
    auto record = std::make_shared<DyXMLGenericRecord>();
    Binding& bound = record->binding();
    // The fields are set directly because setUserObject would make the copy the object's element.
    // Both records now share one object, and a change to it is seen through either.
    bound.userObject = m_binding->userObject;
    bound.userObjectRef = m_binding->userObjectRef;
    return record;
}
