#include "address.h"
#include "journalsamples.h"
#include "testfiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

Q_DECLARE_METATYPE(JournalAddress::Kind)

class TstAddress : public QObject
{
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void addressInForce_data();
    void addressInForce();
    void journalConfNeverWaitsOnAFifo();
};

void TstAddress::parse_data()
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

void TstAddress::parse()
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

void TstAddress::addressInForce_data()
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

void TstAddress::addressInForce()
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

void TstAddress::journalConfNeverWaitsOnAFifo()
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

QTEST_GUILESS_MAIN(TstAddress)
#include "tst_address.moc"
