/*
 * Publishes, finds and resolves network services through the Avahi daemon, with Avahi's libraries
 * opened at run time and driven by Qt's event loop. One client is shared by everything; its state
 * callback leads to daemonStateChanged, which starts waiting publications and searches when the
 * daemon runs and stops them when it goes. Callers own publications and searches, while the shared
 * state keeps plain pointers that their destructors take out. Resolutions belong to the shared
 * state and answer at most once. Avahi's objects belong to a client, so they are given up before
 * it is freed.
 */
#include "platform/core/AvahiServiceDiscovery.h"

#include "platform/core/LoadedLibrary.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"

#include <QSocketNotifier>
#include <QTimer>

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-client/publish.h>
#include <avahi-common/alternative.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/timeval.h>

#include <map>
#include <optional>
#include <set>

// ---- Avahi's libraries, opened when service discovery is first used

namespace {

// The client library's functions and those of its common library.
#define DY_AVAHI_CLIENT_FUNCTIONS(F) \
    F(avahi_client_new) F(avahi_client_free) F(avahi_client_errno) F(avahi_client_get_state) \
    F(avahi_entry_group_new) F(avahi_entry_group_free) F(avahi_entry_group_get_client) F(avahi_entry_group_reset) \
    F(avahi_entry_group_add_service_strlst) F(avahi_entry_group_commit) F(avahi_service_browser_new) \
    F(avahi_service_browser_free) F(avahi_service_resolver_new) F(avahi_service_resolver_free)
// Each function is named once in these two lists and expanded twice: into a pointer in Avahi and
// into a lookup in loadedAvahi. A function called through api() has to stand in the list of the
// library that exports it.
#define DY_AVAHI_COMMON_FUNCTIONS(F) \
    F(avahi_strerror) F(avahi_free) F(avahi_age) F(avahi_alternative_service_name) F(avahi_address_snprint) \
    F(avahi_string_list_add_pair) F(avahi_string_list_free) F(avahi_string_list_get_next) F(avahi_string_list_get_pair)

// decltype takes each pointer's type from Avahi's headers without a link-time reference to the
// function, so calls are type-checked and the program still starts where the libraries are absent.
struct Avahi {
#define DY_FUNCTION(name) decltype(&::name) name = nullptr;
    DY_AVAHI_CLIENT_FUNCTIONS(DY_FUNCTION)
    DY_AVAHI_COMMON_FUNCTIONS(DY_FUNCTION)
#undef DY_FUNCTION
};

// The functions, or nothing (the reason in *error) without the libraries.
// A program that never publishes or looks for a service does not load them.
const Avahi* loadedAvahi(QString* error)
{
    // Loading is tried once for the whole run, and a failure stays. The reason is static as well,
    // so that later callers get it although the attempt is not repeated.
    static QString reason;
    static const std::optional<Avahi> loaded = []() -> std::optional<Avahi> {
        Avahi functions;
        const platform::LoadedLibrary* client = platform::LoadedLibrary::named("libavahi-client.so.3", &reason);
        const platform::LoadedLibrary* common = client ? platform::LoadedLibrary::named("libavahi-common.so.3", &reason) : nullptr;
        // Once found is false the remaining lookups are skipped, so the reason stays that of the
        // first failure. The pointers are handed out only as a complete set.
        bool found = client && common;
#define DY_FIND_CLIENT(name) found = found && client->find(#name, functions.name, &reason);
#define DY_FIND_COMMON(name) found = found && common->find(#name, functions.name, &reason);
        DY_AVAHI_CLIENT_FUNCTIONS(DY_FIND_CLIENT)
        DY_AVAHI_COMMON_FUNCTIONS(DY_FIND_COMMON)
#undef DY_FIND_CLIENT
#undef DY_FIND_COMMON
        return found ? std::optional<Avahi>(functions) : std::nullopt;
    }();
    if (!loaded && error)
        *error = reason;
    return loaded ? &*loaded : nullptr;
}

// Only where a client was made, so with the libraries loaded.
const Avahi& api() { return *loadedAvahi(nullptr); }

} // namespace

