// Load, question display and save of a 10,000-question test, each beside
// one plain parse of the same file by libinih, measured in one run and
// reported as ratios.
#include "largetest.h"
#include "peakmemory.h"
#include "testfilecommands.h"
#include "testrun.h"

#include <benchmark/benchmark.h>
#include <ini.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <string>

namespace {

// The temporary folder main creates; EditorSave writes its copy there, so main must set it before
// any benchmark runs.
QTemporaryDir *folder = nullptr;
QString testPath; // CR LF line ends, as the editor writes them
QString lfPath;   // the same test with LF alone
QString crPath;   // and with CR alone

// The libinih handler: it adds one to the long that user points at for each name=value entry, and
// returning 1 tells libinih to go on parsing.
int countEntry(void *user, const char *, const char *, const char *)
{
    ++*static_cast<long *>(user);
    return 1;
}

// The baseline that each first-table ratio divides by: one libinih parse of the CR LF test per
// iteration, with the entry count kept live so the parse is not optimised away.
void InihParse(benchmark::State &state)
{
    const QByteArray path = QFile::encodeName(testPath);
    for (auto _ : state) {
        long entries = 0;
        ini_parse(path.constData(), countEntry, &entries);
        benchmark::DoNotOptimize(entries);
    }
}

// path is a pointer because BENCHMARK_CAPTURE takes its argument at registration, before main
// fills in the paths; the pointer is read only when the benchmark runs.
void EditorLoad(benchmark::State &state, const QString *path)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(TestFileCommands::loadTestFile(*path));
}

// The test is loaded once, outside the timed loop, so each iteration times only showing question
// 5000 and reading the options that produced.
void RunnerShowQuestion(benchmark::State &state, const QString *path)
{
    TestRun run;
    run.loadTest(*path);
    for (auto _ : state) {
        run.showQuestion(5000);
        benchmark::DoNotOptimize(run.view().options);
    }
}

// Saves over a copy in the temporary folder, so the CR LF file that the other benchmarks read is
// never rewritten; the contents are loaded once, so only the save is timed.
void EditorSave(benchmark::State &state)
{
    const TestContents test = TestFileCommands::loadTestFile(testPath).value;
    const QString path = folder->filePath(QStringLiteral("save.quivara"));
    QFile::copy(testPath, path);
    for (auto _ : state)
        benchmark::DoNotOptimize(TestFileCommands::saveTestFile(path, test));
}

// Names such as "EditorLoad/crlf" come from the capture's second argument, and main looks them up
// by exactly these strings in RatioReporter::times.
BENCHMARK(InihParse)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EditorLoad, crlf, &testPath)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunnerShowQuestion, crlf, &testPath)->Unit(benchmark::kMillisecond);
BENCHMARK(EditorSave)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EditorLoad, lf, &lfPath)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunnerShowQuestion, lf, &lfPath)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EditorLoad, cr, &crPath)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunnerShowQuestion, cr, &crPath)->Unit(benchmark::kMillisecond);

// Writes one of the hostile shapes whose memory the script measures.
bool writeShape(const std::string &shape, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Writes piece times times in blocks of 65,536 copies, so the whole shape is never held in
    // memory; the last block is cut to what remains, e.g. 2,000,000 brackets make 30 full blocks
    // and one of 33,920 copies.
    auto repeat = [&](const QByteArray &piece, qint64 times) {
        const QByteArray block = piece.repeated(1 << 16);
        for (qint64 done = 0; done < times; done += 1 << 16)
            file.write(block.constData(), piece.size() * qMin<qint64>(1 << 16, times - done));
    };
    if (shape == "brackets-2m")
        repeat("[\n", 2000000);
    else if (shape == "brackets-20m")
        repeat("[\n", 20000000);
    else if (shape == "lf-100m")
        repeat("\n", 100000000);
    else if (shape == "cr-100m")
        repeat("\r", 100000000);
    else if (shape == "key-line-100mb") {
        // One question whose label line then holds 100,000,000 bytes with no line end after them.
        file.write("[Test]\r\nLastQ=0\r\n[Q0]\r\nQLabel=");
        repeat("x", 100000000);
    } else if (shape == "empty") {
    } else {
        // An unknown shape name fails; the file has already been opened for writing, so it is left
        // empty.
        return false;
    }
    return true;
}

