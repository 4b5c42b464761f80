/*
 * Tests Spool, which keeps attempts as JSON files named after the attempt id with ".attempt" in a
 * spool folder, and delivers them into a Journal opened from a JournalAddress. record reports
 * whether an attempt was stored in the journal, spooled for later, or lost when neither took it.
 * deliver stores every pending file and removes it; files that do not hold a sound attempt are
 * renamed with ".unreadable" and no longer counted as pending. Other cases cover journals that
 * cannot be written, two processes sharing one SQLite file, runs killed part-way, and FIFOs and
 * links in the spool folder.
 */
#include "journal.h"
#include "journalrows.h"
#include "journalsamples.h"
#include "spool.h"
#include "testfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

class TstSpool : public QObject
{
    Q_OBJECT
private slots:
    void attemptKeepsEveryFieldThroughTheSpool();
    void storedOnceWhateverTheRetries();
    void unwritableJournalSpools_data();
    void unwritableJournalSpools();
    void lostWhenNothingKeepsIt_data();
    void lostWhenNothingKeepsIt();
    void twoProcessesOneSqliteFile();
    void killedWhileRecordingLeavesNothingHalfStored();
    void handMadeSpoolFilesAreNeverStored_data();
    void handMadeSpoolFilesAreNeverStored();
    void spoolNeverWaitsOnAFifo();
};

void TstSpool::attemptKeepsEveryFieldThroughTheSpool()
{
    QTemporaryDir dir;
    const Attempt a = everyFieldSet();
    // The sample must be sound to begin with; any fault it reports is shown as the failure text.
    QVERIFY2(a.fault().isEmpty(), qPrintable(a.fault()));
    // The spool folder is a subfolder of the temporary dir, and the journal is an SQLite file
    // beside it.
    Spool spool(JournalAddress::parse("sqlite:" + dir.filePath("j.sqlite")), dir.filePath("spool"));
    QVERIFY(spool.put(a).ok);
    // As the spool's file holds it...
    QCOMPARE(spool.pending(), QStringList{dir.filePath("spool/" + a.id + ".attempt")});
    // Parses the spooled file directly, so the check covers the JSON on disk and not only what
    // Spool returns.
    const std::optional<Attempt> spooled = Attempt::fromJson(fileContents(spool.pending().first()));
    QVERIFY(spooled);
    compareWithEveryFieldSet(*spooled);
    // Failures inside the helper only return from the helper, so the test stops here before
    // relying on a bad attempt.
    if (QTest::currentTestFailed())
        return;
    // ...and as the journal keeps it once delivered.
    const Outcome delivered = spool.deliver();
    // The delivery's message is shown if it fails.
    QVERIFY2(delivered.ok, qPrintable(delivered.message));
    QVERIFY(spool.pending().isEmpty());
    const std::optional<Attempt> stored
            = Journal(JournalAddress::parse("sqlite:" + dir.filePath("j.sqlite"))).attempt(a.id);
    QVERIFY(stored);
    compareWithEveryFieldSet(*stored);
    if (QTest::currentTestFailed())
        return;
    // fromJson gives nothing for truncated JSON and for JSON that is not an object.
    QVERIFY(!Attempt::fromJson("{\"id\":").has_value());
    QVERIFY(!Attempt::fromJson("[]").has_value());
}

void TstSpool::storedOnceWhateverTheRetries()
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
    // The same attempt, with the same id, is spooled a second time.
    QVERIFY(spool.put(a).ok);
    QVERIFY(spool.deliver().ok);
    Journal journal(address);
    // After two deliveries of one id, there is still one row, and its two answers are not doubled.
    QCOMPARE(rowsOf(journal.attempts({})), 1);
    QCOMPARE(journal.attempt(a.id)->answers.size(), 2);
    // A file in the spool that is not an attempt is put aside, not retried.
    QVERIFY(writeFile(folder + "/broken.attempt", "{ не JSON"));
    // A file that does not parse still lets the delivery succeed. The file is renamed rather than
    // retried on every delivery.
    QVERIFY(spool.deliver().ok);
    QVERIFY(spool.pending().isEmpty());
    QVERIFY(QFile::exists(folder + "/broken.attempt.unreadable"));
}

