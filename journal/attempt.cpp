/*
 * Builds, checks and stores the record of one test attempt. begun() fills in the identity of a new
 * attempt. fault() checks that its texts, times and counts agree with one another, and figures()
 * turns it into a line for people. toJson() and fromJson() walk the same field table from
 * AttemptFields::stored() in the same way, so both sides of a stored record stay in step.
 * fromJson() only rejects broken JSON or a missing id, and leaves every other rule to fault().
 */
#include "attempt.h"

#include "attemptfields.h"

#include "testlayout.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSysInfo>
#include <QUuid>

#include <climits>
#include <cmath>

#include <pwd.h>
#include <unistd.h>

namespace {

// With no passwd entry for the effective user, the numeric user id stands in for the name.
QString accountName()
{
    // The login name, which HOME or USER may not tell truly.
    if (const passwd *entry = getpwuid(geteuid()))
        return QString::fromLocal8Bit(entry->pw_name);
    return QString::number(geteuid());
}

QString utc(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODate);
}

} // namespace

Attempt Attempt::begun()
{
    Attempt a;
    // A UUID without braces is 36 characters, well within the 64 that fault() allows.
    a.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    a.computer = QSysInfo::machineHostName();
    a.account = accountName();
    return a;
}

// The checks run in a fixed order and the first one that fails gives the message; an empty string
// means the attempt holds together.
QString Attempt::fault() const
{
    // Only lowercase hex matches, so an uppercase digest is refused.
    static const QRegularExpression sha256(QStringLiteral("^[0-9a-f]{64}$"));
    const auto tooLong = [](const QString &text, int limit) { return text.size() > limit; };
    if (id.isEmpty() || tooLong(id, 64))
        return QStringLiteral("нет номера попытки");
    if (!sha256.match(testSha256).hasMatch())
        return QStringLiteral("нет SHA-256 теста");
    for (const QString &change : testChanges) {
        if (!sha256.match(change).hasMatch())
            return QStringLiteral("нет SHA-256 изменённого теста");
    }
    if (tooLong(student, MaxStudentLength))
        return QStringLiteral("имя длиннее %1 символов").arg(MaxStudentLength);
    // Pointers to the members let one loop apply the same limit to all five texts.
    for (const QString *text : {&testTitle, &testAuthor, &computer, &account, &version}) {
        if (tooLong(*text, MaxTextLength))
            return QStringLiteral("текст длиннее %1 символов").arg(MaxTextLength);
    }
    if (tooLong(testFile, 4096))
        return QStringLiteral("путь к тесту длиннее 4096 символов");
    if (!started.isValid() || !finished.isValid())
        return QStringLiteral("нет времени начала или конца");
    // seconds only has to be 0 or more; timeLimit must lie between 0 and 1440.
    if (seconds < 0 || timeLimit < 0 || timeLimit > 24 * 60)
        return QStringLiteral("время вне пределов");
    if (questions < 0 || answered < 0 || answered > questions || correct < 0 || correct > answered)
        return QStringLiteral("числа ответов не сходятся");
    // percent must equal the recomputed value exactly, so a stored percent never disagrees with
    // the counts.
    if (percent != percentOf(correct, questions))
        return QStringLiteral("процент не сходится с числом верных ответов");
    // 0 means no grade; any other grade must be 2 to 5.
    if (grade != 0 && (grade < 2 || grade > 5))
        return QStringLiteral("оценка вне пределов");
    if (ended != u"student" && ended != u"time")
        return QStringLiteral("неизвестное завершение");
    if (answers.size() != questions)
        return QStringLiteral("ответов не столько, сколько вопросов");
    // With answers [null, "a" correct, "b"], given is 2 and right is 1, so answered must be 2 and
    // correct 1.
    int given = 0;
    int right = 0;
    for (const AttemptAnswer &a : answers) {
        for (const QString *text : {&a.section, &a.question, &a.answer}) {
            if (tooLong(*text, MaxTextLength))
                return QStringLiteral("текст длиннее %1 символов").arg(MaxTextLength);
        }
        // Only a null answer counts as unanswered; an empty but non-null string counts as given.
        given += a.answer.isNull() ? 0 : 1;
        right += a.correct ? 1 : 0;
        if (a.correct && a.answer.isNull())
            return QStringLiteral("верный ответ без ответа");
    }
    if (given != answered || right != correct)
        return QStringLiteral("ответы не сходятся с числами");
    return QString();
}

