/*
 * Keeps the user's template items in a calendar package that is loaded into the shared editing
 * context and written back file by file. A valid m_templateURL marks the package as loaded, and
 * the lookups answer nothing until load() has set it, either from the constructor when the package
 * exists or through makePackage. insertEvent makes the package if needed, refuses duplicates, adds
 * the item to the editing context and then writes out what fileWrapper collects from there. The
 * menus are built from the same context, so they also show items inserted without saving.
 */
#include "daybrook/model/DyTemplateDocument.h"

#include "DyXMLControl/DyXMLEditingContext.h"
#include "DyXMLControl/DyXMLGenericRecord.h"
#include "DyDOMModel/DyDocumentLocation.h"
#include "DyXMLParser/StringDyXMLURLStringExtensions.h"
#include "daybrook/model/CalendarModel.h"
#include "daybrook/model/CategoryEditingExtensions.h"
#include "daybrook/model/DyFolderSettings.h"
#include "daybrookLogic/Appointment.h"
#include "daybrookLogic/Event.h"
#include "daybrookLogic/EventWithStatus.h"
#include "daybrookLogic/Note.h"
#include "daybrookLogic/ToDo.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Log.h"
#include "platform/core/PathText.h"
#include "platform/core/Resources.h"
#include "platform/core/URLText.h"

#include <QDir>
#include <QFileInfo>

namespace {
// Null for an element that is not a generic record, so callers must test the result.
platform::ObjectRef domainObjectOf(const DyXMLNodeRef& element)
{
    const auto record = std::dynamic_pointer_cast<DyXMLGenericRecord>(element);
    return record ? record->boundUserObject() : nullptr;
}
// The other item is of the item's class or of a class derived from it.
template <class Base> bool isKindOfBase(const Event& other, const Event& item)
{
    // typeid compares the item's exact class, while the cast accepts classes derived from Base as
    // well. That makes the test one-sided.
    return typeid(item) == typeid(Base) && dynamic_cast<const Base*>(&other);
}

bool isKindOf(const Event& other, const Event& item)
{
    return typeid(other) == typeid(item) || isKindOfBase<Event>(other, item) || isKindOfBase<EventWithStatus>(other, item)
           || isKindOfBase<Appointment>(other, item) || isKindOfBase<ToDo>(other, item) || isKindOfBase<Note>(other, item);
}
} // namespace

QString DyTemplateDocument::className() const { return QStringLiteral("DyTemplateDocument"); }

// The first call constructs the document and so loads an existing package.
DyTemplateDocument& DyTemplateDocument::sharedDocument()
{
    static auto* document = new DyTemplateDocument; // kept until the process ends
    return *document;
}

QString DyTemplateDocument::path()
{
    const QString folder = DyFolderSettings::folderForKey(QStringLiteral("DocumentPath"));
    return DyDocumentLocation::resolvedPath(
        platform::PathText::stringByAppendingPathComponent(folder, QStringLiteral("MenuTemplate.calendar")));
}

QUrl DyTemplateDocument::url() { return platform::URLText::fileURLWithPath(path()); }

DyTemplateDocument::DyTemplateDocument()
{
    // Nothing is written before the user keeps a template: until then the
    // menus of templates are empty without a package.
    if (QFileInfo::exists(path()))
        load();
}

bool DyTemplateDocument::makePackage()
{
    // Already loaded: a second load would be redundant, and the file system is not asked again.
    if (m_templateURL.isValid())
        return true;
    const QString packagePath = path();
    if (!QFileInfo::exists(packagePath)
        && !CategoryEditingExtensions::copyTemplateToPath(QStringLiteral("calendar"), packagePath))
        platform::log(QStringLiteral("Can't copy template calendar: %1 to path: %2")
                          .arg(platform::Resources::pathForResource(QStringLiteral("Template"), QStringLiteral("calendar")), packagePath));
    // The disk decides, not the result of the copy, which is merely logged above. A package that
    // exists by now is loaded either way.
    if (!QFileInfo::exists(packagePath))
        return false;
    load();
    return true;
}

void DyTemplateDocument::load()
{
    // Set before anything is looked up, as documentPath, elementsForEntity and fileWrapper all
    // start from this URL.
    m_templateURL = url();
    if (!DyXMLEditingContext::defaultEditingContext().documentsFromPath(DyDocumentLocation::withURL(m_templateURL),
                                                                     CalendarModel::entities()))
        platform::log(QStringLiteral("Can't create template document from URL: %1")
                          .arg(StringDyXMLURLStringExtensions::unpercentEscapeString(
                              DyDocumentLocation::absoluteString(m_templateURL))));
}

QString DyTemplateDocument::documentPath() const { return DyDocumentLocation::absoluteString(m_templateURL); }

