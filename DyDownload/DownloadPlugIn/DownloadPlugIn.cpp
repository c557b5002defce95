#include "DyDownload/DownloadPlugIn/DyDownload.h"

#include "daybrook/model/DyPlugIn.h"

#include <QObject>

// The module's root object: answers the principal class's shared instance.
class DownloadPlugIn : public QObject, public DyPlugIn {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID DyPlugIn_iid FILE "DownloadPlugIn.json")
    Q_INTERFACES(DyPlugIn)

public:
    std::shared_ptr<platform::Object> principalInstance() override { return DyDownload::sharedDownloadManager(); }
};

#include "DownloadPlugIn.moc"
