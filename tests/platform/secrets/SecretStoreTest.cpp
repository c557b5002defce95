/*
 * These tests run the password store against a live Secret Service on a private session bus. The
 * fixture's keyring comes from KeyringSuite, and a run without a usable one is skipped. The first
 * test writes through SecretStore, reads back through it, and then looks the same entry up
 * directly with libsecret. The second locks the default collection through libsecret and expects
 * the store to carry on from memory.
 */
#include "support/PrivateSessionBus.h"
#include "support/TestKeyring.h"

#include "platform/secrets/SecretStore.h"

#include <gtest/gtest.h>
#include <libsecret/secret.h>

namespace {

using namespace platform;

// GNOME Keyring on a session bus of the test's own.
class SecretStoreTest : public KeyringSuite<::testing::Test> {
protected:
    // GTEST_SKIP returns from here and keeps the test body from running, so a machine without a
    // keyring reports a skip with its reason, not a failure.
    void SetUp() override
    {
        if (!keyring->isRunning())
            GTEST_SKIP() << "no Secret Service for this test: " << qPrintable(keyring->reason());
    }
};

TEST_F(SecretStoreTest, PasswordsAreKeptInTheSecretServiceByServiceAndAccount)
{
    // Checked first because a store that only kept passwords in memory could pass the add, find
    // and remove checks below.
    ASSERT_TRUE(SecretStore::isPersistent());
    const QString service = QStringLiteral("daybrook DAV Access : http://dav.test/cal/");
    EXPECT_FALSE(SecretStore::findPassword(service));
    EXPECT_EQ(SecretStore::addPassword(service, QStringLiteral("ann"), QStringLiteral("pässwörd ✓")), SecretStore::Status::Success);
    // A second add for the same service and account leaves the first.
    EXPECT_EQ(SecretStore::addPassword(service, QStringLiteral("ann"), QStringLiteral("other")), SecretStore::Status::DuplicateItem);
    EXPECT_EQ(SecretStore::addPassword(service, QStringLiteral("bob"), QStringLiteral("bobs")), SecretStore::Status::Success);

    // Asserted before it is dereferenced. The value must still be the first one, although the
    // second add offered "other".
    const auto ann = SecretStore::findPassword(service, QStringLiteral("ann"));
    ASSERT_TRUE(ann);
    EXPECT_EQ(ann->password, QStringLiteral("pässwörd ✓"));
    EXPECT_EQ(SecretStore::findPassword(service, QStringLiteral("bob"))->password, QStringLiteral("bobs"));
    EXPECT_TRUE(SecretStore::findPassword(service)); // any account
    EXPECT_FALSE(SecretStore::findPassword(service, QStringLiteral("carl")));

    // Where addPassword refuses an existing pair, setPassword replaces its value.
    EXPECT_EQ(SecretStore::setPassword(service, QStringLiteral("ann"), QStringLiteral("new")), SecretStore::Status::Success);
    EXPECT_EQ(SecretStore::findPassword(service, QStringLiteral("ann"))->password, QStringLiteral("new"));
    EXPECT_EQ(SecretStore::removePassword(service, QStringLiteral("ann")), SecretStore::Status::Success);
    EXPECT_FALSE(SecretStore::findPassword(service, QStringLiteral("ann")));
    EXPECT_EQ(SecretStore::removePassword(service, QStringLiteral("ann")), SecretStore::Status::NotFound);

    // Found by another client of the Secret Service, under our schema.
    GError* error = nullptr;
    // The schema name and both attribute names must equal those the store writes: with
    // SECRET_SCHEMA_NONE libsecret matches the name as well as the attributes.
    SecretSchema* schema = secret_schema_new("com.norwent.daybrook.Password", SECRET_SCHEMA_NONE, "service", SECRET_SCHEMA_ATTRIBUTE_STRING,
                                             "account", SECRET_SCHEMA_ATTRIBUTE_STRING, nullptr);
    // The entry for "bob" is used because the one for "ann" was removed above. A null result means
    // either no match or a failure, and only a failure sets error, hence the conditional message
    // below.
    gchar* bob = secret_password_lookup_sync(schema, nullptr, &error, "service", service.toUtf8().constData(), "account", "bob", nullptr);
    secret_schema_unref(schema);
    ASSERT_TRUE(bob) << (error ? error->message : "");
    EXPECT_STREQ(bob, "bobs");
    secret_password_free(bob);
}

TEST_F(SecretStoreTest, ALockedKeyringKeepsPasswordsInMemoryWithoutAPrompt)
{
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_LOAD_COLLECTIONS, nullptr, nullptr);
    ASSERT_TRUE(service);
    SecretCollection* collection = secret_collection_for_alias_sync(service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, nullptr);
    ASSERT_TRUE(collection);
    // The list only borrows the collection. g_list_free releases the list's nodes, so the
    // collection stays valid until its own unref at the end.
    GList* objects = g_list_append(nullptr, collection);
    // The result of the call is not looked at. The assertion on the collection's state tells
    // whether the lock took effect.
    secret_service_lock_sync(service, objects, nullptr, nullptr, nullptr);
    g_list_free(objects);
    ASSERT_TRUE(secret_collection_get_locked(collection));

    EXPECT_FALSE(SecretStore::isPersistent());
    const QString label = QStringLiteral("daybrook Web Access : http://locked.test:80 (x)");
    // Setting still reports Success while locked, and the lookup after it must return the same
    // value.
    EXPECT_EQ(SecretStore::setPassword(label, QStringLiteral("ann"), QStringLiteral("pw")), SecretStore::Status::Success);
    EXPECT_EQ(SecretStore::findPassword(label)->password, QStringLiteral("pw"));
    g_object_unref(collection);
    g_object_unref(service);
}

} // namespace