void TstSpool::unwritableJournalSpools_data()
{
    // What stands at FILE before the attempt is recorded: a journal the
    // program made, left read-only; bytes; a folder; a FIFO there or at
    // FILE + its suffix. A null value puts nothing.
    QTest::addColumn<QString>("journal"); // FILE: the file named below
    // True: the journal is created first, then made read-only.
    QTest::addColumn<bool>("readOnlyJournal");
    // Non-null: these bytes are written to FILE.
    QTest::addColumn<QByteArray>("bytes");
    // True: a folder is made at FILE.
    QTest::addColumn<bool>("folder");
    // Null: no FIFO. Empty: a FIFO at FILE itself. "-wal": a FIFO where SQLite keeps its
    // write-ahead log for FILE.
    QTest::addColumn<QString>("fifoSuffix");
    // The 16-byte header SQLite files begin with, followed by 4096 0xff bytes, so the file looks
    // like SQLite but cannot be read.
    const QByteArray corrupt = QByteArray("SQLite format 3\0", 16) + QByteArray(4096, '\xff');
    // Not an address at all, so no journal can be opened from it.
    QTest::newRow("garbage address") << "где-то там" << false << QByteArray() << false << QString();
    QTest::newRow("read-only SQLite file")
            << "sqlite:FILE" << true << QByteArray() << false << QString();
    QTest::newRow("corrupt SQLite file") << "sqlite:FILE" << false << corrupt << false << QString();
    QTest::newRow("a folder in the file's place")
            << "sqlite:FILE" << false << QByteArray() << true << QString();
    QTest::newRow("a FIFO in the file's place")
            << "sqlite:FILE" << false << QByteArray() << false << QString("");
    QTest::newRow("a FIFO in the place of its log")
            << "sqlite:FILE" << false << QByteArray() << false << QString("-wal");
    // A PostgreSQL address whose host is a percent-encoded Unix socket path that does not exist.
    QTest::newRow("no server there") << "postgresql://u@%2Fnonexistent%2Fsocket/quivara" << false
                                     << QByteArray() << false << QString();
}

void TstSpool::unwritableJournalSpools()
{
    QFETCH(QString, journal);
    QFETCH(bool, readOnlyJournal);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, folder);
    QFETCH(QString, fifoSuffix);
    QTemporaryDir dir;
    const QString file = dir.filePath("j.sqlite");
    bool boundReadOnly = false;
    // Runs on every exit, including QSKIP and failed checks. It removes the bind mount and gives
    // the owner back full rights on the folder so QTemporaryDir can delete it.
    const auto restore = qScopeGuard([&] {
        if (boundReadOnly)
            QProcess::execute("umount", {file});
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    if (readOnlyJournal) {
        {
            // The inner scope closes this Journal before its file and folder lose write
            // permission.
            Journal made(JournalAddress::parse("sqlite:" + file));
            QVERIFY(made.opened().ok);
        }
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadOther));
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
        // Root writes whatever the modes say: the file is mounted read-only on itself.
        if (geteuid() == 0) {
            // Binds the file onto itself read-only, so writes fail even for root.
            if (QProcess::execute("mount", {"--bind", "-o", "ro", file, file}) != 0)
                QSKIP("no read-only bind mount here, and root writes any file");
            boundReadOnly = true;
        }
    }
    if (!bytes.isNull())
        QVERIFY(writeFile(file, bytes));
    if (folder)
        QVERIFY(QDir().mkdir(file));
    if (!fifoSuffix.isNull())
        QVERIFY(::mkfifo(QFile::encodeName(file + fifoSuffix).constData(), 0600) == 0);
    // Each row's "FILE" is replaced with the real path. Rows without "FILE" are used as they
    // stand.
    Spool spool(JournalAddress::parse(QString(journal).replace("FILE", file)),
                dir.filePath("spool"), std::chrono::seconds(10));
    // The journal cannot take the attempt, so record must still succeed by spooling it.
    const Result<Spool::Recorded> recorded = spool.record(sample("Петров"));
    QVERIFY2(recorded.ok, qPrintable(recorded.message));
    QCOMPARE(recorded.value, Spool::Recorded::Spooled);
    QCOMPARE(spool.pending().size(), 1);
    // A later delivery still fails against the same journal. It reports why and keeps the file
    // pending rather than dropping it.
    const Outcome delivered = spool.deliver();
    QVERIFY(!delivered.ok);
    QVERIFY2(!delivered.message.isEmpty(), "the reason is told");
    QCOMPARE(spool.pending().size(), 1);
    spool.finishDeliveries();
}

