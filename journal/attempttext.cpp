/*
 * Makes the Russian texts a teacher reads: a duration, an attempt's full answer sheet, a decimal
 * figure and the captions of the percentage bands. answers() builds its text line by line, using
 * duration() for the time taken.
 */
#include "attempttext.h"

#include <QLatin1Char>
#include <QLocale>

QString AttemptText::duration(int seconds)
{
    // Minutes are not wrapped into hours: 3725 seconds gives "62:05".
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString AttemptText::answers(const Attempt &a)
{
    // The versions read are the first one plus each change, so two entries in testChanges give
    // "3".
    const QString changed = a.testChanges.isEmpty()
            ? QString()
            : QStringLiteral("\nТест изменён во время тестирования: прочитано версий файла: %1")
                      .arg(a.testChanges.size() + 1);
    QStringList lines{
            QStringLiteral("Ученик: %1").arg(a.student.isEmpty() ? QStringLiteral("—") : a.student),
            QStringLiteral("Тест: %1 (%2)%3").arg(a.testTitle, a.testFile, changed),
            QStringLiteral("Дата: %1")
                    .arg(a.finished.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"))),
            QStringLiteral("Время: %1%2")
                    .arg(duration(a.seconds),
                         a.ended == QLatin1String("time") ? QStringLiteral(" (время вышло)")
                                                          : QString()),
            QStringLiteral("Верных: %1 из %2 (%3%)")
                    .arg(a.correct)
                    .arg(a.questions)
                    .arg(a.percent)};
    // A grade of 0 or less means none, and its line is left out.
    if (a.grade > 0)
        lines.append(QStringLiteral("Оценка: %1").arg(a.grade));
    lines.append(QString());
    for (int i = 0; i < a.answers.size(); ++i) {
        const AttemptAnswer &answer = a.answers[i];
        lines.append(QStringLiteral("%1. %2").arg(i + 1).arg(answer.question));
        // A null answer means none was given; an empty but non-null one is shown as given.
        lines.append(answer.answer.isNull()
                             ? QStringLiteral("Ответ: нет")
                             : QStringLiteral("Ответ: %1 — %2")
                                       .arg(answer.answer,
                                            answer.correct ? QStringLiteral("верно")
                                                           : QStringLiteral("неверно")));
        lines.append(QString());
    }
    // trimmed() drops the blank line left after the last question, or after the score when there
    // are no answers.
    return lines.join(u'\n').trimmed();
}

QString AttemptText::decimal(double value, int decimals)
{
    QLocale russian(QLocale::Russian, QLocale::Russia);
    // Without this option Russian would put a separator between thousands.
    russian.setNumberOptions(QLocale::OmitGroupSeparator);
    return russian.toString(value, 'f', decimals);
}

QStringList AttemptText::bandCaptions()
{
    QStringList bands;
    // Nine bands of ten, then a last one that takes 100 too, eleven percentages wide.
    for (int b = 0; b < 9; ++b)
        bands.append(QStringLiteral("%1–%2").arg(b * 10).arg(b * 10 + 9));
    bands.append(QStringLiteral("90–100"));
    return bands;
}
