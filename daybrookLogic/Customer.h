#pragma once

#include "daybrookLogic/Person.h"

// The customer of a project; a person that adds no fields.
class Customer : public Person {
public:
    QString className() const override;

protected:
    std::shared_ptr<Person> newInstance() const override;
};