// ---- Avahi's poll interface on Qt's event loop

struct AvahiWatch {
    int fd;
    AvahiWatchEvent wanted;
    // What watchGetEvents answers; it is filled in for the time of the callback.
    AvahiWatchEvent happened = AvahiWatchEvent(0);
    AvahiWatchCallback callback;
    void* user;
    std::unique_ptr<QSocketNotifier> read, write;
};

struct AvahiTimeout {
    AvahiTimeoutCallback callback;
    void* user;
    QTimer timer;
};

namespace {

// Builds the notifiers anew from wanted, for a new watch and for each update. Both are dropped
// first, so a direction no longer wanted stops. The write notifier is made only on request,
// because a socket is usually writable and the notifier would fire again and again.
void armWatch(AvahiWatch* w)
{
    auto fire = [w](AvahiWatchEvent event) {
        w->happened = event;
        w->callback(w, w->fd, event, w->user);
        w->happened = AvahiWatchEvent(0);
    };
    w->read.reset();
    w->write.reset();
    if (w->wanted & AVAHI_WATCH_IN) {
        w->read = std::make_unique<QSocketNotifier>(w->fd, QSocketNotifier::Read);
        QObject::connect(w->read.get(), &QSocketNotifier::activated, [fire] { fire(AVAHI_WATCH_IN); });
    }
    if (w->wanted & AVAHI_WATCH_OUT) {
        w->write = std::make_unique<QSocketNotifier>(w->fd, QSocketNotifier::Write);
        QObject::connect(w->write.get(), &QSocketNotifier::activated, [fire] { fire(AVAHI_WATCH_OUT); });
    }
}

AvahiWatch* watchNew(const AvahiPoll*, int fd, AvahiWatchEvent event, AvahiWatchCallback callback, void* user)
{
    auto* w = new AvahiWatch{fd, event, AvahiWatchEvent(0), callback, user, nullptr, nullptr};
    armWatch(w);
    return w;
}

void watchUpdate(AvahiWatch* w, AvahiWatchEvent event)
{
    w->wanted = event;
    armWatch(w);
}

AvahiWatchEvent watchGetEvents(AvahiWatch* w) { return w->happened; }

void watchFree(AvahiWatch* w) { delete w; }

void timeoutUpdate(AvahiTimeout* t, const struct timeval* tv)
{
    t->timer.stop();
    if (!tv)
        return;
    // avahi_age gives the time passed since tv, so it is negative for a moment still to come: due
    // in 2.5 s, it is -2500000 and the timer gets 2500 ms. A moment already past gives 0, which
    // fires as soon as the loop comes round, and the upper bound keeps the value within the
    // timer's int.
    const AvahiUsec usec = api().avahi_age(tv);
    t->timer.start(usec >= 0 ? 0 : int(std::min<AvahiUsec>(-usec / 1000, 0x7fffffff)));
}

AvahiTimeout* timeoutNew(const AvahiPoll*, const struct timeval* tv, AvahiTimeoutCallback callback, void* user)
{
    auto* t = new AvahiTimeout;
    t->callback = callback;
    t->user = user;
    t->timer.setSingleShot(true);
    QObject::connect(&t->timer, &QTimer::timeout, [t] { t->callback(t, t->user); });
    timeoutUpdate(t, tv);
    return t;
}

void timeoutFree(AvahiTimeout* t) { delete t; }

const AvahiPoll* qtPoll()
{
    // Static because a client goes on using this table for as long as it lives. The entries stand
    // in the order of AvahiPoll's fields.
    static const AvahiPoll poll = {nullptr, watchNew, watchUpdate, watchGetEvents, watchFree, timeoutNew, timeoutUpdate, timeoutFree};
    return &poll;
}

// Avahi names types without the trailing dot.
QByteArray avahiType(const QString& type)
{
    // "_http._tcp." becomes "_http._tcp"; AvahiBrowsing::changed puts the dot back on what it
    // finds.
    QString t = type;
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    return t.toUtf8();
}

QByteArray avahiDomain(const QString& domain) { return domain.isEmpty() ? QByteArray() : domain.toUtf8(); }
// Avahi takes a null domain as its default one. The pointer goes into text, so a caller has to
// keep the QByteArray in a variable until its call is over.
const char* orNull(const QByteArray& text) { return text.isEmpty() ? nullptr : text.constData(); }

QString lastError(AvahiClient* client) { return QString::fromUtf8(api().avahi_strerror(api().avahi_client_errno(client))); }

} // namespace

