/*
 * Edits the questions of the session's test: a list of question captions on the left and, for the
 * selected question, its text, its answer lines and a keep-order box. The widgets are placed at
 * fixed positions of the designed window, and Anchors moves and stretches them as the window
 * grows. Selecting a row copies that question from the document into the editors under m_updating;
 * typing in an editor writes back to the document's current question and refreshes that row's
 * caption and gap mark. The document's current question links list and editors: at -1 the editors
 * are disabled and the change slots do nothing.
 */
#include "questionspage.h"

#include "anchors.h"
#include "editorsession.h"
#include "filesafeinput.h"
#include "messagebox.h"
#include "questionlist.h"
#include "widgets.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>

QuestionsPage::QuestionsPage(EditorSession &session,
                             std::function<std::optional<QSize>()> designedSize,
                             const QString &programTitle, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_programTitle(programTitle)
{
    using Widgets::label;
    setObjectName(QStringLiteral("QPage"));
    Qlist = new QuestionList(this);
    Qlist->setObjectName(QStringLiteral("Qlist"));
    Qlist->setGeometry(3, 3, 196, 374);
    Qlist->setAccessibleName(QStringLiteral("Тестовые задания"));
    QLabel *label5 = label(this, QStringLiteral("Текст задания:"), "Label5", {205, 3});
    QLabel_ = new FileSafeMemo(FileSafeMemo::Limit::WholeText, this);
    QLabel_->setObjectName(QStringLiteral("QLabel"));
    QLabel_->setGeometry(205, 25, 446, 149);
    label5->setBuddy(QLabel_);
    QLabel_->setAccessibleName(label5->text());
    QLabel *label6 = label(this, QStringLiteral("Варианты ответа:"), "Label6", {205, 180});
    AnsList = new FileSafeMemo(FileSafeMemo::Limit::EachLine, this);
    AnsList->setObjectName(QStringLiteral("AnsList"));
    AnsList->setGeometry(205, 202, 446, 132);
    label6->setBuddy(AnsList);
    AnsList->setAccessibleName(label6->text());
    QLabel *label4 = label(this,
                           QStringLiteral("Каждый вариант ответа - в отдельной строке. Правильные "
                                          "варианты ответа должны начинаться со знака * "
                                          "(\"звездочка\")."),
                           "Label4", {205, 340});
    label4->setWordWrap(true);
    label4->setGeometry(205, 340, 446, 37);
    label4->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    AnsList->setAccessibleDescription(label4->text());
    QAddButton = new QPushButton(QStringLiteral("Добавить"), this);
    QAddButton->setObjectName(QStringLiteral("QAddButton"));
    QAddButton->setGeometry(3, 383, 95, 25);
    QDelButton = new QPushButton(QStringLiteral("Удалить"), this);
    QDelButton->setObjectName(QStringLiteral("QDelButton"));
    QDelButton->setGeometry(104, 383, 95, 25);
    // The editors start disabled; SelectQuestion enables them once a question is chosen.
    QLabel_->setEnabled(false);
    AnsList->setEnabled(false);
    // At the right of the options' caption, where it covers nothing.
    KeepOrder = new QCheckBox(QStringLiteral("Не перемешивать варианты"), this);
    KeepOrder->setObjectName(QStringLiteral("KeepOrder"));
    KeepOrder->setGeometry(451, 180, 200, 17);
    KeepOrder->setLayoutDirection(Qt::RightToLeft); // the box at the right edge
    KeepOrder->setEnabled(false);
    // The mark is as high as a caption, so a marked row is no higher.
    m_gapMark = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    // Example: with a font 16 pixels high the mark is drawn at 16x16.
    const int markSize = Qlist->fontMetrics().height();
    Qlist->setIconSize(QSize(markSize, markSize));

    // The places above are those of a window of the designed size; the page
    // grows with the window once it is laid out.
    auto *anchors = new Anchors(this);
    anchors->designFor(std::move(designedSize));
    // The list keeps its width and grows in height; the answers box takes extra width and height,
    // the question text only extra width.
    anchors->anchor(Qlist, Qt::LeftEdge | Qt::TopEdge | Qt::BottomEdge);
    anchors->anchor(QLabel_, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge);
    anchors->anchor(AnsList, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    anchors->anchor(label4, Qt::LeftEdge | Qt::RightEdge | Qt::BottomEdge);
    anchors->anchor(QAddButton, Qt::LeftEdge | Qt::BottomEdge);
    anchors->anchor(QDelButton, Qt::LeftEdge | Qt::BottomEdge);
    anchors->anchor(label5, Qt::LeftEdge | Qt::TopEdge);
    anchors->anchor(label6, Qt::LeftEdge | Qt::TopEdge);
    anchors->anchor(KeepOrder, Qt::RightEdge | Qt::TopEdge);

    QWidget::setTabOrder(Qlist, QLabel_);
    QWidget::setTabOrder(QLabel_, QDelButton);
    QWidget::setTabOrder(QDelButton, QAddButton);
    QWidget::setTabOrder(QAddButton, AnsList);
    QWidget::setTabOrder(AnsList, KeepOrder);

    // Both signals run QlistClick, so a click on the row already selected also passes through it;
    // QlistClick skips reselecting the current question.
    connect(Qlist, &QListWidget::itemSelectionChanged, this, &QuestionsPage::QlistClick);
    connect(Qlist, &QListWidget::itemClicked, this, &QuestionsPage::QlistClick);
    connect(QLabel_, &QPlainTextEdit::textChanged, this, &QuestionsPage::QLabelChange);
    connect(AnsList, &QPlainTextEdit::textChanged, this, &QuestionsPage::AnsListChange);
    connect(KeepOrder, &QCheckBox::toggled, this, &QuestionsPage::KeepOrderClick);
    connect(QAddButton, &QPushButton::clicked, this, &QuestionsPage::QAddButtonClick);
    connect(QDelButton, &QPushButton::clicked, this, &QuestionsPage::QDelButtonClick);
}

void QuestionsPage::showQuestions()
{
    {
        // Blocked so that clearing the list does not run QlistClick with a vanishing selection.
        const QSignalBlocker blocker(Qlist);
        Qlist->clear();
    }
    // ClearSelection sets the document's current question to -1 before the rows are rebuilt, so no
    // editor writes into a question by a stale index.
    ClearSelection();
    const QSignalBlocker blocker(Qlist);
    for (int i = 0; i < m_session.document().questionCount(); ++i) {
        Qlist->addItem(QString());
        // Rows are added empty and then filled by RefreshListItem, which sets caption, mark and
        // tooltip from the document.
        RefreshListItem(i);
    }
}

void QuestionsPage::SelectQuestion(int index)
{
    // m_updating stays set while the editors are filled, so the textChanged and toggled signals
    // that follow do not write the same values back.
    m_updating = true;
    // The current question is set before the editors change, since the change slots read it.
    m_session.document().setCurrentQuestion(index);
    QLabel_->setEnabled(true);
    AnsList->setEnabled(true);
    QLabel_->setPlainText(m_session.document().questionText(index));
    // Answers are shown one per line.
    AnsList->setPlainText(m_session.document().answers(index).join(u'\n'));
    KeepOrder->setEnabled(true);
    KeepOrder->setChecked(m_session.document().keepsOptionOrder(index));
    m_updating = false;
}

void QuestionsPage::ClearSelection()
{
    m_updating = true;
    QLabel_->clear();
    AnsList->clear();
    selectRow(-1);
    // With -1 current, QLabelChange, AnsListChange and KeepOrderClick ignore any later edits.
    m_session.document().setCurrentQuestion(-1);
    QLabel_->setEnabled(false);
    AnsList->setEnabled(false);
    KeepOrder->setChecked(false);
    KeepOrder->setEnabled(false);
    m_updating = false;
}

void QuestionsPage::RefreshListItem(int index)
{
    QListWidgetItem *item = Qlist->item(index);
    // An index with no row, such as -1, leaves nothing to refresh.
    if (!item)
        return;
    item->setText(m_session.document().caption(index));
    // A question a student could not finish is marked, and says why.
    QString gap;
    switch (m_session.document().gapOf(index)) {
    case EditorDocument::Gap::NoOptions:
        gap = QStringLiteral("Нет вариантов ответа");
        break;
    case EditorDocument::Gap::NoCorrectOption:
        gap = QStringLiteral("Нет правильного варианта");
        break;
    case EditorDocument::Gap::None:
        break;
    }
    // A question without a gap gets an empty icon and tooltip, which removes any earlier mark.
    item->setIcon(gap.isEmpty() ? QIcon() : m_gapMark);
    item->setToolTip(gap);
    // The reason also reaches accessibility tools as the row's description.
    item->setData(Qt::AccessibleDescriptionRole, gap);
}

int QuestionsPage::selectedRow() const
{
    const QList<QListWidgetItem *> selected = Qlist->selectedItems();
    // The first selected row, or -1 when nothing is selected.
    return selected.isEmpty() ? -1 : Qlist->row(selected.first());
}

void QuestionsPage::selectRow(int row)
{
    // The page's own selections are not the author's clicks.
    const QSignalBlocker blocker(Qlist);
    // With row -1 there is no current row, and the selection is cleared as well so selectedRow
    // then returns -1.
    Qlist->setCurrentRow(row);
    if (row < 0)
        Qlist->clearSelection();
}

void QuestionsPage::QAddButtonClick()
{
    // Example: with 4 questions the new one gets index 4, the list is rebuilt, and row 4 is
    // selected and shown.
    m_session.document().addQuestion(TestLayout::NoQuestionText);
    showQuestions();
    const int last = m_session.document().questionCount() - 1;
    selectRow(last);
    SelectQuestion(last);
    // The author writes the new question at once: what is typed replaces
    // the placeholder.
    QLabel_->setFocus();
    QLabel_->selectAll();
}

void QuestionsPage::QDelButtonClick()
{
    const int i = selectedRow();
    if (i < 0)
        return;
    // A question goes with its text and options: the author says so first.
    if (!askYesNo(this, m_programTitle, QStringLiteral("Удалить вопрос %1?").arg(i + 1),
                  "DeleteQuestionBox", false))
        return;
    // The session picks the question to show after the deletion; a negative result leaves nothing
    // selected, as showQuestions left it. Example: row index 2 was asked about as question 3.
    const int next = m_session.deleteQuestion(i);
    showQuestions();
    if (next >= 0) {
        selectRow(next);
        SelectQuestion(next);
    }
}

void QuestionsPage::QLabelChange()
{
    const int current = m_session.document().currentQuestion();
    // Ignored while the page fills the editors itself or when no question is current.
    if (m_updating || current < 0)
        return;
    // Each keystroke updates the document and the question's caption in the list.
    m_session.document().setQuestionText(current, QLabel_->text());
    RefreshListItem(current);
}

void QuestionsPage::AnsListChange()
{
    const int current = m_session.document().currentQuestion();
    if (m_updating || current < 0)
        return;
    // The document takes the raw lines; the row's gap mark is refreshed so a missing correct
    // option shows at once.
    m_session.document().setAnswersFromLines(current, AnsList->lines());
    RefreshListItem(current);
}

void QuestionsPage::KeepOrderClick(bool keep)
{
    const int current = m_session.document().currentQuestion();
    // Same guard as the editors: nothing is written while filling or with no current question.
    if (!m_updating && current >= 0)
        m_session.document().setKeepsOptionOrder(current, keep);
}

void QuestionsPage::QlistClick()
{
    // A question left without text gets the placeholder before another is shown.
    if (m_session.fillEmptyText()) {
        // The text box is blocked so that showing the placeholder does not reach QLabelChange; the
        // session has already filled the text.
        const QSignalBlocker blocker(QLabel_);
        QLabel_->setPlainText(TestLayout::NoQuestionText);
        // Refreshed while the current question is still the one being left, before SelectQuestion
        // moves it.
        RefreshListItem(m_session.document().currentQuestion());
    }
    const int row = selectedRow();
    // Reselecting the current question is skipped, so a click on it does not reload the editors
    // over the author's text.
    if (row >= 0 && row != m_session.document().currentQuestion())
        SelectQuestion(row);
}
