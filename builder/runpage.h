#pragma once

#include "testlayout.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;

// The page of how a test is taken: shuffles, the time limit, the student's
// name, grades and the review after the test. Thresholds out of order are
// told beside them and not taken: the page keeps the last sound set.
class RunPage : public QWidget
{
    Q_OBJECT
public:
    explicit RunPage(QWidget *parent = nullptr);

    // Shows options; thresholds a test does not set are offered as the
    // usual ones.
    void setOptions(const RunOptions &options);
    // The options as the page shows them, with the last sound thresholds
    // where the shown ones are out of order.
    RunOptions options() const { return m_options; }

signals:
    // The options changed, by the author or by setOptions().
    void changed();

private:
    void RunOptionsChange();
    RunOptions shownOptions() const;

    bool m_updating = false;
    RunOptions m_options;
    QCheckBox *ShuffleQuestions = nullptr;
    QCheckBox *ShuffleAnswers = nullptr;
    QSpinBox *TimeLimit = nullptr;
    QCheckBox *AskName = nullptr;
    QCheckBox *Grades = nullptr;
    QSpinBox *Grade5 = nullptr;
    QSpinBox *Grade4 = nullptr;
    QSpinBox *Grade3 = nullptr;
    QLabel *GradeError = nullptr;
    QComboBox *Review = nullptr;
};
