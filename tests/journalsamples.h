#pragma once

#include "attempt.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QList>
#include <QTemporaryDir>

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
