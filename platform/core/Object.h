#pragma once

#include <QString>
#include <memory>

namespace platform {

// Root of daybrook's reference-counted objects ("plain object"). Shared
// objects are held by std::shared_ptr; back references are raw or weak.
class Object : public std::enable_shared_from_this<Object> {
public:
    // In line: every node of a parsed tree runs it. The class's table of
    // virtual functions stays with className() in Object.cpp.
    virtual ~Object() = default;

    // The class name the object answers to (used for lookup by name).
    virtual QString className() const;
    // Text form used in logs and messages.
    virtual QString description() const;

    template <class T> std::shared_ptr<T> sharedAs() { return std::dynamic_pointer_cast<T>(shared_from_this()); }
    template <class T> std::shared_ptr<const T> sharedAs() const { return std::dynamic_pointer_cast<const T>(shared_from_this()); }
};

using ObjectRef = std::shared_ptr<Object>;

} // namespace platform
