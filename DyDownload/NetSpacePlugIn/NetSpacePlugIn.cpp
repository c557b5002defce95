#include "DyDownload/NetSpacePlugIn/DyNetSpaceSupport.h"

#include "daybrook/model/DyPlugIn.h"

#include <QObject>

// The module's root object: answers the principal class's shared instance.
class NetSpacePlugInRoot : public QObject, public DyPlugIn {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID DyPlugIn_iid FILE "NetSpacePlugIn.json")
    Q_INTERFACES(DyPlugIn)

public:
    std::shared_ptr<platform::Object> principalInstance() override { return NetSpacePlugIn::DyNetSpaceSupport::sharedNetSpaceManager(); }
};

#include "NetSpacePlugIn.moc"
