/*
 * Checks FileStore on a POSIX file system: read classifies a path by status and returns its bytes,
 * statusMessage words each status for the window or the command line, write replaces a file while
 * keeping its mode, and the recovery-copy calls find, restore or discard a copy kept in the user's
 * data folder. initTestCase points XDG_DATA_HOME at a private temporary folder before the other
 * slots run, so the recovery copies made here stay out of the real one. The readStatus rows carry
 * a function that builds the path to read inside each row's own temporary folder.
 */
#include "filestore.h"
#include "testfiles.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

Q_DECLARE_METATYPE(FileStore::Status)
Q_DECLARE_METATYPE(FileStore::Audience)
Q_DECLARE_METATYPE(std::function<QString(const QTemporaryDir &)>)

class TstFileStore : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void readStatus_data();
    void readStatus();
    void statusMessage_data();
    void statusMessage();
    void writeNewAndExisting();
    void writeKeepsMode();
    void recoveryCopyLifecycle();

private:
    // Lives as long as the test object, so the data folder set in initTestCase stays valid for
    // every slot.
    QTemporaryDir m_dataHome;
};

void TstFileStore::initTestCase()
{
    // Recovery copies go to the user's data folder: a private one here.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dataHome.path()));
}

// Makes the thing to read in dir and returns its path.
using Make = std::function<QString(const QTemporaryDir &dir)>;

// A minimal test file whose bytes must come back unchanged from read.
const QByteArray SmallTest = "[Test]\r\nLastQ=0\r\n";

void TstFileStore::readStatus_data()
{
    QTest::addColumn<Make>("make");
    QTest::addColumn<FileStore::Status>("status");
    QTest::addColumn<QByteArray>("bytes");
    const QString name = QStringLiteral("t.quivara");
    QTest::newRow("a test") << Make([=](const QTemporaryDir &dir) {
        writeFile(dir.filePath(name), SmallTest);
        return dir.filePath(name);
    }) << FileStore::Status::Ok
                            << SmallTest;
    QTest::newRow("an empty file") << Make([=](const QTemporaryDir &dir) {
        writeFile(dir.filePath(name), {});
        return dir.filePath(name);
    }) << FileStore::Status::Ok << QByteArray();
    // A path that was never made is Missing.
    QTest::newRow("nothing there")
            << Make([=](const QTemporaryDir &dir) { return dir.filePath(name); })
            << FileStore::Status::Missing << QByteArray();
    // A path below a regular file cannot exist, and it too counts as Missing.
    QTest::newRow("below a file") << Make([=](const QTemporaryDir &dir) {
        writeFile(dir.filePath(name), SmallTest);
        return dir.filePath(name) + "/inside";
    }) << FileStore::Status::Missing
                                  << QByteArray();
    // Only regular files are read: a folder and a FIFO alike give NotRegular and no bytes.
    QTest::newRow("a folder") << Make([=](const QTemporaryDir &dir) {
        QDir().mkdir(dir.filePath(name));
        return dir.filePath(name);
    }) << FileStore::Status::NotRegular
                              << QByteArray();
    QTest::newRow("a FIFO") << Make([=](const QTemporaryDir &dir) {
        ::mkfifo(QFile::encodeName(dir.filePath(name)).constData(), 0644);
        return dir.filePath(name);
    }) << FileStore::Status::NotRegular
                            << QByteArray();
    // One byte past MaxTestSize is TooLarge, and no bytes are returned.
    QTest::newRow("over the size limit") << Make([=](const QTemporaryDir &dir) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::WriteOnly))
            file.resize(FileStore::MaxTestSize + 1); // sparse: no disk used
        return dir.filePath(name);
    }) << FileStore::Status::TooLarge << QByteArray();
}

void TstFileStore::readStatus()
{
    QFETCH(Make, make);
    QFETCH(FileStore::Status, status);
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const FileStore::Contents contents = FileStore::read(make(dir));
    QCOMPARE(contents.status, status);
    QCOMPARE(contents.bytes, bytes);
}

