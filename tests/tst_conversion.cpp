// One run of quivara-convert without the program around it: the arguments,
// the input file, and what comes back and is written.
#include "conversion.h"
#include "cp1251.h"
#include "version.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "testfiles.h"

#include <memory>

class TstConversion : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void run_data();
    void run();

private:
    // Each row gets a fresh temporary folder, made in init and dropped in cleanup.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The working folder before the row, put back in cleanup.
    QString m_previous;
};

namespace {

// A test file's text as the file holds it.
QByteArray testFile(const QString &text)
{
    // Test files hold Windows-1251 text, so expected bytes for them are built by encoding the text
    // with Cp1251 rather than taken as UTF-8 literals.
    return Cp1251::encode(text);
}

// The usage line, appended to argument errors such as the one in the one-file row.
const QString Usage = QStringLiteral(
        "использование: quivara-convert [--from ФОРМАТ] [--to ФОРМАТ] [--force] ВХОД ВЫХОД "
        "(форматы: quivara, gift, aiken, xml)");

} // namespace

void TstConversion::init()
{
    // File names in the rows are relative, as a user types them, so that
    // the lines the run reports can be written out in full.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_previous = QDir::currentPath();
    // Relative names in the arguments resolve against the current folder, so switching into the
    // temporary one keeps every file of the row inside it.
    QVERIFY(QDir::setCurrent(m_dir->path()));
}

void TstConversion::cleanup()
{
    // The previous folder is made current again before the temporary folder is removed.
    QDir::setCurrent(m_previous);
    m_dir.reset();
}

