/*
 * Lays out one test's statistics in a dialog: a summary line, a bar chart of attempts per
 * percentage band and a table with one row per question. These are stacked top to bottom with a
 * close button under them. The chart and the table share the spare height equally. Each part is
 * built from the Statistics passed to the constructor and is parented to the dialog.
 */
#include "statisticsdialog.h"

#include "attempttext.h"
#include "widgets.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QValueAxis>
#include <QVBoxLayout>

StatisticsDialog::StatisticsDialog(const QString &test, const Statistics &statistics,
                                   QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("StatisticsDialog"));
    setWindowTitle(QStringLiteral("Статистика: ") + test);
    // The dialog deletes itself on close, so whoever opens it must not use the pointer afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(summary(statistics));
    layout->addWidget(histogram(statistics), 1);
    layout->addWidget(questions(statistics), 1);
    Widgets::addCloseButton(this, layout);
    resize(820, 620);
}

QWidget *StatisticsDialog::summary(const Statistics &s)
{
    // Mean and median are shown with one decimal through AttemptText::decimal; attempts is the
    // plain count.
    auto *label = new QLabel(QStringLiteral("Попыток: %1. Средний процент: %2. Медиана: %3.")
                                     .arg(s.attempts)
                                     .arg(AttemptText::decimal(s.meanPercent, 1))
                                     .arg(AttemptText::decimal(s.medianPercent, 1)),
                             this);
    label->setObjectName(QStringLiteral("Summary"));
    return label;
}

QWidget *StatisticsDialog::histogram(const Statistics &s)
{
    auto *set = new QBarSet(QStringLiteral("Попыток"));
    int highest = 0;
    // One bar per entry of s.bands, in order, labelled by bandCaptions(); highest tracks the
    // tallest bar for the value axis.
    for (const int count : s.bands) {
        *set << count;
        highest = std::max(highest, count);
    }
    auto *series = new QBarSeries;
    series->append(set);
    // The series owns the set and the chart owns the series and both axes; the view below takes
    // the chart.
    auto *chart = new QChart;
    chart->addSeries(series);
    chart->setTitle(QStringLiteral("Попытки по проценту верных ответов"));
    chart->legend()->hide();
    auto *x = new QBarCategoryAxis;
    x->append(AttemptText::bandCaptions());
    x->setTitleText(QStringLiteral("%"));
    chart->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    auto *y = new QValueAxis;
    // The floor of 1 keeps a chart with no attempts from having an empty range. With the tallest
    // bar at 4, the axis runs from 0 to 4 with 5 ticks, one per whole attempt; above 10 the tick
    // count stays at 11.
    y->setRange(0, std::max(highest, 1));
    y->setTickCount(std::min(std::max(highest, 1), 10) + 1);
    y->setLabelFormat(QStringLiteral("%d"));
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
    auto *view = new QChartView(chart, this);
    view->setObjectName(QStringLiteral("Histogram"));
    view->setAccessibleName(chart->title());
    view->setMinimumHeight(240);
    return view;
}

QWidget *StatisticsDialog::questions(const Statistics &s)
{
    // Rows follow the order of s.questions; the four columns match the headers set below.
    auto *table = new QTableWidget(int(s.questions.size()), 4, this);
    table->setObjectName(QStringLiteral("Questions"));
    table->setAccessibleName(QStringLiteral("Вопросы"));
    // Each column says what it counts, for a teacher who meets it first.
    const QList<QPair<QString, QString>> columns{
            {QStringLiteral("Вопрос"), QStringLiteral("Текст вопроса.")},
            {QStringLiteral("Верно, %"),
             QStringLiteral("Сколько процентов учеников ответили на вопрос верно.")},
            {QStringLiteral("Различение"),
             QStringLiteral("Насколько вопрос отделяет сильных учеников от слабых: доля верных "
                            "ответов у лучших 27 % попыток минус доля у худших 27 %. От −1 до 1; "
                            "ниже 0,2 — вопрос плохо различает учеников, его стоит пересмотреть.")},
            {QStringLiteral("Частый неверный ответ"),
             QStringLiteral("Неверный ответ, который выбирали чаще других, и сколько раз его "
                            "выбрали.")}};
    for (int c = 0; c < columns.size(); ++c) {
        auto *header = new QTableWidgetItem(columns[c].first);
        header->setToolTip(columns[c].second);
        table->setHorizontalHeaderItem(c, header);
    }
    // The cells are read-only and the row numbers are hidden.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    for (int q = 0; q < s.questions.size(); ++q) {
        const Statistics::Question &question = s.questions[q];
        // With a share of 0.756 the second cell reads "76"; the wrong-answer cell is empty when
        // commonWrong is, otherwise "answer (count)", as "Б (7)".
        const QStringList cells{question.text, QString::number(100 * question.share, 'f', 0),
                                AttemptText::decimal(question.discrimination, 2),
                                question.commonWrong.isEmpty()
                                        ? QString()
                                        : QStringLiteral("%1 (%2)")
                                                  .arg(question.commonWrong)
                                                  .arg(question.commonWrongCount)};
        for (int c = 0; c < cells.size(); ++c)
            table->setItem(q, c, new QTableWidgetItem(cells[c]));
    }
    // The figures take what they need; the question and the wrong answer
    // share the rest and wrap, so every column stays inside the dialog.
    QHeaderView *header = table->horizontalHeader();
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    header->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(3, QHeaderView::Stretch);
    table->setWordWrap(true);
    // Rows grow to fit wrapped text; with the horizontal scroll bar off, the stretched columns
    // absorb any change of width.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return table;
}
