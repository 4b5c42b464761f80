/*
 * Builds the teacher's journal window and keeps it in step with the journal that the spool names.
 * refresh replaces the Journal object, reports why it could not open and how many attempts still
 * wait on this computer, refills the test list and then calls filterChanged, which has
 * AttemptsModel query the journal with the chosen test and name. The double click, Statistics,
 * Export and Delete handlers all read ids, titles, filter or sort order back from that model and
 * then act on m_journal. The model is cleared before the journal it reads from is replaced,
 * changed or destroyed.
 */
#include "journalwindow.h"

#include "appearance.h"
#include "attempttext.h"
#include "filestore.h"
#include "messagebox.h"
#include "spool.h"
#include "statisticsdialog.h"
#include "widgets.h"

#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Used as the window title and as the title of each message box this window shows.
const QString Title = QStringLiteral("Журнал результатов");
// First entry of the test filter; index 0 stands for no particular test, which chosenTest turns
// into an empty string.
const QString AllTests = QStringLiteral("Все тесты");

// Makes a push button owned by parent and carrying the given object name.
QPushButton *button(QWidget *parent, const QString &text, const char *name)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// Each dialog made here deletes itself when closed, so callers open it and keep no pointer to it.
QDialog *dialog(QWidget *parent, const QString &title, const char *name)
{
    auto *d = new QDialog(parent);
    d->setObjectName(QLatin1String(name));
    d->setWindowTitle(title);
    d->setAttribute(Qt::WA_DeleteOnClose);
    return d;
}

} // namespace

JournalWindow::JournalWindow(const Spool &spool, QWidget *parent)
    : QMainWindow(parent)
    , m_spool(spool)
{
    setObjectName(QStringLiteral("JournalWindow"));
    setWindowTitle(Title);
    setFont(interfaceFont(12));
    auto *page = new QWidget(this);
    setCentralWidget(page);
    auto *layout = new QVBoxLayout(page);

    Where = new QLabel(page);
    Where->setObjectName(QStringLiteral("Where"));
    Where->setTextFormat(Qt::PlainText);
    Where->setTextInteractionFlags(Qt::TextSelectableByMouse);
    useTextColour(Where);
    layout->addWidget(Where);
    JournalError = new QLabel(page);
    JournalError->setObjectName(QStringLiteral("JournalError"));
    JournalError->setTextFormat(Qt::PlainText);
    JournalError->setWordWrap(true);
    useTextColour(JournalError, true);
    layout->addWidget(JournalError);

    auto *filters = new QHBoxLayout;
    TestFilter = new QComboBox(page);
    TestFilter->setObjectName(QStringLiteral("TestFilter"));
    TestFilter->setMinimumContentsLength(24);
    TestFilter->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    QLabel *testCaption = Widgets::label(page, QStringLiteral("Тест:"), "TestCaption", {});
    testCaption->setBuddy(TestFilter);
    TestFilter->setAccessibleName(QStringLiteral("Тест"));
    NameFilter = new QLineEdit(page);
    NameFilter->setObjectName(QStringLiteral("NameFilter"));
    NameFilter->setPlaceholderText(QStringLiteral("часть фамилии или имени"));
    NameFilter->setClearButtonEnabled(true);
    QLabel *nameCaption = Widgets::label(page, QStringLiteral("Ученик:"), "NameCaption", {});
    nameCaption->setBuddy(NameFilter);
    NameFilter->setAccessibleName(QStringLiteral("Ученик"));
    filters->addWidget(testCaption);
    filters->addWidget(TestFilter, 1);
    filters->addWidget(nameCaption);
    filters->addWidget(NameFilter, 1);
    layout->addLayout(filters);

    // The model starts without a journal; the refresh call at the end of the constructor hands it
    // one through filterChanged.
    m_model = new AttemptsModel(this);
    Attempts = new QTableView(page);
    Attempts->setObjectName(QStringLiteral("Attempts"));
    Attempts->setAccessibleName(QStringLiteral("Попытки"));
    Attempts->setModel(m_model);
    Attempts->setSelectionBehavior(QAbstractItemView::SelectRows);
    Attempts->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Attempts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Attempts->setSortingEnabled(true);
    // Starts sorted by date, newest first; ExportClick later reads the model's sort column and
    // order so the file follows the table.
    Attempts->horizontalHeader()->setSortIndicator(Journal::Date, Qt::DescendingOrder);
    Attempts->horizontalHeader()->setStretchLastSection(true);
    Attempts->verticalHeader()->hide();
    Attempts->setWordWrap(false);
    layout->addWidget(Attempts, 1);

    auto *buttons = new QHBoxLayout;
    auto *refreshButton = button(page, QStringLiteral("Обновить"), "RefreshButton");
    refreshButton->setShortcut(QKeySequence::Refresh);
    StatisticsButton = button(page, QStringLiteral("Статистика"), "StatisticsButton");
    ExportButton = button(page, QStringLiteral("Экспорт CSV..."), "ExportButton");
    DeleteButton = button(page, QStringLiteral("Удалить"), "DeleteButton");
    auto *closeButton = button(page, QStringLiteral("Закрыть"), "CloseButton");
    for (QPushButton *b : {refreshButton, StatisticsButton, ExportButton, DeleteButton})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);

    // Both filters re-run the query on each change, so each keystroke in the name box calls
    // filterChanged.
    connect(TestFilter, &QComboBox::currentIndexChanged, this, &JournalWindow::filterChanged);
    connect(NameFilter, &QLineEdit::textChanged, this, &JournalWindow::filterChanged);
    connect(Attempts, &QTableView::doubleClicked, this, &JournalWindow::showAnswers);
    connect(refreshButton, &QPushButton::clicked, this, &JournalWindow::refresh);
    connect(StatisticsButton, &QPushButton::clicked, this, &JournalWindow::StatisticsClick);
    connect(ExportButton, &QPushButton::clicked, this, &JournalWindow::ExportClick);
    connect(DeleteButton, &QPushButton::clicked, this, &JournalWindow::DeleteClick);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    resize(860, 520);
    // Fills the window at once; refresh also enables or disables the controls by whether the
    // journal opened.
    refresh();
}