namespace platform {
namespace {
struct Resolution;
class AvahiPublication;
class AvahiBrowsing;
void freePendingResolutions(AvahiServiceDiscovery::Private& p);
void failPendingResolutions(AvahiServiceDiscovery::Private& p);
void daemonStateChanged(AvahiServiceDiscovery::Private& p, AvahiClientState state);
} // namespace

struct AvahiServiceDiscovery::Private {
    // A client that is set also proves that the libraries are loaded, which is why code tests it
    // before it calls api().
    AvahiClient* client = nullptr;
    bool running = false;
    bool toldNotRunning = false;
    std::set<Resolution*> resolutions; // pending; freed with the client at the latest
    // The live publications and searches: made on the daemon while it runs,
    // waiting for it while it does not.
    std::set<AvahiPublication*> publications;
    std::set<AvahiBrowsing*> browsings;

    std::weak_ptr<Private> self;
    int connectError = 0;
    // Set while avahi_client_new runs, so that a failure reported from inside it is left to the
    // caller of connect, which tests client, and does not go through clientFailed.
    bool connecting = false;
    // A client that failed (its bus went) is made again after this.
    static constexpr int kReconnectMilliseconds = 3000;
    QTimer reconnection;

    // The libraries and the client come with the first publication, search
    // or question, not with this object: a start that makes it does not wait
    // for the bus.
    bool started = false;
    void start()
    {
        // The first call does the work and later ones return at once; callers test client to learn
        // how it went.
        if (std::exchange(started, true))
            return;
        QString error;
        if (!loadedAvahi(&error)) {
            log(QStringLiteral("service discovery: no Avahi client: %1").arg(error));
            return;
        }
        connect();
        if (!client)
            log(QStringLiteral("service discovery: no Avahi client: %1").arg(QString::fromUtf8(api().avahi_strerror(connectError))));
    }
    // A client that waits for the daemon (and for it again after it went).
    void connect()
    {
        connecting = true;
        client = api().avahi_client_new(
            qtPoll(), AVAHI_CLIENT_NO_FAIL,
            [](AvahiClient* c, AvahiClientState state, void* user) {
                auto* p = static_cast<Private*>(user);
                p->client = c; // also when called inside avahi_client_new
                // The client has to be stored before this call: if the daemon already runs,
                // waiting publications and searches are started on p.client here, possibly before
                // avahi_client_new has returned.
                daemonStateChanged(*p, state);
                if (state == AVAHI_CLIENT_FAILURE && !p->connecting)
                    p->clientFailed();
            },
            this, &connectError);
        connecting = false;
    }
    void disconnect()
    {
        reconnection.stop();
        // This also frees the groups, browsers and resolvers made on the client. Their holders
        // must have dropped them by now, which daemonStateChanged with AVAHI_CLIENT_FAILURE makes
        // publications and searches do.
        if (client)
            api().avahi_client_free(client);
        client = nullptr;
    }
    // The client is dead (its connection to the bus is lost): everything
    // waits for a new client.
    void clientFailed()
    {
        log(QStringLiteral("service discovery: lost the Avahi client: %1; trying again").arg(lastError(client)));
        // Publications and searches were stopped by daemonStateChanged just before and wait for
        // the next client. Questions do not wait: they are answered with nothing now, while their
        // resolvers can still be freed one by one.
        failPendingResolutions(*this);
        reconnectLater();
    }
    // Never inside the client's own callback; quietly again while no client can be made.
    void reconnectLater()
    {
        reconnection.setSingleShot(true);
        // Each call connects a new lambda; without this the older ones would stay connected and
        // one timeout would reconnect several times.
        QObject::disconnect(&reconnection, nullptr, nullptr, nullptr);
        QObject::connect(&reconnection, &QTimer::timeout, [weak = self] {
            const auto p = weak.lock();
            if (!p)
                return;
            p->disconnect();
            p->connect();
            if (!p->client)
                p->reconnectLater();
        });
        reconnection.start(kReconnectMilliseconds);
    }

