#pragma once
// The connection and the query every part of the program creates: the plain classes of this layer
// with the suite's column rules and settings added.
#include "data/fb/Connection.h"
#include "data/fb/Query.h"

namespace auditra {

// A connection with the suite's transaction and fetch settings fixed at creation.
class TFDConnection : public fb::Connection {
public:
    TFDConnection();
};

struct FieldRef {
    FieldDef* def;
    FieldKind kind;
};

// A query whose PK_ and DB columns are never required: the database fills the keys (generators
// and triggers) and the program or a trigger the entity, so a row is never refused for them.
class TFDQuery : public fb::Query {
    Q_OBJECT
public:
    explicit TFDQuery(QObject* parent = nullptr) : fb::Query(parent) {}

    // Maps the result columns onto the given fields of the chosen kinds, with the same relaxation:
    // a PK_ field leaves the provider's key and a PK_ column stops counting as unique.
    void SetFieldAttributes(const QList<FieldKind>& lifeCycles, QList<FieldRef>& fields) const;

protected:
    void InternalInitFieldDefs(QList<FieldDef>& defs) override;
};

} // namespace auditra
