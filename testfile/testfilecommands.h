#pragma once

#include "outcome.h"
#include "testcontents.h"

#include <QDateTime>
#include <QString>

// Moving a test between a file and the editor. Errors come back as the
// text to show; nothing here shows anything.
namespace TestFileCommands {

// When not ok, message is the missing-file message; when ok, what to say
// before the test is shown, if anything. The value is the test read; a file
// that could not be read gives the empty test.
using Loaded = Result<TestContents>;

// Reads the settings and the questions that exist, renumbered without gaps.
Loaded loadTestFile(const QString &path);
// The same from a file already read.
TestContents readTest(const IniDocument &doc);

// When not ok, message is "Unable to write to <path>".
using Saved = Outcome;

// Writes the settings and every question as one replacement of the file.
// Entries beyond the new LastQ and LastA stay in the file; on failure the
// file is left exactly as it was.
Saved saveTestFile(const QString &path, const TestContents &test);

// What saveTestFile writes into a file that does not exist yet.
QByteArray newTestFileBytes(const TestContents &test);
// Writes the test as a new file, in one replacement: nothing that path held
// before is kept, and on failure the file is left exactly as it was.
Saved replaceTestFile(const QString &path, const TestContents &test);

// Stamps the file with its creation time (the New command), creating it
// when missing; what else the file holds stays.
Saved createTestFile(const QString &path, const QDateTime &now);

} // namespace TestFileCommands
