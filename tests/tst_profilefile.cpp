/*
 * Tests ProfileFile against files written by hand, copied from test data, or blocked by folders
 * and FIFOs. ProfileFile reads and writes keys in named sections of a file on disk. Reads go back
 * to the file each time, so an object built before the file exists still sees bytes written later.
 * Writes return an Outcome with an ok flag and a message. Files use CRLF line ends and CP1251
 * text, so expected bytes with Cyrillic go through Cp1251::encode.
 */
#include "cp1251.h"
#include "profilefile.h"
#include "testfiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include "timelimits.h"

#include <sys/stat.h>
#include <unistd.h>

// Puts what stands at a path before a write; false when it could not.
using Occupant = std::function<bool(const QString &path)>;
// Registers the std::function type with Qt's meta-type system so QTest data columns can hold it
// and QFETCH can return it.
Q_DECLARE_METATYPE(Occupant)

class TstProfileFile : public QObject
{
    Q_OBJECT
private slots:
    void missingFileReadsDefaults();
    void everyReadSeesTheDiskNow();
    void writeCreatesFile();
    void writesKeepOtherBytes();
    void editIsOneReplacement();
    void relativePathUsesCurrentDirectory();
    void failedWriteKeepsFile_data();
    void failedWriteKeepsFile();
    void unreadableFileIsNeverOverwritten();
    void permissionsAreKept();
    void hostileFilesReadQuickly_data();
    void hostileFilesReadQuickly();
};

void TstProfileFile::missingFileReadsDefaults()
{
    // The path is relative and missing, so every read below must fall back to the default it was
    // given.
    const ProfileFile file("does/not/exist.quivara");
    QCOMPARE(file.readString("Test", "TestName", "x"), QStringLiteral("x"));
    QCOMPARE(file.readInteger("Test", "LastQ", 4), 4);
    QCOMPARE(file.readBool("Test", "ShowResult", true), true);
    QVERIFY(!file.sectionExists("Test"));
    QVERIFY(!file.valueExists("Test", "TestName"));
    QVERIFY(file.readSection("Test").isEmpty());
}

// Checks that reads are not cached: the same object sees "one", then "two", after the file is
// rewritten under it.
void TstProfileFile::everyReadSeesTheDiskNow()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("t.quivara");
    const ProfileFile file(path);
    QVERIFY(writeFile(path, "[Test]\r\nTestName=one\r\n"));
    QCOMPARE(file.readString("Test", "TestName", ""), QStringLiteral("one"));
    QVERIFY(writeFile(path, "[Test]\r\nTestName=two\r\n"));
    QCOMPARE(file.readString("Test", "TestName", ""), QStringLiteral("two"));
}

void TstProfileFile::writeCreatesFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("new.quivara");
    ProfileFile file(path);
    // With the Russian locale, day, month and time parts are written zero-padded with dots and
    // colons, as the expected line below shows.
    const Outcome created
            = file.writeDateTime("Test", "Created", QDateTime(QDate(2026, 2, 1), QTime(9, 5, 7)),
                                 QLocale(QLocale::Russian, QLocale::Russia));
    QVERIFY(created.ok);
    QCOMPARE(created.message, QString());
    QVERIFY(file.writeString("Test", "Programm", "Quivara").ok);
    // Keys land in the order they were written, under one [Test] header, each line ending in CRLF.
    QCOMPARE(fileContents(path),
             QByteArray("[Test]\r\nCreated=01.02.2026 09:05:07\r\nProgramm=Quivara\r\n"));
}

void TstProfileFile::writesKeepOtherBytes()
{
    QTemporaryDir dir;
    const QString path = copyOf(dir, "capitals.quivara");
    ProfileFile file(path);
    QVERIFY(file.writeString("Q1", "A2", "Неаполь").ok);
    // A new key added to an existing section must leave all other bytes as they were, byte for
    // byte against the prepared file.
    QCOMPARE(fileContents(path), fileContents(dataPath("capitals_new_key.expected")));
    QVERIFY(file.writeInteger("Q1", "LastA", -1).ok);
    QVERIFY(file.writeBool("Test", "ShowResult", false).ok);
    // Reading back through the same object confirms the written values, including a negative
    // integer, a false bool and a Cyrillic string.
    QCOMPARE(file.readInteger("Q1", "LastA", 9), -1);
    QCOMPARE(file.readBool("Test", "ShowResult", true), false);
    QCOMPARE(file.readString("Q1", "A2", ""), QStringLiteral("Неаполь"));
}

void TstProfileFile::editIsOneReplacement()
{
    QTemporaryDir dir;
    const QString path = copyOf(dir, "capitals.quivara");
    ProfileFile file(path);
    // edit hands the lambda a document, and both changes reach the file in one write rather than
    // one write per key.
    QVERIFY(file.edit([](IniDocument &doc) {
                    doc.writeString("Test", "TestName", "География");
                    doc.writeString("Q2", "QLabel", "Столица Испании?");
                }).ok);
    QByteArray expected = fileContents(dataPath("capitals_new_section.expected"));
    // The expected file holds the old test name. It is encoded to CP1251 before replacing, because
    // the file's bytes are CP1251.
    expected.replace(Cp1251::encode("TestName=Столицы"), Cp1251::encode("TestName=География"));
    QCOMPARE(fileContents(path), expected);
    // Only the file itself is left in the folder: no temporary file stays behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"capitals.quivara"});
}

