#include "attemptfields.h"
#include "journal.h"
#include "pgserver.h"
#include "spool.h"
#include "statistics.h"
#include "testfiles.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <sys/stat.h>

Q_DECLARE_METATYPE(JournalAddress::Kind)
Q_DECLARE_METATYPE(Spool::Recorded)

namespace {

Attempt sample(const QString &student, const QString &test = QStringLiteral("География"),
               int percent = 50)
{
    Attempt a = Attempt::begun();
    a.testTitle = test;
    a.testFile = "/школа/тесты/география.quivara";
    a.testSha256 = QString(64, u'a');
    a.testAuthor = "Иванова М. П.";
    a.student = student;
    a.started = QDateTime(QDate(2026, 12, 10), QTime(9, 0), Qt::UTC);
    a.finished = a.started.addSecs(754);
    a.seconds = 754;
    a.timeLimit = 20;
    // Figures that agree, as a run gives them: 0, 50 or 100 percent of two.
    a.questions = 2;
    a.correct = percent / 50;
    a.answered = std::max(a.correct, 1);
    a.percent = percent;
    a.grade = 3;
    a.ended = "time";
    a.version = "0.1";
    a.answers = {{"Q1", "Столица Франции?", a.correct > 0 ? "Париж" : "Лион", a.correct > 0},
                 {"Q0", "Самая длинная река?", {}, false}};
    if (a.correct == 2)
        a.answers[1] = {"Q0", "Самая длинная река?", "Лена", true};
    return a;
}

int rowsOf(QSqlQuery query)
{
    int n = 0;
    while (query.next())
        ++n;
    return n;
}

// The environment's journal and folders, put back after the test.
struct Environment
{
    explicit Environment(const QTemporaryDir &dir)
    {
        for (const char *name :
             {"QUIVARA_JOURNAL", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME"})
            saved.append({name, qgetenv(name)});
        qunsetenv("QUIVARA_JOURNAL");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath("config")));
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(dir.filePath("etc")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath("data")));
    }
    ~Environment()
    {
        for (const auto &[name, value] : saved) {
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    }
    QList<std::pair<const char *, QByteArray>> saved;
};

} // namespace

class TstJournal : public QObject
{
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void addressInForce_data();
    void addressInForce();
    void attemptKeepsEveryFieldThroughTheSpool();
    void storesTextsAsTheyAre_data();
    void storesTextsAsTheyAre();
    void storedOnceWhateverTheRetries();
    void filterAndSort();
    void removeTakesTheAnswersToo();
    void unwritableJournalSpools_data();
    void unwritableJournalSpools();
    void lostWhenNothingKeepsIt_data();
    void lostWhenNothingKeepsIt();
    void twoProcessesOneSqliteFile();
    void killedWhileRecordingLeavesNothingHalfStored();
    void statistics();
    void csvOpensInARussianSpreadsheet();
    void csvNeverHoldsAFormula_data();
    void csvNeverHoldsAFormula();
    void handMadeSpoolFilesAreNeverStored_data();
    void handMadeSpoolFilesAreNeverStored();
    void spoolNeverWaitsOnAFifo();
    void journalConfNeverWaitsOnAFifo();
    void hostileLocalJournalIsRefused_data();
    void hostileLocalJournalIsRefused();
    void recordChecksItsRowsWereStored();
    void newerJournalIsNotCalledDamaged();
    void longTextsShownCut();
    void changedTestIsMarked();
    void postgresql();
    void journalMadeByEarlierProgramsOpens();
    void serverScriptHasTheAttemptFields();
};

void TstJournal::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<JournalAddress::Kind>("kind");
    QTest::addColumn<QString>("where"); // path, or user|host|port|database
    using K = JournalAddress::Kind;
    QTest::newRow("sqlite") << "sqlite:/var/lib/журнал.sqlite" << K::Sqlite
                            << "/var/lib/журнал.sqlite";
    QTest::newRow("sqlite without a path") << "sqlite:" << K::Invalid << "";
    QTest::newRow("server") << "postgresql://teacher@school.example:5433/quivara" << K::Postgresql
                            << "teacher|school.example|5433|quivara";
    QTest::newRow("server, no user or port")
            << "postgresql://db/quivara" << K::Postgresql << "|db|-1|quivara";
    QTest::newRow("socket folder")
            << "postgresql://u@%2Frun%2Fpg/quivara" << K::Postgresql << "u|/run/pg|-1|quivara";
    QTest::newRow("no database") << "postgresql://u@host/" << K::Invalid << "";
    QTest::newRow("a port that is none") << "postgresql://host:99999/q" << K::Invalid << "";
    QTest::newRow("a password in the address")
            << "postgresql://u:secret@host/q" << K::Invalid << "";
    QTest::newRow("options") << "postgresql://host/q?sslmode=disable" << K::Invalid << "";
    QTest::newRow("garbage") << "мусор" << K::Invalid << "";
    QTest::newRow("another database") << "mysql://host/q" << K::Invalid << "";
}

