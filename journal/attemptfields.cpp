/*
 * Builds once the list of an attempt's fields that the journal's schema, binds and row reading are
 * all made from, and moves one field's value between an Attempt and SQL. The helpers text, time
 * and number set a field's column, SQL type, JSON key and the one member pointer its kind uses.
 * all() fixes the column order; stored() drops the Key field so its positions match selectList();
 * sqlValue and setFromSql switch on the kind.
 */
#include "attemptfields.h"

#include <QStringList>

namespace {

using Kind = AttemptField::Kind;

QString utc(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODate);
}

QString nonNull(const QString &text)
{
    // A NOT NULL column refuses a null QString, which would bind as NULL; the empty literal binds
    // as ''.
    return text.isNull() ? QStringLiteral("") : text;
}

AttemptField text(const char *column, const char *json, QString Attempt::*member,
                  const char *sqlType = "TEXT NOT NULL")
{
    // Only the member pointer of this kind is set and the others stay null, so each case of
    // sqlValue and setFromSql must read only the pointer its kind owns.
    AttemptField f{column, sqlType, json, Kind::Text};
    f.text = member;
    return f;
}

AttemptField time(const char *column, const char *json, QDateTime Attempt::*member)
{
    AttemptField f{column, "TEXT NOT NULL", json, Kind::Time};
    f.time = member;
    return f;
}

AttemptField number(const char *column, const char *json, int Attempt::*member)
{
    AttemptField f{column, "INTEGER NOT NULL", json, Kind::Number};
    f.number = member;
    return f;
}

} // namespace

QVariant AttemptField::sqlValue(const Attempt &a) const
{
    switch (kind) {
    case Kind::Text:
        return nonNull(a.*text);
    case Kind::Time:
        return utc(a.*time);
    case Kind::Number:
        return a.*number;
    case Kind::Versions:
        // Of the version loaded, then of each other version read during the
        // run, blank separated, so that a journal of any version holds them
        // in its one column.
        return (QStringList{a.testSha256} + a.testChanges).join(u' ');
    case Kind::Key:
        // The key has no member of its own: it is made from the name on every insert, and a
        // missing name gives an empty key.
        return nonNull(a.student).toCaseFolded();
    }
    return QVariant();
}

void AttemptField::setFromSql(Attempt &a, const QVariant &value) const
{
    switch (kind) {
    case Kind::Text:
        a.*text = value.toString();
        break;
    case Kind::Time:
        // Text that does not parse gives an invalid QDateTime rather than a failure.
        a.*time = QDateTime::fromString(value.toString(), Qt::ISODate).toUTC();
        break;
    case Kind::Number:
        a.*number = value.toInt();
        break;
    case Kind::Versions: {
        // A column "A B C" gives testSha256 "A" and testChanges ["B", "C"]; an empty column gives
        // an empty testSha256 and no changes.
        const QStringList versions = value.toString().split(u' ', Qt::SkipEmptyParts);
        a.testSha256 = versions.value(0);
        a.testChanges = versions.mid(1);
        break;
    }
    case Kind::Key:
        break;
    }
}

const QList<AttemptField> &AttemptFields::all()
{
    // student_key is the name case-folded, for a search that ignores case
    // in any alphabet.
    static const QList<AttemptField> fields{
            text("id", "id", &Attempt::id, "TEXT PRIMARY KEY"),
            text("test_title", "testTitle", &Attempt::testTitle),
            text("test_file", "testFile", &Attempt::testFile),
            {"test_sha256", "TEXT NOT NULL", "testSha256", Kind::Versions},
            text("test_author", "testAuthor", &Attempt::testAuthor),
            text("student", "student", &Attempt::student),
            {"student_key", "TEXT NOT NULL", "", Kind::Key},
            text("computer", "computer", &Attempt::computer),
            text("account", "account", &Attempt::account),
            time("started_utc", "started", &Attempt::started),
            time("finished_utc", "finished", &Attempt::finished),
            number("seconds", "seconds", &Attempt::seconds),
            number("time_limit", "timeLimit", &Attempt::timeLimit),
            number("questions", "questions", &Attempt::questions),
            number("answered", "answered", &Attempt::answered),
            number("correct", "correct", &Attempt::correct),
            number("percent", "percent", &Attempt::percent),
            number("grade", "grade", &Attempt::grade),
            text("ended", "ended", &Attempt::ended),
            text("program_version", "version", &Attempt::version),
    };
    return fields;
}

const QList<AttemptField> &AttemptFields::stored()
{
    // Filtered once from all() in its order, so field i here is column i of selectList() and of
    // the row attemptOf reads.
    static const QList<AttemptField> fields = [] {
        QList<AttemptField> list;
        for (const AttemptField &f : all()) {
            if (f.kind != Kind::Key)
                list.append(f);
        }
        return list;
    }();
    return fields;
}

QString AttemptFields::createTable()
{
    QStringList columns;
    // Takes all(), so student_key gets a column although selectList() leaves it out.
    for (const AttemptField &f : all())
        columns.append(QLatin1String(f.column) + u' ' + QLatin1String(f.sqlType));
    return QStringLiteral("CREATE TABLE IF NOT EXISTS attempts ( ")
            + columns.join(QLatin1String(", ")) + u')';
}

QString AttemptFields::selectList()
{
    QStringList columns;
    for (const AttemptField &f : stored())
        columns.append(QLatin1String(f.column));
    return columns.join(QLatin1String(", "));
}
