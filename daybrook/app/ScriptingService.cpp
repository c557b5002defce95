/*
 * Answers D-Bus calls that let scripts work with the program's open calendars and their events,
 * to-dos and notes. A call comes in through handleMessage, which checks path, interface and
 * member, then hands it to the main thread; there the shared model checks the argument signature
 * and carries it out on the application or on one document. Documents are addressed by numbered
 * paths that the model gives out and resolves again, so a script first asks for a document's path
 * and then calls that path. A refusal travels as a value or an error reply, and exceptions are
 * turned into error replies too.
 */
#include "daybrook/app/ScriptingService.h"

#include "daybrook/app/ApplicationDelegate.h"
#include "daybrook/app/CalendarDocument.h"
#include "daybrook/app/CalendarDocumentController.h"
#include "daybrook/app/DyScriptGetURLCommand.h"
#include "daybrook/app/Event+ScriptingSupport.h"
#include "daybrook/window/CalendarWindowController.h"
#include "daybrook/window/CalendarWindowControllerSupport.h"
#include "daybrook/printing/DyCalendarPrintSupport.h"
#include "daybrookLogic/Appointment.h"
#include "daybrookLogic/Note.h"
#include "daybrookLogic/ObjectDyUniqueKeySupport.h"
#include "daybrookLogic/ToDo.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QMap>
#include <algorithm>
#include <exception>
#include <variant>
#include <functional>

namespace {

// What introspect hands out for the root path. It has to agree with applicationMembers, which
// holds the "in" signatures that calls are checked against: a member changed here alone is
// advertised but declined, or refused for its arguments.
const QString kApplicationXML = QStringLiteral(
    "<interface name=\"com.norwent.daybrook.Scripting\">\n"
    "  <method name=\"Documents\"><arg type=\"ao\" name=\"documents\" direction=\"out\"/></method>\n"
    "  <method name=\"Document\"><arg type=\"i\" name=\"index\" direction=\"in\"/>"
    "<arg type=\"o\" name=\"document\" direction=\"out\"/></method>\n"
    "  <method name=\"GetURL\"><arg type=\"s\" name=\"url\" direction=\"in\"/>"
    "<arg type=\"o\" name=\"document\" direction=\"out\"/></method>\n"
    "  <method name=\"NewCalendar\"/>\n"
    "  <method name=\"NewCalendarWithName\"><arg type=\"s\" name=\"name\" direction=\"in\"/></method>\n"
    "  <method name=\"NewGroup\"/>\n"
    "  <method name=\"MakeCalendar\"><arg type=\"s\" name=\"name\" direction=\"in\"/></method>\n"
    "  <method name=\"MakeICalendar\"><arg type=\"s\" name=\"name\" direction=\"in\"/></method>\n"
    "  <method name=\"MakeGroup\"><arg type=\"s\" name=\"name\" direction=\"in\"/></method>\n"
    "  <method name=\"OpenCalendar\"><arg type=\"s\" name=\"name\" direction=\"in\"/>"
    "<arg type=\"b\" name=\"opened\" direction=\"out\"/></method>\n"
    "  <method name=\"Add\"><arg type=\"s\" name=\"attachment\" direction=\"in\"/>"
    "<arg type=\"s\" name=\"to\" direction=\"in\"/></method>\n"
    "</interface>\n");

// The same for a document path, paired with documentMembers. The "in" types joined in order give
// the signature there: MakeItem's s, a{ss} and i become "sa{ss}i".
const QString kDocumentXML = QStringLiteral(
    "<interface name=\"com.norwent.daybrook.Document\">\n"
    "  <method name=\"Count\"><arg type=\"s\" name=\"kind\" direction=\"in\"/>"
    "<arg type=\"i\" name=\"count\" direction=\"out\"/></method>\n"
    "  <method name=\"Item\"><arg type=\"s\" name=\"kind\" direction=\"in\"/><arg type=\"i\" name=\"index\" direction=\"in\"/>"
    "<arg type=\"a{ss}\" name=\"properties\" direction=\"out\"/></method>\n"
    "  <method name=\"SetItemProperty\"><arg type=\"s\" name=\"kind\" direction=\"in\"/>"
    "<arg type=\"i\" name=\"index\" direction=\"in\"/><arg type=\"s\" name=\"key\" direction=\"in\"/>"
    "<arg type=\"s\" name=\"value\" direction=\"in\"/></method>\n"
    "  <method name=\"MakeItem\"><arg type=\"s\" name=\"kind\" direction=\"in\"/>"
    "<arg type=\"a{ss}\" name=\"properties\" direction=\"in\"/><arg type=\"i\" name=\"index\" direction=\"in\"/>"
    "<arg type=\"s\" name=\"uid\" direction=\"out\"/></method>\n"
    "  <method name=\"AddAttachment\"><arg type=\"s\" name=\"href\" direction=\"in\"/>"
    "<arg type=\"s\" name=\"summary\" direction=\"in\"/></method>\n"
    "  <method name=\"AddItemAttachment\"><arg type=\"s\" name=\"kind\" direction=\"in\"/>"
    "<arg type=\"i\" name=\"index\" direction=\"in\"/><arg type=\"s\" name=\"href\" direction=\"in\"/>"
    "<arg type=\"s\" name=\"summary\" direction=\"in\"/></method>\n"
    "  <method name=\"Print\"/>\n"
    "</interface>\n");

// Ends with a dot because the short name is appended directly: "NoSuchElement" goes out as
// "com.norwent.daybrook.Error.NoSuchElement".
const QString kErrorPrefix = QStringLiteral("com.norwent.daybrook.Error.");

// A refused call: the error's name below kErrorPrefix and its message.
struct Refusal {
    // Without the prefix, which refuse adds.
    QString name;
    QString message;
};

// The kinds of item a script names, by their element key.
const QMap<QString, QString>& itemClasses()
{
    static const QMap<QString, QString> classes = {{QStringLiteral("events"), QStringLiteral("Appointment")},
                                                   {QStringLiteral("todos"), QStringLiteral("ToDo")},
                                                   {QStringLiteral("notes"), QStringLiteral("Note")}};
    return classes;
}

// Gives a new item that belongs to no document yet, or null for an unknown kind, which MakeItem
// answers with a refusal. The kinds here must stay the same as the keys of itemClasses, or a
// script could make items that it can't address afterwards, or the reverse.
std::shared_ptr<Event> newItemOfKind(const QString& kind)
{
    if (kind == u"events")
        return std::make_shared<Appointment>();
    if (kind == u"todos")
        return std::make_shared<ToDo>();
    if (kind == u"notes")
        return std::make_shared<Note>();
    return nullptr;
}

// QtDBus delivers an a{ss} argument still marshalled, as a QDBusArgument, so it has to be streamed
// out into a map. An argument of another type gives an empty map.
QMap<QString, QString> stringMap(const QVariant& argument)
{
    QMap<QString, QString> map;
    if (argument.canConvert<QDBusArgument>())
        argument.value<QDBusArgument>() >> map;
    return map;
}

} // namespace