void TstJournal::parse()
{
    QFETCH(QString, text);
    QFETCH(JournalAddress::Kind, kind);
    QFETCH(QString, where);
    const Result<JournalAddress> parsed = JournalAddress::parse(text);
    const JournalAddress &a = parsed.value;
    QCOMPARE(a.kind, kind);
    if (kind == JournalAddress::Kind::Sqlite)
        QCOMPARE(a.path, where);
    if (kind == JournalAddress::Kind::Postgresql)
        QCOMPARE(QStringList({a.user, a.host, QString::number(a.port), a.database}).join(u'|'),
                 where);
    QCOMPARE(parsed.ok, kind != JournalAddress::Kind::Invalid);
    QCOMPARE(parsed.message.isEmpty(), kind != JournalAddress::Kind::Invalid);
}

void TstJournal::addressInForce_data()
{
    QTest::addColumn<QString>("environment");
    QTest::addColumn<QByteArray>("userConf");
    QTest::addColumn<int>("userMode");
    QTest::addColumn<QByteArray>("systemConf");
    QTest::addColumn<QString>("address"); // the address in force, or "!" and a part of the error
    QTest::addColumn<QString>("password");
    const QByteArray server = "journal=postgresql://teacher@school/quivara\n";
    QTest::newRow("nothing said: the data folder")
            << "" << QByteArray() << 0600 << QByteArray() << "sqlite:DATA/Quivara/journal.sqlite"
            << "";
    QTest::newRow("the environment first")
            << "sqlite:/tmp/j.sqlite" << server << 0600 << server << "sqlite:/tmp/j.sqlite"
            << "";
    QTest::newRow("the user's file before the system's")
            << "" << QByteArray("# комментарий\njournal=sqlite:/u.sqlite\n") << 0644 << server
            << "sqlite:/u.sqlite"
            << "";
    QTest::newRow("the system's file")
            << "" << QByteArray() << 0600 << server << "postgresql://teacher@school/quivara"
            << "";
    QTest::newRow("a password no one else reads")
            << "" << server + "password=секрет\n"
            << 0600 << QByteArray() << "postgresql://teacher@school/quivara"
            << "секрет";
    QTest::newRow("a password others can read is refused")
            << "" << server + "password=секрет\n"
            << 0644 << QByteArray() << "!могут прочитать другие пользователи"
            << "";
    QTest::newRow("a bad address is told")
            << "" << QByteArray("journal=куда-то\n") << 0600 << QByteArray() << "!не понят"
            << "";
}

void TstJournal::addressInForce()
{
    QFETCH(QString, environment);
    QFETCH(QByteArray, userConf);
    QFETCH(int, userMode);
    QFETCH(QByteArray, systemConf);
    QFETCH(QString, address);
    QFETCH(QString, password);
    QTemporaryDir dir;
    const Environment env(dir);
    if (!environment.isEmpty())
        qputenv("QUIVARA_JOURNAL", environment.toUtf8());
    for (const auto &[folder, conf] :
         {std::pair{QString("config"), userConf}, std::pair{QString("etc"), systemConf}}) {
        if (conf.isNull())
            continue;
        QVERIFY(QDir().mkpath(dir.filePath(folder + "/Quivara")));
        const QString path = dir.filePath(folder + "/Quivara/journal.conf");
        QVERIFY(writeFile(path, conf));
        if (folder == "config")
            QVERIFY(::chmod(QFile::encodeName(path), mode_t(userMode)) == 0);
    }
    const Result<JournalAddress> a = JournalAddress::inForce();
    if (address.startsWith(u'!')) {
        QVERIFY(!a.ok);
        QVERIFY(!a.value.isValid());
        QVERIFY2(a.message.contains(address.mid(1)), qPrintable(a.message));
        return;
    }
    QVERIFY2(a.ok, qPrintable(a.message));
    QVERIFY(a.value.isValid());
    QCOMPARE(a.value.text, QString(address).replace("DATA", dir.filePath("data")));
    QCOMPARE(a.value.password, password);
}