void TstSpool::lostWhenNothingKeepsIt_data()
{
    // Whether the journal path is usable. The spool folder never is in this test.
    QTest::addColumn<bool>("journalWorks");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<Spool::Recorded>("outcome");
    // Nowhere to keep the attempt: record is not ok, and its outcome is Lost.
    QTest::newRow("no spool, no journal") << false << false << Spool::Recorded::Lost;
    QTest::newRow("no spool, the journal takes it") << true << true << Spool::Recorded::Stored;
}

void TstSpool::lostWhenNothingKeepsIt()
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
    // QTEST compares the value with the current row's column of that name.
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

void TstSpool::twoProcessesOneSqliteFile()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("j.sqlite");
    QList<QProcess *> runs;
    for (int i = 0; i < 2; ++i) {
        // Parented to the test object, so the processes are freed with it.
        auto *p = new QProcess(this);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QUIVARA_JOURNAL", "sqlite:" + file);
        // Each helper gets its own data home, so their spools are kept apart and only the SQLite
        // file is shared.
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
    // Both helpers finished with code 0 and both attempts are in the shared file, so neither write
    // was lost to the other.
    QCOMPARE(rowsOf(journal.attempts({})), 2);
}

void TstSpool::killedWhileRecordingLeavesNothingHalfStored()
{
    QTemporaryDir dir;
    const QString address = "sqlite:" + dir.filePath("j.sqlite");
    // This data home is shared by every run, so what the killed runs spooled is in one folder.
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
        // i runs 0 to 19, so runs are killed 0, 5, … 95 ms after they start.
        QTest::qSleep(5 * i);
        p.kill();
        // Waits for the killed process, so the next run and the checks below do not race with it.
        p.waitForFinished();
    }
    // Whatever the spool kept goes in now; then every run is stored once and whole.
    Spool spool(JournalAddress::parse(address), data + "/Quivara/spool");
    QVERIFY(spool.deliver().ok);
    Journal journal(JournalAddress::parse(address));
    QVERIFY2(journal.opened().ok, qPrintable(journal.opened().message));
    QSqlQuery q(journal.database());
    // No answers without an attempt row: no attempt was stored without its attempt row.
    QVERIFY(q.exec("SELECT count(*) FROM answers WHERE attempt_id NOT IN (SELECT id FROM attempts)")
            && q.next());
    QCOMPARE(q.value(0).toInt(), 0);
    // No attempt without answers: no attempt row was stored without its answers.
    QVERIFY(q.exec("SELECT count(*) FROM attempts WHERE id NOT IN (SELECT attempt_id FROM answers)")
            && q.next());
    QCOMPARE(q.value(0).toInt(), 0);
    // The total count equals the distinct id count, so no run was stored twice.
    QVERIFY(q.exec("SELECT count(*), count(DISTINCT id) FROM attempts") && q.next());
    QCOMPARE(q.value(0).toInt(), q.value(1).toInt());
    QVERIFY(q.value(0).toInt() > 0); // the later runs, at least, got through
    QVERIFY(spool.pending().isEmpty());
}

