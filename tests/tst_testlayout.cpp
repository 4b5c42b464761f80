/*
 * Unit tests for reading and writing the quivara INI layout: question and option numbering,
 * question text line breaks, test settings with their defaults, run options and grade thresholds.
 * Most tests parse fixture files or inline text into an IniDocument and pass it to TestLayout,
 * TestSettings or RunOptions, then compare the results with fixed expectations. The write tests
 * serialize the document with toBytes to check key order and values, and then read it back to
 * confirm the round trip. Data-driven slots pair a _data function that declares columns and rows
 * with a body that fetches them.
 */
#include "cp1251.h"
#include "testlayout.h"
#include "version.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include "testfiles.h"

#include "timelimits.h"

namespace {

// Parses the fixture's raw file bytes as they are on disk, with no encoding step, so the rows see
// exactly what a real file holds.
IniDocument fixture(const QString &name)
{
    return IniDocument::parse(fileContents(dataPath(name)));
}

} // namespace

class TstTestLayout : public QObject
{
    Q_OBJECT
private slots:
    void questionNumbers_data();
    void questionNumbers();
    void readQuestion_data();
    void readQuestion();
    void hugeLastNumbersCostNothing();
    void settingsDefaults();
    void settingsFromFile();
    void settingsWriteInOrder();
    void questionTextLineBreaks_data();
    void questionTextLineBreaks();
    void runOptionsRead_data();
    void runOptionsRead();
    void questionShuffleSwitch_data();
    void questionShuffleSwitch();
    void runOptionsWrite_data();
    void runOptionsWrite();
    void runOptionsRoundTrip();
    void grades_data();
    void grades();
    void gradesOutOfOrder_data();
    void gradesOutOfOrder();
};

void TstTestLayout::questionNumbers_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QList<int>>("numbers");
    // Each row names a fixture and the question numbers expected from it, in ascending order.
    // Numbers absent from the file are left out rather than filled in, and a bare "q0" header
    // yields no question at all.
    QTest::newRow("gaps-and-bare-headers") << "gaps.quivara" << QList<int>{0, 3};
    QTest::newRow("no-last-q-means-q0-only") << "no_last_q.quivara" << QList<int>{0};
    QTest::newRow("bare-q0-is-no-question") << "no_questions.quivara" << QList<int>{};
    QTest::newRow("capitals") << "capitals.quivara" << QList<int>{0, 1};
    QTest::newRow("huge-last-q") << "huge_last_q.quivara" << QList<int>{0, 7};
}

void TstTestLayout::questionNumbers()
{
    QFETCH(QString, file);
    QFETCH(QList<int>, numbers);
    const IniDocument doc = fixture(file);
    // The upper bound comes from lastQuestion, so each row checks the two functions together.
    QCOMPARE(TestLayout::questionNumbers(doc, TestLayout::lastQuestion(doc)), numbers);
}

void TstTestLayout::readQuestion_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("numbers");
    // Shared option keys, each with a trap: A2 comes before A0 in the text, "a0" is lowercase, A01
    // has a leading zero, "A 1" has a blank, A5 is empty, A6 can lie past LastA, AB is no number,
    // and A0 appears twice.
    const QString options
            = "A2=c\r\na0=a\r\nA01=x\r\nA 1=x\r\nA5=\r\nA6=over\r\nAB=x\r\nA0=again\r\n";
    // With LastA=5, the keys kept are a0, A2 and A5 (empty yet counted), listed as {0, 2, 5} and
    // sorted by number rather than by their place in the text. A01, "A 1", AB and A6 are dropped.
    // The lowercase header [q0] is still found under "Q0".
    QTest::newRow("sorted-case-insensitive-no-leading-zeros")
            << "[q0]\r\nqlabel=Текст\r\nLastA=5\r\n" + options << "Текст" << QList<int>{0, 2, 5};
    // A lowercase "lasta" key is honoured, and its bound of 2 keeps only 0 and 2. Without a QLabel
    // key the text is a null string.
    QTest::newRow("last-a-bounds")
            << "[Q0]\r\nlasta=2\r\n" + options << QString() << QList<int>{0, 2};
    QTest::newRow("no-last-a-means-0") << "[Q0]\r\n" + options << QString() << QList<int>{0};
    // A negative LastA gives no options even though A0 exists.
    QTest::newRow("negative-last-a")
            << "[Q0]\r\nLastA=-1\r\n" + options << QString() << QList<int>{};
    // An empty QLabel gives an empty but non-null text, which the isNull check below tells apart
    // from the null text of the other rows.
    QTest::newRow("empty-text") << "[Q0]\r\nQLabel=\r\n"
                                << "" << QList<int>{};
    // LastA at the int maximum still finds only the one key present. hugeLastNumbersCostNothing
    // puts a time bound on that case.
    QTest::newRow("huge-last-a") << "[Q0]\r\nLastA=2147483647\r\nA7=x\r\n"
                                 << QString() << QList<int>{7};
}

