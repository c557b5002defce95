#pragma once

#include "platform/core/Object.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

class RunLoopPassHook;

// Records the inverse of each change as a closure, so that changes can be
// undone and redone.
//
// Steps are collected in groups; one undo or redo runs a whole group, its
// steps in the reverse order of their registration (a nested group is one
// step of its parent). A registration outside any group opens an automatic
// group that closes on the next pass of the thread's event loop, so that all
// a user action registers undoes at once. The name of a group is the last one
// set while it was open.
//
// While undoing, registrations go to the redo stack, and while redoing to the
// undo stack, so undo and redo alternate without limit; any other
// registration clears the redo stack. A step that throws ends the undo or
// redo it runs in: the group is gone from its stack, what the steps run
// before it registered is kept as the opposite group, no group is left open,
// and the exception goes on to the caller.
//
// Main thread only (the thread whose event loop closes the automatic groups).
class UndoManager : public Object {
public:
    using Action = std::function<void()>;

    // What happened to the stacks, for a document's change count.
    enum class Change {
        Done,   // a group of new steps was closed
        Undone, // a group was undone
        Redone, // a group was redone
    };
    using ChangeObserver = std::function<void(Change change)>;

    UndoManager();
    ~UndoManager() override;
    QString className() const override { return QStringLiteral("NSUndoManager"); }

    // --- Registration
    // Records a step of the target (any pointer that names who the step
    // belongs to, so that its steps can be removed). The closure keeps what
    // it needs alive until the step is discarded. Nothing happens while
    // registration is off. Outside a group, with automatic groups off, the
    // assertion "registration outside an undo group".
    void registerUndo(const void* target, Action action);
    // Registration switched off and on; calls nest.
    void disableUndoRegistration();
    void enableUndoRegistration();
    bool isUndoRegistrationEnabled() const { return m_disabled == 0; }

    // --- Groups
    void beginUndoGrouping();
    // Closing a group that is not open is the assertion "endUndoGrouping without begin".
    void endUndoGrouping();
    int groupingLevel() const { return static_cast<int>(m_openGroups.size()); }
    // Whether a registration outside any group opens the automatic group (on
    // by default).
    bool groupsByEvent() const { return m_groupsByEvent; }
    void setGroupsByEvent(bool flag) { m_groupsByEvent = flag; }
    // Closes the automatic group now, if one is open; the event loop's pass
    // does this by itself.
    void endAutomaticGroup();

    // --- Names. The name of the group being recorded (the outermost open
    // one; with none open, the group last closed on the stack being recorded
    // to). Nothing while registration is off.
    void setActionName(const QString& name);
    QString undoActionName() const;
    QString redoActionName() const;
    // "Undo" and "Redo", or "Undo %@" and "Redo %@" with the action's name,
    // through the strings tables.
    QString undoMenuItemTitle() const { return undoMenuTitleForUndoActionName(undoActionName()); }
    QString redoMenuItemTitle() const { return redoMenuTitleForUndoActionName(redoActionName()); }
    static QString undoMenuTitleForUndoActionName(const QString& name);
    static QString redoMenuTitleForUndoActionName(const QString& name);

    // --- Undo and redo
    bool canUndo() const;
    bool canRedo() const { return !m_redoStack.empty(); }
    // Undoes the last group; an open automatic group is closed first. With
    // another group open, the assertion "undo with an open undo group".
    void undo();
    void redo();
    bool isUndoing() const { return m_state == State::Undoing; }
    bool isRedoing() const { return m_state == State::Redoing; }
    // How many groups each stack keeps; the oldest go first. 0: no limit.
    int levelsOfUndo() const { return m_levels; }
    void setLevelsOfUndo(int levels);
    std::size_t undoCount() const { return m_undoStack.size(); }
    std::size_t redoCount() const { return m_redoStack.size(); }

    // --- Removal
    // Both stacks and every open group.
    void removeAllActions();
    // The target's steps everywhere; groups left empty go.
    void removeAllActionsWithTarget(const void* target);

    // Told after a group was closed, undone or redone (the owner's change count).
    void setChangeObserver(ChangeObserver observer) { m_changeObserver = std::move(observer); }

private:
    struct Group;
    struct Step {
        const void* target = nullptr;
        Action action;
        std::shared_ptr<Group> group; // a nested group instead of an action
    };
    struct Group {
        std::vector<Step> steps;
        QString actionName;
    };
    using Stack = std::vector<std::shared_ptr<Group>>;
    enum class State { Normal, Undoing, Redoing };

    // Runs the group from its stack, recording into the opposite stack.
    void perform(Stack& from, State state, Change change);
    static void run(const Group& group);
    static bool removeTarget(Group& group, const void* target);
    void push(Stack& stack, const std::shared_ptr<Group>& group);
    void trim(Stack& stack) const;
    void closeGroup();
    void tell(Change change) const;

    Stack m_undoStack;
    Stack m_redoStack;
    std::vector<std::shared_ptr<Group>> m_openGroups; // outermost first
    bool m_automaticGroupOpen = false;
    bool m_groupsByEvent = true;
    int m_disabled = 0;
    int m_levels = 0;
    State m_state = State::Normal;
    ChangeObserver m_changeObserver;
    std::unique_ptr<RunLoopPassHook> m_passHook;
};

using UndoManagerRef = std::shared_ptr<UndoManager>;

} // namespace platform
