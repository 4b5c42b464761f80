/*
 * Carries one command-line conversion from start to end. parse() turns the arguments into two
 * paths, two formats and the --force flag, and formatFor() settles the format of each side. run()
 * checks the output path, reads the input, imports it as a test file or through Interchange, and
 * writes it in the target format, turning every report entry into a line. exitCode() and
 * errorLines() then turn the Run into the exit code and the lines for standard error.
 */
#include "conversion.h"

#include "filestore.h"
#include "formats.h"
#include "inidocument.h"
#include "testfilecommands.h"
#include "testlayout.h"

#include <QFileInfo>

namespace Conversion {

namespace {

// A test file, or another program's format.
struct FileFormat
{
    bool testFile = false;
    Interchange::Format other = Interchange::Format::Gift;
};

struct Arguments
{
    QString in;
    QString out;
    QString from;
    QString to;
    bool force = false;
};

// The arguments, or the reason they make no command.
Result<Arguments> parse(const QStringList &arguments)
{
    Arguments a;
    QStringList files;
    bool optionsEnd = false;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        // After "--", or for anything not starting with "-", the argument is a file; a lone "-" is
        // a file name as well.
        if (optionsEnd || !arg.startsWith(u'-') || arg == QLatin1String("-")) {
            files.append(arg);
        } else if (arg == QLatin1String("--")) {
            optionsEnd = true;
        } else if (arg == QLatin1String("--force")) {
            a.force = true;
        } else if (arg == QLatin1String("--from") || arg == QLatin1String("--to")) {
            // A separate --from or --to takes the next argument as its format, so "--from gift"
            // and "--from=gift" mean the same; a later one replaces an earlier one.
            if (i + 1 == arguments.size())
                return Result<Arguments>::failure(QStringLiteral("после %1 нужен формат").arg(arg));
            (arg == QLatin1String("--from") ? a.from : a.to) = arguments[++i];
        } else if (arg.startsWith(QLatin1String("--from="))) {
            // mid(7) and mid(5) drop the seven characters of "--from=" and the five of "--to="; an
            // empty format after "=" leaves the format to the file's suffix.
            a.from = arg.mid(7);
        } else if (arg.startsWith(QLatin1String("--to="))) {
            a.to = arg.mid(5);
        } else {
            return Result<Arguments>::failure(QStringLiteral("неизвестный параметр %1").arg(arg));
        }
    }
    // Exactly two files are needed; with three or more, the third is the one named as superfluous.
    if (files.size() != 2) {
        return Result<Arguments>::failure(
                files.size() < 2 ? QStringLiteral("нужны два файла: ВХОД и ВЫХОД")
                                 : QStringLiteral("лишний аргумент %1").arg(files[2]));
    }
    a.in = files[0];
    a.out = files[1];
    return Result<Arguments>::success(a);
}

// The format named by given, or else by the file name's suffix.
Result<FileFormat> formatFor(const QString &given, const QString &path, const char *option)
{
    const bool named = !given.isEmpty();
    // Whether given or taken from the suffix, "quivara" in any letter case means the test file, so
    // "QUIVARA" and a file named a.Quivara both select it.
    if ((named ? given : QFileInfo(path).suffix())
                .compare(QLatin1String("quivara"), Qt::CaseInsensitive)
        == 0)
        return Result<FileFormat>::success(FileFormat{true});
    if (const auto other = named ? Interchange::named(given) : Interchange::ofFile(path))
        return Result<FileFormat>::success(FileFormat{false, *other});
    return Result<FileFormat>::failure(
            named ? QStringLiteral("неизвестный формат %1").arg(given)
                  : QStringLiteral("формат файла %1 не ясен из его имени: укажите %2")
                            .arg(path, QLatin1String(option)));
}

// The line of each question's section header in a test file, in the order
// the questions load.
QList<int> questionLines(const IniDocument &doc)
{
    QStringList sections;
    for (const int n : TestLayout::questionNumbers(doc, TestLayout::lastQuestion(doc)))
        sections.append(TestLayout::questionSection(n));
    return doc.headerLines(sections);
}

QString reportLine(const QString &in, int line, const QString &message)
{
    // A line of 0 or less means the entry has no place in the file, and the number is left out:
    // "in.txt: text" rather than "in.txt:12: text".
    return line > 0 ? QStringLiteral("%1:%2: %3").arg(in).arg(line).arg(message)
                    : QStringLiteral("%1: %2").arg(in, message);
}

Run failed(const QStringList &lines, const QString &reason)
{
    return Run::failure(reason, lines);
}

} // namespace

