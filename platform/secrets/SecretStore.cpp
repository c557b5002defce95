/*
 * Keeps passwords by service and account in the Secret Service's default collection, or in this
 * process's memory where that collection cannot be used. A write tries the collection first and
 * falls back to memory; a lookup reads memory first, so a password that fell back hides an older
 * one in the service. A removal tries both places. The libsecret calls go through a table of
 * function pointers, which is filled once per process, as is the connection to the service. The
 * mutex guards the memory map alone and is not held during calls to the service.
 */
#include "platform/secrets/SecretStore.h"

#include "platform/core/LoadedLibrary.h"
#include "platform/core/Log.h"

#include <QMap>
#include <QPair>

#include <libsecret/secret.h>
#include <mutex>
#include <optional>

namespace platform::SecretStore {

namespace {

// libsecret's functions (and GLib's, through it), the library opened at the
// first use of the Secret Service: linked, it and GIO, GObject and the
// libraries they need would be mapped and bound at every start, though a
// start seldom needs a password.
#define DY_LIBSECRET_FUNCTIONS(F) \
    F(g_error_free) F(g_free) F(g_str_hash) F(g_str_equal) F(g_strdup) F(g_hash_table_new_full) \
    F(g_hash_table_insert) F(g_hash_table_lookup) F(g_hash_table_unref) F(g_list_free_full) F(g_object_unref) \
    F(secret_service_get_sync) F(secret_collection_for_alias_sync) F(secret_collection_get_locked) \
    F(secret_service_search_sync) F(secret_item_get_locked) F(secret_item_get_secret) \
    F(secret_value_get_text) F(secret_value_unref) F(secret_item_get_attributes) F(secret_value_new) \
    F(secret_item_create_sync) F(secret_item_delete_sync)

// One pointer for each name in the list, typed by decltype from the library's own header, so calls
// are type-checked although nothing is linked. A further function only has to be added to the
// list.
struct Libsecret {
#define DY_FUNCTION(name) decltype(&::name) name = nullptr;
    DY_LIBSECRET_FUNCTIONS(DY_FUNCTION)
#undef DY_FUNCTION
};

// The functions; nothing (said once in the log) without the library.
const Libsecret* loadedLibsecret()
{
    // The result is kept for the life of the process, a failure included.
    static const std::optional<Libsecret> loaded = []() -> std::optional<Libsecret> {
        QString error;
        const LoadedLibrary* library = LoadedLibrary::named("libsecret-1.so.0", &error);
        Libsecret functions;
        bool found = library != nullptr;
// The && stops looking after the first name that is not found, so error tells of that one; a
// single missing function makes the whole library count as absent.
#define DY_FIND(name) found = found && library->find(#name, functions.name, &error);
        DY_LIBSECRET_FUNCTIONS(DY_FIND)
#undef DY_FIND
        if (found)
            return functions;
        log(QStringLiteral("Secret Service: %1; passwords are kept in memory").arg(error));
        return std::nullopt;
    }();
    return loaded ? &*loaded : nullptr;
}

// Only where the Secret Service was reached, so with the library there.
const Libsecret& lib() { return *loadedLibsecret(); }

const SecretSchema* schema()
{
    // Static, because libsecret is handed a pointer to it. Without a flag that says otherwise the
    // schema's name takes part in matching, so another program's items with equal attributes are
    // not found. The entry with a null name ends the attribute list.
    static const SecretSchema s = {
        "com.norwent.daybrook.Password",
        SECRET_SCHEMA_NONE,
        {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING}, {"account", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &s;
}

// Passwords of this session where the Secret Service cannot keep them.
struct Memory {
    std::mutex mutex;
    QMap<QPair<QString, QString>, QString> passwords; // (service, account) -> password
};

Memory& memory()
{
    // On the heap and never deleted, so code running late at exit can still use it.
    static auto* m = new Memory; // kept until the process ends
    return *m;
}

void logError(const char* what, GError* error)
{
    // Takes over the error and frees it. A null error is ignored, so callers can pass theirs on
    // without testing it.
    if (error) {
        log(QStringLiteral("Secret Service: %1: %2").arg(QString::fromUtf8(what), QString::fromUtf8(error->message)));
        lib().g_error_free(error);
    }
}

// The session's Secret Service, or nothing (no bus, no provider). Asked
// once: a process without one keeps its passwords in memory.
SecretService* secretService()
{
    // Either variable is enough to try: without a bus address GDBus looks for the socket "bus" in
    // XDG_RUNTIME_DIR.
    static SecretService* service = [] {
        // Without a session bus GDBus would try to start one for X11.
        if ((qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") && qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
            || !loadedLibsecret())
            return static_cast<SecretService*>(nullptr);
        GError* error = nullptr;
        SecretService* s = lib().secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
        logError("no connection", error);
        return s;
    }();
    return service;
}

// The default collection when it is there and unlocked (nothing is ever
// unlocked here: that would show a prompt); the caller unrefs it.
SecretCollection* openCollection()
{
    SecretService* service = secretService();
    if (!service)
        return nullptr;
    GError* error = nullptr;
    SecretCollection* collection =
        lib().secret_collection_for_alias_sync(service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error);
    // A service that has no default collection answers null without an error; then nothing is
    // logged.
    if (!collection) {
        logError("no default collection", error);
        return nullptr;
    }
    // A locked collection is treated like a missing one, which sends a new password to memory.
    if (lib().secret_collection_get_locked(collection)) {
        lib().g_object_unref(collection);
        return nullptr;
    }
    return collection;
}

GHashTable* attributesFor(const QString& service, const QString& account)
{
    // The table frees its keys and values with g_free, so each text put in must be a copy from
    // g_strdup, literals included.
    GHashTable* attributes = lib().g_hash_table_new_full(lib().g_str_hash, lib().g_str_equal, lib().g_free, lib().g_free);
    lib().g_hash_table_insert(attributes, lib().g_strdup("service"), lib().g_strdup(service.toUtf8().constData()));
    // A null account leaves the attribute out, and the search then matches whatever the account
    // is. An empty account that is not null is searched for as such.
    if (!account.isNull())
        lib().g_hash_table_insert(attributes, lib().g_strdup("account"), lib().g_strdup(account.toUtf8().constData()));
    return attributes;
}

// The unlocked items of the service (and account), secrets loaded; the
// caller frees the list.
GList* searchItems(SecretService* service, const QString& serviceText, const QString& account)
{
    GHashTable* attributes = attributesFor(serviceText, account);
    GError* error = nullptr;
    // The flags do not ask for unlocking, so no prompt appears, but a locked item may be in the
    // answer; firstSecret skips those.
    GList* items = lib().secret_service_search_sync(service, schema(), attributes, SECRET_SEARCH_LOAD_SECRETS, nullptr, &error);
    lib().g_hash_table_unref(attributes);
    logError("search failed", error);
    return items;
}

std::optional<Secret> firstSecret(GList* items)
{
    for (GList* i = items; i; i = i->next) {
        auto* item = static_cast<SecretItem*>(i->data);
        if (lib().secret_item_get_locked(item))
            continue;
        // Null when the item's secret was not loaded; the next item is tried then.
        SecretValue* value = lib().secret_item_get_secret(item);
        if (!value)
            continue;
        Secret secret;
        // fromUtf8 copies the text, which must happen before the value is released. The same holds
        // for the account and its table below.
        secret.password = QString::fromUtf8(lib().secret_value_get_text(value));
        lib().secret_value_unref(value);
        GHashTable* attributes = lib().secret_item_get_attributes(item);
        // Read from the item because a search with a null account does not know which account it
        // found.
        secret.account = QString::fromUtf8(static_cast<const char*>(lib().g_hash_table_lookup(attributes, "account")));
        lib().g_hash_table_unref(attributes);
        return secret;
    }
    return std::nullopt;
}

void freeItems(GList* items) { lib().g_list_free_full(items, lib().g_object_unref); }

Status storeInService(SecretCollection* collection, const QString& service, const QString& account, const QString& password)
{
    GHashTable* attributes = attributesFor(service, account);
    const QByteArray bytes = password.toUtf8();
    // The length is that of the UTF-8 bytes, not of the QString: "é" is one character but two
    // bytes.
    SecretValue* value = lib().secret_value_new(bytes.constData(), bytes.size(), "text/plain");
    GError* error = nullptr;
    // REPLACE overwrites an item with the same attributes instead of adding a second one; refusing
    // duplicates is left to store. The service's name doubles as the item's label.
    SecretItem* item = lib().secret_item_create_sync(collection, schema(), attributes, service.toUtf8().constData(), value,
                                               SECRET_ITEM_CREATE_REPLACE, nullptr, &error);
    lib().secret_value_unref(value);
    lib().g_hash_table_unref(attributes);
    if (!item) {
        logError("cannot store a password", error);
        return Status::Failed;
    }
    lib().g_object_unref(item);
    return Status::Success;
}

Status store(const QString& service, const QString& account, const QString& password, bool replace)
{
    // findPassword looks in memory and in the service, so a password in either place counts as a
    // duplicate.
    if (!replace && findPassword(service, account))
        return Status::DuplicateItem;
    if (SecretCollection* collection = openCollection()) {
        const Status status = storeInService(collection, service, account, password);
        lib().g_object_unref(collection);
        if (status == Status::Success) {
            // The copy in memory has to go, since findPassword reads memory first: with "old" kept
            // there while the collection was locked and "new" now stored, lookups would go on
            // answering "old".
            std::lock_guard lock(memory().mutex);
            memory().passwords.remove({service, account});
            return status;
        }
    }
    // Reached without an open collection and also after a failed write. The caller gets Success in
    // both cases, though the password lasts only as long as the process; isPersistent tells
    // whether the collection is open.
    std::lock_guard lock(memory().mutex);
    memory().passwords.insert({service, account}, password);
    return Status::Success;
}

} // namespace

Status addPassword(const QString& service, const QString& account, const QString& password)
{
    return store(service, account, password, false);
}

Status setPassword(const QString& service, const QString& account, const QString& password)
{
    return store(service, account, password, true);
}

std::optional<Secret> findPassword(const QString& service, const QString& account)
{
    {
        // The block releases the mutex before the service is asked, as that call can wait on
        // another process.
        std::lock_guard lock(memory().mutex);
        // A scan instead of a key lookup, because a null account matches each account of the
        // service. The map is sorted by service and then account, so of the accounts "b" and "a"
        // the answer is "a".
        for (auto i = memory().passwords.cbegin(); i != memory().passwords.cend(); ++i)
            if (i.key().first == service && (account.isNull() || i.key().second == account))
                return Secret{i.key().second, i.value()};
    }
    SecretService* secrets = secretService();
    if (!secrets)
        return std::nullopt;
    GList* items = searchItems(secrets, service, account);
    std::optional<Secret> secret = firstSecret(items);
    freeItems(items);
    return secret;
}

Status removePassword(const QString& service, const QString& account)
{
    bool removed = false;
    {
        std::lock_guard lock(memory().mutex);
        removed = memory().passwords.remove({service, account}) > 0;
    }
    if (SecretService* secrets = secretService()) {
        GList* items = searchItems(secrets, service, account);
        for (GList* i = items; i; i = i->next) {
            // A fresh null error for each item, as GLib requires; logError frees the one that was
            // set. An item that cannot be deleted does not stop the loop.
            GError* error = nullptr;
            if (lib().secret_item_delete_sync(static_cast<SecretItem*>(i->data), nullptr, &error))
                removed = true;
            logError("cannot remove a password", error);
        }
        freeItems(items);
    }
    // One removal, from memory or from the service, is enough for Success.
    return removed ? Status::Success : Status::NotFound;
}

bool isPersistent()
{
    // The same test that store makes, done anew at each call, so the answer follows the collection
    // being locked or unlocked while the program runs.
    SecretCollection* collection = openCollection();
    if (!collection)
        return false;
    lib().g_object_unref(collection);
    return true;
}

} // namespace platform::SecretStore