QString DyTemplateDocument::entityNameForEvent(const platform::Object* item)
{
    const auto* event = dynamic_cast<const Event*>(item);
    // Null and objects that are not an Event fall under "events".
    return event ? CalendarEntities::entityNameForEvent(*event) : QStringLiteral("events");
}

std::optional<DyXMLNodeList> DyTemplateDocument::elementsForEntity(const QString& entity) const
{
    // No value means there is no template calendar, which is different from a calendar whose list
    // for the entity is empty. menuForType treats the two alike.
    if (!m_templateURL.isValid())
        return std::nullopt;
    return DyXMLEditingContext::defaultEditingContext().elementsForDocumentPath(DyDocumentLocation::withSearchPath(documentPath()), entity);
}

std::optional<DyTemplateDocument::FileWrapper> DyTemplateDocument::fileWrapper() const
{
    if (!m_templateURL.isValid())
        return std::nullopt;
    FileWrapper wrapper;
    // One file per entity, so an entity "events" becomes "events.xml". An entity without data
    // still gets an entry, with empty bytes.
    for (const QString& entity : CalendarModel::entities())
        wrapper.files.insert(entity + QStringLiteral(".xml"),
                             DyXMLEditingContext::defaultEditingContext().dataForDocumentPath(DyDocumentLocation::withDocumentPath(documentPath()), entity).value_or(QByteArray()));
    const QString name = StringDyXMLURLStringExtensions::unpercentEscapeString(
        platform::PathText::lastPathComponent(DyDocumentLocation::absoluteString(m_templateURL)));
    // The extension is removed and put back, so "MenuTemplate.calendar" becomes "MenuTemplate" and
    // then "MenuTemplate.calendar" again, not a name with the extension doubled.
    wrapper.preferredFilename = platform::PathText::stringByAppendingPathExtension(
        platform::PathText::stringByDeletingPathExtension(name), QStringLiteral("calendar"));
    return wrapper;
}

bool DyTemplateDocument::containsEvent(const platform::ObjectRef& item) const
{
    const auto* event = dynamic_cast<const Event*>(item.get());
    if (!event)
        return false;
    // The search covers just the entity the item itself belongs to, so a note is not compared with
    // the stored events.
    const auto elements = elementsForEntity(entityNameForEvent(event));
    if (!elements)
        return false;
    for (const auto& element : *elements) {
        const auto object = domainObjectOf(element);
        // Elements without a bound object, or bound to something other than an Event, are passed
        // over.
        const auto* other = dynamic_cast<const Event*>(object.get());
        // Same kind: the template's class is the item's or derives from it.
        if (other && other->uid() == event->uid() && isKindOf(*other, *event))
            return true;
    }
    return false;
}

void DyTemplateDocument::insertEvent(const platform::ObjectRef& item, bool save)
{
    // The order of the tests counts. A null item must not cause a package to be made, and
    // containsEvent can find duplicates only once makePackage has loaded the existing templates.
    if (!item || !makePackage() || containsEvent(item))
        return;
    DyXMLEditingContext::defaultEditingContext().insertObject(item, DyDocumentLocation::withDocumentPath(documentPath()),
                                                           entityNameForEvent(item.get()));
    // Without saving, the item lives in the editing context alone; a later insert that saves
    // writes it too, since fileWrapper collects the whole content.
    if (!save)
        return;
    const auto wrapper = fileWrapper();
    const QString packagePath = m_templateURL.toLocalFile();
    bool written = wrapper && QDir().mkpath(packagePath);
    // Stops at the first file that fails. Each file is replaced atomically but the package as a
    // whole is not, so files written before the failure keep their new content. The item stays in
    // the editing context in either case.
    for (auto it = wrapper->files.begin(); written && it != wrapper->files.end(); ++it)
        written = platform::AtomicFile::writeFileAtomically(packagePath + QLatin1Char('/') + it.key(), it.value());
    if (!written)
        platform::log(QStringLiteral("Can't writeToFile: %1").arg(packagePath));
}

std::optional<DyTemplateDocument::Menu> DyTemplateDocument::menuForType(const QString& kind, int tag) const
{
    const auto items = kind == QLatin1String("Note") ? notes() : kind == QLatin1String("ToDo") ? todos() : events();
    if (!items || items->empty())
        return std::nullopt;
    Menu menu{kind, {}};
    for (const auto& element : *items) {
        const auto object = domainObjectOf(element);
        const auto* event = dynamic_cast<const Event*>(object.get());
        // The title is the item's summary, then the class name of the bound object, then the
        // element's name, so an item without a summary still gets a line in the menu.
        QString title = event && event->summary() ? event->summary()->string() : QString();
        if (title.isEmpty())
            title = object ? object->className() : element->name();
        // The object may be null when the element has no bound one. The same tag goes to each
        // item, so items are told apart by their represented object.
        menu.items.push_back({title, QStringLiteral("addEventWithTemplate:"), tag, object});
    }
    return menu;
}
