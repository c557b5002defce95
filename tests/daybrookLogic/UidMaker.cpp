// Makes identifiers as the application does and writes them to a file, one
// per line: daybrookLogicUidMaker <count> <file>. The settings folder is the
// one the caller's environment names.
#include "daybrookLogic/ObjectDyUniqueKeySupport.h"
#include "platform/core/UserDefaults.h"

#include <QCoreApplication>
#include <QFile>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3)
        return 2;
    const int count = arguments.at(1).toInt();
    QFile file(arguments.at(2));
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    for (int i = 0; i < count; ++i)
        file.write(ObjectDyUniqueKeySupport::uidString().toUtf8() + '\n');
    return platform::UserDefaults::standard().synchronize() ? 0 : 1;
}