Run run(const QStringList &arguments)
{
    const Result<Arguments> parsed = parse(arguments);
    if (!parsed.ok)
        return failed({}, parsed.message + QStringLiteral("; ") + Usage);
    const Arguments &a = parsed.value;
    const Result<FileFormat> from = formatFor(a.from, a.in, "--from");
    if (!from.ok)
        return failed({}, from.message);
    const Result<FileFormat> to = formatFor(a.to, a.out, "--to");
    if (!to.ok)
        return failed({}, to.message);
    const QFileInfo out(a.out);
    // Without --force, an existing output, or a symbolic link even when it points nowhere, stops
    // the run before anything is read; a folder stops it even with --force.
    if (!a.force && (out.exists() || out.isSymLink()))
        return failed({}, QStringLiteral("файл %1 уже есть; --force заменит его").arg(a.out));
    if (out.isDir())
        return failed({}, QStringLiteral("%1 — папка, а не файл").arg(a.out));

    const FileStore::Contents contents = FileStore::read(a.in);
    if (contents.status != FileStore::Status::Ok)
        return failed(
                {},
                FileStore::statusMessage(contents.status, a.in, FileStore::Audience::CommandLine));

    Imported imported;
    if (from.value.testFile) {
        // A test file is read as the programs read it: it never fails as a whole.
        const IniDocument doc = IniDocument::parse(contents.bytes);
        imported.ok = true;
        imported.test = TestFileCommands::readTest(doc);
        imported.questionLines = questionLines(doc);
    } else {
        imported = Interchange::read(from.value.other, contents.bytes);
    }
    QStringList errors;
    // Reader remarks are gathered before the ok check, so a failed read still lists them.
    for (const ReportLine &r : imported.report)
        errors.append(reportLine(a.in, r.line, r.message));
    if (!imported.ok)
        return failed(errors, QStringLiteral("файл %1 повреждён, ничего не записано").arg(a.in));
    const int questions = imported.test.document.questionCount();
    if (questions == 0)
        return failed(errors, QStringLiteral("в файле %1 нет ни одного вопроса").arg(a.in));

    bool written = false;
    if (to.value.testFile) {
        written = TestFileCommands::replaceTestFile(a.out, imported.test).ok;
    } else {
        Report report;
        const QByteArray bytes = Interchange::write(to.value.other, imported.test, report);
        for (const ReportLine &r : report) {
            // Writer reports number questions from 1, so question 3 takes questionLines[2]; 0 or a
            // number past the known header lines gives no line.
            const int line = r.question > 0 && r.question <= imported.questionLines.size()
                    ? imported.questionLines[r.question - 1]
                    : 0;
            errors.append(reportLine(a.in, line, r.message));
        }
        // When the writer skipped every question there is nothing worth writing, and the run fails
        // before the output is touched.
        if (Interchange::skippedQuestions(report) == questions)
            return failed(errors,
                          QStringLiteral("ни один вопрос нельзя записать в формате %1")
                                  .arg(Interchange::caption(to.value.other)));
        written = FileStore::write(a.out, bytes).ok;
    }
    if (!written)
        return failed(errors, QStringLiteral("не удалось записать файл %1").arg(a.out));
    return Run::success(errors);
}

Exit exitCode(const Run &run)
{
    if (!run.ok)
        return Failed;
    // A run that went through with no lines to tell is Converted; any line makes it Partly.
    return run.value.isEmpty() ? Converted : Partly;
}

QStringList errorLines(const Run &run)
{
    QStringList lines = run.value;
    if (!run.ok)
        lines.append(QStringLiteral("quivara-convert: ") + run.message);
    return lines;
}

} // namespace Conversion
