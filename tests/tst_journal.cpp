/*
 * Exercises the results journal through its public calls: storing attempts, filtering, sorting,
 * deleting and exporting CSV, mostly on SQLite files in temporary directories. One test runs a
 * PostgreSQL server when one is available, to check database roles, thirty concurrent writers and
 * delivery of a spooled attempt. Other tests alter the SQLite file behind the program's back:
 * foreign triggers, views, indexes and tables, a newer schema version, oversized texts and an
 * older file layout. Each of these checks whether the journal refuses the file, opens it, or cuts
 * what it shows. The last test compares the server's hand-written SQL script with the program's
 * own list of attempt columns.
 */
#include "attemptfields.h"
#include "journal.h"
#include "journalrows.h"
#include "journalsamples.h"
#include "pgserver.h"
#include "spool.h"
#include "testfiles.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

class TstJournal : public QObject
{
    Q_OBJECT
private slots:
    void storesTextsAsTheyAre_data();
    void storesTextsAsTheyAre();
    void filterAndSort();
    void removeTakesTheAnswersToo();
    void postgresql();
    void csvOpensInARussianSpreadsheet();
    void csvNeverHoldsAFormula_data();
    void csvNeverHoldsAFormula();
    void hostileLocalJournalIsRefused_data();
    void hostileLocalJournalIsRefused();
    void recordChecksItsRowsWereStored();
    void newerJournalIsNotCalledDamaged();
    void longTextsShownCut();
    void changedTestIsMarked();
    void journalMadeByEarlierProgramsOpens();
    void serverScriptHasTheAttemptFields();
};

void TstJournal::storesTextsAsTheyAre_data()
{
    QTest::addColumn<QString>("text");
    // Each row goes in as the student's name, the test's title, the question and the answer, so
    // every column that holds text sees quotes, SQL, the longest name, LIKE wildcards and a null
    // string.
    QTest::newRow("quotes") << "О'Коннор \"Джон\" `x`";
    QTest::newRow("SQL") << "'); DROP TABLE attempts; --";
    QTest::newRow("100 characters, the longest name") << QString("Щ").repeated(100);
    QTest::newRow("LIKE's own characters") << "100% _и_ \\";
    QTest::newRow("none: a name not asked") << QString();
}

void TstJournal::storesTextsAsTheyAre()
{
    QFETCH(QString, text);
    QTemporaryDir dir;
    Journal journal(JournalAddress::parse("sqlite:" + dir.filePath("j.sqlite")));
    QVERIFY2(journal.opened().ok, qPrintable(journal.opened().message));
    Attempt a = sample(text, text);
    a.answers[0].question = text;
    // For the null row the answer is left as the sample had it; only the name, title and question
    // are null.
    if (!text.isNull())
        a.answers[0].answer = text;
    const Outcome recorded = journal.record(a);
    QVERIFY2(recorded.ok, qPrintable(recorded.message));
    const std::optional<Attempt> stored = journal.attempt(a.id);
    QVERIFY(stored);
    QCOMPARE(stored->toJson(), a.toJson());
    // A null title comes back from tests() as an empty string, not as a null one.
    QCOMPARE(journal.tests(), QStringList{text.isNull() ? "" : text});
    // The filter takes the text as it is, too.
    QCOMPARE(rowsOf(journal.attempts({text, text})), 1);
    // The filter takes a test title first and a name second. A name one character longer than any
    // stored one must match nothing.
    QCOMPARE(rowsOf(journal.attempts({{}, text + "x"})), 0);
}

