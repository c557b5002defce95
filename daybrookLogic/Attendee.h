#pragma once

#include "daybrookLogic/Person.h"

#include <QUrl>

// A person taking part in an item, with the source of the entry ("src"),
// for example the link of an address-book record ("addressbook://" and the
// record's id). The organiser of an item is of this form too.
class Attendee : public Person {
public:
    QString className() const override;
    const platform::KeyTableBase& keyTable() const override;

    QString src() const { return m_src; }
    void setSrc(const QString& src);
    // The URL of the source (not the person's web address, which url()
    // of Person answers); nothing without a source.
    QUrl url() const;

protected:
    std::shared_ptr<Person> newInstance() const override;
    void copyValuesTo(Person& other) const override;

private:
    QString m_src;
};
