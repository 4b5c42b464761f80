#include "singleinstance.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "timelimits.h"

class TstSingleInstance : public QObject
{
    Q_OBJECT
private slots:
    void firstStartHoldsTheLock();
    void secondStartAsksTheFirst_data();
    void secondStartAsksTheFirst();
    void anotherProcessIsAsked();
    void crashedEditorDoesNotBlock();
};

namespace {

QString lockPath(const QTemporaryDir &dir)
{
    return dir.filePath(QStringLiteral("Quivara Builder.lock"));
}

// Waits for the holder to print line, as long as it may take to start.
bool holderSays(QProcess &holder, const QByteArray &line)
{
    while (!holder.canReadLine()) {
        if (!holder.waitForReadyRead(10000 * int(TimeScale)))
            return false;
    }
    return holder.readLine().trimmed() == line;
}

} // namespace

void TstSingleInstance::firstStartHoldsTheLock()
{
    QTemporaryDir dir;
    QLockFile other(lockPath(dir));
    {
        SingleInstance first(dir.path());
        QVERIFY(first.tryToRun());
        QVERIFY(QFile::exists(lockPath(dir)));
        // A live holder's lock is not stale, however old.
        QVERIFY(!other.tryLock(0));
        QCOMPARE(other.error(), QLockFile::LockFailedError);
    }
    // The lock goes with the editor that held it.
    QVERIFY(!QFile::exists(lockPath(dir)));
    QVERIFY(other.tryLock(0));
}

void TstSingleInstance::secondStartAsksTheFirst_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("journalRequests");
    QTest::newRow("plain-start") << QByteArray() << 0;
    QTest::newRow("journal-start") << SingleInstance::JournalRequest << 1;
    QTest::newRow("unknown-request") << QByteArrayLiteral("format\n") << 0;
}

void TstSingleInstance::secondStartAsksTheFirst()
{
    QFETCH(QByteArray, request);
    QFETCH(int, journalRequests);
    QTemporaryDir dir;
    SingleInstance first(dir.path());
    QVERIFY(first.tryToRun());
    QSignalSpy shown(&first, &SingleInstance::showRequested);
    QSignalSpy journal(&first, &SingleInstance::journalRequested);

    SingleInstance second(dir.path());
    QVERIFY(!second.tryToRun(request));
    QTRY_COMPARE(shown.count(), 1);
    QTRY_COMPARE(journal.count(), journalRequests);
    // The first still holds the lock: a third start is refused as well.
    SingleInstance third(dir.path());
    QVERIFY(!third.tryToRun());
    QTRY_COMPARE(shown.count(), 2);
    QCOMPARE(journal.count(), journalRequests);
}

void TstSingleInstance::anotherProcessIsAsked()
{
    QTemporaryDir dir;
    QProcess holder;
    holder.start(QStringLiteral(HOLDER_BIN), {dir.path()});
    QVERIFY(holderSays(holder, "running"));

    SingleInstance second(dir.path());
    QVERIFY(!second.tryToRun());
    QVERIFY(holderSays(holder, "shown"));

    holder.terminate();
    QVERIFY(holder.waitForFinished());
}

void TstSingleInstance::crashedEditorDoesNotBlock()
{
    QTemporaryDir dir;
    QProcess holder;
    holder.start(QStringLiteral(HOLDER_BIN), {dir.path()});
    QVERIFY(holderSays(holder, "running"));
    // SIGKILL: the editor has no chance to remove its lock or its socket.
    holder.kill();
    QVERIFY(holder.waitForFinished());
    QVERIFY(QFile::exists(lockPath(dir)));
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("Quivara Builder.socket"))));

    SingleInstance next(dir.path());
    QVERIFY(next.tryToRun());
    // It holds the lock and hears later starts, as a first start does.
    QSignalSpy shown(&next, &SingleInstance::showRequested);
    SingleInstance later(dir.path());
    QVERIFY(!later.tryToRun());
    QTRY_COMPARE(shown.count(), 1);
}

QTEST_GUILESS_MAIN(TstSingleInstance)
#include "tst_singleinstance.moc"
