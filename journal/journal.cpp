#include "journal.h"

#include "attemptfields.h"
#include "attempttext.h"

#include <QDir>
#include <QFileInfo>
#include <QDeadlineTimer>
#include <QHash>
#include <QThread>
#include <QSqlError>
#include <QUuid>
#include <QVariant>

#include <algorithm>

namespace {

// The tables, alike in SQLite and PostgreSQL, the attempts table as its
// fields say. Times are ISO 8601 text in UTC, which sorts as the times do.
const QStringList &tables()
{
    static const QStringList statements{
            QStringLiteral("CREATE TABLE IF NOT EXISTS journal_schema (version INTEGER NOT NULL)"),
            AttemptFields::createTable(),
            QStringLiteral(
                    "CREATE TABLE IF NOT EXISTS answers ("
                    " attempt_id TEXT NOT NULL REFERENCES attempts(id) ON DELETE CASCADE,"
                    " position INTEGER NOT NULL, section TEXT NOT NULL, question TEXT NOT NULL,"
                    " answer TEXT, correct INTEGER NOT NULL, PRIMARY KEY (attempt_id, position))"),
            QStringLiteral(
                    "CREATE INDEX IF NOT EXISTS attempts_by_finish ON attempts (finished_utc)"),
            QStringLiteral("CREATE INDEX IF NOT EXISTS attempts_by_test ON attempts (test_title,"
                           " finished_utc)"),
    };
    return statements;
}

const AttemptField &fieldOf(AttemptField::Kind kind)
{
    const QList<AttemptField> &fields = AttemptFields::all();
    return *std::find_if(fields.begin(), fields.end(),
                         [kind](const AttemptField &f) { return f.kind == kind; });
}

// Executes sql, trying again for a while where another program holds the
// file: SQLite refuses some statements at once then (a change to WAL, a
// read while the tables are made), whatever its busy timeout.
bool execPatiently(QSqlQuery &q, const QString &sql)
{
    QDeadlineTimer patience(10000);
    while (!q.exec(sql)) {
        const QString code = q.lastError().nativeErrorCode();
        if ((code != u"5" && code != u"6") || patience.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

// A statement of tables() as SQLite keeps it in sqlite_master: as written,
// without its IF NOT EXISTS.
QString asKept(QString statement)
{
    return statement.remove(QLatin1String("IF NOT EXISTS "));
}

QDateTime fromUtc(const QVariant &text)
{
    return QDateTime::fromString(text.toString(), Qt::ISODate).toUTC();
}

// A LIKE pattern matching text anywhere, with LIKE's own characters taken
// as they are.
QString containing(QString text)
{
    text.replace(u'\\', QLatin1String("\\\\"));
    text.replace(u'%', QLatin1String("\\%"));
    text.replace(u'_', QLatin1String("\\_"));
    return u'%' + text + u'%';
}

} // namespace

Journal::Journal(const Result<JournalAddress> &address)
    : Journal(address.value)
{
    if (!address.ok)
        m_opened.message = address.message;
}

Journal::Journal(const JournalAddress &address)
    : m_address(address)
    , m_connection(QStringLiteral("journal-") + QUuid::createUuid().toString(QUuid::Id128))
{
    if (!address.isValid()) {
        m_opened.message = QStringLiteral("адрес журнала «%1» не понят").arg(address.text);
        return;
    }
    const bool sqlite = address.kind == JournalAddress::Kind::Sqlite;
    QSqlDatabase db = QSqlDatabase::addDatabase(
            sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"), m_connection);
    if (!db.isValid()) {
        fail(QStringLiteral("нет драйвера базы данных %1").arg(db.driverName()), QString());
        return;
    }
    if (sqlite) {
        // SQLite would wait for ever on a FIFO in the file's place, or in
        // the place of the files it keeps beside it.
        for (const char *suffix : {"", "-wal", "-shm", "-journal"}) {
            const QFileInfo file(address.path + QLatin1String(suffix));
            if (file.exists() && !file.isFile()) {
                fail(QStringLiteral("журнал %1 не открылся").arg(address.text),
                     QStringLiteral("%1 — не файл").arg(file.filePath()));
                return;
            }
        }
        QDir().mkpath(QFileInfo(address.path).absolutePath());
        db.setDatabaseName(address.path);
        // Two runners on one computer wait for each other instead of failing.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    } else {
        db.setHostName(address.host);
        if (address.port > 0)
            db.setPort(address.port);
        db.setDatabaseName(address.database);
        db.setUserName(address.user);
        if (!address.password.isEmpty())
            db.setPassword(address.password);
        // A server that does not answer is given up soon: a student waits.
        db.setConnectOptions(QStringLiteral("connect_timeout=3"));
    }
    if (!db.open()) {
        fail(QStringLiteral("журнал %1 не открылся").arg(address.text), db.lastError().text());
        return;
    }
    m_opened.ok = sqlite ? prepareSqlite() : checkSchema();
}

Journal::~Journal()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

Outcome Journal::failure(const QString &what, const QString &detail)
{
    return Outcome::failure(
            detail.trimmed().isEmpty() ? what : what + QStringLiteral(": ") + detail.trimmed());
}

bool Journal::fail(const QString &what, const QString &detail)
{
    m_opened.message = failure(what, detail).message;
    return false;
}

QString Journal::foreignObject(QSqlQuery &q)
{
    QHash<QString, QString> made; // by name
    for (const QString &statement : tables()) {
        const QString sql = asKept(statement);
        made.insert(sql.section(u' ', 2, 2), sql);
    }
    static const QHash<QString, QString> foreign{{"table", "чужая таблица"},
                                                 {"index", "чужой индекс"},
                                                 {"view", "чужое представление"},
                                                 {"trigger", "чужой триггер"}};
    static const QHash<QString, QString> kinds{{"table", "таблица"}, {"index", "индекс"}};
    while (q.next()) {
        const QString type = q.value(0).toString();
        const QString name = q.value(1).toString();
        // SQLite's own: the indexes of primary keys (which have no
        // statement), its statistics and its counters.
        static const QStringList ownTables{"sqlite_sequence", "sqlite_stat1", "sqlite_stat4"};
        if ((type == u"index" && name.startsWith(QLatin1String("sqlite_autoindex_"))
             && q.value(2).isNull())
            || (type == u"table" && ownTables.contains(name)))
            continue;
        const auto ours = made.constFind(name);
        if (ours == made.cend() || !ours->startsWith(QStringLiteral("CREATE ") + type.toUpper()))
            return QStringLiteral("%1 «%2»").arg(foreign.value(type, type), name);
        if (q.value(2).toString() != *ours)
            return QStringLiteral("изменено устройство: %1 «%2»").arg(kinds.value(type), name);
    }
    return QString();
}

bool Journal::newerVersion() const
{
    QSqlQuery q(database());
    q.prepare(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"));
    q.addBindValue(QStringLiteral("journal_schema"));
    if (!q.exec() || !q.next() || q.value(0).toString() != asKept(tables()[0]))
        return false;
    return q.exec(QStringLiteral("SELECT max(version) FROM journal_schema")) && q.next()
            && q.value(0).toInt() > SchemaVersion;
}

bool Journal::prepareSqlite()
{
    QSqlDatabase db = database();
    QSqlQuery q(db);
    // Durable once committed, and read by the teacher while a runner writes.
    // Then only the tables and indexes the program makes, before any of them
    // is touched: a view or a trigger in their place could hang the view,
    // or drop or rewrite attempts.
    for (const char *statement :
         {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", "PRAGMA foreign_keys=ON",
          "SELECT type, name, sql FROM sqlite_master"}) {
        if (!execPatiently(q, QLatin1String(statement)))
            return fail(QStringLiteral("журнал %1 не читается").arg(m_address.path),
                        q.lastError().text());
    }
    if (const QString foreign = foreignObject(q); !foreign.isEmpty()) {
        // A newer program's journal differs too, and says so in a table
        // made as this program makes it.
        if (newerVersion())
            return fail(QStringLiteral("журнал %1 сделан более новой версией программы")
                                .arg(m_address.path),
                        QString());
        m_damaged = true;
        m_opened.message
                = QStringLiteral("Журнал повреждён: в файле %1 %2").arg(m_address.path, foreign);
        return false;
    }
    if (q.exec(QStringLiteral("SELECT version FROM journal_schema")) && q.next()) {
        const int version = q.value(0).toInt();
        if (version > SchemaVersion)
            return fail(QStringLiteral("журнал %1 сделан более новой версией программы")
                                .arg(m_address.path),
                        QString());
        if (version == SchemaVersion)
            return true;
    }
    // Made (or brought up to date) in one transaction, one program at a time.
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return fail(QStringLiteral("в журнал %1 нельзя писать").arg(m_address.path),
                    q.lastError().text());
    bool ok = true;
    for (const QString &statement : tables())
        ok = ok && q.exec(statement);
    ok = ok && q.exec(QStringLiteral("SELECT count(*) FROM journal_schema")) && q.next();
    const bool empty = ok && q.value(0).toInt() == 0;
    if (ok && empty) {
        ok = q.prepare(QStringLiteral("INSERT INTO journal_schema (version) VALUES (?)"));
        q.addBindValue(SchemaVersion);
        ok = ok && q.exec();
    }
    if (!ok) {
        const QString detail = q.lastError().text();
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        return fail(QStringLiteral("в журнал %1 нельзя писать").arg(m_address.path), detail);
    }
    if (!q.exec(QStringLiteral("COMMIT")))
        return fail(QStringLiteral("в журнал %1 нельзя писать").arg(m_address.path),
                    q.lastError().text());
    return true;
}

bool Journal::checkSchema()
{
    QSqlQuery q(database());
    if (!q.exec(QStringLiteral("SELECT version FROM journal_schema")) || !q.next())
        return fail(QStringLiteral("на сервере нет журнала: подготовьте базу скриптом "
                                   "postgresql.sql"),
                    q.lastError().text());
    const int version = q.value(0).toInt();
    if (version != SchemaVersion)
        return fail(QStringLiteral("журнал на сервере версии %1, а программе нужна версия %2")
                            .arg(version)
                            .arg(SchemaVersion),
                    QString());
    return true;
}

Outcome Journal::record(const Attempt &a)
{
    if (!m_opened.ok)
        return m_opened;
    // The journal keeps only what a run can give.
    if (const QString fault = a.fault(); !fault.isEmpty())
        return failure(QStringLiteral("результат не записан в журнал %1").arg(m_address.text),
                       QStringLiteral("попытка не сходится: ") + fault);
    QSqlDatabase db = database();
    if (!db.transaction())
        return failure(QStringLiteral("в журнал нельзя писать"), db.lastError().text());
    QSqlQuery q(db);
    // A text not set (no name asked, say) is stored empty: a null one would bind as NULL.
    const auto text = [](const QString &t) { return t.isNull() ? QStringLiteral("") : t; };
    QStringList columns;
    for (const AttemptField &field : AttemptFields::all())
        columns.append(QLatin1String(field.column));
    bool ok = q.prepare(
            QStringLiteral("INSERT INTO attempts (%1) VALUES (?%2) ON CONFLICT DO NOTHING")
                    .arg(columns.join(QLatin1String(", ")),
                         QStringLiteral(", ?").repeated(columns.size() - 1)));
    for (const AttemptField &field : AttemptFields::all())
        q.addBindValue(field.sqlValue(a));
    ok = ok && q.exec();
    // An attempt stored before (a retry from the spool) keeps its answers.
    const bool isNew = ok && q.numRowsAffected() == 1;
    if (isNew) {
        ok = q.prepare(QStringLiteral("INSERT INTO answers (attempt_id, position, section,"
                                      " question, answer, correct) VALUES (?, ?, ?, ?, ?, ?)"));
        for (int i = 0; ok && i < a.answers.size(); ++i) {
            const AttemptAnswer &answer = a.answers[i];
            q.addBindValue(a.id);
            q.addBindValue(i + 1);
            q.addBindValue(text(answer.section));
            q.addBindValue(text(answer.question));
            q.addBindValue(answer.answer.isNull() ? QVariant(QMetaType(QMetaType::QString))
                                                  : QVariant(answer.answer));
            q.addBindValue(answer.correct ? 1 : 0);
            ok = q.exec();
        }
    }
    if (!ok || !db.commit()) {
        const QString detail = ok ? db.lastError().text() : q.lastError().text();
        db.rollback();
        return failure(QStringLiteral("результат не записан в журнал %1").arg(m_address.text),
                       detail);
    }
    // A file on this computer is read back, which its user could have made
    // drop or change the rows. (A server's students may not read, and its
    // rules are the server's.)
    if (m_address.kind == JournalAddress::Kind::Sqlite && !stored(a))
        return failure(QStringLiteral("результат не записан в журнал %1").arg(m_address.text),
                       QStringLiteral("после записи его там нет"));
    return Outcome::success();
}

bool Journal::stored(const Attempt &a) const
{
    QSqlQuery q(database());
    q.prepare(QStringLiteral("SELECT count(*) FROM attempts WHERE id = ? AND student = ?"
                             " AND questions = ? AND answered = ? AND correct = ? AND percent = ?"
                             " AND grade = ? AND test_sha256 = ?"));
    q.addBindValue(a.id);
    q.addBindValue(a.student.isNull() ? QStringLiteral("") : a.student);
    for (const int number : {a.questions, a.answered, a.correct, a.percent, a.grade})
        q.addBindValue(number);
    q.addBindValue(fieldOf(AttemptField::Kind::Versions).sqlValue(a));
    if (!q.exec() || !q.next() || q.value(0).toInt() != 1)
        return false;
    q.prepare(QStringLiteral("SELECT count(*) FROM answers WHERE attempt_id = ?"));
    q.addBindValue(a.id);
    return q.exec() && q.next() && q.value(0).toInt() == a.answers.size();
}

QSqlQuery Journal::attempts(const Filter &filter, Column sortBy, Qt::SortOrder order) const
{
    static const char *const sortColumns[]
            = {"finished_utc", "student_key", "test_title", "seconds", "answered",
               "correct",      "percent",     "grade",      "id",      "test_title"};
    // Texts are shown no longer than a run writes them: a file on this
    // computer may hold anything. The SHA-256 of each version read, blank
    // separated, tells a test changed while it ran.
    QString sql = QStringLiteral("SELECT finished_utc, substr(student, 1, %1),"
                                 " substr(test_title, 1, %2) || CASE WHEN test_sha256 LIKE '% %'"
                                 " THEN CAST(? AS TEXT) ELSE '' END, seconds, answered, correct, "
                                 "percent, grade,"
                                 " id, substr(test_title, 1, %2) FROM attempts WHERE 1 = 1")
                          .arg(Attempt::MaxStudentLength)
                          .arg(Attempt::MaxTextLength);
    if (!filter.test.isEmpty())
        sql += QStringLiteral(" AND test_title = ?");
    if (!filter.student.isEmpty())
        sql += QStringLiteral(" AND student_key LIKE ? ESCAPE '\\'");
    const QString direction
            = order == Qt::AscendingOrder ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
    const int column = sortBy >= 0 && sortBy < ColumnCount ? sortBy : Date;
    sql += QStringLiteral(" ORDER BY ") + QLatin1String(sortColumns[column]) + direction
            + QStringLiteral(", finished_utc DESC, id");
    QSqlQuery q(database());
    q.setForwardOnly(false);
    q.prepare(sql);
    q.addBindValue(ChangedMark);
    if (!filter.test.isEmpty())
        q.addBindValue(filter.test);
    if (!filter.student.isEmpty())
        q.addBindValue(containing(filter.student.toCaseFolded()));
    q.exec();
    return q;
}

QString Journal::caption(Column column)
{
    static const char *const captions[] = {"Дата",   "Ученик", "Тест",   "Время", "Ответов",
                                           "Верных", "%",      "Оценка", "id",    "Название"};
    return QString::fromUtf8(captions[column >= 0 && column < ColumnCount ? column : Id]);
}

QString Journal::shown(Column column, const QVariant &value)
{
    switch (column) {
    case Date:
        return fromUtc(value).toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    case Time:
        return AttemptText::duration(value.toInt());
    case Grade:
        return value.toInt() > 0 ? value.toString() : QString();
    default:
        return value.toString();
    }
}

QByteArray Journal::csv(const Filter &filter, Column sortBy, Qt::SortOrder order) const
{
    // A field that a spreadsheet would take for a formula (a student's name
    // is the student's own text) gets an apostrophe first, which shows it
    // as text. A field with the separator, a quote or a line break goes in
    // quotes, its quotes doubled.
    auto field = [](QString text) {
        static const QString formulaStarts = QStringLiteral("=+-@\t\r");
        if (!text.isEmpty() && formulaStarts.contains(text[0]))
            text.prepend(u'\'');
        if (text.contains(u';') || text.contains(u'"') || text.contains(u'\n')
            || text.contains(u'\r')) {
            text.replace(u'"', QLatin1String("\"\""));
            text = u'"' + text + u'"';
        }
        return text;
    };
    QStringList line;
    for (int c = 0; c < Id; ++c)
        line.append(field(caption(Column(c))));
    QByteArray out = "\xEF\xBB\xBF" + line.join(u';').toUtf8() + "\r\n";
    QSqlQuery q = attempts(filter, sortBy, order);
    while (q.next()) {
        line.clear();
        for (int c = 0; c < Id; ++c)
            line.append(field(shown(Column(c), q.value(c))));
        out += line.join(u';').toUtf8() + "\r\n";
    }
    return out;
}

QStringList Journal::tests() const
{
    QStringList titles;
    QSqlQuery q(database());
    q.exec(QStringLiteral("SELECT DISTINCT test_title FROM attempts ORDER BY test_title"));
    while (q.next())
        titles.append(q.value(0).toString());
    return titles;
}

Attempt Journal::attemptOf(const QSqlQuery &row) const
{
    Attempt a;
    const QList<AttemptField> &fields = AttemptFields::stored();
    for (int i = 0; i < fields.size(); ++i)
        fields[i].setFromSql(a, row.value(i));
    return a;
}

QList<AttemptAnswer> Journal::answersOf(const QString &id) const
{
    QList<AttemptAnswer> answers;
    QSqlQuery q(database());
    q.prepare(QStringLiteral("SELECT section, question, answer, correct FROM answers"
                             " WHERE attempt_id = ? ORDER BY position"));
    q.addBindValue(id);
    q.exec();
    while (q.next()) {
        AttemptAnswer answer;
        answer.section = q.value(0).toString();
        answer.question = q.value(1).toString();
        if (!q.value(2).isNull())
            answer.answer
                    = q.value(2).toString().isNull() ? QStringLiteral("") : q.value(2).toString();
        answer.correct = q.value(3).toInt() != 0;
        answers.append(answer);
    }
    return answers;
}

std::optional<Attempt> Journal::attempt(const QString &id) const
{
    QSqlQuery q(database());
    q.prepare(QStringLiteral("SELECT %1 FROM attempts WHERE id = ?")
                      .arg(AttemptFields::selectList()));
    q.addBindValue(id);
    if (!q.exec() || !q.next())
        return std::nullopt;
    Attempt a = attemptOf(q);
    a.answers = answersOf(id);
    return a;
}

QList<Attempt> Journal::attemptsAt(const QString &test) const
{
    QList<Attempt> list;
    QSqlQuery q(database());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT %1 FROM attempts WHERE test_title = ? ORDER BY finished_utc")
                      .arg(AttemptFields::selectList()));
    q.addBindValue(test);
    q.exec();
    while (q.next())
        list.append(attemptOf(q));
    for (Attempt &a : list)
        a.answers = answersOf(a.id);
    return list;
}

Outcome Journal::remove(const QStringList &ids)
{
    QSqlDatabase db = database();
    if (!db.transaction())
        return failure(QStringLiteral("из журнала нельзя удалять"), db.lastError().text());
    QSqlQuery q(db);
    // The answers first: a server's tables may be owned by another role.
    bool ok = true;
    for (const char *sql :
         {"DELETE FROM answers WHERE attempt_id = ?", "DELETE FROM attempts WHERE id = ?"}) {
        ok = ok && q.prepare(QLatin1String(sql));
        for (int i = 0; ok && i < ids.size(); ++i) {
            q.addBindValue(ids[i]);
            ok = q.exec();
        }
    }
    if (!ok || !db.commit()) {
        const QString detail = ok ? db.lastError().text() : q.lastError().text();
        db.rollback();
        return failure(QStringLiteral("попытки не удалены из журнала"), detail);
    }
    return Outcome::success();
}