// The state behind the service. It is held by shared pointer so that calls waiting for the main
// thread can keep it alive on their own, whatever happens to the service object.
struct ScriptingService::Model {
    // The application's object path, set once by the constructor; document paths are built below
    // it.
    QString root;
    // The documents given a path so far: the same document keeps its number.
    std::vector<std::pair<std::weak_ptr<CalendarDocument>, int>> numbers;
    // Only ever counts up, so the number of a closed document is not given to another one and an
    // old path can't come to mean a different document.
    int lastNumber = 0;

    QString documentsPath() const { return root + QStringLiteral("/documents"); }

    // Finds the document's number or gives it the next one. The first document asked for gets
    // ".../documents/1" and the second ".../documents/2"; if the first is then closed, a third
    // gets 3, not 1.
    QDBusObjectPath pathForDocument(const std::shared_ptr<CalendarDocument>& document)
    {
        for (const auto& [known, number] : numbers)
            if (known.lock() == document)
                return QDBusObjectPath(documentsPath() + u'/' + QString::number(number));
        // Closed documents are cleared out only when a new one is entered, so the list can hold
        // expired entries in between; both lookups lock the weak pointer and pass over those.
        std::erase_if(numbers, [](const auto& entry) { return entry.first.expired(); });
        numbers.emplace_back(document, ++lastNumber);
        return QDBusObjectPath(documentsPath() + u'/' + QString::number(lastNumber));
    }

    // Compares whole path strings instead of parsing the number, so ".../documents/01" or
    // ".../documents/1/x" finds nothing. Null stands for a number never given out as well as for a
    // closed document. The returned pointer keeps the document alive while the caller works on it.
    std::shared_ptr<CalendarDocument> documentForPath(const QString& path) const
    {
        for (const auto& [known, number] : numbers)
            if (documentsPath() + u'/' + QString::number(number) == path)
                if (auto document = known.lock())
                    return document;
        return nullptr;
    }