void TstJournal::attemptKeepsEveryFieldThroughTheSpool()
{
    const Attempt a = sample("Петров");
    const std::optional<Attempt> back = Attempt::fromJson(a.toJson());
    QVERIFY(back);
    QCOMPARE(back->toJson(), a.toJson());
    QVERIFY(back->answers[1].answer.isNull()); // no answer stays none, not an empty one
    QVERIFY(!Attempt::fromJson("{\"id\":").has_value());
    QVERIFY(!Attempt::fromJson("[]").has_value());
}

void TstJournal::storesTextsAsTheyAre_data()
{
    QTest::addColumn<QString>("text");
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
    QVERIFY2(journal.isOpen(), qPrintable(journal.error()));
    Attempt a = sample(text, text);
    a.answers[0].question = text;
    if (!text.isNull())
        a.answers[0].answer = text;
    const Outcome recorded = journal.record(a);
    QVERIFY2(recorded.ok, qPrintable(recorded.message));
    const std::optional<Attempt> stored = journal.attempt(a.id);
    QVERIFY(stored);
    QCOMPARE(stored->toJson(), a.toJson());
    QCOMPARE(journal.tests(), QStringList{text.isNull() ? "" : text});
    // The filter takes the text as it is, too.
    QCOMPARE(rowsOf(journal.attempts({text, text})), 1);
    QCOMPARE(rowsOf(journal.attempts({{}, text + "x"})), 0);
}

void TstJournal::storedOnceWhateverTheRetries()
{
    QTemporaryDir dir;
    const Result<JournalAddress> address
            = JournalAddress::parse("sqlite:" + dir.filePath("j.sqlite"));
    const QString folder = dir.filePath("spool");
    Spool spool(address, folder);
    const Attempt a = sample("Петров");
    // Delivered, then found in the spool again (a program killed before it
    // removed the file), then delivered once more.
    QVERIFY(spool.put(a).ok);
    QVERIFY(spool.deliver().ok);
    QVERIFY(spool.pending().isEmpty());
    QVERIFY(spool.put(a).ok);
    QVERIFY(spool.deliver().ok);
    Journal journal(address);
    QCOMPARE(rowsOf(journal.attempts({})), 1);
    QCOMPARE(journal.attempt(a.id)->answers.size(), 2);
    // A file in the spool that is not an attempt is put aside, not retried.
    QVERIFY(writeFile(folder + "/broken.attempt", "{ не JSON"));
    QVERIFY(spool.deliver().ok);
    QVERIFY(spool.pending().isEmpty());
    QVERIFY(QFile::exists(folder + "/broken.attempt.unreadable"));
}

void TstJournal::filterAndSort()
{
    QTemporaryDir dir;
    Journal journal(JournalAddress::parse("sqlite:" + dir.filePath("j.sqlite")));
    Attempt first = sample("Иванова Анна", "География", 50);
    Attempt second = sample("Петров Иван", "География", 0);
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
    QVERIFY(journal.remove({removed.id}).ok);
    QCOMPARE(rowsOf(journal.attempts({})), 1);
    QSqlQuery q(journal.database());
    QVERIFY(q.exec("SELECT count(*) FROM answers") && q.next());
    QCOMPARE(q.value(0).toInt(), 2);
}

void TstJournal::unwritableJournalSpools_data()
{
    QTest::addColumn<QString>("journal"); // "FILE" names a file made by the fault
    QTest::addColumn<QString>("fault");
    QTest::newRow("garbage address") << "где-то там"
                                     << "";
    QTest::newRow("read-only SQLite file") << "sqlite:FILE"
                                           << "read-only";
    QTest::newRow("corrupt SQLite file") << "sqlite:FILE"
                                         << "corrupt";
    QTest::newRow("a folder in the file's place") << "sqlite:FILE"
                                                  << "folder";
    QTest::newRow("a FIFO in the file's place") << "sqlite:FILE"
                                                << "fifo";
    QTest::newRow("a FIFO in the place of its log") << "sqlite:FILE"
                                                    << "wal-fifo";
    QTest::newRow("no server there") << "postgresql://u@%2Fnonexistent%2Fsocket/quivara"
                                     << "";
}

