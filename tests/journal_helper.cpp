// Records one attempt through the journal library, as a runner does when a
// test is finished: journal-helper ID STUDENT. The journal is the one in
// force (QUIVARA_JOURNAL); the spool is the one in XDG_DATA_HOME. Exits 0
// when the attempt was stored, 1 when it was spooled or lost.
#include "spool.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    Attempt a = Attempt::begun();
    a.id = args[1];
    a.student = args[2];
    a.testTitle = QStringLiteral("Нагрузка");
    a.testSha256 = QString(64, u'0');
    a.started = a.finished = QDateTime::currentDateTimeUtc();
    a.questions = a.answered = a.correct = 1;
    a.percent = 100;
    a.ended = QStringLiteral("student");
    a.answers.append(
            {QStringLiteral("Q0"), QStringLiteral("Вопрос"), QStringLiteral("Ответ"), true});
    Spool spool(JournalAddress::inForce(), Spool::defaultFolder(), std::chrono::seconds(30));
    const Result<Spool::Recorded> recorded = spool.record(a);
    spool.finishDeliveries();
    return recorded.ok && recorded.value == Spool::Recorded::Stored ? 0 : 1;
}
