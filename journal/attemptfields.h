#pragma once

#include "attempt.h"

#include <QList>
#include <QString>
#include <QVariant>

// The fields of an attempt as the journal's attempts table and the spool's
// JSON hold them, in the table's order: each field once, with its column,
// its SQL type, its JSON key and where it lives in an Attempt. The SQLite
// schema, the statements' binds, the reading of a row and the JSON are all
// made from this table.
struct AttemptField
{
    enum class Kind {
        Text,     // a QString member
        Time,     // a QDateTime member, kept as ISO 8601 text in UTC
        Number,   // an int member
        Versions, // testSha256, then each testChanges, blank separated
        Key       // the student's name case-folded; made, never read back
    };
    const char *column;
    const char *sqlType;
    // Empty for a field the JSON does not hold (a key made from another).
    const char *jsonKey;
    Kind kind;
    QString Attempt::*text = nullptr;
    QDateTime Attempt::*time = nullptr;
    int Attempt::*number = nullptr;

    // The value as a statement binds it: a text not set is bound empty, never NULL.
    QVariant sqlValue(const Attempt &attempt) const;
    // Sets the field from a row's value; a Key is left alone.
    void setFromSql(Attempt &attempt, const QVariant &value) const;
};

namespace AttemptFields {

// Every field, in the order of the attempts table's columns.
const QList<AttemptField> &all();
// The fields an Attempt holds (all but the made key), in the same order.
const QList<AttemptField> &stored();
// "CREATE TABLE IF NOT EXISTS attempts ( id TEXT PRIMARY KEY, ...)".
QString createTable();
// "id, test_title, ..." of the stored fields, for a SELECT.
QString selectList();
// The JSON key that holds testChanges beside testSha256.
inline constexpr const char *ChangesKey = "testChanges";

} // namespace AttemptFields
