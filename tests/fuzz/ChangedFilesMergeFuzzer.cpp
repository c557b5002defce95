// Any bytes as what someone else saved into a calendar package while it was
// open here: the input is cut at a form feed into the events file as it was
// read and the events file found on disk later. The package is read, an item
// is changed here, the file on disk is replaced, and the merge of the change
// is made, its conflicts decided in turn (mine, theirs, both), applied and
// saved. Each step ends in bounded time with the documents whole.
#include "FuzzPackage.h"

#include <DyDOMModel/DyXMLElement.h>
#include <DyDOMModel/DyDocumentLocation.h>
#include <DyXMLControl/DyXMLEditingContext.h>
#include <daybrook/interchange/DyChangedFilesMerge.h>
#include <platform/core/Exception.h>
#include <platform/core/Log.h>

#include <QFile>

#include <cstddef>
#include <cstdint>

namespace {

const QStringList kEntities = {QStringLiteral("events"), QStringLiteral("todos"), QStringLiteral("notes")};

DyXMLEditingContext& context() { return DyXMLEditingContext::defaultEditingContext(); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (platform::setLogSink([](const QString&) {}), true);
    (void)quiet;
    const QList<QByteArray> pieces = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\f');
    const QByteArray read = pieces.value(0);
    const QByteArray found = pieces.value(1);
    writeFuzzPackage(reinterpret_cast<const uint8_t*>(read.constData()), size_t(read.size()), {kEntities.front()});
    const DyDocumentLocation package = DyDocumentLocation::withPath(fuzzPackageFolder());
    try {
        const auto items = context().loadElementsForDocumentPath(package, kEntities.front()).value_or(DyXMLNodeList());
        for (const DyXMLNodeRef& node : items) {
            if (auto element = std::dynamic_pointer_cast<DyXMLElement>(node)) {
                element->setStringValueForAttributeWithName(QStringLiteral("changed here"), QStringLiteral("summary"));
                context().setChanged(true, package, {kEntities.front()});
                break;
            }
        }
        QFile file(package.entity(kEntities.front()).filePath());
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            file.write(found);
            file.close();
        }
        if (const auto merge = DyChangedFilesMerge::mergeForCalendar(package)) {
            int turn = 0;
            for (auto& conflict : merge->conflicts()) {
                static const DyChangedFilesMerge::Choice choices[] = {DyChangedFilesMerge::Choice::KeepMine,
                                                                      DyChangedFilesMerge::Choice::KeepTheirs,
                                                                      DyChangedFilesMerge::Choice::KeepBoth};
                conflict.choice = choices[turn++ % 3];
                DyChangedFilesMerge::titleOfItem(conflict.mine);
                DyChangedFilesMerge::titleOfItem(conflict.theirs);
            }
            merge->apply();
        }
        context().commitDocumentsForPathToFile(package, {kEntities.front()});
    } catch (const platform::Exception&) {
        // A documented refusal of the input (an assertion or a DOM exception).
    }
    context().closeDocumentsForPath(package, kEntities);
    return 0;
}
