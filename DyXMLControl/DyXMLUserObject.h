#pragma once

#include "platform/core/ClassRegistry.h"
#include "platform/core/Object.h"

#include <QString>
#include <memory>

class DyXMLEditingContext;
class DyXMLElement;

// The domain classes that the store makes for elements, by tag name. A domain
// library registers each of its classes (default constructor) when it loads:
//   static const platform::ClassRegistration<platform::Object, Appointment> r("Appointment");
// A class also gets a key description (DyXMLKeyDescription) and answers its
// keys through platform::KeyValueCoding.
using DyXMLDomainClassRegistry = platform::ClassRegistry<platform::Object>;
// Classes whose instances are made from a text (the from-text initialiser),
// used for keys typed with such a class.
using DyXMLTextClassRegistry = platform::ClassRegistry<platform::Object, const QString&>;

// A domain object that knows the element holding it. The store gives it the
// element when the element's record binds it; the object keeps it without
// owning it.
class DyXMLUserObject {
public:
    virtual ~DyXMLUserObject();

    virtual std::shared_ptr<DyXMLElement> XMLElement() const = 0;
    virtual void setXMLElement(const std::shared_ptr<DyXMLElement>& element) = 0;

    // --- DyXMLEditingContextExtensions: sent by the application after it
    // inserts the object; does nothing unless a class wants to know.
    virtual void awakeFromInsertionInEditingContext(DyXMLEditingContext& context) {}
};
