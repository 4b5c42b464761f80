/*
 * Checks the text helpers of AttemptText: a duration in seconds, the full written record of one
 * attempt, decimal figures, and the captions of the score bands. Each data-driven slot fetches its
 * row and compares the helper's string with the expected one. The answers rows depend on
 * initTestCase having pinned the time zone, because the record shows a local time.
 */
#include "attempttext.h"
#include "journalsamples.h"

#include <QTest>

#include <ctime>

class TstAttemptText : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void duration_data();
    void duration();
    void answers_data();
    void answers();
    void decimal_data();
    void decimal();
    void bandCaptions();
};

void TstAttemptText::initTestCase()
{
    // The answers show the local time: the zone is pinned.
    qputenv("TZ", "UTC");
    // tzset makes the C library reread TZ after qputenv; without it the process could keep the
    // zone it read at start, and the time line of the record would depend on the machine.
    tzset();
}

void TstAttemptText::duration_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("shown");
    QTest::newRow("none") << 0 << "0:00";
    QTest::newRow("seconds-only") << 9 << "0:09";
    // 754 seconds is 12 minutes and 34 seconds, shown with two-digit seconds.
    QTest::newRow("minutes-and-seconds") << 754 << "12:34";
    // 3725 seconds is 62 × 60 + 5: minutes are never carried into hours, so the form stays
    // minutes:seconds.
    QTest::newRow("past-an-hour") << 3725 << "62:05";
}

void TstAttemptText::duration()
{
    QFETCH(int, seconds);
    QTEST(AttemptText::duration(seconds), "shown");
}

void TstAttemptText::answers_data()
{
    QTest::addColumn<QString>("student");
    QTest::addColumn<int>("grade");
    QTest::addColumn<QString>("ended");
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<QString>("text");
    // Every row shares this answer section, so the rows differ only in the header lines built from
    // the student, grade, end reason and test changes.
    const QString answers = "1. Столица Франции?\nОтвет: Париж — верно\n\n"
                            "2. Самая длинная река?\nОтвет: нет";
    QTest::newRow("name-grade-time-up")
            << "Петров" << 3 << "time" << QStringList()
            << "Ученик: Петров\nТест: География (/школа/тесты/география.quivara)\n"
               "Дата: 10.12.2026 09:12\nВремя: 12:34 (время вышло)\nВерных: 1 из 2 (50%)\n"
               "Оценка: 3\n\n"
                    + answers;
    // An empty name is shown as a dash, grade 0 leaves out the grade line, and an end by the
    // student adds no note to the time line.
    QTest::newRow("no-name-no-grade-finished")
            << "" << 0 << "student" << QStringList()
            << "Ученик: —\nТест: География (/школа/тесты/география.quivara)\n"
               "Дата: 10.12.2026 09:12\nВремя: 12:34\nВерных: 1 из 2 (50%)\n\n"
                    + answers;
    // Two entries in testChanges are reported as three versions read, one more than the changes,
    // on a line between the test and the date.
    QTest::newRow("test-changed-twice")
            << "Петров" << 0 << "student" << QStringList{QString(64, u'b'), QString(64, u'c')}
            << "Ученик: Петров\nТест: География (/школа/тесты/география.quivara)\n"
               "Тест изменён во время тестирования: прочитано версий файла: 3\n"
               "Дата: 10.12.2026 09:12\nВремя: 12:34\nВерных: 1 из 2 (50%)\n\n"
                    + answers;
}

void TstAttemptText::answers()
{
    QFETCH(QString, student);
    QFETCH(int, grade);
    QFETCH(QString, ended);
    QFETCH(QStringList, changes);
    // sample() gives the fixed attempt behind the shared answers; the row's fields are laid over
    // it before the text is built.
    Attempt a = sample(student);
    a.grade = grade;
    a.ended = ended;
    a.testChanges = changes;
    QTEST(AttemptText::answers(a), "text");
}

void TstAttemptText::decimal_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("shown");
    // 46.666 rounded to one decimal is 46,7.
    QTest::newRow("a mean") << 46.666 << 1 << QStringLiteral("46,7");
    QTest::newRow("a whole number") << 75.0 << 1 << QStringLiteral("75,0");
    QTest::newRow("discrimination") << 1.0 << 2 << QStringLiteral("1,00");
    QTest::newRow("negative") << -0.25 << 2 << QStringLiteral("-0,25");
    // No group separator is put between thousands.
    QTest::newRow("no thousands separator") << 1234.5 << 1 << QStringLiteral("1234,5");
}

void TstAttemptText::decimal()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    // Whatever the system's language, a figure is written the Russian way.
    const QLocale before;
    // With the C locale as default, a decimal() that followed the default locale would show a dot,
    // so the comma in every row shows the separator does not come from it.
    QLocale::setDefault(QLocale::c());
    QTEST(AttemptText::decimal(value, decimals), "shown");
    QLocale::setDefault(before);
}

void TstAttemptText::bandCaptions()
{
    // Ten bands of ten points each; the last also takes in 100, so it spans 90–100.
    QCOMPARE(AttemptText::bandCaptions(),
             QStringList({"0–9", "10–19", "20–29", "30–39", "40–49", "50–59", "60–69", "70–79",
                          "80–89", "90–100"}));
}

QTEST_GUILESS_MAIN(TstAttemptText)
#include "tst_attempttext.moc"
