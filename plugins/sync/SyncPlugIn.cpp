#include <plugins/sync/DySyncEngine.h>

#include <daybrook/model/DyPlugIn.h>

#include <QObject>

// The module's root object: answers the engine's shared instance.
class SyncPlugInRoot : public QObject, public DyPlugIn {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID DyPlugIn_iid FILE "SyncPlugIn.json")
    Q_INTERFACES(DyPlugIn)

public:
    std::shared_ptr<platform::Object> principalInstance() override { return SyncPlugIn::DySyncEngine::sharedEngine(); }
};

#include "SyncPlugIn.moc"