void TstJournal::unwritableJournalSpools()
{
    QFETCH(QString, journal);
    QFETCH(QString, fault);
    QTemporaryDir dir;
    const QString file = dir.filePath("j.sqlite");
    if (fault == "read-only") {
        {
            Journal made(JournalAddress::parse("sqlite:" + file));
            QVERIFY(made.isOpen());
        }
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadOther));
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
        // Root writes whatever the modes say: the file is mounted read-only on itself.
        if (geteuid() == 0 && QProcess::execute("mount", {"--bind", "-o", "ro", file, file}) != 0)
            QSKIP("no read-only bind mount here, and root writes any file");
    } else if (fault == "corrupt") {
        QVERIFY(writeFile(file, QByteArray("SQLite format 3\0", 16) + QByteArray(4096, '\xff')));
    } else if (fault == "folder") {
        QVERIFY(QDir().mkdir(file));
    } else if (fault == "fifo") {
        QVERIFY(::mkfifo(QFile::encodeName(file).constData(), 0600) == 0);
    } else if (fault == "wal-fifo") {
        QVERIFY(::mkfifo(QFile::encodeName(file + "-wal").constData(), 0600) == 0);
    }
    Spool spool(JournalAddress::parse(QString(journal).replace("FILE", file)),
                dir.filePath("spool"), std::chrono::seconds(10));
    const Result<Spool::Recorded> recorded = spool.record(sample("Петров"));
    QVERIFY2(recorded.ok, qPrintable(recorded.message));
    QCOMPARE(recorded.value, Spool::Recorded::Spooled);
    QCOMPARE(spool.pending().size(), 1);
    const Outcome delivered = spool.deliver();
    QVERIFY(!delivered.ok);
    QVERIFY2(!delivered.message.isEmpty(), "the reason is told");
    QCOMPARE(spool.pending().size(), 1);
    spool.finishDeliveries();
    if (fault == "read-only") {
        if (geteuid() == 0)
            QProcess::execute("umount", {file});
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

void TstJournal::lostWhenNothingKeepsIt_data()
{
    QTest::addColumn<bool>("journalWorks");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<Spool::Recorded>("outcome");
    QTest::newRow("no spool, no journal") << false << false << Spool::Recorded::Lost;
    QTest::newRow("no spool, the journal takes it") << true << true << Spool::Recorded::Stored;
}

void TstJournal::lostWhenNothingKeepsIt()
{
    QFETCH(bool, journalWorks);
    QTemporaryDir dir;
    // A plain file where the spool's folder, or the journal's, should be.
    QVERIFY(writeFile(dir.filePath("plain"), "не папка"));
    const QString folder = dir.filePath("plain/spool");
    const QString journal
            = journalWorks ? dir.filePath("j.sqlite") : dir.filePath("plain/j.sqlite");
    Spool spool(JournalAddress::parse("sqlite:" + journal), folder, std::chrono::seconds(10));
    const Attempt a = sample("Петров");
    const Result<Spool::Recorded> recorded = spool.record(a);
    QTEST(recorded.ok, "kept");
    QTEST(recorded.value, "outcome");
    if (journalWorks) {
        QVERIFY(recorded.message.isEmpty());
        QVERIFY(Journal(JournalAddress::parse("sqlite:" + journal)).attempt(a.id).has_value());
    } else {
        // Both reasons, the spool's and the journal's.
        QVERIFY2(recorded.message.startsWith("папка " + folder
                                             + " не создаётся, а журнал не "
                                               "принял его: "),
                 qPrintable(recorded.message));
        QVERIFY2(recorded.message.contains(journal), qPrintable(recorded.message));
    }
}

void TstJournal::twoProcessesOneSqliteFile()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("j.sqlite");
    QList<QProcess *> runs;
    for (int i = 0; i < 2; ++i) {
        auto *p = new QProcess(this);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QUIVARA_JOURNAL", "sqlite:" + file);
        env.insert("XDG_DATA_HOME", dir.filePath(QString("data%1").arg(i)));
        p->setProcessEnvironment(env);
        p->start(JOURNAL_HELPER, {QString("id-%1").arg(i), QString("Ученик %1").arg(i)});
        runs.append(p);
    }
    for (QProcess *p : runs) {
        QVERIFY(p->waitForFinished(60000));
        QCOMPARE(p->exitCode(), 0);
    }
    Journal journal(JournalAddress::parse("sqlite:" + file));
    QCOMPARE(rowsOf(journal.attempts({})), 2);
}