    // One line, the first time something has to wait for the daemon.
    void tellNotRunning()
    {
        if (toldNotRunning)
            return;
        toldNotRunning = true;
        log(QStringLiteral("service discovery: the Avahi daemon is not running; services are published and found once it runs"));
    }
};

AvahiServiceDiscovery::AvahiServiceDiscovery() : d(std::make_shared<Private>())
{
    d->self = d;
}

AvahiServiceDiscovery::~AvahiServiceDiscovery()
{
    // The order matters: open resolutions go first, without an answer, then publications and
    // searches let go of their Avahi objects, and the client those belong to is freed last.
    freePendingResolutions(*d);
    // Publications and searches that outlive this object stop here.
    daemonStateChanged(*d, AVAHI_CLIENT_FAILURE);
    d->disconnect();
}

bool AvahiServiceDiscovery::isRunning() const
{
    // Asking is enough to make the client, so the first call may load the libraries and connect to
    // the bus.
    d->start();
    return d->client && api().avahi_client_get_state(d->client) == AVAHI_CLIENT_S_RUNNING;
}

// ---- Publishing

namespace {

class AvahiPublication : public ServiceDiscovery::Publication {
public:
    // Renames after a collision before giving up.
    static constexpr int kMaxRenames = 50;

    std::weak_ptr<AvahiServiceDiscovery::Private> owner;
    AvahiClient* client = nullptr;
    // Null while the publication waits for the daemon; daemonStateChanged starts only those
    // without a group.
    AvahiEntryGroup* group = nullptr;
    // Finds the service itself, to learn the interfaces it is announced on.
    AvahiServiceBrowser* self = nullptr;
    std::set<int> interfaces;
    // Set once the daemon has confirmed the service, so that withdraw tells the caller only about
    // a service that had been announced.
    bool established = false;
    ServiceDiscovery::Service service;
    quint16 port = 0;
    QMap<QString, QString> txt;
    ServiceDiscovery::PublishCallbacks callbacks;

    ~AvahiPublication() override
    {
        stop();
        if (const auto o = owner.lock())
            o->publications.erase(this);
    }
    QString name() const override { return service.name; }

    // Publishes on the running daemon; false (with a log line) when it cannot.
    bool start(AvahiClient* c)
    {
        client = c;
        group = api().avahi_entry_group_new(client, &AvahiPublication::changed, this);
        if (!group) {
            log(QStringLiteral("service discovery: cannot publish %1: %2").arg(service.name, lastError(client)));
            return false;
        }
        return add();
    }
    // The records leave the daemon (or went with it).
    void stop()
    {
        // Each pointer is cleared once its object is freed, so a second stop does nothing. The
        // destructor depends on this when the service object went first and its client no longer
        // exists.
        if (self)
            api().avahi_service_browser_free(self);
        self = nullptr;
        interfaces.clear();
        if (group)
            api().avahi_entry_group_free(group);
        group = nullptr;
    }
    // The daemon went or re-registers: the records are off the network until it runs.
    void withdraw()
    {
        const bool wasEstablished = std::exchange(established, false);
        stop();
        if (wasEstablished && callbacks.didWithdraw)
            callbacks.didWithdraw();
    }