void TstTestLayout::readQuestion()
{
    QFETCH(QString, section);
    QFETCH(QString, text);
    QFETCH(QList<int>, numbers);
    const TestLayout::Question question
            = TestLayout::readQuestion(IniDocument::parse(Cp1251::encode(section)), "Q0");
    QCOMPARE(question.text, text);
    // QCOMPARE treats a null and an empty QString as equal, so nullness is compared on its own.
    QCOMPARE(question.text.isNull(), text.isNull());
    QList<int> found;
    for (const TestLayout::Option &option : question.options)
        found.append(option.number);
    QCOMPARE(found, numbers);
    // Of the two A0 keys, "a0=a" comes first in the text, so its value is the one expected.
    if (!numbers.isEmpty() && numbers.first() == 0)
        QCOMPARE(question.options.first().text, QStringLiteral("a")); // the first "A0" wins
}

void TstTestLayout::hugeLastNumbersCostNothing()
{
    const IniDocument doc = fixture("huge_last_q.quivara");
    QElapsedTimer timer;
    timer.start();
    // A bound of 2147483647 is passed straight in. The call must still return {0, 7} and finish
    // well within 1000 * TimeScale milliseconds.
    QCOMPARE(TestLayout::questionNumbers(doc, 2147483647), (QList<int>{0, 7}));
    QCOMPARE(TestLayout::readQuestion(doc, "Q0").options.size(), 2);
    QVERIFY(timer.elapsed() < 1000 * TimeScale);
}

void TstTestLayout::settingsDefaults()
{
    // An empty document yields every default, and its last question number is 0.
    const TestSettings s = TestSettings::read(IniDocument());
    QCOMPARE(s.testName, QStringLiteral("Еще один тест для Quivara"));
    QCOMPARE(s.author, QStringLiteral("Неизвестный автор"));
    QCOMPARE(s.messageOnComplete, QStringLiteral("Тест завершен!"));
    QCOMPARE(s.allowFinish, false);
    QCOMPARE(s.showResult, true);
    QCOMPARE(s.disableOpenTest, true);
    QCOMPARE(s.exitOnComplete, true);
    QCOMPARE(TestLayout::lastQuestion(IniDocument()), 0);
}

void TstTestLayout::settingsFromFile()
{
    // Values come from the capitals fixture. exitOnComplete is false there, unlike its default of
    // true.
    const TestSettings s = TestSettings::read(fixture("capitals.quivara"));
    QCOMPARE(s.testName, QStringLiteral("Столицы"));
    QCOMPARE(s.author, QStringLiteral("Иванов"));
    QCOMPARE(s.allowFinish, false);
    QCOMPARE(s.showResult, true);
    QCOMPARE(s.disableOpenTest, true);
    QCOMPARE(s.exitOnComplete, false);
}

void TstTestLayout::settingsWriteInOrder()
{
    // The existing Created key must stay first. write appends Programm and Version, then every
    // setting in a fixed order, including those left at their defaults.
    IniDocument doc = IniDocument::parse("[Test]\r\nCreated=01.02.2026\r\n");
    TestSettings s;
    s.testName = "Столицы";
    s.showResult = false;
    s.write(doc);
    // Booleans are written as 0 and 1. The expected text is encoded to CP1251 because toBytes
    // returns file bytes.
    QCOMPARE(doc.toBytes(),
             Cp1251::encode(
                     "[Test]\r\nCreated=01.02.2026\r\nProgramm=Quivara\r\nVersion=" QUIVARA_VERSION
                     "\r\n"
                     "TestName=Столицы\r\nAuthor=Неизвестный автор\r\n"
                     "MessageOnComplete=Тест завершен!\r\nAllowFinish=0\r\nShowResult=0\r\n"
                     "DisableOpenTest=1\r\nExitOnComplete=1\r\n"));
    // Reading back must give an equal TestSettings, which checks every field and not only those
    // that were set.
    QCOMPARE(TestSettings::read(doc), s);
}

