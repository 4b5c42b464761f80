/*
 * Builds the page of run options at fixed positions and keeps m_options, the copy that options()
 * returns. Every check box, number box and the review list calls RunOptionsChange. It rereads all
 * widgets through shownOptions(), shows any threshold error beside the thresholds, folds the
 * result into m_options and emits changed(). setOptions() fills the widgets with m_updating
 * raised, then runs RunOptionsChange once itself.
 */
#include "runpage.h"

#include "appearance.h"
#include "pagewidgets.h"
#include "widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>

RunPage::RunPage(QWidget *parent)
    : QWidget(parent)
{
    using Widgets::label;
    using Widgets::numberBox;
    setObjectName(QStringLiteral("RunPage"));
    ShuffleQuestions
            = pageCheckBox(this, QStringLiteral("Перемешивать вопросы"), "ShuffleQuestions", 18);
    ShuffleAnswers = pageCheckBox(this, QStringLiteral("Перемешивать варианты ответов"),
                                  "ShuffleAnswers", 41);
    // The limit's box goes up to RunOptions::MaxTimeLimit; the three threshold boxes below go up
    // to 100, as percentages.
    TimeLimit = numberBox(
            this, "TimeLimit", QRect(250, 70, 80, 24), RunOptions::MaxTimeLimit,
            label(this, QStringLiteral("Ограничение времени, мин (0 — нет):"), "Label7", {3, 73}));
    AskName = pageCheckBox(this, QStringLiteral("Спрашивать фамилию и имя"), "AskName", 105);
    Grades = pageCheckBox(this, QStringLiteral("Выставлять оценку"), "Grades", 138);
    Grade5 = numberBox(this, "Grade5", QRect(120, 162, 80, 24), 100,
                       label(this, QStringLiteral("на 5 от, %"), "Label8", {23, 165}));
    Grade4 = numberBox(this, "Grade4", QRect(120, 192, 80, 24), 100,
                       label(this, QStringLiteral("на 4 от, %"), "Label9", {23, 195}));
    Grade3 = numberBox(this, "Grade3", QRect(120, 222, 80, 24), 100,
                       label(this, QStringLiteral("на 3 от, %"), "Label10", {23, 225}));
    GradeError = new QLabel(this);
    GradeError->setObjectName(QStringLiteral("GradeError"));
    GradeError->setTextFormat(Qt::PlainText);
    GradeError->setWordWrap(true);
    GradeError->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    GradeError->setGeometry(215, 165, 436, 80);
    useTextColour(GradeError, true);
    QLabel *reviewCaption
            = label(this, QStringLiteral("Просмотр ответов после теста:"), "Label11", {3, 262});
    Review = new QComboBox(this);
    Review->setObjectName(QStringLiteral("Review"));
    Review->setGeometry(250, 259, 260, 24);
    // The order of these items has to match the values of RunOptions::Review, since the index is
    // cast to that type in shownOptions() and back in setOptions().
    Review->addItems({QStringLiteral("нет"), QStringLiteral("ответы ученика"),
                      QStringLiteral("ответы и правильные варианты")});
    reviewCaption->setBuddy(Review);
    Review->setAccessibleName(reviewCaption->text());

    for (QCheckBox *box : {ShuffleQuestions, ShuffleAnswers, AskName, Grades})
        connect(box, &QCheckBox::toggled, this, &RunPage::RunOptionsChange);
    for (QSpinBox *box : {TimeLimit, Grade5, Grade4, Grade3})
        connect(box, &QSpinBox::valueChanged, this, &RunPage::RunOptionsChange);
    connect(Review, &QComboBox::currentIndexChanged, this, &RunPage::RunOptionsChange);
}

// Reads every widget afresh and keeps no state, so the thresholds it returns may be out of order.
RunOptions RunPage::shownOptions() const
{
    RunOptions options;
    options.shuffleQuestions = ShuffleQuestions->isChecked();
    options.shuffleAnswers = ShuffleAnswers->isChecked();
    options.timeLimit = TimeLimit->value();
    options.askName = AskName->isChecked();
    options.grades = Grades->isChecked();
    options.grade5 = Grade5->value();
    options.grade4 = Grade4->value();
    options.grade3 = Grade3->value();
    options.review = RunOptions::Review(Review->currentIndex());
    return options;
}

void RunPage::RunOptionsChange()
{
    // This runs even while m_updating is raised, so the thresholds are greyed exactly when grading
    // is off.
    for (QSpinBox *box : {Grade5, Grade4, Grade3})
        box->setEnabled(Grades->isChecked());
    if (m_updating)
        return;
    const RunOptions shown = shownOptions();
    const QString error = shown.gradesError();
    GradeError->setText(error);
    // The error also becomes the boxes' accessible description, so a screen reader tells it with
    // the value.
    for (QSpinBox *box : {Grade5, Grade4, Grade3})
        box->setAccessibleDescription(error);
    // Passing the previous m_options lets the stored set keep its last thresholds while the shown
    // ones are rejected.
    m_options = shown.withSoundGrades(m_options);
    emit changed();
}

void RunPage::setOptions(const RunOptions &options)
{
    // Stored before the widgets change, so the final RunOptionsChange() has these options to fall
    // back on for thresholds.
    m_options = options;
    m_updating = true;
    ShuffleQuestions->setChecked(options.shuffleQuestions);
    ShuffleAnswers->setChecked(options.shuffleAnswers);
    TimeLimit->setValue(options.timeLimit);
    AskName->setChecked(options.askName);
    Grades->setChecked(options.grades);
    // A default-constructed RunOptions supplies the thresholds shown when the test does not grade,
    // so switching grades on offers them rather than whatever the options carried.
    const RunOptions usual;
    Grade5->setValue(options.grades ? options.grade5 : usual.grade5);
    Grade4->setValue(options.grades ? options.grade4 : usual.grade4);
    Grade3->setValue(options.grades ? options.grade3 : usual.grade3);
    Review->setCurrentIndex(int(options.review));
    GradeError->clear();
    m_updating = false;
    // m_updating is already cleared, so this call also checks the thresholds, rebuilds m_options
    // from the widgets and emits changed().
    RunOptionsChange(); // the thresholds' enabled state
}
