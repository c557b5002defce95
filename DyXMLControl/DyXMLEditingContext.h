#pragma once

#include "DyDOMModel/DyXMLNode.h"
#include "DyXMLControl/DyXMLFetchSpecification.h"
#include "DyXMLControl/DyXMLQualifier.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/Object.h"

#include <QByteArray>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class DyDocumentLocation;
class DyXMLDocument;
class DyXMLElement;
class DyXMLElementEnumerator;
class DyXMLGlobalID;

// The process-wide object store over the XML documents of calendars. A
// calendar is a package folder ("Name.calendar") holding one document per
// entity: "events.xml", "todos.xml", "notes.xml". The store finds a
// calendar's entity documents through the document registry (loading and
// parsing each on first use), fetches their items as records or domain
// objects, inserts, updates and deletes objects, tracks which documents
// changed, commits and writes them, and builds stand-alone documents for the
// pasteboard, drags and mail.
//
// A calendar is named by its DyDocumentLocation, made where its path or URL
// entered the program (a location naming an entity document stands for its
// package), and used here as it is.
// The store has no undo and posts no notifications. Use it from one thread at
// a time (the application uses it from its main thread).
class DyXMLEditingContext : public platform::Object {
public:
    using DocumentList = std::vector<std::shared_ptr<DyXMLDocument>>;

    QString className() const override;
    static DyXMLEditingContext& defaultEditingContext();

    // Archiving of domain objects is not supported: these only log
    // "DyXMLEditingContext encodeObject:%@ withCoder:%@" and
    // "DyXMLEditingContext initObject:%@ withCoder:%@".
    static void encodeObject(const platform::Object* object, const platform::Object* coder);
    static platform::ObjectRef initObject(const platform::Object* object, const platform::Object* coder);

    // Some entity document of the calendar is loaded.
    bool hasDocumentsForPath(const DyDocumentLocation& calendar) const;
    // The calendar's document of the entity is loaded, so objects can be
    // inserted into it (not when its file could not be read).
    bool hasDocumentForEntity(const DyDocumentLocation& calendar, const QString& entity) const;
    std::shared_ptr<DyXMLDocument> documentFromPath(const DyDocumentLocation& calendar, const QString& entity);
    // The entity documents that could be had, in entity order; nothing when none.
    std::optional<DocumentList> documentsFromPath(const DyDocumentLocation& calendar, const QStringList& entities);

    // --- Reading. Queries never load a calendar that nobody opened unless
    // forceLoad (or a load… form) says so. Items are the children of the
    // entity element; a qualifier answers them in reverse document order, a
    // fetch specification in document order.
    std::optional<DyXMLNodeList> elementsForDocumentPath(const DyDocumentLocation& calendar, const QString& entity,
                                                         const std::shared_ptr<DyXMLQualifier>& qualifier = nullptr,
                                                         bool forceLoad = false);
    std::optional<DyXMLNodeList> elementsForDocumentPath(const DyDocumentLocation& calendar,
                                                         const std::shared_ptr<DyXMLFetchSpecification>& specification,
                                                         bool forceLoad = false);
    std::optional<DyXMLNodeList> loadElementsForDocumentPath(const DyDocumentLocation& calendar, const QString& entity);
    std::optional<DyXMLNodeList> loadElementsForDocumentPath(const DyDocumentLocation& calendar,
                                                             const std::shared_ptr<DyXMLFetchSpecification>& specification);
    // The application's main fetch: the selected items' domain objects (the
    // record itself for one without); nothing when no document of the
    // calendar is loaded.
    std::optional<platform::ObjectList> objectsInDocumentPath(const DyDocumentLocation& calendar,
                                                              const std::shared_ptr<DyXMLFetchSpecification>& specification);
    std::optional<platform::ObjectList> fetchedObjectsInDocumentPath(const DyDocumentLocation& calendar);
    // The items of the entity whose value for the key is the text, as the
    // qualifier "key = %@" selects them (an item without a value for the key
    // among them), in no particular order; nothing when none is, or when no
    // document of the calendar is loaded. An index of the entity's values,
    // built on first use and kept in step by insertObject and deleteObject,
    // answers without reading every item, so that a check before each
    // insertion does not grow with the calendar. A change of the entity's
    // item list made past the store rebuilds it; a domain object that changes
    // such a key of a stored item calls storedValueChanged.
    std::optional<platform::ObjectList> objectsWithValueInDocumentPath(const DyDocumentLocation& calendar,
                                                                      const QString& entity, const QString& key,
                                                                      const QString& text);
    // A stored item's value for a looked-up key changed in place: the indexes
    // are built again when next used.
    static void storedValueChanged();
    // Hands every item of the entity to the receiver, from the last to the
    // first; nothing when no document of the calendar is loaded.
    using ElementCallback = std::function<void(const DyXMLNodeRef& element)>;
    void enumerateObjectsInDocumentPath(const DyDocumentLocation& calendar, const QString& entity,
                                        const ElementCallback& callback);
    void enumerateObjectsInDocumentPath(const DyDocumentLocation& calendar, const QStringList& entities,
                                        const ElementCallback& callback);
    void enumerateObjectsInDocumentPath(const DyDocumentLocation& calendar, const QStringList& entities,
                                        DyXMLElementEnumerator& delegate);
    // The elements holding the objects; an object without one is the
    // assertion failure "xmlElement of _userObject can't be nil".
    DyXMLNodeList elementsForUserObjects(const platform::ObjectList& objects) const;