void TstJournal::filterAndSort()
{
    QTemporaryDir dir;
    Journal journal(JournalAddress::parse("sqlite:" + dir.filePath("j.sqlite")));
    Attempt first = sample("Иванова Анна", "География", 50);
    Attempt second = sample("Петров Иван", "География", 0);
    // Finish times 0, 60 and 120 seconds apart give a fixed newest-first order: third, then
    // second, then first.
    second.finished = first.finished.addSecs(60);
    Attempt third = sample("Сидоров", "Алгебра", 100);
    third.finished = first.finished.addSecs(120);
    for (const Attempt &a : {first, second, third})
        QVERIFY(journal.record(a).ok);
    auto ids = [](QSqlQuery q) {
        QStringList list;
        while (q.next())
            list.append(q.value(Journal::Student).toString());
        return list;
    };
    // The sort calls also decide the expected lists. By percent ascending 0, 50, 100 gives Петров,
    // Иванова, Сидоров, and by name ascending the list is alphabetical.
    QCOMPARE(ids(journal.attempts({})),
             QStringList({"Сидоров", "Петров Иван", "Иванова Анна"})); // newest first
    QCOMPARE(ids(journal.attempts({"География", {}})),
             QStringList({"Петров Иван", "Иванова Анна"}));
    // Any part of the name, in any case.
    QCOMPARE(ids(journal.attempts({{}, "ИВАН"})), QStringList({"Петров Иван", "Иванова Анна"}));
    QCOMPARE(ids(journal.attempts({}, Journal::Percent, Qt::AscendingOrder)),
             QStringList({"Петров Иван", "Иванова Анна", "Сидоров"}));
    QCOMPARE(ids(journal.attempts({}, Journal::Student, Qt::AscendingOrder)),
             QStringList({"Иванова Анна", "Петров Иван", "Сидоров"}));
    // tests() gives each title once, in alphabetical order.
    QCOMPARE(journal.tests(), QStringList({"Алгебра", "География"}));
    QCOMPARE(journal.attemptsAt("География").size(), 2);
}

void TstJournal::removeTakesTheAnswersToo()
{
    QTemporaryDir dir;
    Journal journal(JournalAddress::parse("sqlite:" + dir.filePath("j.sqlite")));
    const Attempt kept = sample("Остаётся");
    const Attempt removed = sample("Удаляется");
    QVERIFY(journal.record(kept).ok);
    QVERIFY(journal.record(removed).ok);
    // Deleting one of the two attempts must also delete its answer rows. The two rows expected to
    // remain are those of the kept attempt.
    QVERIFY(journal.remove({removed.id}).ok);
    QCOMPARE(rowsOf(journal.attempts({})), 1);
    QSqlQuery q(journal.database());
    QVERIFY(q.exec("SELECT count(*) FROM answers") && q.next());
    QCOMPARE(q.value(0).toInt(), 2);
}