void TstJournal::postgresql()
{
    PgServer server;
    if (!server.missing().isEmpty())
        QSKIP(qPrintable(server.missing()));
    QVERIFY(server.start());
    QVERIFY(server.makeJournal("quivara", QFINDTESTDATA("../journal/postgresql.sql")));
    QVERIFY(server.psql("quivara", {"-f", QFINDTESTDATA("../journal/postgresql.sql")}));

    const Result<JournalAddress> student
            = JournalAddress::parse(server.address("quivara_student", "quivara"));
    const Result<JournalAddress> teacher
            = JournalAddress::parse(server.address("quivara_teacher", "quivara"));
    const Attempt mine = sample("'); DROP TABLE attempts; --");
    {
        Journal journal(student);
        QVERIFY2(journal.isOpen(), qPrintable(journal.error()));
        const Outcome first = journal.record(mine);
        QVERIFY2(first.ok, qPrintable(first.message));
        const Outcome again = journal.record(mine); // once, without reading
        QVERIFY2(again.ok, qPrintable(again.message));
        // A student's account reads, changes and deletes nothing.
        QSqlQuery q(journal.database());
        for (const char *sql : {"SELECT * FROM attempts", "SELECT * FROM answers",
                                "UPDATE attempts SET percent = 100", "DELETE FROM attempts",
                                "DELETE FROM answers", "DROP TABLE attempts"})
            QVERIFY2(!q.exec(QLatin1String(sql)), sql);
        QVERIFY(!journal.remove({mine.id}).ok);
    }

    // 30 computers finish within the same second.
    QTemporaryDir dir;
    QList<QProcess *> runs;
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
    QVERIFY(spool.deliver().ok);

    Journal journal(teacher);
    QVERIFY2(journal.isOpen(), qPrintable(journal.error()));
    QCOMPARE(rowsOf(journal.attempts({})), 32);
    QCOMPARE(rowsOf(journal.attempts({{}, "ученик"})), 30);
    QCOMPARE(journal.attempt(mine.id)->toJson(), mine.toJson());
    QCOMPARE(journal.attempt(late.id)->toJson(), late.toJson());
    QVERIFY(journal.remove({mine.id}).ok);
    QCOMPARE(rowsOf(journal.attempts({})), 31);

    // A journal of another version is not written to.
    QVERIFY(server.psql("quivara", {"-c", "UPDATE journal_schema SET version = 2"}));
    Journal newer(student);
    QVERIFY(!newer.isOpen());
    QVERIFY2(newer.error().contains("версии 2"), qPrintable(newer.error()));
}

void TstJournal::killedWhileRecordingLeavesNothingHalfStored()
{
    QTemporaryDir dir;
    const QString address = "sqlite:" + dir.filePath("j.sqlite");
    const QString data = dir.filePath("data");
    // Runs killed at every moment from their start to well past their end.
    for (int i = 0; i < 20; ++i) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QUIVARA_JOURNAL", address);
        env.insert("XDG_DATA_HOME", data);
        p.setProcessEnvironment(env);
        p.start(JOURNAL_HELPER, {QString("killed-%1").arg(i), "Ученик"});
        QVERIFY(p.waitForStarted());
        QTest::qSleep(5 * i);
        p.kill();
        p.waitForFinished();
    }
    // Whatever the spool kept goes in now; then every run is stored once and whole.
    Spool spool(JournalAddress::parse(address), data + "/Quivara/spool");
    QVERIFY(spool.deliver().ok);
    Journal journal(JournalAddress::parse(address));
    QVERIFY2(journal.isOpen(), qPrintable(journal.error()));
    QSqlQuery q(journal.database());
    QVERIFY(q.exec("SELECT count(*) FROM answers WHERE attempt_id NOT IN (SELECT id FROM attempts)")
            && q.next());
    QCOMPARE(q.value(0).toInt(), 0);
    QVERIFY(q.exec("SELECT count(*) FROM attempts WHERE id NOT IN (SELECT attempt_id FROM answers)")
            && q.next());
    QCOMPARE(q.value(0).toInt(), 0);
    QVERIFY(q.exec("SELECT count(*), count(DISTINCT id) FROM attempts") && q.next());
    QCOMPARE(q.value(0).toInt(), q.value(1).toInt());
    QVERIFY(q.value(0).toInt() > 0); // the later runs, at least, got through
    QVERIFY(spool.pending().isEmpty());
}

