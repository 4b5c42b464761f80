#pragma once

#include "statistics.h"

#include <QDialog>

// A test's statistics for the teacher: the summary, the histogram of the
// attempts by percentage and a table of the questions. Deletes itself when
// closed.
class StatisticsDialog : public QDialog
{
    Q_OBJECT
public:
    StatisticsDialog(const QString &test, const Statistics &statistics, QWidget *parent = nullptr);

private:
    QWidget *summary(const Statistics &s);
    QWidget *histogram(const Statistics &s);
    QWidget *questions(const Statistics &s);
};