void TstJournal::postgresql()
{
    PgServer server;
    // Without a PostgreSQL install the test is skipped, with missing() as the reason, rather than
    // failed.
    if (!server.missing().isEmpty())
        QSKIP(qPrintable(server.missing()));
    QVERIFY(server.start());
    QVERIFY(server.makeJournal("quivara", QFINDTESTDATA("../journal/postgresql.sql")));
    // Running the script a second time on the journal it already made must also succeed. Its
    // CREATE TABLE IF NOT EXISTS statements allow this.
    QVERIFY(server.psql("quivara", {"-f", QFINDTESTDATA("../journal/postgresql.sql")}));

    const Result<JournalAddress> student
            = JournalAddress::parse(server.address("quivara_student", "quivara"));
    const Result<JournalAddress> teacher
            = JournalAddress::parse(server.address("quivara_teacher", "quivara"));
    const Attempt mine = sample("'); DROP TABLE attempts; --");
    {
        Journal journal(student);
        QVERIFY2(journal.opened().ok, qPrintable(journal.opened().message));
        const Outcome first = journal.record(mine);
        QVERIFY2(first.ok, qPrintable(first.message));
        // Recording the same attempt twice succeeds from the student account, which cannot read
        // the table. The final counts show it was stored only once.
        const Outcome again = journal.record(mine); // once, without reading
        QVERIFY2(again.ok, qPrintable(again.message));
        // A student's account reads, changes and deletes nothing.
        QSqlQuery q(journal.database());
        for (const char *sql : {"SELECT * FROM attempts", "SELECT * FROM answers",
                                "UPDATE attempts SET percent = 100", "DELETE FROM attempts",
                                "DELETE FROM answers", "DROP TABLE attempts"})
            QVERIFY2(!q.exec(QLatin1String(sql)), sql);
        // Removing through the student account must fail as well.
        QVERIFY(!journal.remove({mine.id}).ok);
    }

    // 30 computers finish within the same second.
    QTemporaryDir dir;
    QList<QProcess *> runs;
    // Each process gets its own data directory, so thirty runs share only the journal server and
    // not local files.
    for (int i = 0; i < 30; ++i) {
        auto *p = new QProcess(this);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QUIVARA_JOURNAL", student.value.text);
        env.insert("XDG_DATA_HOME", dir.filePath(QString("data%1").arg(i)));
        p->setProcessEnvironment(env);
        runs.append(p);
    }
    for (int i = 0; i < runs.size(); ++i)
        runs[i]->start(JOURNAL_HELPER, {QString("load-%1").arg(i), QString("Ученик %1").arg(i)});
    for (QProcess *p : runs) {
        QVERIFY(p->waitForFinished(60000));
        QCOMPARE(p->exitCode(), 0);
    }

    // The server is down when a test is finished: the attempt waits in the
    // spool and goes in once when the server is back.
    server.stop();
    const Attempt late = sample("Опоздавший");
    Spool spool(student, dir.filePath("spool"), std::chrono::seconds(10));
    const Result<Spool::Recorded> recorded = spool.record(late);
    QVERIFY2(recorded.ok, qPrintable(recorded.message));
    QCOMPARE(recorded.value, Spool::Recorded::Spooled);
    spool.finishDeliveries();
    QVERIFY(server.start());
    QVERIFY(spool.deliver().ok);
    // A second deliver() with the attempt already sent must still succeed and add nothing.
    QVERIFY(spool.deliver().ok);

    Journal journal(teacher);
    QVERIFY2(journal.opened().ok, qPrintable(journal.opened().message));
    // 32 rows: the first attempt, the thirty from the helper processes, and the late one from the
    // spool. The name filter ignores case, so "ученик" finds the thirty.
    QCOMPARE(rowsOf(journal.attempts({})), 32);
    QCOMPARE(rowsOf(journal.attempts({{}, "ученик"})), 30);
    QCOMPARE(journal.attempt(mine.id)->toJson(), mine.toJson());
    QCOMPARE(journal.attempt(late.id)->toJson(), late.toJson());
    // The teacher account may delete where the student account could not, leaving 31 rows.
    QVERIFY(journal.remove({mine.id}).ok);
    QCOMPARE(rowsOf(journal.attempts({})), 31);

    // A journal of another version is not written to.
    QVERIFY(server.psql("quivara", {"-c", "UPDATE journal_schema SET version = 2"}));
    Journal newer(student);
    QVERIFY(!newer.opened().ok);
    QVERIFY2(newer.opened().message.contains("версии 2"), qPrintable(newer.opened().message));
}

void TstJournal::csvOpensInARussianSpreadsheet()
{
    QTemporaryDir dir;
    Journal journal(JournalAddress::parse("sqlite:" + dir.filePath("j.sqlite")));
    Attempt a = sample("Петров; \"Ваня\"", "География", 50);
    QVERIFY(journal.record(a).ok);
    QVERIFY(journal.record(sample("Другой", "Алгебра")).ok);
    const QByteArray csv = journal.csv({"География", {}});
    const QString local = a.finished.toLocalTime().toString("dd.MM.yyyy HH:mm");
    // The export starts with a UTF-8 byte-order mark and uses ';' between fields and CR LF after
    // each line. A field holding ';' or '"' is quoted, with inner quotes doubled. The date is in
    // local time, and the filter by test leaves out the other attempt.
    QCOMPARE(csv,
             "\xEF\xBB\xBF"
             "Дата;Ученик;Тест;Время;Ответов;Верных;%;Оценка\r\n"
                     + (local + ";\"Петров; \"\"Ваня\"\"\";География;12:34;1;1;50;3\r\n").toUtf8());
}