// Keeps each benchmark's time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // Keyed by full benchmark name; operator[] in main gives 0 for a name that did not run.
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        // The real time per iteration in the benchmark's unit, milliseconds for every registration
        // here, so the ratios compare like with like.
        for (const Run &run : runs)
            times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

// With no mode flag, main builds the CR LF test and its LF and CR copies, runs the benchmarks,
// prints each ratio against its target and returns 1 when any target is missed.
int main(int argc, char **argv)
{
    // --write-test PATH: only write the large test, for the start-up figures.
    if (argc == 3 && std::string(argv[1]) == "--write-test")
        return TestFileCommands::saveTestFile(QString::fromLocal8Bit(argv[2]), largeTest()).ok ? 0
                                                                                               : 1;
    // --write-shape NAME PATH: a hostile file; --peak PATH: load it as the
    // runner and the editor do, then print the peak memory in KiB.
    if (argc == 4 && std::string(argv[1]) == "--write-shape")
        return writeShape(argv[2], QString::fromLocal8Bit(argv[3])) ? 0 : 1;
    // Loads the file once as the runner and once as the editor and ignores both results, so the
    // peak printed covers both loads.
    if (argc == 3 && std::string(argv[1]) == "--peak") {
        const QString path = QString::fromLocal8Bit(argv[2]);
        TestRun().loadTest(path);
        TestFileCommands::loadTestFile(path);
        std::printf("%ld\n", peakMemoryKiB());
        return 0;
    }
    // dir must outlive the benchmark run, because folder and the three paths point into it; it is
    // removed when main returns.
    QTemporaryDir dir;
    folder = &dir;
    testPath = dir.filePath(QStringLiteral("large.quivara"));
    if (!TestFileCommands::saveTestFile(testPath, largeTest()).ok)
        return 1;
    lfPath = dir.filePath(QStringLiteral("large-lf.quivara"));
    crPath = dir.filePath(QStringLiteral("large-cr.quivara"));
    {
        // The LF and CR copies are made from the saved CR LF bytes, so all three hold the same
        // test and differ only in line ends; the block closes the files before the benchmarks read
        // them.
        QFile crlf(testPath);
        QFile lf(lfPath);
        QFile cr(crPath);
        if (!crlf.open(QIODevice::ReadOnly) || !lf.open(QIODevice::WriteOnly)
            || !cr.open(QIODevice::WriteOnly))
            return 1;
        const QByteArray bytes = crlf.readAll();
        lf.write(QByteArray(bytes).replace("\r\n", "\n"));
        cr.write(QByteArray(bytes).replace("\r\n", "\r"));
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    // Every figure in the first table is divided by this time.
    const double parse = reporter.times["InihParse"];
    std::printf("\nA 10,000-question test of %lld bytes; each figure is a ratio to one libinih "
                "parse.\n",
                QFileInfo(testPath).size());
    const struct
    {
        const char *name;
        double target;
    } rows[] = {{"EditorLoad/crlf", 1.5}, {"RunnerShowQuestion/crlf", 0.7}, {"EditorSave", 2}};
    int missed = 0;
    for (const auto &row : rows) {
        // For example, a load of 3 ms against a 2 ms parse gives 1.5, which meets a 1.5 target
        // because the test is <=.
        const double ratio = reporter.times[row.name] / parse;
        missed += ratio <= row.target ? 0 : 1;
        std::printf("  %-24s %6.2f x   (target %.1f x: %s)\n", row.name, ratio, row.target,
                    ratio <= row.target ? "met" : "missed");
    }
    std::printf("\nThe same test with other line ends, as a ratio to its CR LF figure (target 1.2 "
                "x):\n");
    for (const char *name : {"EditorLoad", "RunnerShowQuestion"}) {
        for (const char *ending : {"lf", "cr"}) {
            const std::string row = std::string(name) + "/" + ending;
            // Divides by the same benchmark's CR LF time, so this table isolates the cost of the
            // other line ends.
            const double ratio = reporter.times[row] / reporter.times[std::string(name) + "/crlf"];
            missed += ratio <= 1.2 ? 0 : 1;
            std::printf("  %-24s %6.2f x   (%s)\n", row.c_str(), ratio,
                        ratio <= 1.2 ? "met" : "missed");
        }
    }
    // A missed target fails the run, so a script cannot pass over it.
    if (missed > 0)
        std::printf("\n%d target(s) missed\n", missed);
    return missed > 0 ? 1 : 0;
}
