/*
 * Builds an in-memory test of 10,000 numbered questions, each with four answer lines. For n = 7
 * the lines are "7", "*14", "<variant> 21" and "28", and only "*14" matches 7 + 7.
 */
#include "largetest.h"

TestContents largeTest(const QString &variant)
{
    TestContents test;
    test.settings.testName = QStringLiteral("Большой тест ") + variant;
    for (int n = 0; n < 10000; ++n) {
        test.document.addQuestion(
                QStringLiteral("Вопрос %1 (%2): сколько будет %1 + %1?").arg(n).arg(variant));
        test.document.setAnswersFromLines(n,
                                          {QString::number(n), QStringLiteral("*%1").arg(2 * n),
                                           QStringLiteral("%1 %2").arg(variant).arg(3 * n),
                                           QString::number(4 * n)});
    }
    return test;
}