void TstJournal::csvNeverHoldsAFormula_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("field"); // as the CSV holds it
    // A field starting with '=', '+', '-', '@', a tab or a CR gets a leading apostrophe.
    QTest::newRow("=") << "=1+1" << QByteArray("'=1+1");
    QTest::newRow("+") << "+7" << QByteArray("'+7");
    QTest::newRow("-") << "-2+3" << QByteArray("'-2+3");
    QTest::newRow("@") << "@SUM(A1:A2)" << QByteArray("'@SUM(A1:A2)");
    QTest::newRow("a leading tab") << "\t=1" << QByteArray("'\t=1");
    // A CR inside the field also makes it quoted, and the apostrophe goes inside the quotes.
    QTest::newRow("a leading CR") << "\r=1" << QByteArray("\"'\r=1\"");
    QTest::newRow("a hyperlink with the separator")
            << "=HYPERLINK(\"http://example.org\";\"Иванов\")"
            << QByteArray("\"'=HYPERLINK(\"\"http://example.org\"\";\"\"Иванов\"\")\"");
    // Only the first character counts; a sign later in the text is left as it is.
    QTest::newRow("a sign inside is text") << "Иванов-Петров =)" << QByteArray("Иванов-Петров =)");
}

void TstJournal::csvNeverHoldsAFormula()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    Journal journal(JournalAddress::parse("sqlite:" + dir.filePath("j.sqlite")));
    QVERIFY(journal.record(sample(name, name)).ok);
    // Splitting on '\n' leaves an empty piece after the last CR LF, so one data row gives three
    // pieces.
    const QList<QByteArray> lines = journal.csv({}).split('\n');
    QCOMPARE(lines.size(), 3); // the header, the row, and nothing after its line end
    QFETCH(QByteArray, field);
    // The name is the second field, the test's title the third.
    const QByteArray row = lines[1].chopped(1);
    QVERIFY2(row.contains(";" + field + ";" + field + ";"), row.constData());
}

void TstJournal::hostileLocalJournalIsRefused_data()
{
    QTest::addColumn<QStringList>("sql"); // run on a journal the program made
    QTest::addColumn<QString>("told");
    // This attempts table keeps the column names but drops every NOT NULL and adds ON CONFLICT
    // IGNORE to the key. A clash could then be skipped without an error, and the journal must
    // report the changed layout.
    const QString attemptsTable = "CREATE TABLE attempts ("
                                  " id TEXT PRIMARY KEY ON CONFLICT IGNORE, test_title TEXT,"
                                  " test_file TEXT, test_sha256 TEXT, test_author TEXT,"
                                  " student TEXT, student_key TEXT, computer TEXT, account TEXT,"
                                  " started_utc TEXT, finished_utc TEXT, seconds INTEGER,"
                                  " time_limit INTEGER, questions INTEGER, answered INTEGER,"
                                  " correct INTEGER,"
                                  " percent INTEGER, grade INTEGER, ended TEXT,"
                                  " program_version TEXT)";
    QTest::newRow("attempts a recursive view")
            << QStringList{"DROP TABLE answers", "DROP TABLE attempts",
                           "CREATE VIEW attempts AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL"
                           " SELECT n + 1 FROM r) SELECT n AS finished_utc FROM r"}
            << "чужое представление «attempts»";
    QTest::newRow("a trigger that drops every attempt")
            << QStringList{"CREATE TRIGGER drop_all BEFORE INSERT ON attempts"
                           " BEGIN SELECT RAISE(IGNORE); END"}
            << "чужой триггер «drop_all»";
    QTest::newRow("a trigger that rewrites every later attempt")
            << QStringList{"CREATE TRIGGER all_fives AFTER INSERT ON attempts"
                           " BEGIN UPDATE attempts SET percent = 100, grade = 5; END"}
            << "чужой триггер «all_fives»";
    QTest::newRow("attempts made again to drop failures quietly")
            << QStringList{"DROP TABLE answers", "DROP TABLE attempts", attemptsTable}
            << "изменено устройство: таблица «attempts»";
    QTest::newRow("an index in a table's place")
            << QStringList{"DROP TABLE journal_schema",
                           "CREATE INDEX journal_schema ON attempts (id)"}
            << "чужой индекс «journal_schema»";
    QTest::newRow("a unique index that drops a name's second attempt")
            << QStringList{"CREATE UNIQUE INDEX once_each ON attempts (student)"}
            << "чужой индекс «once_each»";
    QTest::newRow("a table of its own")
            << QStringList{"CREATE TABLE notes (text TEXT)"} << "чужая таблица «notes»";
}