void TstJournal::statistics()
{
    // Four attempts: the upper and lower groups are ⌈0.27·4⌉ = 2 each.
    const struct
    {
        int percent;
        bool first;
        const char *second; // the answer to the second question; "В" is right
    } rows[] = {{100, true, "В"}, {50, true, "Б"}, {50, false, "В"}, {0, false, "Б"}};
    QList<Attempt> attempts;
    for (const auto &row : rows) {
        Attempt a = sample("ученик", "Т", row.percent);
        a.answers = {{"Q0", "Первый", row.first ? "да" : "нет", row.first},
                     {"Q1", "Второй", row.second, QString(row.second) == "В"}};
        attempts.append(a);
    }
    attempts[3].answers[0].answer = QString(); // no answer is no wrong answer
    const Statistics s = Statistics::of(attempts);
    QCOMPARE(s.attempts, 4);
    QCOMPARE(s.meanPercent, 50.0);
    QCOMPARE(s.medianPercent, 50.0);
    QCOMPARE(s.bands, (std::array<int, 10>{1, 0, 0, 0, 0, 2, 0, 0, 0, 1}));
    QCOMPARE(s.questions.size(), 2);
    QCOMPARE(s.questions[0].share, 0.5);
    QCOMPARE(s.questions[0].discrimination, 1.0);
    QCOMPARE(s.questions[0].commonWrong, QStringLiteral("нет"));
    QCOMPARE(s.questions[0].commonWrongCount, 1);
    QCOMPARE(s.questions[1].discrimination, 0.0);
    QCOMPARE(s.questions[1].commonWrong, QStringLiteral("Б"));
    QCOMPARE(s.questions[1].commonWrongCount, 2);
    QCOMPARE(Statistics::bandOf(100), 9);
    QCOMPARE(Statistics::bandOf(90), 9);
    QCOMPARE(Statistics::bandOf(89), 8);
    QCOMPARE(Statistics::of({}).attempts, 0);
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
    QCOMPARE(csv,
             "\xEF\xBB\xBF"
             "Дата;Ученик;Тест;Время;Ответов;Верных;%;Оценка\r\n"
                     + (local + ";\"Петров; \"\"Ваня\"\"\";География;12:34;1;1;50;3\r\n").toUtf8());
}

void TstJournal::csvNeverHoldsAFormula_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("field"); // as the CSV holds it
    QTest::newRow("=") << "=1+1" << QByteArray("'=1+1");
    QTest::newRow("+") << "+7" << QByteArray("'+7");
    QTest::newRow("-") << "-2+3" << QByteArray("'-2+3");
    QTest::newRow("@") << "@SUM(A1:A2)" << QByteArray("'@SUM(A1:A2)");
    QTest::newRow("a leading tab") << "\t=1" << QByteArray("'\t=1");
    QTest::newRow("a leading CR") << "\r=1" << QByteArray("\"'\r=1\"");
    QTest::newRow("a hyperlink with the separator")
            << "=HYPERLINK(\"http://example.org\";\"Иванов\")"
            << QByteArray("\"'=HYPERLINK(\"\"http://example.org\"\";\"\"Иванов\"\")\"");
    QTest::newRow("a sign inside is text") << "Иванов-Петров =)" << QByteArray("Иванов-Петров =)");
}

void TstJournal::csvNeverHoldsAFormula()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    Journal journal(JournalAddress::parse("sqlite:" + dir.filePath("j.sqlite")));
    QVERIFY(journal.record(sample(name, name)).ok);
    const QList<QByteArray> lines = journal.csv({}).split('\n');
    QCOMPARE(lines.size(), 3); // the header, the row, and nothing after its line end
    QFETCH(QByteArray, field);
    // The name is the second field, the test's title the third.
    const QByteArray row = lines[1].chopped(1);
    QVERIFY2(row.contains(";" + field + ";" + field + ";"), row.constData());
}

void TstJournal::handMadeSpoolFilesAreNeverStored_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<bool>("stored");
    QTest::newRow("as a run writes it") << "" << QJsonValue() << true;
    QTest::newRow("percent 2147483647") << "percent" << QJsonValue(2147483647) << false;
    QTest::newRow("percent that does not agree") << "percent" << QJsonValue(49) << false;
    QTest::newRow("grade -7") << "grade" << QJsonValue(-7) << false;
    QTest::newRow("grade 1") << "grade" << QJsonValue(1) << false;
    QTest::newRow("grade 6") << "grade" << QJsonValue(6) << false;
    QTest::newRow("grade 5, still agreeing") << "grade" << QJsonValue(5) << true;
    QTest::newRow("seconds -5") << "seconds" << QJsonValue(-5) << false;
    QTest::newRow("seconds 1.5") << "seconds" << QJsonValue(1.5) << false;
    QTest::newRow("seconds as text") << "seconds" << QJsonValue("754") << false;
    QTest::newRow("finished not a date") << "finished" << QJsonValue("вчера") << false;
    QTest::newRow("more answered than questions") << "answered" << QJsonValue(3) << false;
    QTest::newRow("more correct than answered") << "correct" << QJsonValue(2) << false;
    QTest::newRow("questions that the answers do not match")
            << "questions" << QJsonValue(3) << false;
    QTest::newRow("a name of 101 characters")
            << "student" << QJsonValue(QString(101, u'Я')) << false;
    QTest::newRow("a name of 1 MB") << "student" << QJsonValue(QString(1 << 20, u'Я')) << false;
    QTest::newRow("an end no run has") << "ended" << QJsonValue("teacher") << false;
    QTest::newRow("no SHA-256") << "testSha256" << QJsonValue("") << false;
}

