#pragma once

// A content-model group: the delimiter (',' or '|') and the operator ('?',
// '*' or '+') that followed its token, as character codes; 0 when none.
class DyXMLElementGroupProtocol {
public:
    virtual ~DyXMLElementGroupProtocol() = default;
    virtual unsigned groupOperator() const = 0;
    virtual void setGroupOperator(unsigned groupOperator) = 0;
    virtual unsigned groupType() const = 0;
    virtual void setGroupType(unsigned groupType) = 0;
};

// The protocol with the two codes kept as fields.
class DyXMLElementGroup : public DyXMLElementGroupProtocol {
public:
    unsigned groupOperator() const override { return m_groupOperator; }
    void setGroupOperator(unsigned groupOperator) override { m_groupOperator = groupOperator; }
    unsigned groupType() const override { return m_groupType; }
    void setGroupType(unsigned groupType) override { m_groupType = groupType; }

private:
    unsigned m_groupOperator = 0;
    unsigned m_groupType = 0;
};
