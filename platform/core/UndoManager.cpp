/*
 * Keeps two stacks of groups of closures and moves work between them. registerUndo() adds a step
 * to the innermost open group, opening an automatic one if needed; closeGroup() then files the
 * finished group as a step of its parent or, when it was outermost, on the stack that m_state
 * selects. undo() and redo() both go through perform(), which takes the top group off its stack
 * and runs it inside a fresh group, so that what its steps register becomes the opposite entry.
 * The change observer is told after the stacks have settled.
 */
#include "platform/core/UndoManager.h"

#include "platform/core/Assertion.h"
#include "platform/core/RunLoopPassHook.h"
#include "platform/core/StringFormat.h"
#include "platform/core/StringsTable.h"

#include <algorithm>

namespace platform {

// Defined here, where RunLoopPassHook is a complete type, since the unique_ptr member needs that
// to delete it.
UndoManager::UndoManager() = default;

UndoManager::~UndoManager() = default;

void UndoManager::registerUndo(const void* target, Action action)
{
    if (!isUndoRegistrationEnabled())
        return;
    if (m_openGroups.empty()) {
        DY_ASSERT(m_groupsByEvent, QStringLiteral("registration outside an undo group"));
        beginUndoGrouping();
        m_automaticGroupOpen = true;
        // One hook serves later automatic groups too; m_automaticGroupOpen decides whether its
        // call has anything to close.
        if (!m_passHook)
            m_passHook = std::make_unique<RunLoopPassHook>([this] { endAutomaticGroup(); });
    }
    // New work invalidates what could be redone; steps registered by a running undo or redo must
    // leave the redo stack alone.
    if (m_state == State::Normal)
        m_redoStack.clear();
    m_openGroups.back()->steps.push_back(Step{target, std::move(action), nullptr});
}

void UndoManager::disableUndoRegistration() { ++m_disabled; }

void UndoManager::enableUndoRegistration()
{
    // An unmatched call is ignored: registration counts as on at exactly 0, so a negative count
    // would read as off.
    if (m_disabled > 0)
        --m_disabled;
}

void UndoManager::beginUndoGrouping() { m_openGroups.push_back(std::make_shared<Group>()); }

void UndoManager::endUndoGrouping()
{
    DY_ASSERT(!m_openGroups.empty(), QStringLiteral("endUndoGrouping without begin"));
    if (m_openGroups.size() == 1)
        m_automaticGroupOpen = false;
    closeGroup();
}

void UndoManager::endAutomaticGroup()
{
    // While an explicit group is open inside the automatic one, the size is 2 or more and the
    // automatic group stays open.
    if (m_automaticGroupOpen && m_openGroups.size() == 1)
        endUndoGrouping();
}

void UndoManager::closeGroup()
{
    const std::shared_ptr<Group> group = m_openGroups.back();
    m_openGroups.pop_back();
    if (group->steps.empty())
        return; // an empty group leaves no trace
    if (!m_openGroups.empty()) {
        m_openGroups.back()->steps.push_back(Step{nullptr, nullptr, group});
        return;
    }
    if (m_state == State::Undoing) {
        push(m_redoStack, group);
        return;
    }
    // A redo also pushes here, but reports nothing: perform() sends Redone itself once the run is
    // over.
    push(m_undoStack, group);
    if (m_state == State::Normal)
        tell(Change::Done);
}

void UndoManager::setActionName(const QString& name)
{
    if (!isUndoRegistrationEnabled())
        return;
    if (!m_openGroups.empty()) {
        m_openGroups.front()->actionName = name;
        return;
    }
    Stack& stack = m_state == State::Undoing ? m_redoStack : m_undoStack;
    if (!stack.empty())
        stack.back()->actionName = name;
}

QString UndoManager::undoActionName() const
{
    // undo() would close this group and reverse it first, so its name is the one to show, even if
    // empty.
    if (m_automaticGroupOpen && m_openGroups.size() == 1 && !m_openGroups.front()->steps.empty())
        return m_openGroups.front()->actionName;
    return m_undoStack.empty() ? QString() : m_undoStack.back()->actionName;
}

QString UndoManager::redoActionName() const { return m_redoStack.empty() ? QString() : m_redoStack.back()->actionName; }

QString UndoManager::undoMenuTitleForUndoActionName(const QString& name)
{
    if (name.isEmpty())
        return StringsTable::localizedString(QStringLiteral("Undo"));
    return StringFormat::formatText(StringsTable::localizedString(QStringLiteral("Undo %@")), {name});
}

QString UndoManager::redoMenuTitleForUndoActionName(const QString& name)
{
    if (name.isEmpty())
        return StringsTable::localizedString(QStringLiteral("Redo"));
    return StringFormat::formatText(StringsTable::localizedString(QStringLiteral("Redo %@")), {name});
}

bool UndoManager::canUndo() const
{
    if (!m_undoStack.empty())
        return true;
    return m_automaticGroupOpen && m_openGroups.size() == 1 && !m_openGroups.front()->steps.empty();
}

void UndoManager::undo()
{
    endAutomaticGroup();
    DY_ASSERT(m_openGroups.empty(), QStringLiteral("undo with an open undo group"));
    perform(m_undoStack, State::Undoing, Change::Undone);
}

void UndoManager::redo()
{
    endAutomaticGroup();
    DY_ASSERT(m_openGroups.empty(), QStringLiteral("redo with an open undo group"));
    perform(m_redoStack, State::Redoing, Change::Redone);
}

void UndoManager::perform(Stack& from, State state, Change change)
{
    if (from.empty() || m_state != State::Normal)
        return;
    // Holding the group here keeps its steps alive after the pop, even if one of them clears the
    // stacks.
    const std::shared_ptr<Group> group = from.back();
    from.pop_back();
    m_state = state;
    beginUndoGrouping();
    // Closes the opposite group; groups a step left open are closed with it.
    const auto finish = [&] {
        // A step may have closed or removed the group opened above, and the lines below need one.
        if (m_openGroups.empty())
            beginUndoGrouping();
        while (m_openGroups.size() > 1)
            closeGroup();
        m_openGroups.front()->actionName = group->actionName;
        const bool recorded = !m_openGroups.front()->steps.empty();
        // Must come before m_state is reset, as closeGroup() picks the opposite stack by it.
        closeGroup();
        m_automaticGroupOpen = false;
        m_state = State::Normal;
        return recorded;
    };
    try {
        run(*group);
    } catch (...) {
        // The group is gone; what ran of it can be reversed by the opposite
        // group, and nothing stays open.
        if (finish())
            tell(change);
        throw;
    }
    finish();
    tell(change);
}

void UndoManager::run(const Group& group)
{
    for (auto step = group.steps.rbegin(); step != group.steps.rend(); ++step) {
        if (step->group)
            run(*step->group);
        else if (step->action)
            step->action();
    }
}

void UndoManager::setLevelsOfUndo(int levels)
{
    m_levels = std::max(levels, 0);
    trim(m_undoStack);
    trim(m_redoStack);
}

void UndoManager::push(Stack& stack, const std::shared_ptr<Group>& group)
{
    stack.push_back(group);
    trim(stack);
}

void UndoManager::trim(Stack& stack) const
{
    // With m_levels 3 and five groups, the first two are erased and the newest three stay.
    if (m_levels > 0 && stack.size() > static_cast<std::size_t>(m_levels))
        stack.erase(stack.begin(), stack.end() - m_levels);
}

void UndoManager::removeAllActions()
{
    m_undoStack.clear();
    m_redoStack.clear();
    m_openGroups.clear();
    m_automaticGroupOpen = false;
}

void UndoManager::removeAllActionsWithTarget(const void* target)
{
    for (Stack* stack : {&m_undoStack, &m_redoStack})
        std::erase_if(*stack, [target](const std::shared_ptr<Group>& group) { return removeTarget(*group, target); });
    // Open groups stay open, emptied or not: their begin and end calls still pair.
    for (const auto& group : m_openGroups)
        removeTarget(*group, target);
}

bool UndoManager::removeTarget(Group& group, const void* target)
{
    std::erase_if(group.steps, [target](Step& step) {
        // A nested group that loses its last step here is dropped from its parent too.
        if (step.group)
            return removeTarget(*step.group, target);
        return step.target == target;
    });
    return group.steps.empty();
}

void UndoManager::tell(Change change) const
{
    if (m_changeObserver)
        m_changeObserver(change);
}

} // namespace platform