    // The next name Avahi offers after a collision, on this machine or on the network.
    void rename()
    {
        // The string is allocated by Avahi and has to go back through avahi_free. "Printer"
        // becomes "Printer #2", and that becomes "Printer #3".
        char* alternative = api().avahi_alternative_service_name(service.name.toUtf8().constData());
        const QString old = service.name;
        service.name = QString::fromUtf8(alternative);
        api().avahi_free(alternative);
        log(QStringLiteral("service discovery: the name %1 is taken; publishing as %2").arg(old, service.name));
        if (callbacks.didRename)
            callbacks.didRename(old, service.name);
    }

    bool add()
    {
        // Adding a pair returns the new head of the list, so the result has to replace list each
        // time. The attempts below share this one list, which is freed after the last of them.
        AvahiStringList* list = nullptr;
        for (auto i = txt.cbegin(); i != txt.cend(); ++i)
            list = api().avahi_string_list_add_pair(list, i.key().toUtf8().constData(), i.value().toUtf8().constData());
        const QByteArray type = avahiType(service.type), domain = avahiDomain(service.domain);
        int result = 0;
        // With every name taken this makes 51 attempts and 50 renames, and the collision error
        // then goes to didNotPublish. The name is encoded inside the loop because rename changes
        // it.
        for (int renames = 0;; ++renames) {
            const QByteArray name = service.name.toUtf8();
            result = api().avahi_entry_group_add_service_strlst(group, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, AvahiPublishFlags(0),
                                                          name.constData(), type.constData(), orNull(domain), nullptr, port, list);
            // Taken on this machine (another program, or another copy of this one).
            if (result != AVAHI_ERR_COLLISION || renames == kMaxRenames)
                break;
            rename();
        }
        api().avahi_string_list_free(list);
        // Adding only fills the group, and commit hands it to the daemon; true therefore means
        // handed over, and changed reports later whether the service is established. A failed add
        // has its error in result, while that of a failed commit is read from the client.
        if (result < 0 || api().avahi_entry_group_commit(group) < 0) {
            const QString reason = QString::fromUtf8(api().avahi_strerror(result < 0 ? result : api().avahi_client_errno(client)));
            log(QStringLiteral("service discovery: cannot publish %1: %2").arg(service.name, reason));
            if (callbacks.didNotPublish)
                callbacks.didNotPublish(reason);
            return false;
        }
        return true;
    }

    // Follows the service's own announcements (from this host, under its name).
    void watchInterfaces()
    {
        // A service established again after a rename comes here a second time. The existing
        // browser can stay, because found compares with the name in use at that moment.
        if (self)
            return;
        const QByteArray type = avahiType(service.type), domain = avahiDomain(service.domain);
        self = api().avahi_service_browser_new(client, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, type.constData(), orNull(domain),
                                         AvahiLookupFlags(0), &AvahiPublication::found, this);
        if (!self)
            log(QStringLiteral("service discovery: cannot follow %1: %2").arg(service.name, lastError(client)));
    }

    static void found(AvahiServiceBrowser*, AvahiIfIndex interface, AvahiProtocol, AvahiBrowserEvent event, const char* name,
                      const char*, const char*, AvahiLookupResultFlags flags, void* user)
    {
        auto* p = static_cast<AvahiPublication*>(user);
        // The browser reports services of this type from other machines and programs too. Those
        // that count were published by this same client and bear the current name.
        if ((event != AVAHI_BROWSER_NEW && event != AVAHI_BROWSER_REMOVE) || !(flags & AVAHI_LOOKUP_RESULT_OUR_OWN)
            || QString::fromUtf8(name) != p->service.name)
            return;
        // insert and erase tell whether the set really changed: an interface announced first over
        // IPv4 and then over IPv6 is inserted once and gives one didChangeInterfaces.
        const bool changed = event == AVAHI_BROWSER_NEW ? p->interfaces.insert(interface).second : p->interfaces.erase(interface) > 0;
        if (changed && p->callbacks.didChangeInterfaces)
            p->callbacks.didChangeInterfaces(QList<int>(p->interfaces.begin(), p->interfaces.end()));
    }

