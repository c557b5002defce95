#include "platform/secrets/SecretStore.h"

#include "platform/core/Log.h"

#include <QMap>
#include <QPair>

#include <libsecret/secret.h>
#include <mutex>

namespace platform::SecretStore {

namespace {

const SecretSchema* schema()
{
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
    static auto* m = new Memory; // kept until the process ends
    return *m;
}

void logError(const char* what, GError* error)
{
    if (error) {
        log(QStringLiteral("Secret Service: %1: %2").arg(QString::fromUtf8(what), QString::fromUtf8(error->message)));
        g_error_free(error);
    }
}

// The session's Secret Service, or nothing (no bus, no provider). Asked
// once: a process without one keeps its passwords in memory.
SecretService* secretService()
{
    static SecretService* service = [] {
        // Without a session bus GDBus would try to start one for X11.
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") && qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
            return static_cast<SecretService*>(nullptr);
        GError* error = nullptr;
        SecretService* s = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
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
        secret_collection_for_alias_sync(service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error);
    if (!collection) {
        logError("no default collection", error);
        return nullptr;
    }
    if (secret_collection_get_locked(collection)) {
        g_object_unref(collection);
        return nullptr;
    }
    return collection;
}

GHashTable* attributesFor(const QString& service, const QString& account)
{
    GHashTable* attributes = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free);
    g_hash_table_insert(attributes, g_strdup("service"), g_strdup(service.toUtf8().constData()));
    if (!account.isNull())
        g_hash_table_insert(attributes, g_strdup("account"), g_strdup(account.toUtf8().constData()));
    return attributes;
}

// The unlocked items of the service (and account), secrets loaded; the
// caller frees the list.
GList* searchItems(SecretService* service, const QString& serviceText, const QString& account)
{
    GHashTable* attributes = attributesFor(serviceText, account);
    GError* error = nullptr;
    GList* items = secret_service_search_sync(service, schema(), attributes, SECRET_SEARCH_LOAD_SECRETS, nullptr, &error);
    g_hash_table_unref(attributes);
    logError("search failed", error);
    return items;
}

std::optional<Secret> firstSecret(GList* items)
{
    for (GList* i = items; i; i = i->next) {
        auto* item = static_cast<SecretItem*>(i->data);
        if (secret_item_get_locked(item))
            continue;
        SecretValue* value = secret_item_get_secret(item);
        if (!value)
            continue;
        Secret secret;
        secret.password = QString::fromUtf8(secret_value_get_text(value));
        secret_value_unref(value);
        GHashTable* attributes = secret_item_get_attributes(item);
        secret.account = QString::fromUtf8(static_cast<const char*>(g_hash_table_lookup(attributes, "account")));
        g_hash_table_unref(attributes);
        return secret;
    }
    return std::nullopt;
}

void freeItems(GList* items) { g_list_free_full(items, g_object_unref); }

Status storeInService(SecretCollection* collection, const QString& service, const QString& account, const QString& password)
{
    GHashTable* attributes = attributesFor(service, account);
    const QByteArray bytes = password.toUtf8();
    SecretValue* value = secret_value_new(bytes.constData(), bytes.size(), "text/plain");
    GError* error = nullptr;
    SecretItem* item = secret_item_create_sync(collection, schema(), attributes, service.toUtf8().constData(), value,
                                               SECRET_ITEM_CREATE_REPLACE, nullptr, &error);
    secret_value_unref(value);
    g_hash_table_unref(attributes);
    if (!item) {
        logError("cannot store a password", error);
        return Status::Failed;
    }
    g_object_unref(item);
    return Status::Success;
}

Status store(const QString& service, const QString& account, const QString& password, bool replace)
{
    if (!replace && findPassword(service, account))
        return Status::DuplicateItem;
    if (SecretCollection* collection = openCollection()) {
        const Status status = storeInService(collection, service, account, password);
        g_object_unref(collection);
        if (status == Status::Success) {
            std::lock_guard lock(memory().mutex);
            memory().passwords.remove({service, account});
            return status;
        }
    }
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
        std::lock_guard lock(memory().mutex);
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
            GError* error = nullptr;
            if (secret_item_delete_sync(static_cast<SecretItem*>(i->data), nullptr, &error))
                removed = true;
            logError("cannot remove a password", error);
        }
        freeItems(items);
    }
    return removed ? Status::Success : Status::NotFound;
}

bool isPersistent()
{
    SecretCollection* collection = openCollection();
    if (!collection)
        return false;
    g_object_unref(collection);
    return true;
}

} // namespace platform::SecretStore