void TstJournal::handMadeSpoolFilesAreNeverStored()
{
    QFETCH(QString, field);
    QFETCH(QJsonValue, value);
    QFETCH(bool, stored);
    QTemporaryDir dir;
    const Result<JournalAddress> address
            = JournalAddress::parse("sqlite:" + dir.filePath("j.sqlite"));
    const QString folder = dir.filePath("spool");
    QVERIFY(QDir().mkpath(folder));
    Spool spool(address, folder);
    const Attempt a = sample("Петров");
    QJsonObject o = QJsonDocument::fromJson(a.toJson()).object();
    if (!field.isEmpty())
        o[field] = value;
    const QString file = folder + "/" + a.id + ".attempt";
    QVERIFY(writeFile(file, QJsonDocument(o).toJson()));
    QVERIFY(spool.deliver().ok);
    QVERIFY(spool.pending().isEmpty());
    QCOMPARE(QFile::exists(file + ".unreadable"), !stored);
    Journal journal(address);
    QCOMPARE(rowsOf(journal.attempts({})), stored ? 1 : 0);
    // Nor does the journal take such figures from anyone else.
    if (const std::optional<Attempt> back = Attempt::fromJson(QJsonDocument(o).toJson()))
        QCOMPARE(Journal(JournalAddress::parse("sqlite:" + dir.filePath("k.sqlite")))
                         .record(*back)
                         .ok,
                 stored);
}

void TstJournal::spoolNeverWaitsOnAFifo()
{
    // An entry that is a link to a FIFO elsewhere, and a FIFO itself: the
    // delivery goes on at once, and the link is put aside.
    QTemporaryDir dir;
    const QString folder = dir.filePath("spool");
    QVERIFY(QDir().mkpath(folder));
    const Result<JournalAddress> address
            = JournalAddress::parse("sqlite:" + dir.filePath("j.sqlite"));
    Spool spool(address, folder);
    const QString fifo = dir.filePath("fifo");
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    QVERIFY(QFile::link(fifo, folder + "/linked.attempt"));
    QVERIFY(::mkfifo(QFile::encodeName(folder + "/itself.attempt").constData(), 0600) == 0);
    // And a link to a sound attempt outside the folder: not read through.
    const Attempt outside = sample("Снаружи");
    QVERIFY(Spool(address, dir.filePath("elsewhere")).put(outside).ok);
    QVERIFY(QFile::link(dir.filePath("elsewhere/" + outside.id + ".attempt"),
                        folder + "/outside.attempt"));
    const Attempt a = sample("Петров");
    QVERIFY(spool.put(a).ok);
    QVERIFY(spool.deliver().ok); // a hang here ends the test by its time limit
    Journal journal(address);
    QCOMPARE(rowsOf(journal.attempts({})), 1);
    QVERIFY(journal.attempt(a.id).has_value());
    QVERIFY(QFileInfo(folder + "/linked.attempt.unreadable").isSymLink());
    QVERIFY(QFileInfo(folder + "/outside.attempt.unreadable").isSymLink());
    QVERIFY(QFileInfo::exists(fifo));
    QVERIFY(QFileInfo::exists(folder + "/itself.attempt")); // not an entry: left alone
}

void TstJournal::journalConfNeverWaitsOnAFifo()
{
    QTemporaryDir dir;
    const Environment env(dir);
    QVERIFY(QDir().mkpath(dir.filePath("config/Quivara")));
    QVERIFY(::mkfifo(QFile::encodeName(dir.filePath("config/Quivara/journal.conf")).constData(),
                     0600)
            == 0);
    // Passed over as no file at all: the default journal is in force.
    const Result<JournalAddress> a = JournalAddress::inForce();
    QVERIFY2(a.ok, qPrintable(a.message));
    QCOMPARE(a.value.text, "sqlite:" + dir.filePath("data/Quivara/journal.sqlite"));
}