void TstTestLayout::questionTextLineBreaks_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    // Each kind of line break (CRLF, LF or a lone CR) is stored as a single "¶" and shown as "\n".
    // For example, "a\r\nb" becomes "a¶b" and then "a\nb", so a CRLF counts as one break. A
    // trailing break survives both ways.
    QTest::newRow("single-line") << "Столица?"
                                 << "Столица?"
                                 << "Столица?";
    QTest::newRow("crlf") << "a\r\nb"
                          << "a¶b"
                          << "a\nb";
    QTest::newRow("lf") << "a\nb\n"
                        << "a¶b¶"
                        << "a\nb\n";
    QTest::newRow("cr") << "a\rb"
                        << "a¶b"
                        << "a\nb";
}

void TstTestLayout::questionTextLineBreaks()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QCOMPARE(TestLayout::questionTextToFile(typed), stored);
    QCOMPARE(TestLayout::questionTextFromFile(stored), shown);
}

namespace {

IniDocument testSection(const QByteArray &keys)
{
    // Prepends the [Test] header, so each row lists only its keys.
    return IniDocument::parse("[Test]\r\n" + keys);
}

} // namespace

void TstTestLayout::runOptionsRead_data()
{
    QTest::addColumn<QByteArray>("keys");
    QTest::addColumn<bool>("shuffleQuestions");
    QTest::addColumn<bool>("shuffleAnswers");
    QTest::addColumn<int>("timeLimit");
    QTest::addColumn<bool>("askName");
    QTest::addColumn<bool>("grades");
    QTest::addColumn<int>("review");

    // The expected values encode these rules. Any nonzero number turns a switch on, -3 included,
    // and a value that is no number leaves it off. TimeLimit is kept only from 1 to 1440. Grades
    // are on only when all three keys are present, non-empty and from 0 to 100. Review is kept
    // only from 0 to 2, and any other value reads as 0.
    QTest::newRow("none: today's behaviour")
            << QByteArray() << false << false << 0 << false << false << 0;
    QTest::newRow("all set") << QByteArray("ShuffleQuestions=1\r\nShuffleAnswers=1\r\n"
                                           "TimeLimit=30\r\nAskName=1\r\nGrade5=90\r\n"
                                           "Grade4=75\r\nGrade3=50\r\nReview=2\r\n")
                             << true << true << 30 << true << true << 2;
    QTest::newRow("switches as numbers") << QByteArray("ShuffleQuestions=-3\r\nAskName=0\r\n")
                                         << true << false << 0 << false << false << 0;
    QTest::newRow("a switch that is no number")
            << QByteArray("ShuffleAnswers=да\r\n") << false << false << 0 << false << false << 0;
    QTest::newRow("time: least") << QByteArray("TimeLimit=1\r\n") << false << false << 1 << false
                                 << false << 0;
    QTest::newRow("time: a day") << QByteArray("TimeLimit=1440\r\n") << false << false << 1440
                                 << false << false << 0;
    QTest::newRow("time: over a day")
            << QByteArray("TimeLimit=1441\r\n") << false << false << 0 << false << false << 0;
    QTest::newRow("time: negative")
            << QByteArray("TimeLimit=-5\r\n") << false << false << 0 << false << false << 0;
    QTest::newRow("time: no number")
            << QByteArray("TimeLimit=10 мин\r\n") << false << false << 0 << false << false << 0;
    QTest::newRow("grades: at the ends of the range")
            << QByteArray("Grade5=100\r\nGrade4=0\r\nGrade3=0\r\n") << false << false << 0 << false
            << true << 0;
    QTest::newRow("grades: one missing") << QByteArray("Grade5=90\r\nGrade4=70\r\n") << false
                                         << false << 0 << false << false << 0;
    QTest::newRow("grades: one empty") << QByteArray("Grade5=90\r\nGrade4=\r\nGrade3=50\r\n")
                                       << false << false << 0 << false << false << 0;
    QTest::newRow("grades: one over 100") << QByteArray("Grade5=101\r\nGrade4=70\r\nGrade3=50\r\n")
                                          << false << false << 0 << false << false << 0;
    QTest::newRow("review: 1") << QByteArray("Review=1\r\n") << false << false << 0 << false
                               << false << 1;
    QTest::newRow("review: 3 is out of range")
            << QByteArray("Review=3\r\n") << false << false << 0 << false << false << 0;
}