    static void changed(AvahiEntryGroup* g, AvahiEntryGroupState state, void* user)
    {
        auto* p = static_cast<AvahiPublication*>(user);
        p->group = g;
        if (state == AVAHI_ENTRY_GROUP_ESTABLISHED) {
            p->established = true;
            if (p->callbacks.didPublish)
                p->callbacks.didPublish(p->service.name);
            p->watchInterfaces();
        } else if (state == AVAHI_ENTRY_GROUP_COLLISION) {
            // Taken on the network: publish again under Avahi's alternative.
            p->rename();
            // Removals under the old name no longer pass the test in found, so its interfaces are
            // cleared by hand. The reset then empties the group but keeps it, and add fills it
            // again under the new name.
            p->interfaces.clear();
            api().avahi_entry_group_reset(g);
            p->add();
        } else if (state == AVAHI_ENTRY_GROUP_FAILURE) {
            const QString reason = lastError(api().avahi_entry_group_get_client(g));
            log(QStringLiteral("service discovery: publishing %1 failed: %2").arg(p->service.name, reason));
            // The caller hears didNotPublish for this; with established off, a later withdraw does
            // not add a didWithdraw.
            p->established = false;
            if (p->callbacks.didNotPublish)
                p->callbacks.didNotPublish(reason);
        }
    }
};

class AvahiBrowsing : public ServiceDiscovery::Browsing {
public:
    std::weak_ptr<AvahiServiceDiscovery::Private> owner;
    AvahiServiceBrowser* browser = nullptr;
    QString type, domain;
    ServiceDiscovery::BrowseCallbacks callbacks;
    // A service is announced once per interface and protocol; it is found
    // with the first and removed with the last.
    std::map<std::tuple<QString, QString, QString>, int> seen;

    ~AvahiBrowsing() override
    {
        if (browser)
            api().avahi_service_browser_free(browser);
        if (const auto o = owner.lock())
            o->browsings.erase(this);
    }

    void start(AvahiClient* client)
    {
        const QByteArray t = avahiType(type), dom = avahiDomain(domain);
        browser = api().avahi_service_browser_new(client, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, t.constData(), orNull(dom),
                                            AvahiLookupFlags(0), &AvahiBrowsing::changed, this);
        // The search stays registered without a browser, so it is started again the next time the
        // daemon reports that it runs.
        if (!browser)
            log(QStringLiteral("service discovery: cannot browse for %1: %2").arg(type, lastError(client)));
    }
    // The daemon went: what was found is gone with it.
    void stop()
    {
        if (browser)
            api().avahi_service_browser_free(browser);
        browser = nullptr;
        // Taking the counts out first lets the next start count from nothing, so that services
        // found again are reported with didFind again.
        const auto found = std::exchange(seen, {});
        for (const auto& [key, count] : found)
            if (callbacks.didRemove)
                callbacks.didRemove({std::get<0>(key), std::get<1>(key), std::get<2>(key)});
    }