void TstJournal::hostileLocalJournalIsRefused_data()
{
    QTest::addColumn<QStringList>("sql"); // run on a journal the program made
    QTest::addColumn<QString>("told");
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
    QVERIFY(Journal(address).isOpen());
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
    QVERIFY(!journal.isOpen());
    QVERIFY(journal.isDamaged());
    QFETCH(QString, told);
    QCOMPARE(journal.error(), "Журнал повреждён: в файле " + file + " " + told);
    // The attempt waits in the spool, told so, rather than go where it may be lost.
    Spool spool(address, dir.filePath("spool"), std::chrono::seconds(10));
    const Result<Spool::Recorded> recorded = spool.record(sample("Петров"));
    QVERIFY2(recorded.ok, qPrintable(recorded.message));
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
    QVERIFY(journal.isOpen());
    QVERIFY(journal.record(sample("Первый")).ok);
    QSqlQuery q(journal.database());
    // And the runner's own attempt, were it ever unsound, is told lost, not stored.
    Attempt unsound = sample("Третий");
    unsound.percent = 99;
    Spool spool(JournalAddress::parse("sqlite:" + dir.filePath("j.sqlite")), dir.filePath("spool"),
                std::chrono::seconds(10));
    const Result<Spool::Recorded> recorded = spool.record(unsound);
    QVERIFY(!recorded.ok);
    QCOMPARE(recorded.value, Spool::Recorded::Lost);
    QCOMPARE(recorded.message,
             QStringLiteral("попытка не сходится: процент не сходится с числом верных ответов"));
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
        QVERIFY(q.exec("UPDATE journal_schema SET version = 2"));
        QVERIFY(q.exec("CREATE TABLE classes (id TEXT)"));
    }
    Journal journal(address);
    QVERIFY(!journal.isOpen());
    QVERIFY(!journal.isDamaged());
    QCOMPARE(journal.error(), "журнал " + file + " сделан более новой версией программы");
}

void TstJournal::longTextsShownCut()
{
    // Rows written into the file by hand, with names and titles of 1 MB.
    QTemporaryDir dir;
    Journal journal(JournalAddress::parse("sqlite:" + dir.filePath("j.sqlite")));
    QVERIFY(journal.record(sample("Петров")).ok);
    QSqlQuery q(journal.database());
    QVERIFY(q.prepare("UPDATE attempts SET student = ?, student_key = ?, test_title = ?"));
    const QString huge(1 << 20, u'Щ');
    q.addBindValue(huge);
    q.addBindValue(huge.toCaseFolded());
    q.addBindValue(huge);
    QVERIFY(q.exec());
    QSqlQuery rows = journal.attempts({});
    QVERIFY(rows.next());
    QCOMPARE(rows.value(Journal::Student).toString(), QString(Attempt::MaxStudentLength, u'Щ'));
    QCOMPARE(rows.value(Journal::Test).toString(), QString(Attempt::MaxTextLength, u'Щ'));
    QVERIFY(journal.csv({}).size() < 10000);
}

void TstJournal::changedTestIsMarked()
{
    QTemporaryDir dir;
    Journal journal(JournalAddress::parse("sqlite:" + dir.filePath("j.sqlite")));
    Attempt changed = sample("Изменивший", "География");
    changed.testChanges = {QString(64, u'b'), QString(64, u'c')};
    const Attempt kept = sample("Честный", "География");
    QVERIFY(journal.record(changed).ok);
    QVERIFY(journal.record(kept).ok);
    QCOMPARE(journal.attempt(changed.id)->testSha256, changed.testSha256);
    QCOMPARE(journal.attempt(changed.id)->testChanges, changed.testChanges);
    QVERIFY(journal.attempt(kept.id)->testChanges.isEmpty());
    QSqlQuery rows = journal.attempts({}, Journal::Student, Qt::AscendingOrder);
    QVERIFY(rows.next());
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
    QVERIFY2(journal.isOpen(), qPrintable(journal.error()));
    QVERIFY(!journal.isDamaged());
    const std::optional<Attempt> earlier = journal.attempt("earlier");
    QVERIFY(earlier);
    QCOMPARE(earlier->student, "Ранний");
    QCOMPARE(earlier->testSha256, QString(64, u'e'));
    QCOMPARE(earlier->finished, QDateTime(QDate(2026, 12, 10), QTime(9, 1, 35), Qt::UTC));
    QCOMPARE(earlier->seconds, 95);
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
    static const QRegularExpression table(
            QStringLiteral("CREATE TABLE IF NOT EXISTS attempts \\((.*?)\\);"),
            QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = table.match(script);
    QVERIFY2(match.hasMatch(), "no attempts table in the script");
    QStringList inScript;
    for (const QString &column : match.captured(1).split(u','))
        inScript.append(column.simplified());
    QStringList inProgram;
    for (const AttemptField &field : AttemptFields::all())
        inProgram.append(QString::fromLatin1(field.column) + u' '
                         + QString::fromLatin1(field.sqlType));
    QCOMPARE(inScript, inProgram);
    QCOMPARE(inScript.size(), 20); // the 19 fields and the name's search key
}

QTEST_GUILESS_MAIN(TstJournal)
#include "tst_journal.moc"
