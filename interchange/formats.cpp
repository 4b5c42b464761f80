/*
 * Maps each interchange Format to its caption, file suffix and command-line name through the Infos
 * table, and sends read and write to the matching Gift, Aiken or MoodleXml functions.
 */
#include "formats.h"

#include "aiken.h"
#include "gift.h"
#include "moodlexml.h"

#include <QFileInfo>

#include <algorithm>

namespace Interchange {

namespace {

struct Info
{
    Format format;
    const char *caption;
    const char *suffix;
    const char *name;
    bool knownBySuffix; // Aiken's ".txt" says nothing
};

// Holds one entry for each of the three Format values, so the search in info always finds one.
constexpr Info Infos[] = {
        {Format::Gift, "GIFT", "gift", "gift", true},
        {Format::Aiken, "Aiken", "txt", "aiken", false},
        {Format::MoodleXml, "Moodle XML", "xml", "xml", true},
};

const Info &info(Format format)
{
    return *std::find_if(std::cbegin(Infos), std::cend(Infos),
                         [&](const Info &i) { return i.format == format; });
}

// Compares a view with a Latin-1 literal ignoring case, so "GIFT" matches "gift".
bool same(QStringView a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

} // namespace

QString caption(Format format)
{
    return QString::fromUtf8(info(format).caption);
}

QString suffix(Format format)
{
    return QString::fromUtf8(info(format).suffix);
}

std::optional<Format> named(QStringView name)
{
    // "moodlexml" is one more name for Moodle XML besides the table's "xml".
    if (same(name, "moodlexml"))
        return Format::MoodleXml;
    for (const Info &i : Infos) {
        if (same(name, i.name))
            return i.format;
    }
    return std::nullopt;
}

std::optional<Format> ofFile(const QString &path)
{
    const QString ending = QFileInfo(path).suffix();
    for (const Info &i : Infos) {
        // Aiken's entry is passed over, so "quiz.txt" yields nullopt.
        if (i.knownBySuffix && same(ending, i.suffix))
            return i.format;
    }
    return std::nullopt;
}

Imported read(Format format, const QByteArray &bytes)
{
    switch (format) {
    case Format::Gift:
        return Gift::read(bytes);
    case Format::Aiken:
        return Aiken::read(bytes);
    case Format::MoodleXml:
        return MoodleXml::read(bytes);
    }
    // Reached only for a value outside the three cases; the Imported carries just this message.
    Imported unknown;
    unknown.message = QStringLiteral("неизвестный формат");
    return unknown;
}

QByteArray write(Format format, const TestContents &test, Report &report)
{
    switch (format) {
    case Format::Gift:
        return Gift::write(test, report);
    case Format::Aiken:
        return Aiken::write(test, report);
    case Format::MoodleXml:
        return MoodleXml::write(test, report);
    }
    return QByteArray();
}

int skippedQuestions(const Report &report)
{
    // Counts the report lines whose skipped flag is set.
    return int(std::count_if(report.cbegin(), report.cend(),
                             [](const ReportLine &r) { return r.skipped; }));
}

} // namespace Interchange
