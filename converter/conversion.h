#pragma once

#include "outcome.h"

#include <QString>
#include <QStringList>

// One run of quivara-convert: a test moved between the test file and
// another program's format. Nothing here prints; the lines for standard
// error come back with the exit code.
namespace Conversion {

enum Exit {
    Converted = 0, // everything converted
    Partly = 1,    // written, with something skipped or replaced
    Failed = 2,    // nothing written
};

// What a run came to: ok when the output file was written. value holds a
// line for each thing of the input that was skipped or changed ("IN:LINE:
// what" or "IN: what"), whether or not the run went through; message, when
// not ok, why nothing was written.
using Run = Result<QStringList>;

// arguments: the command line after the program's name.
Run run(const QStringList &arguments);

// Converted when the run went through untouched, Partly when it went
// through with lines to tell, Failed when nothing was written.
Exit exitCode(const Run &run);
// The lines for standard error: value's lines, then, on failure, message
// after the program's name.
QStringList errorLines(const Run &run);

inline const QString Usage = QStringLiteral(
        "использование: quivara-convert [--from ФОРМАТ] [--to ФОРМАТ] [--force] ВХОД ВЫХОД "
        "(форматы: quivara, gift, aiken, xml)");

} // namespace Conversion