void TstProfileFile::relativePathUsesCurrentDirectory()
{
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    ProfileFile file("rel.quivara");
    const bool written = file.writeString("Test", "TestName", "x").ok;
    // The old directory is restored before QVERIFY, because a failing QVERIFY returns at once and
    // would leave later tests in the wrong directory.
    QDir::setCurrent(previous);
    QVERIFY(written);
    QCOMPARE(fileContents(dir.filePath("rel.quivara")), QByteArray("[Test]\r\nTestName=x\r\n"));
}

void TstProfileFile::failedWriteKeepsFile_data()
{
    QTest::addColumn<QString>("name"); // of the file written, inside an empty folder
    QTest::addColumn<Occupant>("occupy");
    QTest::addColumn<int>("entriesAfter"); // in the folder, once the write failed
    // A folder at the target path: the write fails, and the folder is the only entry left.
    QTest::newRow("directory-as-path")
            << "target" << Occupant([](const QString &path) { return QDir().mkdir(path); }) << 1;
    // The parent folders do not exist, so nothing is placed. Zero entries afterwards means the
    // write created no folders and left no files.
    QTest::newRow("missing-folder")
            << "no/such/folder/t.quivara" << Occupant([](const QString &) { return true; }) << 0;
    // A FIFO with mode 0600 at the target path. The write must fail without replacing the FIFO,
    // which stays as the one entry.
    QTest::newRow("fifo-as-path") << "target" << Occupant([](const QString &path) {
        return mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    }) << 1;
}

void TstProfileFile::failedWriteKeepsFile()
{
    QFETCH(QString, name);
    QFETCH(Occupant, occupy);
    QFETCH(int, entriesAfter);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QVERIFY(occupy(path));

    ProfileFile file(path);
    const Outcome written = file.writeString("Test", "TestName", "x");
    QVERIFY(!written.ok);
    // Every failing case reports the same message, built from the full path.
    QCOMPARE(written.message, QStringLiteral("Unable to write to %1").arg(path));
    // Whatever occupies the path is not read as content, so the default comes back.
    QCOMPARE(file.readString("Test", "TestName", "default"), QStringLiteral("default"));
    // QDir::System makes the listing include the FIFO, so every kind of occupant is counted.
    QCOMPARE(QDir(dir.path())
                     .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                     .size(),
             entriesAfter);
}

void TstProfileFile::unreadableFileIsNeverOverwritten()
{
    // Root ignores mode bits and could read the file, so the test would not hold.
    if (geteuid() == 0)
        QSKIP("root reads every file");
    QTemporaryDir dir;
    const QString path = dir.filePath("t.quivara");
    QVERIFY(writeFile(path, "[Test]\r\nTestName=secret\r\n"));
    // Write-only for the owner: the file exists but its contents cannot be read.
    QFile::setPermissions(path, QFile::WriteOwner);
    ProfileFile file(path);
    QCOMPARE(file.readString("Test", "TestName", "d"), QStringLiteral("d"));
    // A write needs the current contents to keep the other keys, so it fails instead of replacing
    // a file it could not read.
    QVERIFY(!file.writeString("Test", "Author", "x").ok);
    // Read permission is given back so the test can compare the untouched bytes.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(fileContents(path), QByteArray("[Test]\r\nTestName=secret\r\n"));
}

void TstProfileFile::permissionsAreKept()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("t.quivara");
    QVERIFY(writeFile(path, "[Test]\r\n"));
    QVERIFY(QFile::setPermissions(
            path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    const auto before = QFile::permissions(path);
    ProfileFile file(path);
    QVERIFY(file.writeString("Test", "TestName", "x").ok);
    // Mode 0644 before the write must match the mode after it.
    QCOMPARE(QFile::permissions(path), before);
}

void TstProfileFile::hostileFilesReadQuickly_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QByteArray junk;
    // Builds 1 MiB (1 << 20 bytes), each byte the top eight bits of i times a fixed multiplier, so
    // the input has no lines or structure.
    for (int i = 0; i < (1 << 20); ++i)
        junk.append(char((i * 2654435761u) >> 24));
    QTest::newRow("binary-junk") << junk;
    QTest::newRow("nul-bytes") << QByteArray(4096, '\0');
    QTest::newRow("huge-last-q") << QByteArray("[Test]\r\nLastQ=2147483647\r\n");
    // 100 MiB of '[' with no line end: a single unfinished section header.
    QTest::newRow("100-mb-line") << QByteArray(100 * 1024 * 1024, '[');
}

void TstProfileFile::hostileFilesReadQuickly()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath("t.quivara");
    QVERIFY(writeFile(path, bytes));
    QElapsedTimer timer;
    timer.start();
    const ProfileFile file(path);
    QCOMPARE(file.readString("Test", "TestName", "d"), QStringLiteral("d"));
    // The five-second limit is scaled by TimeScale from timelimits.h.
    QVERIFY2(timer.elapsed() < 5000 * TimeScale,
             "reading a hostile file took more than five seconds");
    QCOMPARE(fileContents(path).size(), bytes.size()); // reading never writes
}

QTEST_GUILESS_MAIN(TstProfileFile)
#include "tst_profilefile.moc"