    // The index of a document's item: the document's own evaluation, then
    // the standard one (a negative index counts from the end).
    std::variant<qsizetype, Refusal> itemIndex(CalendarDocument& document, const QString& kind, qint64 index) const
    {
        // The document's own answer wins and is taken as it is, even for a kind that itemClasses
        // doesn't list.
        if (const auto found = document.indexOfScriptElement(kind, index))
            return *found;
        if (!itemClasses().contains(kind))
            return Refusal{QStringLiteral("NoSuchElement"), QStringLiteral("a document has no elements \"%1\"").arg(kind)};
        const auto count = qint64(document.scriptElements(kind).size());
        // With 5 items, -1 becomes 4 and -5 becomes 0, while -6 gives -1 and is refused. A
        // non-negative index that gets this far was not resolved by the document and is refused
        // too.
        if (index < 0 && count + index >= 0)
            return qsizetype(count + index);
        return Refusal{QStringLiteral("NoSuchElement"),
                       QStringLiteral("index %1 is out of range of the %2 %3").arg(index).arg(count).arg(kind)};
    }

    // Resolves the index and then fetches the elements again, so the position holds only while the
    // list stays unchanged between the two; both steps run within one call on the main thread.
    std::variant<std::shared_ptr<Event>, Refusal> item(CalendarDocument& document, const QString& kind, qint64 index) const
    {
        const auto found = itemIndex(document, kind, index);
        if (const auto* refusal = std::get_if<Refusal>(&found))
            return *refusal;
        return document.scriptElements(kind).at(std::get<qsizetype>(found));
    }

    QDBusMessage performApplication(const QDBusMessage& message);
    QDBusMessage performDocument(CalendarDocument& document, const QDBusMessage& message);
    // The entry point: it picks the target by path and checks the signature before either of the
    // other two runs, which is why they read their arguments without checking types.
    QDBusMessage perform(const QDBusMessage& message);
};

namespace {

QDBusMessage refuse(const QDBusMessage& message, const Refusal& refusal)
{
    return message.createErrorReply(kErrorPrefix + refusal.name, refusal.message);
}

// Takes one value for each "out" argument in the XML, in that order. Left empty, it still confirms
// to the caller that the call is done.
QDBusMessage reply(const QDBusMessage& message, const QVariantList& values = {})
{
    QDBusMessage answer = message.createReply();
    answer.setArguments(values);
    return answer;
}

// Uses the standard D-Bus error name instead of the program's prefix, so that general D-Bus
// clients recognise it.
QDBusMessage wrongArguments(const QDBusMessage& message)
{
    return message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"),
                                    QStringLiteral("%1 takes other arguments than (%2)")
                                        .arg(message.member(), message.signature()));
}

// The member's argument signature in an interface's table; null when it has no such member.
QString signatureOf(const QString& member, const QMap<QString, QString>& table) { return table.value(member); }

// Maps each member to its "in" signature. A new member needs an entry here, its description in
// kApplicationXML and a branch in performApplication; without the branch it would run the last one
// there, which makes a group.
const QMap<QString, QString>& applicationMembers()
{
    static const QMap<QString, QString> members = {
        {QStringLiteral("Documents"), QStringLiteral("")},       {QStringLiteral("Document"), QStringLiteral("i")},
        {QStringLiteral("GetURL"), QStringLiteral("s")},         {QStringLiteral("NewCalendar"), QStringLiteral("")},
        {QStringLiteral("NewCalendarWithName"), QStringLiteral("s")}, {QStringLiteral("NewGroup"), QStringLiteral("")},
        {QStringLiteral("MakeCalendar"), QStringLiteral("s")},   {QStringLiteral("MakeICalendar"), QStringLiteral("s")},
        {QStringLiteral("MakeGroup"), QStringLiteral("s")},      {QStringLiteral("OpenCalendar"), QStringLiteral("s")},
        {QStringLiteral("Add"), QStringLiteral("ss")}};
    return members;
}

// The counterpart for documents. A new member also needs its own branch in performDocument, since
// whatever is left at the end there is treated as AddItemAttachment.
const QMap<QString, QString>& documentMembers()
{
    static const QMap<QString, QString> members = {
        {QStringLiteral("Count"), QStringLiteral("s")},          {QStringLiteral("Item"), QStringLiteral("si")},
        {QStringLiteral("SetItemProperty"), QStringLiteral("siss")}, {QStringLiteral("MakeItem"), QStringLiteral("sa{ss}i")},
        {QStringLiteral("AddAttachment"), QStringLiteral("ss")}, {QStringLiteral("AddItemAttachment"), QStringLiteral("siss")},
        {QStringLiteral("Print"), QStringLiteral("")}};
    return members;
}

} // namespace