void TstJournal::hostileLocalJournalIsRefused()
{
    QFETCH(QStringList, sql);
    QTemporaryDir dir;
    const QString file = dir.filePath("j.sqlite");
    const Result<JournalAddress> address = JournalAddress::parse("sqlite:" + file);
    // The journal is made first by the program itself, so the statements of each row change a file
    // of the right layout.
    QVERIFY(Journal(address).opened().ok);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "hostile");
        db.setDatabaseName(file);
        QVERIFY(db.open());
        QSqlQuery q(db);
        for (const QString &statement : sql)
            QVERIFY2(q.exec(statement), qPrintable(statement + ": " + q.lastError().text()));
        db.close();
    }
    QSqlDatabase::removeDatabase("hostile");

    Journal journal(address);
    QVERIFY(!journal.opened().ok);
    QVERIFY(journal.isDamaged());
    QFETCH(QString, told);
    // A damaged journal is not just unopened: isDamaged() is true, and the message names the file
    // and the foreign object found.
    QCOMPARE(journal.opened().message, "Журнал повреждён: в файле " + file + " " + told);
    // The attempt waits in the spool, told so, rather than go where it may be lost.
    Spool spool(address, dir.filePath("spool"), std::chrono::seconds(10));
    const Result<Spool::Recorded> recorded = spool.record(sample("Петров"));
    QVERIFY2(recorded.ok, qPrintable(recorded.message));
    // With the journal refused, the attempt is spooled, not lost, and stays pending after the
    // deliveries stop.
    QCOMPARE(recorded.value, Spool::Recorded::Spooled);
    spool.finishDeliveries();
    QCOMPARE(spool.pending().size(), 1);
}

void TstJournal::recordChecksItsRowsWereStored()
{
    // A trigger made while the journal is open, past the check at opening:
    // the record reads its rows back and finds them missing.
    QTemporaryDir dir;
    Journal journal(JournalAddress::parse("sqlite:" + dir.filePath("j.sqlite")));
    QVERIFY(journal.opened().ok);
    QVERIFY(journal.record(sample("Первый")).ok);
    QSqlQuery q(journal.database());
    // And the runner's own attempt, were it ever unsound, is told lost, not stored.
    Attempt unsound = sample("Третий");
    // 99 percent does not match the sample's count of correct answers. The spool checks that the
    // attempt is consistent before anything else and reports it as Lost, with a message giving the
    // reason.
    unsound.percent = 99;
    Spool spool(JournalAddress::parse("sqlite:" + dir.filePath("j.sqlite")), dir.filePath("spool"),
                std::chrono::seconds(10));
    const Result<Spool::Recorded> recorded = spool.record(unsound);
    QVERIFY(!recorded.ok);
    QCOMPARE(recorded.value, Spool::Recorded::Lost);
    QCOMPARE(recorded.message,
             QStringLiteral("попытка не сходится: процент не сходится с числом верных ответов"));
    // RAISE(IGNORE) before an insert skips the row without an error. The record therefore succeeds
    // at the SQL level, and only reading the row back shows that it is missing.
    QVERIFY(q.exec("CREATE TRIGGER drop_all BEFORE INSERT ON attempts"
                   " BEGIN SELECT RAISE(IGNORE); END"));
    const Outcome dropped = journal.record(sample("Второй"));
    QVERIFY(!dropped.ok);
    QVERIFY2(dropped.message.endsWith("после записи его там нет"), qPrintable(dropped.message));
}

void TstJournal::newerJournalIsNotCalledDamaged()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("j.sqlite");
    const Result<JournalAddress> address = JournalAddress::parse("sqlite:" + file);
    {
        Journal journal(address);
        QSqlQuery q(journal.database());
        // A newer version plus a table the program does not know. At version 1 such a table counts
        // as damage, but here the journal is only called too new.
        QVERIFY(q.exec("UPDATE journal_schema SET version = 2"));
        QVERIFY(q.exec("CREATE TABLE classes (id TEXT)"));
    }
    Journal journal(address);
    QVERIFY(!journal.opened().ok);
    QVERIFY(!journal.isDamaged());
    QCOMPARE(journal.opened().message, "журнал " + file + " сделан более новой версией программы");
}