void TstFileStore::statusMessage_data()
{
    QTest::addColumn<FileStore::Status>("status");
    QTest::addColumn<FileStore::Audience>("audience");
    QTest::addColumn<QString>("expected");
    using S = FileStore::Status;
    using A = FileStore::Audience;
    // Ok has no message for either audience; in the window a missing path and a non-regular one
    // share one wording, while the command line tells them apart.
    QTest::newRow("window-ok") << S::Ok << A::Window << QString();
    QTest::newRow("window-missing")
            << S::Missing << A::Window << QStringLiteral("Файл \"т/а.quivara\" не существует!");
    QTest::newRow("window-not-regular")
            << S::NotRegular << A::Window << QStringLiteral("Файл \"т/а.quivara\" не существует!");
    QTest::newRow("window-unreadable")
            << S::Unreadable << A::Window
            << QStringLiteral("Не удалось прочитать файл \"т/а.quivara\".");
    QTest::newRow("window-too-large")
            << S::TooLarge << A::Window
            << QStringLiteral("Файл \"т/а.quivara\" слишком велик для теста!");
    QTest::newRow("command-line-ok") << S::Ok << A::CommandLine << QString();
    QTest::newRow("command-line-missing")
            << S::Missing << A::CommandLine << QStringLiteral("файл т/а.quivara не найден");
    QTest::newRow("command-line-not-regular")
            << S::NotRegular << A::CommandLine << QStringLiteral("т/а.quivara не файл");
    QTest::newRow("command-line-unreadable")
            << S::Unreadable << A::CommandLine
            << QStringLiteral("файл т/а.quivara не удалось прочитать");
    QTest::newRow("command-line-too-large")
            << S::TooLarge << A::CommandLine << QStringLiteral("файл т/а.quivara слишком велик");
}

void TstFileStore::statusMessage()
{
    QFETCH(FileStore::Status, status);
    QFETCH(FileStore::Audience, audience);
    QFETCH(QString, expected);
    QCOMPARE(FileStore::statusMessage(status, QStringLiteral("т/а.quivara"), audience), expected);
}

void TstFileStore::writeNewAndExisting()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("t.quivara");
    // A longer write, then a shorter one: after "second, longer" the write of "3" leaves just "3",
    // so each write replaces the whole file.
    QVERIFY(FileStore::write(path, "first").ok);
    QCOMPARE(fileContents(path), QByteArray("first"));
    QVERIFY(FileStore::write(path, "second, longer").ok);
    QCOMPARE(fileContents(path), QByteArray("second, longer"));
    QVERIFY(FileStore::write(path, "3").ok);
    QCOMPARE(fileContents(path), QByteArray("3"));
    // Nothing is left beside the test.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"t.quivara"});
    const QString nowhere = dir.filePath("no/such/folder/t.quivara");
    const Outcome failed = FileStore::write(nowhere, "x");
    QVERIFY(!failed.ok);
    // A failed write names the path it could not write.
    QCOMPARE(failed.message, "Unable to write to " + nowhere);
}

void TstFileStore::writeKeepsMode()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("t.quivara");
    QVERIFY(writeFile(path, "old"));
    // The mode is set to 0604 before the write, and the permission bits, masked with 07777, must
    // still be 0604 after it.
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0604) == 0);
    QVERIFY(FileStore::write(path, "new").ok);
    struct stat st;
    QVERIFY(::stat(QFile::encodeName(path).constData(), &st) == 0);
    QCOMPARE(st.st_mode & 07777, mode_t(0604));
}

void TstFileStore::recoveryCopyLifecycle()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("t.quivara");
    QVERIFY(writeFile(path, "damaged"));
    QVERIFY(!FileStore::recoveryCopy(path)); // none kept
    // As a save in place cut short leaves it.
    const QString copy = FileStore::recoveryCopyPath(path);
    // The copy's path lies under the data folder set in initTestCase, in a recovery folder below
    // it.
    QVERIFY(copy.startsWith(m_dataHome.path() + "/Quivara/recovery/"));
    // The folder is made here before the copy is written.
    QVERIFY(QDir().mkpath(QFileInfo(copy).absolutePath()));
    QVERIFY(writeFile(copy, "the old test"));
    QCOMPARE(FileStore::recoveryCopy(path).value_or(QByteArray()), QByteArray("the old test"));
    // Restoring writes the copy's bytes over the file and removes the copy.
    QVERIFY(FileStore::restoreRecoveryCopy(path).ok);
    QCOMPARE(fileContents(path), QByteArray("the old test"));
    QVERIFY(!QFile::exists(copy));
    // A copy equal to the file is of no use and goes.
    QVERIFY(writeFile(copy, "the old test"));
    // recoveryCopy returns nothing for such a copy and deletes it.
    QVERIFY(!FileStore::recoveryCopy(path));
    QVERIFY(!QFile::exists(copy));
    // Discarding removes it, leaving the file as it is.
    QVERIFY(writeFile(copy, "other"));
    FileStore::discardRecoveryCopy(path);
    QVERIFY(!QFile::exists(copy));
    QCOMPARE(fileContents(path), QByteArray("the old test"));
}

QTEST_GUILESS_MAIN(TstFileStore)
#include "tst_filestore.moc"
