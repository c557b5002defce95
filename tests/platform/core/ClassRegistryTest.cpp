/*
 * Checks a registry that makes objects from class names, using small Shape subclasses whose name()
 * shows which class was really made. The first two tests each use a local registry, so their
 * entries cannot meet. The last one works on the process-wide registries, where Label is already
 * entered by a namespace-scope object constructed before main runs the tests. Group ties creation
 * back to the registry, since its constructor asks the shared one for a Circle.
 */
#include "platform/core/ClassRegistry.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform;

namespace {

class Shape {
public:
    virtual ~Shape() = default;
    virtual QString name() const = 0;
};

class Circle : public Shape {
public:
    QString name() const override { return "circle"; }
};

class Square : public Shape {
public:
    QString name() const override { return "square"; }
};

// Made with a constructor argument.
class Label : public Shape {
public:
    explicit Label(QString text) : m_text(std::move(text)) {}
    QString name() const override { return "label " + m_text; }

private:
    QString m_text;
};

// Its factory makes another registered class: creation must not hold the registry locked.
class Group : public Shape {
public:
    Group() : m_inner(ClassRegistry<Shape>::shared().create("Circle")) {}
    QString name() const override { return "group of " + (m_inner ? m_inner->name() : QString("nothing")); }

private:
    std::shared_ptr<Shape> m_inner;
};

// Registered while the test program loads, as a library's classes are.
const ClassRegistration<Shape, Label, QString> labelRegistration("Label");

} // namespace

TEST(ClassRegistry, CreatesRegisteredClassesByName)
{
    ClassRegistry<Shape> registry;
    registry.registerClass<Circle>("Circle");
    registry.registerClass("Square", [] { return std::make_shared<Square>(); });

    struct Case {
        QString name;
        QString made; // null: nothing is made
    };
    // Lookup is case-sensitive: "Circle" gives "circle", while "circle" gives a null pointer and
    // so a null QString.
    const std::vector<Case> cases = {{"Circle", "circle"}, {"Square", "square"}, {"Triangle", QString()}, {"circle", QString()}, {"", QString()}};
    for (const auto& c : cases) {
        const auto object = registry.create(c.name);
        EXPECT_EQ(registry.contains(c.name), !c.made.isNull()) << c.name.toStdString();
        EXPECT_EQ(object ? object->name() : QString(), c.made) << c.name.toStdString();
    }
    EXPECT_EQ(registry.names(), (QStringList {"Circle", "Square"}));
    // Each creation is a new object.
    EXPECT_NE(registry.create("Circle"), registry.create("Circle"));
}

TEST(ClassRegistry, RegisteringAgainReplacesAndUnregisteringForgets)
{
    ClassRegistry<Shape> registry;
    registry.registerClass<Circle>("Shape");
    // Held by value and taken before the second registration, since afterwards the name leads to
    // Square.
    const auto circle = registry.factory("Shape");
    registry.registerClass<Square>("Shape");
    EXPECT_EQ(registry.create("Shape")->name(), "square");
    // The factory taken before puts the first class back.
    ASSERT_TRUE(circle);
    registry.registerClass("Shape", circle);
    EXPECT_EQ(registry.create("Shape")->name(), "circle");
    registry.unregisterClass("Shape");
    EXPECT_FALSE(registry.contains("Shape"));
    EXPECT_FALSE(registry.factory("Shape"));
    EXPECT_EQ(registry.create("Shape"), nullptr);
    EXPECT_TRUE(registry.names().isEmpty());
}

TEST(ClassRegistry, SharedRegistryIsOnePerBaseAndArguments)
{
    auto& shapes = ClassRegistry<Shape>::shared();
    auto& labels = ClassRegistry<Shape, QString>::shared();
    EXPECT_EQ(&shapes, &ClassRegistry<Shape>::shared());
    // The two registries are different types, so their addresses can only be compared as void
    // pointers.
    EXPECT_NE(static_cast<void*>(&shapes), static_cast<void*>(&labels));

    ASSERT_TRUE(labels.contains("Label"));
    EXPECT_FALSE(shapes.contains("Label"));
    EXPECT_EQ(labels.create("Label", "Home")->name(), "label Home");

    // Circle must be registered before Group is created. Otherwise the inner create finds nothing
    // and the name becomes "group of nothing".
    shapes.registerClass<Circle>("Circle");
    shapes.registerClass<Group>("Group");
    EXPECT_EQ(shapes.create("Group")->name(), "group of circle");
    // The shared registry outlives this test, so its additions are taken out again. Label stays,
    // as it was registered at load.
    shapes.unregisterClass("Group");
    shapes.unregisterClass("Circle");
}
