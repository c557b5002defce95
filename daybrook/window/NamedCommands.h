#pragma once

#include <QString>
#include <vector>

namespace platform {
class Object;
} // namespace platform

// The commands a helper of a window controller performs, by the names the
// responder chain sends. The controller answers each name and hands the
// command to the helper it owns, so that menus, keys and scripts reach the
// helper along the chain while callers in code hold the helper itself.
template <class Performer>
struct NamedCommand {
    QString name;
    void (Performer::*perform)(platform::Object* sender);
};

template <class Performer>
using NamedCommands = std::vector<NamedCommand<Performer>>;

namespace platform {
struct Notification;
} // namespace platform

// The posts a helper of a window controller handles, by name; the
// controller observes them for the window's life and hands each to the
// helper while the window lives.
template <class Observer>
struct ObservedPost {
    QString name;
    void (Observer::*handle)(const platform::Notification& notification);
};

template <class Observer>
using ObservedPosts = std::vector<ObservedPost<Observer>>;
