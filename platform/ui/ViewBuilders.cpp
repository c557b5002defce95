/*
 * Keeps a table from interface file names to builder functions behind one mutex, and runs the
 * builder found for an owner.
 */
#include "platform/ui/ViewBuilders.h"

#include <QHash>
#include <mutex>

namespace platform::ViewBuilders {

namespace {

// Registrations run from static initialisers of any library: one lock.
struct Table {
    std::mutex mutex;
    QHash<QString, Builder> builders;
};

Table& table()
{
    // Made on first use, so registrations from static initialisers find it whatever order they run
    // in.
    static Table t;
    return t;
}

} // namespace

void registerBuilder(const QString& fileName, Builder builder)
{
    std::lock_guard lock(table().mutex);
    // A second registration under the same name replaces the first.
    table().builders.insert(fileName, std::move(builder));
}

bool hasBuilder(const QString& fileName)
{
    std::lock_guard lock(table().mutex);
    return table().builders.contains(fileName);
}

bool loadNibNamed(const QString& fileName, Object& owner)
{
    // The builder is copied out and runs without the lock: one that loads another file would
    // otherwise wait for itself. An unknown name gives an empty function, which answers false.
    Builder builder;
    {
        std::lock_guard lock(table().mutex);
        builder = table().builders.value(fileName);
    }
    return builder && builder(owner);
}

} // namespace platform::ViewBuilders
