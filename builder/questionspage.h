#pragma once

#include <QIcon>
#include <QSize>
#include <QWidget>

#include <functional>
#include <optional>

class EditorSession;
class FileSafeMemo;
class QCheckBox;
class QPushButton;
class QuestionList;

// The page of the questions: their list, the text and the options of the
// one selected, "Добавить" and "Удалить". Every edit goes straight into the
// session's document.
class QuestionsPage : public QWidget
{
    Q_OBJECT
public:
    // designedSize tells the page's size that the window's designed size
    // gives, once the page is laid out; the page's widgets keep their places
    // relative to it as the window grows. programTitle captions the page's
    // questions to the author.
    QuestionsPage(EditorSession &session, std::function<std::optional<QSize>()> designedSize,
                  const QString &programTitle, QWidget *parent = nullptr);

    // Lists the document's questions anew, none selected.
    void showQuestions();

private slots:
    void QAddButtonClick();
    void QDelButtonClick();
    void QLabelChange();
    void AnsListChange();
    void QlistClick();
    void KeepOrderClick(bool keep);

private:
    void SelectQuestion(int index);
    void ClearSelection();
    void RefreshListItem(int index);
    int selectedRow() const;
    void selectRow(int row);

    EditorSession &m_session;
    QString m_programTitle;
    QIcon m_gapMark; // beside a question a student could not finish
    bool m_updating = false;
    QuestionList *Qlist = nullptr;
    FileSafeMemo *QLabel_ = nullptr;
    FileSafeMemo *AnsList = nullptr;
    QCheckBox *KeepOrder = nullptr;
    QPushButton *QAddButton = nullptr;
    QPushButton *QDelButton = nullptr;
};
