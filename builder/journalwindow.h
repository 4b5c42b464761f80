#pragma once

#include "attemptsmodel.h"
#include "journal.h"

#include <QMainWindow>

#include <memory>

class QComboBox;
class Spool;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// The teacher's view of the journal: the attempts newest first, a filter by
// test and by name, an attempt's answers on a double click, a test's
// statistics, the rows as CSV, deleting, and refreshing.
class JournalWindow : public QMainWindow
{
    Q_OBJECT
public:
    // Shows the journal that spool delivers to, and how many attempts wait
    // in it; spool outlives the window.
    explicit JournalWindow(const Spool &spool, QWidget *parent = nullptr);
    ~JournalWindow() override;

    // Opens the journal in force anew and shows what it holds now.
    void refresh();

private slots:
    void filterChanged();
    void showAnswers(const QModelIndex &index);
    void StatisticsClick();
    void ExportClick();
    void DeleteClick();

private:
    QString chosenTest() const;

    const Spool &m_spool;
    std::unique_ptr<Journal> m_journal;
    AttemptsModel *m_model = nullptr;
    QLabel *Where = nullptr;
    QLabel *JournalError = nullptr;
    QComboBox *TestFilter = nullptr;
    QLineEdit *NameFilter = nullptr;
    QTableView *Attempts = nullptr;
    QPushButton *StatisticsButton = nullptr;
    QPushButton *ExportButton = nullptr;
    QPushButton *DeleteButton = nullptr;
    QString m_lastCsv;
};