// The student's name is left out when empty, the finish time is shown in local time, and the grade
// appears only when above 0.
QString Attempt::figures() const
{
    QString who = QStringLiteral("Тест «%1»").arg(testTitle);
    if (!student.isEmpty())
        who += QStringLiteral(", ") + student;
    who += QStringLiteral(", ")
            + finished.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    QString text = QStringLiteral("%1: вопросов %2, отвечено %3, верно %4 (%5 %)")
                           .arg(who)
                           .arg(questions)
                           .arg(answered)
                           .arg(correct)
                           .arg(percent);
    if (grade > 0)
        text += QStringLiteral(", оценка %1").arg(grade);
    return text + u'.';
}

// Which fields are written, and under which keys, comes from AttemptFields::stored(); a Key field
// adds nothing here.
QByteArray Attempt::toJson() const
{
    QJsonArray list;
    for (const AttemptAnswer &answer : answers) {
        list.append(QJsonObject{{"section", answer.section},
                                {"question", answer.question},
                                {"answer", answer.answer.isNull() ? QJsonValue() : answer.answer},
                                {"correct", answer.correct}});
    }
    QJsonObject object;
    for (const AttemptField &field : AttemptFields::stored()) {
        const QString key = QLatin1String(field.jsonKey);
        switch (field.kind) {
        case AttemptField::Kind::Text:
            object.insert(key, this->*field.text);
            break;
        case AttemptField::Kind::Time:
            object.insert(key, utc(this->*field.time));
            break;
        case AttemptField::Kind::Number:
            object.insert(key, this->*field.number);
            break;
        case AttemptField::Kind::Versions:
            // A Versions field writes the test's digest under its own key and the list of changed
            // digests under ChangesKey, both at once.
            object.insert(key, testSha256);
            object.insert(QLatin1String(AttemptFields::ChangesKey),
                          QJsonArray::fromStringList(testChanges));
            break;
        case AttemptField::Kind::Key:
            break;
        }
    }
    object.insert(QStringLiteral("answers"), list);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Returns nothing for invalid JSON, a top level that is not an object, or an empty id.
std::optional<Attempt> Attempt::fromJson(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    Attempt a;
    for (const AttemptField &field : AttemptFields::stored()) {
        const QJsonValue v = o[QLatin1String(field.jsonKey)];
        switch (field.kind) {
        case AttemptField::Kind::Text:
            // A missing text, or one that is not a string, reads as empty.
            a.*field.text = v.toString();
            break;
        case AttemptField::Kind::Time:
            // A missing or malformed time gives an invalid QDateTime, which fault() rejects.
            a.*field.time = QDateTime::fromString(v.toString(), Qt::ISODate).toUTC();
            break;
        case AttemptField::Kind::Number: {
            // A number that is not a whole one in range reads as -1, which no field takes.
            const double d = v.toDouble(-1);
            // 3.0 reads as 3; 2.5, the string "3" and a missing value all read as -1, which
            // fault()'s range checks refuse.
            a.*field.number
                    = v.isDouble() && d == std::floor(d) && d >= 0 && d <= INT_MAX ? int(d) : -1;
            break;
        }
        case AttemptField::Kind::Versions:
            a.testSha256 = v.toString();
            for (const QJsonValue &change : o[QLatin1String(AttemptFields::ChangesKey)].toArray())
                a.testChanges.append(change.toString());
            break;
        case AttemptField::Kind::Key:
            break;
        }
    }
    if (a.id.isEmpty())
        return std::nullopt;
    for (const QJsonValue &v : o["answers"].toArray()) {
        const QJsonObject item = v.toObject();
        AttemptAnswer answer;
        answer.section = item["section"].toString();
        answer.question = item["question"].toString();
        // Only JSON null keeps the answer null; a missing key or a value that is not a string
        // reads as an empty answer that counts as given.
        if (!item["answer"].isNull())
            answer.answer = item["answer"].toString("");
        // A missing "correct" reads as false.
        answer.correct = item["correct"].toBool();
        a.answers.append(answer);
    }
    return a;
}