void TstJournal::longTextsShownCut()
{
    // Rows written into the file by hand, with names and titles of 1 MB.
    QTemporaryDir dir;
    Journal journal(JournalAddress::parse("sqlite:" + dir.filePath("j.sqlite")));
    QVERIFY(journal.record(sample("Петров")).ok);
    QSqlQuery q(journal.database());
    QVERIFY(q.prepare("UPDATE attempts SET student = ?, student_key = ?, test_title = ?"));
    // 1 << 20 is 1,048,576 characters, written straight into the file past the length limits that
    // record() keeps.
    const QString huge(1 << 20, u'Щ');
    q.addBindValue(huge);
    q.addBindValue(huge.toCaseFolded());
    q.addBindValue(huge);
    QVERIFY(q.exec());
    QSqlQuery rows = journal.attempts({});
    QVERIFY(rows.next());
    // The view cuts the name to Attempt::MaxStudentLength and the title to Attempt::MaxTextLength,
    // and the CSV stays under 10,000 bytes.
    QCOMPARE(rows.value(Journal::Student).toString(), QString(Attempt::MaxStudentLength, u'Щ'));
    QCOMPARE(rows.value(Journal::Test).toString(), QString(Attempt::MaxTextLength, u'Щ'));
    QVERIFY(journal.csv({}).size() < 10000);
}

void TstJournal::changedTestIsMarked()
{
    QTemporaryDir dir;
    Journal journal(JournalAddress::parse("sqlite:" + dir.filePath("j.sqlite")));
    Attempt changed = sample("Изменивший", "География");
    // testChanges holds hashes the test file had during the attempt, alongside the first one in
    // testSha256.
    changed.testChanges = {QString(64, u'b'), QString(64, u'c')};
    const Attempt kept = sample("Честный", "География");
    QVERIFY(journal.record(changed).ok);
    QVERIFY(journal.record(kept).ok);
    QCOMPARE(journal.attempt(changed.id)->testSha256, changed.testSha256);
    QCOMPARE(journal.attempt(changed.id)->testChanges, changed.testChanges);
    QVERIFY(journal.attempt(kept.id)->testChanges.isEmpty());
    // Sorted by name ascending, "Изменивший" comes before "Честный", so the first row is the
    // changed one.
    QSqlQuery rows = journal.attempts({}, Journal::Student, Qt::AscendingOrder);
    QVERIFY(rows.next());
    // The Test column carries a marker, while the Title column keeps the plain title that the
    // filter by test uses.
    QCOMPARE(rows.value(Journal::Test).toString(),
             "География (тест изменён во время тестирования)");
    QCOMPARE(rows.value(Journal::Title).toString(), "География");
    QVERIFY(rows.next());
    QCOMPARE(rows.value(Journal::Test).toString(), "География");
    // The filter by test finds both.
    QCOMPARE(rowsOf(journal.attempts({"География", {}})), 2);
    QVERIFY(journal.csv({}).contains("(тест изменён во время тестирования)"));
}

