#pragma once
// What a dataset says of one of its columns, whatever kind of dataset it is.
#include <QString>

namespace auditra {

enum class FieldType {
    String,
    FixedChar,
    SmallInt,
    Integer,
    BigInt,
    Numeric,
    Float,
    Double,
    Date,
    Time,
    Timestamp,
    Boolean,
    Memo,
    Blob,
    Unknown
};

struct FieldDef {
    QString name;
    FieldType type = FieldType::Unknown;
    int size = 0;          // characters for texts, 0 for other types
    int scale = 0;         // digits after the point for NUMERIC/DECIMAL
    bool required = false; // the column is not nullable
    // The required attribute of the definition's attribute set: what a post checks in the
    // developer's report, kept apart from the flag that the post itself enforces.
    bool requiredAttribute = false;
    // How a provider uses the field when it writes changes back.
    enum ProviderFlag { InUpdate = 1, InWhere = 2, InKey = 4 };
    int providerFlags = InUpdate | InWhere;
    bool unique = false; // the column's values identify a row
    // The table and column the value comes from, when it is a column of one table.
    QString relation;
    QString origin;
    bool isBlob() const { return type == FieldType::Memo || type == FieldType::Blob; }

    // Where a Firebird result keeps the value in the client library's message buffer (unused by
    // datasets of other kinds).
    unsigned sqlType = 0;
    unsigned length = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
};

} // namespace auditra