void TstTestLayout::runOptionsRead()
{
    QFETCH(QByteArray, keys);
    // The keys are UTF-8 literals re-encoded to CP1251, so values such as "да" and "мин" reach the
    // parser as file bytes.
    const RunOptions o = RunOptions::read(testSection(Cp1251::encode(QString::fromUtf8(keys))));
    QTEST(o.shuffleQuestions, "shuffleQuestions");
    QTEST(o.shuffleAnswers, "shuffleAnswers");
    QTEST(o.timeLimit, "timeLimit");
    QTEST(o.askName, "askName");
    QTEST(o.grades, "grades");
    // review is an enumeration, so it is cast to int to match the int column.
    QTEST(int(o.review), "review");
}

void TstTestLayout::questionShuffleSwitch_data()
{
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<bool>("shuffle");
    // A question shuffles unless it has a numeric Shuffle of 0. A lowercase "shuffle" key is
    // honoured, and a value that is no number counts as absent.
    QTest::newRow("absent") << QByteArray("QLabel=?\r\nA0=a\r\n") << true;
    QTest::newRow("0") << QByteArray("QLabel=?\r\nA0=a\r\nshuffle=0\r\n") << false;
    QTest::newRow("1") << QByteArray("QLabel=?\r\nA0=a\r\nShuffle=1\r\n") << true;
    QTest::newRow("no number") << QByteArray("QLabel=?\r\nShuffle=нет\r\n") << true;
}

void TstTestLayout::questionShuffleSwitch()
{
    QFETCH(QByteArray, section);
    const IniDocument doc
            = IniDocument::parse("[Q0]\r\n" + Cp1251::encode(QString::fromUtf8(section)));
    QTEST(TestLayout::readQuestion(doc, "Q0").shuffle, "shuffle");
}

void TstTestLayout::runOptionsWrite_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<bool>("gradesOn");
    QTest::addColumn<int>("timeLimit");
    QTest::addColumn<QByteArray>("after");

    // write adds only the keys that differ from their defaults, appending them after the existing
    // keys. A key already in the file is rewritten in place even at its default, so TimeLimit=20
    // becomes TimeLimit=0.
    QTest::newRow("defaults write nothing")
            << QByteArray("LastQ=0\r\n") << false << 0 << QByteArray("LastQ=0\r\n");
    QTest::newRow("set keys follow in their order")
            << QByteArray("LastQ=0\r\n") << true << 20
            << QByteArray("LastQ=0\r\nTimeLimit=20\r\nGrade5=85\r\nGrade4=70\r\n"
                          "Grade3=50\r\n");
    QTest::newRow("a key in the file is kept, at the default too")
            << QByteArray("TimeLimit=20\r\nLastQ=0\r\n") << false << 0
            << QByteArray("TimeLimit=0\r\nLastQ=0\r\n");
    // Existing grade keys become empty when grades are off. Read back, an empty key turns grades
    // off, so the round trip below holds.
    QTest::newRow("grades turned off are written empty")
            << QByteArray("Grade5=90\r\nGrade4=70\r\nGrade3=50\r\n") << false << 0
            << QByteArray("Grade5=\r\nGrade4=\r\nGrade3=\r\n");
}

void TstTestLayout::runOptionsWrite()
{
    QFETCH(QByteArray, before);
    QFETCH(bool, gradesOn);
    QFETCH(int, timeLimit);
    IniDocument doc = testSection(before);
    RunOptions o;
    o.grades = gradesOn;
    o.timeLimit = timeLimit;
    o.write(doc);
    QFETCH(QByteArray, after);
    QCOMPARE(doc.toBytes(), "[Test]\r\n" + after);
    QCOMPARE(RunOptions::read(doc), o);
}

void TstTestLayout::runOptionsRoundTrip()
{
    IniDocument doc = testSection("LastQ=0\r\n");
    RunOptions o;
    o.shuffleQuestions = true;
    o.shuffleAnswers = true;
    o.timeLimit = 45;
    o.askName = true;
    o.grades = true;
    o.grade5 = 100;
    o.grade4 = 60;
    o.grade3 = 0;
    o.review = RunOptions::WithCorrectOptions;
    o.write(doc);
    // Every option is set away from its default, which shows the full key order. The thresholds
    // 100 and 0 sit at the ends of the range, and WithCorrectOptions is written as 2.
    QCOMPARE(doc.toBytes(),
             QByteArray("[Test]\r\nLastQ=0\r\nShuffleQuestions=1\r\nShuffleAnswers=1\r\n"
                        "TimeLimit=45\r\nAskName=1\r\nGrade5=100\r\nGrade4=60\r\nGrade3=0\r\n"
                        "Review=2\r\n"));
    QCOMPARE(RunOptions::read(doc), o);
}