    static void changed(AvahiServiceBrowser*, AvahiIfIndex, AvahiProtocol, AvahiBrowserEvent event, const char* name, const char* type,
                        const char* domain, AvahiLookupResultFlags, void* user)
    {
        auto* b = static_cast<AvahiBrowsing*>(user);
        if (event != AVAHI_BROWSER_NEW && event != AVAHI_BROWSER_REMOVE)
            return;
        ServiceDiscovery::Service service{QString::fromUtf8(name), QString::fromUtf8(type) + QLatin1Char('.'), QString::fromUtf8(domain)};
        // Results take the form that publish and browse accept: a type with its final dot and an
        // empty domain for the local one. The key in seen is built from this form.
        if (service.domain == u"local")
            service.domain.clear();
        const auto key = std::make_tuple(service.name, service.type, service.domain);
        int& count = b->seen[key];
        // On two interfaces with IPv4 and IPv6 each, a service is announced four times: count
        // rises from 0 to 4 and didFind comes with the first. The fourth removal brings it back to
        // 0, and only then does didRemove follow.
        if (event == AVAHI_BROWSER_NEW) {
            if (count++ == 0 && b->callbacks.didFind)
                b->callbacks.didFind(service);
        } else if (count > 0 && --count == 0) {
            b->seen.erase(key);
            if (b->callbacks.didRemove)
                b->callbacks.didRemove(service);
        }
    }
};

// The daemon came (every waiting publication and search starts) or went
// (they stop and wait for it again). While the daemon re-registers its host
// name the records are withdrawn and searches go on.
void daemonStateChanged(AvahiServiceDiscovery::Private& p, AvahiClientState state)
{
    const bool running = state == AVAHI_CLIENT_S_RUNNING;
    const bool gone = state == AVAHI_CLIENT_CONNECTING || state == AVAHI_CLIENT_FAILURE;
    // Set before the walks, because a callback may publish something new: publish reads this and
    // starts the publication itself if the daemon runs, as the copy being walked does not hold it.
    p.running = running;
    // A callback may end a publication or search: walk copies, skipping those gone.
    for (AvahiPublication* publication : std::set(p.publications))
        if (p.publications.count(publication)) {
            // A group already there means the records were handed over, so a repeated running
            // state does not publish them twice.
            if (running && !publication->group)
                publication->start(p.client);
            else if (!running)
                publication->withdraw();
        }
    for (AvahiBrowsing* browsing : std::set(p.browsings))
        if (p.browsings.count(browsing)) {
            if (running && !browsing->browser)
                browsing->start(p.client);
            else if (gone)
                browsing->stop();
        }
}

} // namespace

// Gives null when there is no client or when the running daemon does not take the service; if add
// was refused, didNotPublish has been called by then. Otherwise the publication is started or
// waits for the daemon, and it ends when the caller destroys it.
std::unique_ptr<ServiceDiscovery::Publication> AvahiServiceDiscovery::publish(const Service& service, quint16 port,
                                                                              const QMap<QString, QString>& txt, PublishCallbacks callbacks)
{
    d->start();
    if (!d->client)
        return nullptr;
    auto publication = std::make_unique<AvahiPublication>();
    publication->owner = d;
    publication->service = service;
    publication->port = port;
    publication->txt = txt;
    publication->callbacks = std::move(callbacks);
    if (d->running) {
        if (!publication->start(d->client))
            return nullptr;
    } else if (api().avahi_client_get_state(d->client) == AVAHI_CLIENT_CONNECTING) {
        // A daemon that is there but still registering its host name is not reported as missing.
        d->tellNotRunning();
    }
    d->publications.insert(publication.get());
    return publication;
}

std::unique_ptr<ServiceDiscovery::Browsing> AvahiServiceDiscovery::browse(const QString& type, const QString& domain, BrowseCallbacks callbacks)
{
    d->start();
    if (!d->client)
        return nullptr;
    auto browsing = std::make_unique<AvahiBrowsing>();
    browsing->owner = d;
    browsing->type = type;
    browsing->domain = domain;
    browsing->callbacks = std::move(callbacks);
    if (d->running)
        browsing->start(d->client);
    else if (api().avahi_client_get_state(d->client) == AVAHI_CLIENT_CONNECTING)
        d->tellNotRunning();
    d->browsings.insert(browsing.get());
    return browsing;
}

// ---- Resolving

namespace {

// One question on its way, on the heap and owned by its owner's resolutions. Avahi's answer, the
// timer or the loss of the client can end it; whichever comes first clears resolver and stops the
// timer, which keeps the others from ending it again.
struct Resolution {
    std::weak_ptr<AvahiServiceDiscovery::Private> owner;
    AvahiServiceResolver* resolver = nullptr;
    QTimer timer;
    std::function<void(std::optional<ServiceDiscovery::Address>)> done;

