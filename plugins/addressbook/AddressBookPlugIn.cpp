#include <plugins/addressbook/AddressBookSupport.h>

#include <daybrook/model/DyPlugIn.h>

#include <QObject>

// The module's root object: answers the principal class's shared instance
// (nothing when the address book is not available).
class AddressBookPlugInRoot : public QObject, public DyPlugIn {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID DyPlugIn_iid FILE "AddressBookPlugIn.json")
    Q_INTERFACES(DyPlugIn)

public:
    std::shared_ptr<platform::Object> principalInstance() override { return AddressBookPlugIn::AddressBookSupport::sharedABSupport(); }
};

#include "AddressBookPlugIn.moc"