void TstConversion::run_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("inputName"); // the file written before the run
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("errors"); // the lines for standard error
    QTest::addColumn<QString>("outputName");
    QTest::addColumn<QByteArray>("output"); // empty: the run leaves no such file

    // capitals is the shared two-question fixture; oneGift is one GIFT question with Париж marked
    // right.
    const QByteArray capitals = fileContents(dataPath("capitals.quivara"));
    const QByteArray oneGift = "Столица? {=Париж ~Лион}\n";

    // No --from or --to: both formats come from the names' endings, and the new test file carries
    // the settings of a new test with CRLF line ends and the version from version.h.
    QTest::newRow("gift-to-test-file")
            << QStringList{"a.gift", "a.quivara"} << "a.gift" << oneGift << 0 << QStringList()
            << "a.quivara"
            << testFile("[Test]\r\nProgramm=Quivara\r\nVersion=" QUIVARA_VERSION "\r\n"
                        "TestName=Еще один тест для Quivara\r\nAuthor=Неизвестный автор\r\n"
                        "MessageOnComplete=Тест завершен!\r\nAllowFinish=0\r\nShowResult=1\r\n"
                        "DisableOpenTest=1\r\nExitOnComplete=1\r\nLastQ=0\r\n"
                        "[Q0]\r\nQLabel=Столица?\r\nLastA=1\r\nA0=*Париж\r\nA1=Лион\r\n");
    QTest::newRow("test-file-to-aiken")
            << QStringList{"--to", "aiken", "c.quivara", "c.txt"} << "c.quivara" << capitals << 0
            << QStringList() << "c.txt"
            << QByteArray("Столица Франции?\nA. Лион\nB. Париж\nC. Марсель\nANSWER: B\n\n"
                          "Столица Италии?\nA. Рим\nB. Милан\nANSWER: A\n\n");
    QTest::newRow("test-file-to-gift")
            << QStringList{"c.quivara", "c.gift"} << "c.quivara" << capitals << 0 << QStringList()
            << "c.gift"
            << QByteArray("Столица Франции? {\n\t~Лион\n\t=Париж\n\t~Марсель\n}\n\n"
                          "Столица Италии? {\n\t=Рим\n\t~Милан\n}\n\n");
    // The second question marks both answers right, which Aiken cannot hold; it is reported at its
    // header line, 9, counting the CRLF lines from 1, and the run ends with code 1 while the first
    // question is still written.
    QTest::newRow("skipped-question-by-its-header-line")
            << QStringList{"--to", "aiken", "t.quivara", "t.txt"} << "t.quivara"
            << testFile("[Test]\r\nLastQ=1\r\n[Q0]\r\nQLabel=Один?\r\nLastA=1\r\nA0=*да\r\n"
                        "A1=нет\r\n\r\n[Q1]\r\nQLabel=Два?\r\nLastA=1\r\nA0=*да\r\nA1=*тоже\r\n")
            << 1
            << QStringList{"t.quivara:9: вопрос 2 пропущен: несколько правильных ответов, а в "
                           "Aiken он один"}
            << "t.txt" << QByteArray("Один?\nA. да\nB. нет\nANSWER: A\n\n");
    // With --force the output may be the input itself, which is replaced by the converted text.
    QTest::newRow("force-replaces-the-input")
            << QStringList{"--force", "--to", "aiken", "a.gift", "a.gift"} << "a.gift" << oneGift
            << 0 << QStringList() << "a.gift"
            << QByteArray("Столица?\nA. Париж\nB. Лион\nANSWER: A\n\n");
    // Without --force the same names stop the run with code 2, and the input keeps its bytes, as
    // the expected output shows.
    QTest::newRow("output-exists")
            << QStringList{"--to", "aiken", "a.gift", "a.gift"} << "a.gift" << oneGift << 2
            << QStringList{"quivara-convert: файл a.gift уже есть; --force заменит его"} << "a.gift"
            << oneGift;
    // GIFT weights decide the right answers: two options at 50% each are two right ones, so the
    // only question is refused, and with none left the run fails and no output file appears.
    QTest::newRow("every-question-refused")
            << QStringList{"a.gift", "--to", "aiken", "a.txt"} << "a.gift"
            << QByteArray("Чётные? {~%50%2 ~%50%4 ~%-100%5}\n") << 2
            << QStringList{"a.gift:1: вопрос 1 пропущен: несколько правильных ответов, а в "
                           "Aiken он один",
                           "quivara-convert: ни один вопрос нельзя записать в формате Aiken"}
            << "a.txt" << QByteArray();
    QTest::newRow("broken-xml")
            << QStringList{"a.xml", "a.quivara"} << "a.xml"
            << QByteArray("<quiz><question type=\"truefalse\">") << 2
            << QStringList{"a.xml:1: файл XML повреждён: файл оборван",
                           "quivara-convert: файл a.xml повреждён, ничего не записано"}
            << "a.quivara" << QByteArray();
    QTest::newRow("no-questions")
            << QStringList{"a.gift", "a.quivara"} << "a.gift" << QByteArray("// одни комментарии\n")
            << 2 << QStringList{"quivara-convert: в файле a.gift нет ни одного вопроса"}
            << "a.quivara" << QByteArray();
    // The file written is a.gift, but the arguments name none.gift, so the input is missing.
    QTest::newRow("missing-input") << QStringList{"none.gift", "a.quivara"} << "a.gift" << oneGift
                                   << 2 << QStringList{"quivara-convert: файл none.gift не найден"}
                                   << "a.quivara" << QByteArray();
    // Options may follow the file names; the dot names the current folder, and the only error is
    // that it is not a file.
    QTest::newRow("folder-as-input")
            << QStringList{".", "a.quivara", "--from", "gift"} << "a.gift" << oneGift << 2
            << QStringList{"quivara-convert: . не файл"} << "a.quivara" << QByteArray();
    QTest::newRow("one-file") << QStringList{"a.gift"} << "a.gift" << oneGift << 2
                              << QStringList{"quivara-convert: нужны два файла: ВХОД и ВЫХОД; "
                                             + Usage}
                              << "a.quivara" << QByteArray();
    // The docx ending names no format, so the output format has to be given with --to.
    QTest::newRow("unclear-output-format")
            << QStringList{"a.gift", "a.docx"} << "a.gift" << oneGift << 2
            << QStringList{"quivara-convert: формат файла a.docx не ясен из его имени: укажите "
                           "--to"}
            << "a.docx" << QByteArray();
}

void TstConversion::run()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, inputName);
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(QStringList, errors);
    QFETCH(QString, outputName);
    QFETCH(QByteArray, output);
    QVERIFY(writeFile(inputName, input));

    // The exit code and the error lines are both derived from the returned Run.
    const Conversion::Run run = Conversion::run(arguments);
    QCOMPARE(int(Conversion::exitCode(run)), exitCode);
    QCOMPARE(Conversion::errorLines(run), errors);
    // run.ok must be false exactly when the code equals Conversion::Failed.
    QCOMPARE(run.ok, exitCode != Conversion::Failed);
    // An empty expected output stands for no file, so existence and contents are both checked
    // against it.
    QCOMPARE(QFile::exists(outputName), !output.isEmpty());
    QCOMPARE(fileContents(outputName), output);
}

QTEST_GUILESS_MAIN(TstConversion)
#include "tst_conversion.moc"