// Expects a member of applicationMembers with a matching signature, as perform ensures. Arguments
// are read with value(), which gives an invalid variant for a missing one, so members without
// arguments can pass through the same code.
QDBusMessage ScriptingService::Model::performApplication(const QDBusMessage& message)
{
    const QString member = message.member();
    const QVariantList arguments = message.arguments();
    // Asking for the list also gives a number to each document that has none yet.
    if (member == u"Documents") {
        QList<QDBusObjectPath> paths;
        for (const auto& document : orderedDocuments())
            paths += pathForDocument(document);
        return reply(message, {QVariant::fromValue(paths)});
    }
    if (member == u"Document") {
        const qint64 index = arguments.value(0).toInt();
        const auto documents = orderedDocuments();
        const auto count = qint64(documents.size());
        qint64 found = index;
        // As an unsigned number a negative index becomes huge, so this one test catches both ends,
        // and also index 0 when no document is open. With 3 documents, -1 is logged and then
        // becomes 2, while -4 and 3 both end as -1 and are refused.
        if (quint64(index) >= quint64(count)) {
            platform::log(QStringLiteral("index %1 is out of bounds of (%2) documents").arg(index).arg(count));
            found = index < 0 ? count + index : -1;
            if (found < 0)
                return refuse(message, {QStringLiteral("NoSuchElement"),
                                        QStringLiteral("index %1 is out of range of the %2 documents").arg(index).arg(count)});
        }
        return reply(message, {QVariant::fromValue(pathForDocument(documents.at(std::size_t(found))))});
    }
    if (member == u"GetURL") {
        // The cast gives null both when nothing was opened and when the result is not a calendar
        // document; the script gets the same refusal for either.
        const auto opened = DyScriptGetURLCommand(arguments.value(0).toString()).performDefaultImplementation();
        const auto document = std::dynamic_pointer_cast<CalendarDocument>(opened);
        if (!document)
            return refuse(message, {QStringLiteral("NotOpened"), QStringLiteral("no calendar was opened for the link")});
        return reply(message, {QVariant::fromValue(pathForDocument(document))});
    }
    // The front calendar window's source list; without one nothing happens.
    const QString name = arguments.value(0).toString();
    // For Add the first argument is the attachment, although it is held in "name". OpenCalendar is
    // the one branch here that returns a value; the others fall through to the empty reply at the
    // end, and the final else stands for NewGroup.
    if (member == u"MakeCalendar")
        CalendarWindowControllerSupport::newCalendarCommand(name);
    else if (member == u"MakeICalendar")
        CalendarWindowControllerSupport::newICalendarCommand(name);
    else if (member == u"MakeGroup")
        CalendarWindowControllerSupport::newGroupCommand(name);
    else if (member == u"OpenCalendar")
        return reply(message, {CalendarWindowControllerSupport::openCalendarCommand(name)});
    else if (member == u"Add")
        CalendarWindowControllerSupport::addCommand(member, name, arguments.value(1).toString());
    else if (member == u"NewCalendar")
        ApplicationDelegate::newcalendarCommand(member);
    else if (member == u"NewCalendarWithName")
        ApplicationDelegate::newcalendarCommandWithName(arguments.value(0).toString());
    else
        ApplicationDelegate::newgroupCommand();
    return reply(message);
}