JournalWindow::~JournalWindow()
{
    // The model's query belongs to the journal's connection, which goes first.
    m_model->clear();
}

void JournalWindow::refresh()
{
    // The model's query is released first, because the assignment below destroys the old Journal
    // whose connection that query belongs to.
    m_model->clear();
    m_journal = std::make_unique<Journal>(m_spool.journal());
    const JournalAddress &address = m_journal->address();
    Where->setText(QStringLiteral("Журнал: ")
                   + (address.isValid() ? address.text : QStringLiteral("не задан")));
    QString problem;
    // A damaged journal's own message is shown alone; any other failure is prefixed as the journal
    // being unavailable. Either way the text gets a closing full stop.
    if (!m_journal->opened().ok)
        problem = m_journal->isDamaged()
                ? m_journal->opened().message + u'.'
                : QStringLiteral("Журнал недоступен: %1.").arg(m_journal->opened().message);
    // Waiting attempts are counted whether or not the journal opened. Example: an open failure
    // plus 3 waiting attempts gives two sentences joined by one space; with no failure only the
    // count sentence is shown.
    const qsizetype waiting = m_spool.pending().size();
    if (waiting > 0) {
        problem += (problem.isEmpty() ? QString() : QStringLiteral(" "))
                + QStringLiteral("На этом компьютере ждут передачи в журнал попыток: %1.")
                          .arg(waiting);
    }
    JournalError->setText(problem);
    // The error label takes no room when there is nothing to report.
    JournalError->setVisible(!problem.isEmpty());
    {
        // Signals are blocked while the list is rebuilt so that clear and addItems do not run
        // filterChanged over and over; the single call at the end does it instead.
        const QSignalBlocker blocker(TestFilter);
        // The previous choice is kept by its text. Example: if the chosen test is gone after the
        // refresh, findText gives -1 and the filter falls back to index 0, all tests.
        const QString chosen
                = TestFilter->currentIndex() > 0 ? TestFilter->currentText() : QString();
        TestFilter->clear();
        TestFilter->addItem(AllTests);
        if (m_journal->opened().ok)
            TestFilter->addItems(m_journal->tests());
        const int again = TestFilter->findText(chosen);
        TestFilter->setCurrentIndex(chosen.isEmpty() || again < 0 ? 0 : again);
    }
    // Without an open journal only the refresh and close buttons stay usable.
    for (QWidget *w : {static_cast<QWidget *>(Attempts), static_cast<QWidget *>(TestFilter),
                       static_cast<QWidget *>(NameFilter), static_cast<QWidget *>(StatisticsButton),
                       static_cast<QWidget *>(ExportButton), static_cast<QWidget *>(DeleteButton)})
        w->setEnabled(m_journal->opened().ok);
    filterChanged();
}

