/*
 * Checks Statistics::of on four attempts, including the per-question figures and the percent
 * bands.
 */
#include "journalsamples.h"
#include "statistics.h"

#include <QTest>

class TstStatistics : public QObject
{
    Q_OBJECT
private slots:
    void statistics();
};

void TstStatistics::statistics()
{
    // Four attempts: the upper and lower groups are ⌈0.27·4⌉ = 2 each.
    const struct
    {
        int percent;
        bool first;
        // Q0 is right when first is true. Q1 is right only for "В", so the right answers go to the
        // 100 row and the second 50 row.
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
    // (100 + 50 + 50 + 0) / 4 = 50. The median of 0, 50, 50, 100 is also 50.
    QCOMPARE(s.meanPercent, 50.0);
    QCOMPARE(s.medianPercent, 50.0);
    // bandOf puts 0 in band 0, 50 in band 5 and 100 in band 9.
    QCOMPARE(s.bands, (std::array<int, 10>{1, 0, 0, 0, 0, 2, 0, 0, 0, 1}));
    QCOMPARE(s.questions.size(), 2);
    QCOMPARE(s.questions[0].share, 0.5);
    // 1.0 holds only if the upper pair is the 100 row and the first 50 row (both right) and the
    // lower pair is the other two (both wrong).
    QCOMPARE(s.questions[0].discrimination, 1.0);
    QCOMPARE(s.questions[0].commonWrong, QStringLiteral("нет"));
    // The fourth row's answer was cleared, so only the third row's "нет" counts.
    QCOMPARE(s.questions[0].commonWrongCount, 1);
    // In Q1, each group has one right answer, so the two groups' shares of right answers are
    // equal.
    QCOMPARE(s.questions[1].discrimination, 0.0);
    QCOMPARE(s.questions[1].commonWrong, QStringLiteral("Б"));
    QCOMPARE(s.questions[1].commonWrongCount, 2);
    QCOMPARE(Statistics::bandOf(100), 9);
    QCOMPARE(Statistics::bandOf(90), 9);
    QCOMPARE(Statistics::bandOf(89), 8);
    QCOMPARE(Statistics::of({}).attempts, 0);
}

QTEST_GUILESS_MAIN(TstStatistics)
#include "tst_statistics.moc"