// Handles the members that address the document as a whole or make an item first; what remains
// names an existing item by kind and index, which is looked up once for all of them. The caller
// must hold the document for the length of the call.
QDBusMessage ScriptingService::Model::performDocument(CalendarDocument& document, const QDBusMessage& message)
{
    const QString member = message.member();
    const QVariantList arguments = message.arguments();
    const QString kind = arguments.value(0).toString();
    // The conversion to int matters: QtDBus chooses the wire type from the variant's type, and the
    // interface promises "i", not a 64-bit count.
    if (member == u"Count")
        return reply(message, {int(document.scriptElements(kind).size())});
    if (member == u"AddAttachment") {
        if (!document.addAttachmentCommand(arguments.value(0).toString(), arguments.value(1).toString()))
            return refuse(message, {QStringLiteral("NoSelection"), QStringLiteral("the document has no selected item")});
        return reply(message);
    }
    if (member == u"Print") {
        // Null when the first window controller is missing or of another class; both count as
        // printing not being available.
        auto* window = dynamic_cast<CalendarWindowController*>(document.firstWindowController());
        if (!DyCalendarPrintSupport::sharedPrintController() || !window)
            return refuse(message, {QStringLiteral("NotAvailable"), QStringLiteral("printing is not available")});
        // The panel runs modally: the caller is answered first.
        const std::weak_ptr<platform::Object> printed = window->weak_from_this();
        // Holds the window weakly, so if it is gone by the time this runs, nothing is printed. The
        // caller has its answer by then and does not learn how the panel ended.
        platform::performOnMainThread([printed] {
            if (auto controller = std::dynamic_pointer_cast<CalendarWindowController>(printed.lock()))
                controller->auxiliaryWindows().printShowingPrintPanel(true);
        });
        return reply(message);
    }
    // Builds the item completely before the document sees it: defaults, then the script's
    // properties, then the derived end time, then the permission check. A refusal at any of these
    // steps drops the new item and inserts nothing.
    if (member == u"MakeItem") {
        const auto event = newItemOfKind(kind);
        if (!event)
            return refuse(message, {QStringLiteral("NoSuchElement"), QStringLiteral("a document makes no \"%1\"").arg(kind)});
        // Set ahead of the properties so that values from the script are applied over these
        // defaults and not overwritten by them.
        event->setUid(ObjectDyUniqueKeySupport::uidString());
        event->setCreated(platform::CalendarDate::now());
        event->setStartTime(platform::CalendarDate::now());
        const QMap<QString, QString> properties = stringMap(arguments.value(1));
        // QMap runs in key order, not in the order the script wrote: "endTime" is taken before
        // "startTime". The first value that is not accepted ends the call with its message.
        for (auto property = properties.begin(); property != properties.end(); ++property) {
            QString error;
            if (!EventScriptingSupport::takeScriptValue(*event, property.key(), property.value(), &error))
                return refuse(message, {QStringLiteral("InvalidValue"), error});
        }
        // Worked out after the properties so that it follows the start time the event has by then:
        // with a default duration of one hour, a start at 9:00 ends at 10:00. To-dos and notes get
        // no end time here.
        if (!properties.contains(QStringLiteral("endTime")) && kind == u"events")
            event->setEndTime(event->startTime().dateByAddingTimeInterval(Event::defaultDuration()));
        if (!document.canInsertEvent(event))
            return refuse(message, {QStringLiteral("NotPermitted"), QStringLiteral("the calendar takes no new items")});
        // A negative index means "append" here, unlike in itemIndex, where it counts from the end:
        // -1 adds the item after the others instead of placing it before the last.
        const qint64 index = arguments.value(2).toInt();
        if (index >= 0)
            document.insertInScriptElements(kind, event, index);
        else
            document.addInScriptElements(kind, event);
        // Read back from the event instead of keeping the generated string, so the script gets the
        // identifier the item really carries.
        return reply(message, {event->uid()});
    }
    // The rest address one item.
    const auto found = item(document, kind, arguments.value(1).toInt());
    // Covers an unknown kind as well as a bad index; past this point the variant is known to hold
    // an event.
    if (const auto* refusal = std::get_if<Refusal>(&found))
        return refuse(message, *refusal);
    const auto& event = std::get<std::shared_ptr<Event>>(found);
    if (member == u"Item") {
        QMap<QString, QString> properties;
        // The reply type a{ss} carries only strings, so each value goes through QVariant's
        // toString; a value that has no string form arrives as an empty string.
        const QVariantMap values = EventScriptingSupport::scriptProperties(*event);
        for (auto value = values.begin(); value != values.end(); ++value)
            properties.insert(value.key(), value.value().toString());
        return reply(message, {QVariant::fromValue(properties)});
    }
    if (member == u"SetItemProperty") {
        QString error;
        // Arguments 0 and 1 addressed the item; 2 is the key and 3 the new value.
        if (!document.setScriptProperty(event, arguments.value(2).toString(), arguments.value(3).toString(), &error))
            return refuse(message, {QStringLiteral("InvalidValue"), error});
        return reply(message);
    }
    // AddItemAttachment
    if (!document.addAttachmentToEvent(event, arguments.value(2).toString(), arguments.value(3).toString()))
        return refuse(message, {QStringLiteral("NotPermitted"), QStringLiteral("the item may not be changed")});
    return reply(message);
}