    // --- Changing. An empty entity name does nothing. A calendar whose
    // document cannot be had is an assertion failure.
    // Appends the object (a domain object is wrapped in a new record, its tag
    // the object's class name) to the entity element when the document type
    // allows it there, and marks the document changed.
    // Removes the item standing for the object (the object itself, or the
    // record bound to a domain object) where it stands, by identity; an
    // object with no such item removes every item equal to it (a record
    // equals its own domain object). Marks the document changed.
    // Marks the document changed: the object already holds its new values.
    void insertObject(const platform::ObjectRef& object, const DyDocumentLocation& calendar, const QString& entityName);
    void deleteObject(const platform::ObjectRef& object, const DyDocumentLocation& calendar, const QString& entityName);
    void updateObject(const platform::ObjectRef& object, const DyDocumentLocation& calendar, const QString& entityName);
    void setChanged(bool changed, const DyDocumentLocation& calendar, const QStringList& entities);
    bool hasChangesForPath(const DyDocumentLocation& calendar, const QStringList& entities) const;
    // Not supported: the assertion failure
    // "not implemented yet -(DyXMLGlobalID *)globalIDForObject:%@".
    std::shared_ptr<DyXMLGlobalID> globalIDForObject(const platform::Object* object);

    // The context's own fetch, used by fetchedObjectsInDocumentPath.
    const std::shared_ptr<DyXMLFetchSpecification>& fetchSpecification() const { return m_fetchSpecification; }
    void setFetchSpecification(std::shared_ptr<DyXMLFetchSpecification> specification)
    {
        m_fetchSpecification = std::move(specification);
    }

    // --- Committing and writing
    // Sends commitChanges to every item of the entity element.
    bool commitChangesInDocument(DyXMLDocument& document, const QString& entityName);
    // Commits the items of each changed entity document and clears its flag.
    bool commitDocumentsForPath(const DyDocumentLocation& calendar, const QStringList& entities);
    // For each changed entity document: commits its items and writes it as
    // UTF-8 to its own file, atomically. A
    // written document's flag is cleared; one that could not be written (or
    // is not a file) keeps it, so that the next save tries again, and the
    // answer is false with the reasons in *error.
    bool commitDocumentsForPathToFile(const DyDocumentLocation& calendar, const QStringList& entities,
                                      QString* error = nullptr);
    // Not supported: the assertion failure
    // "no implementation for - (BOOL)commitDocumentsForPath: toURL:%@ entities:".
    bool commitDocumentsForPathToURL(const DyDocumentLocation& calendar, const QUrl& url, const QStringList& entities);
    // Drops the entity documents from the registry, unsaved changes included.
    void closeDocumentsForPath(const DyDocumentLocation& calendar, const QStringList& entities);
    // The document's text as UTF-8, without committing; nothing without a document.
    std::optional<QByteArray> dataForDocumentPath(const DyDocumentLocation& calendar, const QString& entity);
    // The text of the document at the location itself (an entity document).
    std::optional<QByteArray> dataForDocumentURL(const DyDocumentLocation& document);

    // --- Stand-alone documents (copy and paste, drags, mail)
    // The declaration and document type line of the calendar files, then an
    // empty line.
    static QString documentHeader();
    // A new document with an entity element holding the elements (shared,
    // not copied). No entity name is the assertion failure
    // "entity name must be specified to add nodes to document".
    static std::shared_ptr<DyXMLDocument> documentWithElements(const std::optional<DyXMLNodeList>& elements,
                                                               const QString& entityName);
    static QString descriptionForElements(const std::optional<DyXMLNodeList>& elements, const QString& entityName);
    static QByteArray dataForElements(const std::optional<DyXMLNodeList>& elements, const QString& entityName);
    // The document of the objects' elements, each element brought up to date
    // with its object first (copy and paste write the objects as they stand).
    QString committedDescriptionForUserObjects(const platform::ObjectList& objects, const QString& entityName) const;

private:
    // The items of the entity element of a registered-or-loaded document.
    std::optional<DyXMLNodeList> itemsOf(const DyDocumentLocation& calendar, const QString& entity);
    // The same, only for a calendar that somebody opened unless forceLoad.
    std::optional<DyXMLNodeList> openItemsOf(const DyDocumentLocation& calendar, const QString& entity, bool forceLoad);

    // One entity element's items by their value for one key.
    struct ValueIndex;
    // The index of the section and key, in step with both (built or rebuilt
    // as needed).
    ValueIndex& valueIndex(const std::shared_ptr<DyXMLElement>& section, const QString& key);
    // The indexes of the section that are in step with it, before a change
    // of its items that the store makes.
    std::vector<ValueIndex*> indexesInStep(const DyXMLElement* section);

    std::shared_ptr<DyXMLFetchSpecification> m_fetchSpecification;
    std::vector<std::shared_ptr<ValueIndex>> m_valueIndexes;
};
