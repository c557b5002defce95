#pragma once

#include <DyDOMModel/DyXMLNode.h>
#include <DyDOMModel/DyDocumentLocation.h>
#include <platform/core/Object.h>

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

// Brings what someone else saved into a calendar package since this program
// read it (or last wrote it) into the entity documents held here, item by
// item, so that a save never writes over it blindly. An entity file "changed"
// when its bytes differ from the ones the registry last read or wrote for it.
// Items are matched by uid and recurrence id (DyMergeController's key), each
// compared as text with the copy of the common ancestor:
//   - an item only the other side added, or changed while this side left it
//     as it was, is taken from the file; one the other side deleted while
//     this side left it is deleted here;
//   - an item only this side added, changed or deleted stays as it is here;
//   - an item both sides changed differently (or added under one uid) is a
//     conflict for the caller to decide: keep mine, keep theirs, keep both
//     (theirs then stays beside mine under a new uid).
// Applying makes the file's bytes the new ancestor and leaves the documents'
// change flags as they were: what this side changed is still to be saved.
// An entity that another merge took a file into since this one was made
// (while an answer was awaited) is left out: a later merge sees what is new.
// An entity file that is missing or unreadable is left out (logged).
class DyChangedFilesMerge : public platform::Object {
public:
    enum class Choice { KeepMine, KeepTheirs, KeepBoth };
    struct Conflict {
        QString entity;
        DyXMLNodeRef mine;
        DyXMLNodeRef theirs;
        Choice choice = Choice::KeepMine;
    };

    QString className() const override;

    // The merge for the package's entity files that changed on disk; nothing
    // when none did, or when the calendar is no package on disk.
    static std::shared_ptr<DyChangedFilesMerge> mergeForCalendar(const DyDocumentLocation& calendar);

    // Filled by mergeForCalendar; each choice is KeepMine until set.
    std::vector<Conflict>& conflicts() { return m_conflicts; }
    // Changes the documents held here as said above; once.
    void apply();

    // The summary of an item, for asking about it; its uid when it has none.
    static QString titleOfItem(const DyXMLNodeRef& item);

private:
    struct EntityMerge {
        QString entity;
        QByteArray fileData;
        QByteArray ancestorData;
        DyXMLNodeList removals; // items of this side
        DyXMLNodeList additions; // items of the file
    };
    bool mergeEntity(const QString& entity, const QByteArray& fileData, const QByteArray& ancestorData);

    DyDocumentLocation m_calendar;
    std::vector<EntityMerge> m_entities;
    std::vector<Conflict> m_conflicts;
    bool m_applied = false;
};
