#pragma once

#include "daybrookLogic/Person.h"

// The company a person belongs to; a person that adds no fields.
class Enterprise : public Person {
public:
    QString className() const override;

protected:
    std::shared_ptr<Person> newInstance() const override;
};
