/*
 * Keeps ordered colour lists, saves them as property lists and shares them by name through one
 * registry for the process. Lookups fill the registry from the colour folder on first use; add()
 * and a successful writeToFile() put lists into it directly. Edits change only the object in
 * memory and post a notification, so they reach the disk when writeToFile() is called. The
 * registry has no lock.
 */
#include "platform/ui/ColorList.h"

#include "platform/core/KeyValueCoding.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/PathText.h"
#include "platform/core/PropertyList.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/ColorArchiving.h"

#include <QDir>
#include <QFile>
#include <QVariantList>
#include <QVariantMap>

#include <algorithm>
#include <map>

namespace platform {

namespace {

const QString kName = QStringLiteral("Name");
const QString kColors = QStringLiteral("Colors");
const QString kKey = QStringLiteral("Key");
const QString kColor = QStringLiteral("Color");

// Lists are keyed by the name stored in them, not by their file name. The map keeps them sorted,
// which gives availableColorLists() its order.
struct Registry {
    std::map<QString, ColorListRef> lists;
    bool folderRead = false;
};

Registry& registry()
{
    static Registry shared;
    return shared;
}

// Reads the folder once, until resetForTests() clears the flag. emplace() leaves an existing entry
// alone, so a list added earlier in this process wins over a file of the same name, and of two
// files with one name the first in file order wins.
void readFolder()
{
    Registry& r = registry();
    if (r.folderRead)
        return;
    r.folderRead = true;
    const QDir folder(ColorList::defaultFolder());
    for (const QString& file : folder.entryList({QStringLiteral("*.plist")}, QDir::Files, QDir::Name))
        if (const auto list = ColorList::listWithContentsOfFile(folder.filePath(file)))
            r.lists.emplace(list->name(), list);
}

} // namespace

ColorList::ColorList(const QString& name, Entries entries) : m_name(name), m_entries(std::move(entries)) {}

QString ColorList::defaultFolder()
{
    return PathText::stringByAppendingPathComponent(UserDefaults::standard().folder(), QStringLiteral("Colors"));
}

std::vector<ColorListRef> ColorList::availableColorLists()
{
    readFolder();
    std::vector<ColorListRef> lists;
    for (const auto& [name, list] : registry().lists)
        lists.push_back(list);
    return lists;
}

ColorListRef ColorList::colorListNamed(const QString& name)
{
    readFolder();
    Registry& r = registry();
    if (const auto found = r.lists.find(name); found != r.lists.end())
        return found->second;
    // Saved since the folder was read (by another program, say).
    const ColorListRef list = listWithContentsOfFile(ColorList(name).defaultPath());
    // Making a name into a safe path component can alter it, so the file found there may hold a
    // list with another name; such a list is not returned.
    if (!list || list->name() != name)
        return nullptr;
    r.lists.emplace(name, list);
    return list;
}

void ColorList::add(const ColorListRef& list)
{
    // Assignment replaces an entry, unlike the emplace() used for files. Holders of the replaced
    // list keep their object, but lookups no longer give it.
    if (list)
        registry().lists[list->name()] = list;
}

void ColorList::resetForTests() { registry() = Registry(); }

QStringList ColorList::allKeys() const
{
    QStringList keys;
    for (const auto& [key, color] : m_entries)
        keys.append(key);
    return keys;
}

std::optional<Color> ColorList::colorWithKey(const QString& key) const
{
    const auto found = std::find_if(m_entries.begin(), m_entries.end(), [&](const auto& entry) { return entry.first == key; });
    return found == m_entries.end() ? std::nullopt : std::optional<Color>(found->second);
}

void ColorList::setColorForKey(const Color& color, const QString& key)
{
    const auto found = std::find_if(m_entries.begin(), m_entries.end(), [&](const auto& entry) { return entry.first == key; });
    // An existing key keeps its place in the order. The change is announced even when the colour
    // is the same as before.
    if (found != m_entries.end())
        found->second = color;
    else
        m_entries.emplace_back(key, color);
    changed();
}

void ColorList::insertColor(const Color& color, const QString& key, int index)
{
    // The old entry goes first, so index counts positions in the list without the key, and the
    // clamp uses the shortened size. In a, b, c, inserting a at 2 leaves b, c and then gives b, c,
    // a; an index of 9 also means the end.
    std::erase_if(m_entries, [&](const auto& entry) { return entry.first == key; });
    index = std::clamp(index, 0, int(m_entries.size()));
    m_entries.insert(m_entries.begin() + index, {key, color});
    changed();
}

void ColorList::removeColorWithKey(const QString& key)
{
    // Removing an unknown key announces nothing.
    if (std::erase_if(m_entries, [&](const auto& entry) { return entry.first == key; }) > 0)
        changed();
}

void ColorList::changed()
{
    // weak_from_this() yields an empty pointer when no shared_ptr owns the list, where
    // shared_from_this() would throw.
    NotificationCenter::defaultCenter().postNotificationName(kDidChangeNotification,
                                                             toVariant(std::static_pointer_cast<Object>(weak_from_this().lock())));
}

QString ColorList::defaultPath() const
{
    return PathText::stringByAppendingPathComponent(defaultFolder(),
                                                    PathText::safePathComponent(m_name) + QStringLiteral(".plist"));
}

bool ColorList::writeToFile(const QString& path, QString* error)
{
    QVariantList colors;
    // Entries are stored as an array, not as a dictionary by key, because the order of the colours
    // must survive saving.
    for (const auto& [key, color] : m_entries)
        colors.append(QVariantMap{{kKey, key}, {kColor, ColorArchiving::archivedDataWithColor(color)}});
    const QString target = path.isEmpty() ? defaultPath() : path;
    if (!QDir().mkpath(PathText::stringByDeletingLastPathComponent(target))) {
        if (error)
            *error = QStringLiteral("can't create the folder of %1").arg(target);
        return false;
    }
    if (!PropertyList::writeFile(QVariantMap{{kName, m_name}, {kColors, colors}}, target, error))
        return false;
    // Registered only once the file is written, and whichever path was used. A list not owned by a
    // shared_ptr is saved but can't be registered.
    if (const auto self = std::dynamic_pointer_cast<ColorList>(weak_from_this().lock()))
        add(self);
    return true;
}

bool ColorList::removeFile()
{
    auto& lists = registry().lists;
    // The name may by now belong to another list object, which must stay registered; only this
    // very object is taken out.
    if (const auto found = lists.find(m_name); found != lists.end() && found->second.get() == this)
        lists.erase(found);
    // This is the file at the default path, even if the list was written elsewhere. False when it
    // can't be removed, as when it doesn't exist.
    return QFile::remove(defaultPath());
}

ColorListRef ColorList::listWithContentsOfFile(const QString& path)
{
    QString error;
    const QVariant plist = PropertyList::readFile(path, &error);
    const QVariantMap dictionary = plist.toMap();
    const QString name = dictionary.value(kName).toString();
    if (plist.typeId() != QMetaType::QVariantMap || name.isEmpty()) {
        // A missing file is an ordinary outcome, since colorListNamed() tries a path that may not
        // exist; only a file that is there but doesn't hold a named list is logged.
        if (QFile::exists(path))
            log(QStringLiteral("not a colour list: %1 %2").arg(path, error));
        return nullptr;
    }
    auto list = std::make_shared<ColorList>(name);
    for (const QVariant& element : dictionary.value(kColors).toList()) {
        const QVariantMap entry = element.toMap();
        const QString key = entry.value(kKey).toString();
        // The type is checked first because toByteArray() would also convert other values, such as
        // strings.
        const auto color = entry.value(kColor).typeId() == QMetaType::QByteArray
                               ? ColorArchiving::colorWithArchivedData(entry.value(kColor).toByteArray())
                               : std::nullopt;
        if (key.isEmpty() || !color) {
            log(QStringLiteral("colour list %1: an entry without a key or colour is left out").arg(name));
            continue;
        }
        // The last entry of a repeated key wins and takes the later place: a, b, a is read as b,
        // a. Entries go in directly, without setColorForKey(), so loading posts no notifications.
        std::erase_if(list->m_entries, [&](const auto& e) { return e.first == key; });
        list->m_entries.emplace_back(key, *color);
    }
    return list;
}

} // namespace platform