// Runs on the main thread. The document's path is resolved only now, not in handleMessage, because
// the document may have been closed while the call was waiting.
QDBusMessage ScriptingService::Model::perform(const QDBusMessage& message)
{
    if (message.path() == root) {
        // Relies on handleMessage having found the member in the table. An unknown member gives a
        // null signature, and QString treats null and empty as equal, so this comparison alone
        // would let an unknown member without arguments through.
        if (signatureOf(message.member(), applicationMembers()) != message.signature())
            return wrongArguments(message);
        return performApplication(message);
    }
    const auto document = documentForPath(message.path());
    if (!document)
        return refuse(message, {QStringLiteral("NoSuchDocument"), QStringLiteral("no open document at %1").arg(message.path())});
    // Comes after the document lookup, so a call to a closed document reports NoSuchDocument even
    // if its arguments are wrong as well.
    if (signatureOf(message.member(), documentMembers()) != message.signature())
        return wrongArguments(message);
    return performDocument(*document, message);
}

ScriptingService::ScriptingService(const QString& path) : m_model(std::make_shared<Model>())
{
    // QtDBus can put a QMap of strings into a reply only once the type is registered; Item needs
    // this for its a{ss} result, so it is done before any call can be answered.
    qDBusRegisterMetaType<QMap<QString, QString>>();
    m_model->root = path;
}

ScriptingService::~ScriptingService() = default;

// Any path below the documents path gets the document interface, whether or not the number was
// given out; whether a document is there is settled when a call is performed. Other paths, the
// documents path itself included, get a null string.
QString ScriptingService::introspect(const QString& path) const
{
    if (path == m_model->root)
        return kApplicationXML;
    if (path.startsWith(m_model->documentsPath() + u'/'))
        return kDocumentXML;
    return QString();
}

// Returns true once the call is taken on, not when it has succeeded; the result follows later over
// the connection. False means the call is not for this service. A wrong signature is still taken
// on here, so that the caller gets the InvalidArgs error from perform.
bool ScriptingService::handleMessage(const QDBusMessage& message, const QDBusConnection& connection)
{
    if (message.type() != QDBusMessage::MethodCallMessage)
        return false;
    const bool application = message.path() == m_model->root && message.interface() == kApplicationInterface
                             && applicationMembers().contains(message.member());
    const bool document = message.path().startsWith(m_model->documentsPath() + u'/')
                          && message.interface() == kDocumentInterface && documentMembers().contains(message.member());
    if (!application && !document)
        return false;
    // Answered from the main thread once performed there.
    message.setDelayedReply(true);
    // Everything is captured by value because the lambda may run after this method has returned
    // and its reference parameters are gone; the model's shared pointer lets it finish even
    // without the service object.
    platform::performOnMainThread([model = m_model, message, connection] {
        QDBusMessage answer;
        // With the delayed reply set, QtDBus sends no answer by itself, so an exception that
        // escaped here would leave the caller waiting until its timeout.
        try {
            answer = model->perform(message);
        } catch (const std::exception& error) {
            platform::log(QStringLiteral("%1 failed: %2").arg(message.member(), QString::fromUtf8(error.what())));
            answer = message.createErrorReply(kErrorPrefix + QStringLiteral("Failed"), QString::fromUtf8(error.what()));
        }
        // The single place where an answer is sent, for success, refusal and failure alike.
        QDBusConnection(connection).send(answer);
    });
    return true;
}

// Lists the calendar documents with the current one first, then the rest in the controller's
// order. If A, B and C are open and B is current, the result is B, A, C. An index into it
// therefore shifts when another document becomes current, while a document's path stays the same.
// Without a document controller it is empty.
std::vector<std::shared_ptr<CalendarDocument>> ScriptingService::orderedDocuments()
{
    std::vector<std::shared_ptr<CalendarDocument>> ordered;
    const auto controller = platform::DocumentController::sharedDocumentController();
    if (!controller)
        return ordered;
    // A current document of another class, or none at all, gives null and is left out; the list
    // then simply follows the controller's order.
    if (auto current = std::dynamic_pointer_cast<CalendarDocument>(controller->currentDocument()))
        ordered.push_back(current);
    // The search keeps the current document, already at the front, from being listed twice.
    for (const auto& document : controller->documents())
        if (auto calendar = std::dynamic_pointer_cast<CalendarDocument>(document))
            if (std::find(ordered.begin(), ordered.end(), calendar) == ordered.end())
                ordered.push_back(calendar);
    return ordered;
}