    void freeResolver()
    {
        if (resolver) {
            api().avahi_service_resolver_free(resolver);
            resolver = nullptr;
        }
        timer.stop();
    }
    // Ends the resolution once: the answer comes on the next pass of the
    // loop, and the object goes then (it may be inside its own callback now).
    void finish(std::optional<ServiceDiscovery::Address> address)
    {
        freeResolver();
        auto callback = std::move(done);
        const std::weak_ptr<AvahiServiceDiscovery::Private> weakOwner = owner;
        // The lambda works on copies because it deletes the object before it calls back. If the
        // service object has gone meanwhile, freePendingResolutions has already deleted this
        // resolution, so it is left alone; the answer is still given.
        performOnMainThread([this, weakOwner, callback, address] {
            if (const auto o = weakOwner.lock()) {
                o->resolutions.erase(this);
                delete this;
            }
            if (callback)
                callback(address);
        });
    }

    static void found(AvahiServiceResolver*, AvahiIfIndex interface, AvahiProtocol, AvahiResolverEvent event, const char*, const char*,
                      const char*, const char*, const AvahiAddress* address, uint16_t port, AvahiStringList* txt,
                      AvahiLookupResultFlags, void* user)
    {
        auto* r = static_cast<Resolution*>(user);
        if (!r->resolver)
            return;
        if (event != AVAHI_RESOLVER_FOUND || !address) {
            r->finish(std::nullopt);
            return;
        }
        char text[AVAHI_ADDRESS_STR_MAX];
        api().avahi_address_snprint(text, sizeof text, address);
        ServiceDiscovery::Address a;
        a.host = QString::fromLatin1(text);
        // A link-local address means something only together with its interface: fe80::1 found on
        // interface 3 becomes fe80::1%3.
        if (address->proto == AVAHI_PROTO_INET6 && a.host.startsWith(QStringLiteral("fe80:")))
            a.host += QLatin1Char('%') + QString::number(interface);
        a.port = port;
        for (AvahiStringList* i = txt; i; i = api().avahi_string_list_get_next(i)) {
            char* key = nullptr;
            char* value = nullptr;
            // On success key and value are allocated for the caller, who frees them. An entry
            // "path=/a" gives "path" and "/a"; one without "=" has no value and is kept with a
            // null QString.
            if (api().avahi_string_list_get_pair(i, &key, &value, nullptr) == 0) {
                a.txt.insert(QString::fromUtf8(key), value ? QString::fromUtf8(value) : QString());
                api().avahi_free(key);
                api().avahi_free(value);
            }
        }
        r->finish(a);
    }
};

// Their client is going: each answers nothing.
void failPendingResolutions(AvahiServiceDiscovery::Private& p)
{
    // A resolution without a resolver has finished and waits for its queued deletion; finishing it
    // again would queue a second one.
    for (Resolution* r : std::set(p.resolutions))
        if (r->resolver)
            r->finish(std::nullopt);
}

void freePendingResolutions(AvahiServiceDiscovery::Private& p)
{
    for (Resolution* r : p.resolutions) {
        r->freeResolver();
        delete r;
    }
    p.resolutions.clear();
}

} // namespace

// done gets the address, or nothing on failure, timeout or loss of the client. It is not called
// when the service object is destroyed while the question is still open.
void AvahiServiceDiscovery::resolve(const Service& service, int timeoutMilliseconds, std::function<void(std::optional<Address>)> done)
{
    d->start();
    auto* r = new Resolution;
    r->owner = d;
    r->done = std::move(done);
    d->resolutions.insert(r);
    if (d->client) {
        const QByteArray name = service.name.toUtf8(), type = avahiType(service.type), domain = avahiDomain(service.domain);
        r->resolver = api().avahi_service_resolver_new(d->client, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, name.constData(), type.constData(),
                                                 orNull(domain), AVAHI_PROTO_UNSPEC, AvahiLookupFlags(0), &Resolution::found, r);
    }
    // Covers both a missing client and a resolver that Avahi did not make. Going through finish
    // gives the answer in the usual way and also takes r out of the set.
    if (!r->resolver) {
        r->finish(std::nullopt);
        return;
    }
    r->timer.setSingleShot(true);
    QObject::connect(&r->timer, &QTimer::timeout, [r] { r->finish(std::nullopt); });
    r->timer.start(timeoutMilliseconds);
}

} // namespace platform