void TstTestLayout::grades_data()
{
    QTest::addColumn<int>("correct");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("grade");
    // Thresholds 85, 70, 50.
    QTest::newRow("0 %") << 0 << 10 << 2;
    QTest::newRow("100 %") << 10 << 10 << 5;
    QTest::newRow("exactly 85 %") << 17 << 20 << 5;
    QTest::newRow("just under 85 %: 84.9") << 849 << 1000 << 4;
    QTest::newRow("exactly 70 %") << 7 << 10 << 4;
    QTest::newRow("just under 70 %: 2 of 3 is 66.7") << 2 << 3 << 3;
    QTest::newRow("exactly 50 %") << 1 << 2 << 3;
    QTest::newRow("just under 50 %: 49 of 99") << 49 << 99 << 2;
    QTest::newRow("one of many under 50 %") << 1 << 3 << 2;
}

void TstTestLayout::grades()
{
    QFETCH(int, correct);
    QFETCH(int, total);
    RunOptions o;
    // With grades off, gradeFor gives 0 whatever the counts.
    QCOMPARE(o.gradeFor(correct, total), 0); // no grades
    o.grades = true;
    QTEST(o.gradeFor(correct, total), "grade");
}
void TstTestLayout::gradesOutOfOrder_data()
{
    QTest::addColumn<bool>("grades");
    QTest::addColumn<int>("grade5");
    QTest::addColumn<int>("grade4");
    QTest::addColumn<int>("grade3");
    QTest::addColumn<QString>("error");
    // Equal thresholds are allowed, and only a threshold below the next lower one is refused. When
    // both pairs are out of order, the error about grades 5 and 4 is returned. With grades off, no
    // error is given.
    QTest::newRow("in order") << true << 90 << 70 << 50 << QString();
    QTest::newRow("all equal") << true << 60 << 60 << 60 << QString();
    QTest::newRow("5 below 4") << true << 69 << 70 << 50
                               << "Порог оценки 5 не может быть ниже порога оценки 4.";
    QTest::newRow("4 below 3") << true << 90 << 49 << 50
                               << "Порог оценки 4 не может быть ниже порога оценки 3.";
    QTest::newRow("both: the higher is told")
            << true << 10 << 20 << 30 << "Порог оценки 5 не может быть ниже порога оценки 4.";
    QTest::newRow("out of order without grades") << false << 10 << 20 << 30 << QString();
}

void TstTestLayout::gradesOutOfOrder()
{
    RunOptions o;
    QFETCH(bool, grades);
    QFETCH(int, grade5);
    QFETCH(int, grade4);
    QFETCH(int, grade3);
    o.grades = grades;
    o.grade5 = grade5;
    o.grade4 = grade4;
    o.grade3 = grade3;
    o.timeLimit = 15;
    QTEST(o.gradesError(), "error");
    // Refused thresholds give way to the held ones; the other options stay.
    RunOptions held;
    held.grades = true;
    held.grade5 = 95;
    held.grade4 = 75;
    held.grade3 = 55;
    // Where gradesError reports a fault, withSoundGrades takes all three thresholds and the grades
    // switch from held. Otherwise it keeps o's values, and in both cases the other options such as
    // timeLimit come from o.
    const RunOptions sound = o.withSoundGrades(held);
    QCOMPARE(sound.timeLimit, 15);
    QFETCH(QString, error);
    QCOMPARE(sound.grade5, error.isEmpty() ? grade5 : 95);
    QCOMPARE(sound.grade4, error.isEmpty() ? grade4 : 75);
    QCOMPARE(sound.grade3, error.isEmpty() ? grade3 : 55);
    QCOMPARE(sound.grades, error.isEmpty() ? grades : true);
}

// Creates a QCoreApplication rather than a GUI application, since these tests need no windows.
QTEST_GUILESS_MAIN(TstTestLayout)
#include "tst_testlayout.moc"