void TstSpool::handMadeSpoolFilesAreNeverStored_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<bool>("stored");
    // An empty field name leaves the JSON as the sample wrote it. That file must be stored.
    QTest::newRow("as a run writes it") << "" << QJsonValue() << true;
    QTest::newRow("percent 2147483647") << "percent" << QJsonValue(2147483647) << false;
    // 49 does not match the percent the sample's answers give, so the file is refused.
    QTest::newRow("percent that does not agree") << "percent" << QJsonValue(49) << false;
    QTest::newRow("grade -7") << "grade" << QJsonValue(-7) << false;
    QTest::newRow("grade 1") << "grade" << QJsonValue(1) << false;
    QTest::newRow("grade 6") << "grade" << QJsonValue(6) << false;
    // 5 matches the sample's result, unlike 1, 6 and -7, so only this grade is kept.
    QTest::newRow("grade 5, still agreeing") << "grade" << QJsonValue(5) << true;
    QTest::newRow("seconds -5") << "seconds" << QJsonValue(-5) << false;
    QTest::newRow("seconds 1.5") << "seconds" << QJsonValue(1.5) << false;
    QTest::newRow("seconds as text") << "seconds" << QJsonValue("754") << false;
    QTest::newRow("finished not a date") << "finished" << QJsonValue("вчера") << false;
    // The sample has fewer questions than these counts claim, so they cannot agree with it.
    QTest::newRow("more answered than questions") << "answered" << QJsonValue(3) << false;
    QTest::newRow("more correct than answered") << "correct" << QJsonValue(2) << false;
    QTest::newRow("questions that the answers do not match")
            << "questions" << QJsonValue(3) << false;
    // Names of 101 characters and more are refused. The 1 MiB name checks that a huge name is also
    // refused.
    QTest::newRow("a name of 101 characters")
            << "student" << QJsonValue(QString(101, u'Я')) << false;
    QTest::newRow("a name of 1 MB") << "student" << QJsonValue(QString(1 << 20, u'Я')) << false;
    QTest::newRow("an end no run has") << "ended" << QJsonValue("teacher") << false;
    // An empty hash is refused like a missing one.
    QTest::newRow("no SHA-256") << "testSha256" << QJsonValue("") << false;
}

void TstSpool::handMadeSpoolFilesAreNeverStored()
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
    // Only the named field is replaced. All other fields keep the sample's values.
    if (!field.isEmpty())
        o[field] = value;
    const QString file = folder + "/" + a.id + ".attempt";
    QVERIFY(writeFile(file, QJsonDocument(o).toJson()));
    // Delivery succeeds whether the file is stored or put aside.
    QVERIFY(spool.deliver().ok);
    QVERIFY(spool.pending().isEmpty());
    // A refused file is renamed with ".unreadable". A stored one leaves no file behind.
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

void TstSpool::spoolNeverWaitsOnAFifo()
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
    // A link in the spool folder whose target is a FIFO elsewhere.
    QVERIFY(QFile::link(fifo, folder + "/linked.attempt"));
    // A FIFO directly in the spool folder, under an entry-like name.
    QVERIFY(::mkfifo(QFile::encodeName(folder + "/itself.attempt").constData(), 0600) == 0);
    // And a link to a sound attempt outside the folder: not read through.
    const Attempt outside = sample("Снаружи");
    // A second spool writes a sound attempt into a folder outside, so a link can point at a real
    // attempt file.
    QVERIFY(Spool(address, dir.filePath("elsewhere")).put(outside).ok);
    QVERIFY(QFile::link(dir.filePath("elsewhere/" + outside.id + ".attempt"),
                        folder + "/outside.attempt"));
    const Attempt a = sample("Петров");
    QVERIFY(spool.put(a).ok);
    QVERIFY(spool.deliver().ok); // a hang here ends the test by its time limit
    Journal journal(address);
    QCOMPARE(rowsOf(journal.attempts({})), 1);
    QVERIFY(journal.attempt(a.id).has_value());
    // The link itself is renamed, still a link. Its target is not read.
    QVERIFY(QFileInfo(folder + "/linked.attempt.unreadable").isSymLink());
    QVERIFY(QFileInfo(folder + "/outside.attempt.unreadable").isSymLink());
    // Only the link was renamed; the FIFO it pointed at is still there.
    QVERIFY(QFileInfo::exists(fifo));
    QVERIFY(QFileInfo::exists(folder + "/itself.attempt")); // not an entry: left alone
}

QTEST_GUILESS_MAIN(TstSpool)
#include "tst_spool.moc"
