#pragma once

#include "attempt.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <utility>

// Attempts and surroundings that the journal's tests share.

// A sound attempt, as a run gives it: two questions, percent 0, 50 or 100.
inline Attempt sample(const QString &student, const QString &test = QStringLiteral("География"),
                      int percent = 50)
{
    Attempt a = Attempt::begun();
    a.testTitle = test;
    a.testFile = "/школа/тесты/география.quivara";
    a.testSha256 = QString(64, u'a');
    a.testAuthor = "Иванова М. П.";
    a.student = student;
    a.started = QDateTime(QDate(2026, 12, 10), QTime(9, 0), Qt::UTC);
    a.finished = a.started.addSecs(754);
    a.seconds = 754;
    a.timeLimit = 20;
    // Figures that agree, as a run gives them: 0, 50 or 100 percent of two.
    a.questions = 2;
    a.correct = percent / 50;
    a.answered = std::max(a.correct, 1);
    a.percent = percent;
    a.grade = 3;
    a.ended = "time";
    a.version = "0.1";
    a.answers = {{"Q1", "Столица Франции?", a.correct > 0 ? "Париж" : "Лион", a.correct > 0},
                 {"Q0", "Самая длинная река?", {}, false}};
    if (a.correct == 2)
        a.answers[1] = {"Q0", "Самая длинная река?", "Лена", true};
    return a;
}

// The environment's journal and folders, put back after the test.
struct Environment
{
    explicit Environment(const QTemporaryDir &dir)
    {
        for (const char *name :
             {"QUIVARA_JOURNAL", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME"})
            saved.append({name, qgetenv(name)});
        qunsetenv("QUIVARA_JOURNAL");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath("config")));
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(dir.filePath("etc")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath("data")));
    }
    ~Environment()
    {
        for (const auto &[name, value] : saved) {
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    }
    QList<std::pair<const char *, QByteArray>> saved;
};

// An attempt whose every field holds a value of its own, none of them a
// default one, and whose figures still agree: one answer right, one wrong,
// one not given, of three questions.
inline Attempt everyFieldSet()
{
    Attempt a;
    a.id = "d6f0c2a4-7b1e-4c39-9a55-0e8f3b2d1c77";
    a.testTitle = "Реки России";
    a.testFile = "/школа/тесты/реки.quivara";
    a.testSha256 = QString(64, u'1');
    a.testChanges = {QString(64, u'2'), QString(64, u'3')};
    a.testAuthor = "Петрова Е. В.";
    a.student = "Сидоров Пётр";
    a.computer = "класс-7";
    a.account = "ученик7";
    a.started = QDateTime(QDate(2026, 11, 3), QTime(10, 15, 7), Qt::UTC);
    a.finished = QDateTime(QDate(2026, 11, 3), QTime(10, 27, 41), Qt::UTC);
    a.seconds = 754;
    a.timeLimit = 15;
    a.questions = 3;
    a.answered = 2;
    a.correct = 1;
    a.percent = 33;
    a.grade = 2;
    a.ended = "time";
    a.version = "0.1.7";
    a.answers = {{"Q2", "Самая длинная река?", "Лена", true},
                 {"Q0", "Исток Волги?", "Урал", false},
                 {"Q1", "Устье Оби?", {}, false}};
    return a;
}

// Compares each field of a with the values everyFieldSet() wrote in.
inline void compareWithEveryFieldSet(const Attempt &a)
{
    QCOMPARE(a.id, "d6f0c2a4-7b1e-4c39-9a55-0e8f3b2d1c77");
    QCOMPARE(a.testTitle, "Реки России");
    QCOMPARE(a.testFile, "/школа/тесты/реки.quivara");
    QCOMPARE(a.testSha256, QString(64, u'1'));
    QCOMPARE(a.testChanges, QStringList({QString(64, u'2'), QString(64, u'3')}));
    QCOMPARE(a.testAuthor, "Петрова Е. В.");
    QCOMPARE(a.student, "Сидоров Пётр");
    QCOMPARE(a.computer, "класс-7");
    QCOMPARE(a.account, "ученик7");
    QCOMPARE(a.started, QDateTime(QDate(2026, 11, 3), QTime(10, 15, 7), Qt::UTC));
    QCOMPARE(a.finished, QDateTime(QDate(2026, 11, 3), QTime(10, 27, 41), Qt::UTC));
    QCOMPARE(a.seconds, 754);
    QCOMPARE(a.timeLimit, 15);
    QCOMPARE(a.questions, 3);
    QCOMPARE(a.answered, 2);
    QCOMPARE(a.correct, 1);
    QCOMPARE(a.percent, 33);
    QCOMPARE(a.grade, 2);
    QCOMPARE(a.ended, "time");
    QCOMPARE(a.version, "0.1.7");
    QCOMPARE(a.answers.size(), 3);
    const struct
    {
        const char *section, *question, *answer;
        bool correct;
    } answers[] = {{"Q2", "Самая длинная река?", "Лена", true},
                   {"Q0", "Исток Волги?", "Урал", false},
                   {"Q1", "Устье Оби?", nullptr, false}};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(a.answers[i].section, QString::fromUtf8(answers[i].section));
        QCOMPARE(a.answers[i].question, QString::fromUtf8(answers[i].question));
        QCOMPARE(a.answers[i].answer, QString::fromUtf8(answers[i].answer));
        // No answer stays none, not an empty one.
        QCOMPARE(a.answers[i].answer.isNull(), answers[i].answer == nullptr);
        QCOMPARE(a.answers[i].correct, answers[i].correct);
    }
}
