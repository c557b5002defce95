#include "TestPlugIns.h"

// The root of one test module: the build names the module (DY_TEST_PLUGIN)
// and writes its metadata (TestPlugIn.json, with the principal class or
// none) into a folder of the module's own. Nothing of it is seen outside
// the module: the instance of one module is never another's.
namespace {

class TestPlugInRoot : public QObject, public DyPlugIn {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID DyPlugIn_iid FILE "TestPlugIn.json")
    Q_INTERFACES(DyPlugIn)

public:
    platform::ObjectRef principalInstance() override
    {
        static const platform::ObjectRef instance = makePrincipalInstance(QStringLiteral(DY_TEST_PLUGIN));
        return instance;
    }
};

} // namespace

#include "TestPlugIn.moc"
