#pragma once

#include "attempt.h"

#include <QString>
#include <QStringList>

// The texts a teacher reads about attempts, in Russian.
namespace AttemptText {

// A time taken as М:СС: 754 seconds is "12:34".
QString duration(int seconds);

// An attempt with its answers, as the journal window's answers dialog
// shows it: the student ("—" for none), the test and its file, a note when
// the test changed while it ran, the date (local time), the time taken,
// the score, the grade where there is one, then each question with the
// answer given or "Ответ: нет".
QString answers(const Attempt &attempt);

// A figure with decimals, as Russian is written: a decimal comma, no
// separator between thousands ("46,7", "1,00", "1234,5").
QString decimal(double value, int decimals);

// The captions of the statistics' ten bands of percentage: "0–9", "10–19",
// ..., "80–89", "90–100".
QStringList bandCaptions();

} // namespace AttemptText
