// The journal's speeds: recording a 100-question attempt in SQLite, synced
// to disk, beside only spooling it; and a journal's first screen of rows,
// at 100 and at 100,000 attempts.
#include "journal.h"
#include "spool.h"
#include "testlayout.h"

#include <QCoreApplication>
#include <QSqlQueryModel>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Set by main to a temporary folder that lasts the whole run; every benchmark puts its files
// there.
QTemporaryDir *work = nullptr;

// Builds a finished attempt in which every question is answered, the even-numbered ones correctly,
// with half rounded up counted correct, e.g. 100 questions give 50 correct.
Attempt attemptOf(int questions)
{
    Attempt a = Attempt::begun();
    a.testTitle = QStringLiteral("Большой тест");
    a.student = QStringLiteral("Иванова Анна");
    a.started = a.finished = QDateTime::currentDateTimeUtc();
    a.testSha256 = QString(64, u'0');
    a.questions = questions;
    a.answered = questions;
    a.correct = (questions + 1) / 2;
    a.percent = percentOf(a.correct, questions);
    a.ended = QStringLiteral("student");
    for (int i = 0; i < questions; ++i)
        a.answers.append({QStringLiteral("Q%1").arg(i), QStringLiteral("Вопрос номер %1?").arg(i),
                          QStringLiteral("Ответ %1").arg(i), i % 2 == 0});
    return a;
}

void RecordInSqlite(benchmark::State &state)
{
    Journal journal(JournalAddress::parse("sqlite:" + work->filePath("record.sqlite")));
    Attempt a = attemptOf(100);
    for (auto _ : state) {
        // A fresh id from Attempt::begun each iteration makes every record a new attempt, not the
        // same id written again.
        a.id = Attempt::begun().id;
        if (const Outcome recorded = journal.record(a); !recorded.ok)
            state.SkipWithError(qPrintable(recorded.message));
    }
}

void SpoolOnly(benchmark::State &state)
{
    Attempt a = attemptOf(100);
    const Spool spool(JournalAddress::parse("sqlite:" + work->filePath("spooled.sqlite")),
                      work->filePath("spool"));
    for (auto _ : state) {
        a.id = Attempt::begun().id;
        // The id changes each time here as well, so the two loops differ only in what is done with
        // the attempt.
        if (const Outcome put = spool.put(a); !put.ok)
            state.SkipWithError(qPrintable(put.message));
    }
}

// A journal of this many attempts, made once.
QString journalOf(int attempts)
{
    // The attempt count is part of the file name, so a later call with the same count reuses the
    // journal already built in this folder.
    const QString path = work->filePath(QStringLiteral("journal-%1.sqlite").arg(attempts));
    if (QFile::exists(path))
        return path;
    Journal journal(JournalAddress::parse("sqlite:" + path));
    QSqlDatabase db = journal.database();
    QSqlQuery q(db);
    // Synchronous writes off and one transaction around all the inserts keep building 100,000 rows
    // quick; this set-up is not timed.
    q.exec("PRAGMA synchronous=OFF");
    db.transaction();
    // Six values are bound per row, in order: id, a title cycling over 20 tests, name, case-folded
    // name, and the same time twice; the other columns are fixed literals.
    q.prepare("INSERT INTO attempts VALUES (?, ?, '', '', '', ?, ?, '', '', ?, ?, 600, 0, 10, 10,"
              " 5, 50, 3, 'student', '0.1')");
    const QDateTime start(QDate(2026, 1, 1), QTime(8, 0), Qt::UTC);
    for (int i = 0; i < attempts; ++i) {
        const QString name = QStringLiteral("Ученик %1").arg(i);
        // Each attempt starts one minute after the one before, so ids and times rise together.
        const QString when = start.addSecs(60 * i).toString(Qt::ISODate);
        for (const QString &v :
             {QStringLiteral("id-%1").arg(i), QStringLiteral("Тест %1").arg(i % 20), name,
              name.toCaseFolded(), when, when})
            q.addBindValue(v);
        q.exec();
    }
    db.commit();
    return path;
}

// Opens the journal and reads what the view shows first: the model's first
// batch of rows, newest first.
void FirstScreen(benchmark::State &state)
{
    // range(0) is the attempt count, 100 or 100,000 from the registration below.
    const QString path = journalOf(int(state.range(0)));
    for (auto _ : state) {
        // The journal is opened inside the loop, so opening it is timed along with the first
        // query.
        Journal journal(JournalAddress::parse("sqlite:" + path));
        QSqlQueryModel model;
        model.setQuery(journal.attempts({}));
        benchmark::DoNotOptimize(model.data(model.index(0, Journal::Student)));
        // An empty result would make the timing meaningless, so it is reported as an error.
        if (model.rowCount() == 0)
            state.SkipWithError("no rows");
        model.clear();
    }
}

} // namespace

BENCHMARK(RecordInSqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(SpoolOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstScreen)->Arg(100)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // The application object exists for the whole run, before any Qt SQL use.
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    work = &dir;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