// Empty when index 0, the all-tests entry, is current; otherwise the test's name as listed.
QString JournalWindow::chosenTest() const
{
    return TestFilter->currentIndex() > 0 ? TestFilter->currentText() : QString();
}

void JournalWindow::filterChanged()
{
    // The name is trimmed, so spaces typed around it do not narrow the query.
    m_model->show(m_journal.get(), {chosenTest(), NameFilter->text().trimmed()});
    // Id and Title stay in the model, where idAt and StatisticsClick read them, but are hidden
    // again after each new query.
    Attempts->setColumnHidden(Journal::Id, true);
    Attempts->setColumnHidden(Journal::Title, true);
    Attempts->resizeColumnsToContents();
}

void JournalWindow::showAnswers(const QModelIndex &index)
{
    // The row is mapped to the attempt's id through the model and the attempt is read afresh from
    // the journal; if none comes back, no dialog opens.
    const std::optional<Attempt> a = m_journal->attempt(m_model->idAt(index.row()));
    if (!a)
        return;
    QDialog *d = dialog(this, QStringLiteral("Ответы"), "AnswersDialog");
    auto *layout = new QVBoxLayout(d);
    auto *text = new QPlainTextEdit(AttemptText::answers(*a), d);
    text->setObjectName(QStringLiteral("AnswersText"));
    text->setReadOnly(true);
    text->setAccessibleName(QStringLiteral("Ответы"));
    layout->addWidget(text);
    Widgets::addCloseButton(d, layout);
    d->resize(560, 460);
    // open shows the dialog window-modal and returns at once; the dialog deletes itself on close.
    d->open();
}

void JournalWindow::StatisticsClick()
{
    // The filter's test wins; otherwise the test of the first selected row is taken from the
    // hidden Title column. Example: all tests chosen and two rows of one test selected gives that
    // test's statistics.
    QString test = chosenTest();
    const QModelIndexList rows = Attempts->selectionModel()->selectedRows(Journal::Title);
    if (test.isEmpty() && !rows.isEmpty())
        test = rows.first().data().toString();
    if (test.isEmpty()) {
        showMessage(this, Title,
                    QStringLiteral("Выберите тест в списке «Тест» или попытку этого теста."));
        return;
    }
    // Statistics are computed from the journal's attempts of that test, not from the table's rows;
    // the name filter is not passed on.
    auto *d = new StatisticsDialog(test, Statistics::of(m_journal->attemptsAt(test)), this);
    d->open();
}

void JournalWindow::ExportClick()
{
    // The file dialog is owned here and deleted on return; an empty path ends the export with
    // nothing written.
    const std::unique_ptr<QFileDialog> d(
            Widgets::fileDialog(this, "CsvDialog", QFileDialog::AcceptSave,
                                QStringLiteral("Таблицы CSV (*.csv)"), QStringLiteral("csv")));
    const QString path = Widgets::askForPath(d.get(), m_lastCsv);
    if (path.isEmpty())
        return;
    // The journal builds the CSV with the model's filter and sort, so the file holds the rows the
    // table shows, in the same order.
    const QByteArray csv
            = m_journal->csv(m_model->filter(), m_model->sortColumn(), m_model->sortOrder());
    const Outcome saved = FileStore::saveDocument(path, csv);
    if (!saved.ok)
        showError(this, Title, saved.message);
}

void JournalWindow::DeleteClick()
{
    // Ids are collected before the model is cleared below, since idAt reads the model's current
    // rows.
    QStringList ids;
    for (const QModelIndex &row : Attempts->selectionModel()->selectedRows())
        ids.append(m_model->idAt(row.row()));
    if (ids.isEmpty())
        return;
    // The question names how many attempts will go; anything but yes leaves the journal untouched.
    if (!askYesNo(this, Title,
                  QStringLiteral("Удалить выбранные попытки (%1) из журнала?").arg(ids.size()),
                  "DeleteBox", false))
        return;
    m_model->clear(); // no query may hold the tables while they change
    if (const Outcome removed = m_journal->remove(ids); !removed.ok)
        showError(this, Title, removed.message);
    // Refresh runs even when the removal failed, so the table shows what the journal now holds.
    refresh();
}