void TstJournal::journalMadeByEarlierProgramsOpens()
{
    // The statements exactly as programs of this schema version have
    // written them: an existing journal keeps opening, neither called
    // damaged nor made anew.
    QTemporaryDir dir;
    const QString file = dir.filePath("j.sqlite");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "earlier");
        db.setDatabaseName(file);
        QVERIFY(db.open());
        QSqlQuery q(db);
        // These are the version 1 statements verbatim, including NOT NULL and the two indexes. Any
        // change to how the program checks the layout must still accept them.
        for (const char *statement :
             {"CREATE TABLE journal_schema (version INTEGER NOT NULL)",
              "CREATE TABLE attempts ( id TEXT PRIMARY KEY, test_title TEXT NOT NULL,"
              " test_file TEXT NOT NULL, test_sha256 TEXT NOT NULL, test_author TEXT NOT"
              " NULL, student TEXT NOT NULL, student_key TEXT NOT NULL, computer TEXT NOT"
              " NULL, account TEXT NOT NULL, started_utc TEXT NOT NULL, finished_utc TEXT"
              " NOT NULL, seconds INTEGER NOT NULL, time_limit INTEGER NOT NULL, questions"
              " INTEGER NOT NULL, answered INTEGER NOT NULL, correct INTEGER NOT NULL,"
              " percent INTEGER NOT NULL, grade INTEGER NOT NULL, ended TEXT NOT NULL,"
              " program_version TEXT NOT NULL)",
              "CREATE TABLE answers ( attempt_id TEXT NOT NULL REFERENCES attempts(id) ON"
              " DELETE CASCADE, position INTEGER NOT NULL, section TEXT NOT NULL, question"
              " TEXT NOT NULL, answer TEXT, correct INTEGER NOT NULL, PRIMARY KEY"
              " (attempt_id, position))",
              "CREATE INDEX attempts_by_finish ON attempts (finished_utc)",
              "CREATE INDEX attempts_by_test ON attempts (test_title, finished_utc)",
              "INSERT INTO journal_schema (version) VALUES (1)",
              "INSERT INTO attempts VALUES ('earlier', 'Реки', '/реки.quivara',"
              " '%1', '', 'Ранний', 'ранний', 'пк', 'уч', '2026-12-10T09:00:00Z',"
              " '2026-12-10T09:01:35Z', 95, 0, 0, 0, 0, 0, 0, 'student', '0.1')"})
            QVERIFY2(q.exec(QString::fromUtf8(statement).replace("%1", QString(64, u'e'))),
                     qPrintable(q.lastError().text()));
        db.close();
    }
    QSqlDatabase::removeDatabase("earlier");

    Journal journal(JournalAddress::parse("sqlite:" + file));
    QVERIFY2(journal.opened().ok, qPrintable(journal.opened().message));
    QVERIFY(!journal.isDamaged());
    const std::optional<Attempt> earlier = journal.attempt("earlier");
    QVERIFY(earlier);
    QCOMPARE(earlier->student, "Ранний");
    QCOMPARE(earlier->testSha256, QString(64, u'e'));
    // finished_utc written with a trailing 'Z' is read back as a UTC time.
    QCOMPARE(earlier->finished, QDateTime(QDate(2026, 12, 10), QTime(9, 1, 35), Qt::UTC));
    QCOMPARE(earlier->seconds, 95);
    // The journal opened from the older file must also take new attempts, giving two rows.
    const Outcome recorded = journal.record(sample("Поздний"));
    QVERIFY2(recorded.ok, qPrintable(recorded.message));
    QCOMPARE(rowsOf(journal.attempts({})), 2);
}

void TstJournal::serverScriptHasTheAttemptFields()
{
    // The server's script is SQL written out by hand: its attempts table
    // must hold the columns the program binds and reads, of the same types.
    const QString path = QFINDTESTDATA("../journal/postgresql.sql");
    QVERIFY(!path.isEmpty());
    const QString script = QString::fromUtf8(fileContents(path));
    // The capture is non-greedy and '.' matches line ends, so it stops at the first ");" after the
    // attempts table's opening.
    static const QRegularExpression table(
            QStringLiteral("CREATE TABLE IF NOT EXISTS attempts \\((.*?)\\);"),
            QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = table.match(script);
    QVERIFY2(match.hasMatch(), "no attempts table in the script");
    QStringList inScript;
    // Columns are split on ',', which assumes no column type in the script contains a comma.
    // simplified() folds each column's white space to single spaces.
    for (const QString &column : match.captured(1).split(u','))
        inScript.append(column.simplified());
    QStringList inProgram;
    for (const AttemptField &field : AttemptFields::all())
        inProgram.append(QString::fromLatin1(field.column) + u' '
                         + QString::fromLatin1(field.sqlType));
    // Names, types and order must all match AttemptFields::all().
    QCOMPARE(inScript, inProgram);
    QCOMPARE(inScript.size(), 20); // the 19 fields and the name's search key
}

QTEST_GUILESS_MAIN(TstJournal)
#include "tst_journal.moc"
