/*
 * Works out where the journal of results lives, from the environment, from configuration files or
 * from a fixed default. inForce() reads each candidate file through readConf() and parses its
 * journal= value with parse(). A password= line in that file is accepted only after
 * passwordRefusal() has checked the file's owner and mode. Every failure still carries an address
 * with kind Invalid, made by unusable(), that keeps the text it came from.
 */
#include "address.h"

#include "filestore.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The two keys a configuration file may set, plus the owner and mode taken from the same read as
// the bytes.
struct ConfFile
{
    QString journal;
    QString password;
    // Tells a "password=" line with an empty value from no such line: both leave password empty,
    // but only the first makes inForce() check permissions and store the password.
    bool hasPassword = false;
    uint owner = 0; // of the file as it was read
    uint mode = 0;
};

// A configuration file's "key=value" lines; "#" and ";" begin comments.
// Opened without blocking and read only when it is a regular file, so a
// FIFO or a device in its place never holds a program up.
std::optional<ConfFile> readConf(const QString &path)
{
    const FileStore::Contents contents = FileStore::read(path, FileStore::Links::Follow, 64 * 1024);
    // Any status other than Ok counts as no file, so inForce() moves on to the next folder.
    if (contents.status != FileStore::Status::Ok)
        return std::nullopt;
    ConfFile conf;
    conf.owner = contents.owner;
    conf.mode = contents.mode;
    const QList<QByteArray> lines = contents.bytes.split('\n');
    for (const QByteArray &raw : lines) {
        // trimmed() also drops the CR left by CR LF line ends.
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(u';'))
            continue;
        // The split is at the first "=", so "password=a=b" gives the value "a=b"; lines without
        // "=" are ignored.
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        // A later line with the same key replaces an earlier one; other keys are ignored.
        if (key == QLatin1String("journal")) {
            conf.journal = value;
        } else if (key == QLatin1String("password")) {
            conf.password = value;
            conf.hasPassword = true;
        }
    }
    return conf;
}

// Why a password in this file may not be used, or nothing when it may;
// judged by the file that was read, not by what the path names now.
QString passwordRefusal(const QString &path, const ConfFile &conf, bool usersOwn)
{
    if (usersOwn) {
        // A user's file needs the effective user as owner and no group or other bits at all: mode
        // 0600 passes, 0640 is refused.
        if (conf.owner != ::geteuid() || (conf.mode & (S_IRWXG | S_IRWXO)) != 0)
            return QStringLiteral("пароль в файле %1 могут прочитать другие пользователи; "
                                  "закройте им доступ: chmod 600 %1")
                    .arg(path);
    } else if (conf.owner != 0 || (conf.mode & (S_IWGRP | S_IWOTH)) != 0) {
        // A system file must be owned by root and not writable by group or others: a root-owned
        // 0644 passes.
        return QStringLiteral("файл %1 с паролем может изменить не только root").arg(path);
    }
    return QString();
}

// An address that names no journal, keeping the text it was given.
JournalAddress unusable(const QString &text)
{
    JournalAddress a;
    a.text = text;
    return a;
}

} // namespace

Result<JournalAddress> JournalAddress::parse(const QString &text)
{
    JournalAddress a;
    a.text = text;
    if (text.startsWith(QLatin1String("sqlite:"))) {
        // "sqlite:/tmp/j.sqlite" gives the path "/tmp/j.sqlite"; the path is not checked any
        // further.
        a.path = text.mid(7);
        if (a.path.isEmpty()) {
            return Result<JournalAddress>::failure(
                    QStringLiteral("в адресе журнала %1 нет пути к файлу").arg(text),
                    unusable(text));
        }
        a.kind = Kind::Sqlite;
        return Result<JournalAddress>::success(a);
    }
    static const QLatin1String scheme("postgresql://");
    if (text.startsWith(scheme)) {
        // [user@]host[:port]/database, each part percent-encoded; the host is
        // a name, or a socket folder ("%2Frun%2Fpostgresql").
        const QString rest = text.mid(scheme.size());
        // Without a "/", slash is -1, left(-1) and mid(0) both return all of rest, and the slash >
        // 0 test below rejects it, as it does an empty authority.
        const qsizetype slash = rest.indexOf(u'/');
        QString authority = rest.left(slash);
        const QString database = rest.mid(slash + 1);
        // Splitting on the raw text before decoding means that encoded "%40", "%3A" and "%2F"
        // never act as separators.
        const qsizetype at = authority.lastIndexOf(u'@');
        if (at >= 0) {
            a.user = QUrl::fromPercentEncoding(authority.left(at).toUtf8());
            authority = authority.mid(at + 1);
        }
        bool portOk = true;
        const qsizetype colon = authority.lastIndexOf(u':');
        if (colon >= 0) {
            // "host:" and "host:x" fail toInt(), and so does a port outside 1..65535; without a
            // colon the port stays -1.
            a.port = authority.mid(colon + 1).toInt(&portOk);
            portOk = portOk && a.port > 0 && a.port <= 65535;
            authority = authority.left(colon);
        }
        a.host = QUrl::fromPercentEncoding(authority.toUtf8());
        a.database = QUrl::fromPercentEncoding(database.toUtf8());
        static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9.-]+$"));
        // A host that decodes to a leading "/" is taken as it is; a name must be ASCII letters,
        // digits, dots or hyphens, so an empty host fails.
        const bool hostOk = a.host.startsWith(u'/') || name.match(a.host).hasMatch();
        // "/" and "?" are looked for in the raw database text; ":" is looked for in the decoded
        // user.
        if (slash > 0 && portOk && hostOk && !a.database.isEmpty() && !database.contains(u'/')
            && !database.contains(u'?') && !a.user.contains(u':')) {
            a.kind = Kind::Postgresql;
            return Result<JournalAddress>::success(a);
        }
    }
    return Result<JournalAddress>::failure(
            QStringLiteral("адрес журнала «%1» не понят: нужен sqlite:ПУТЬ или "
                           "postgresql://[пользователь@]сервер[:порт]/база")
                    .arg(text),
            unusable(text));
}

QString JournalAddress::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
            + QStringLiteral("/Quivara/journal.sqlite");
}

Result<JournalAddress> JournalAddress::inForce()
{
    // A nonempty QUIVARA_JOURNAL is final: if it does not parse, the failure is returned and no
    // file is read.
    const QString fromEnvironment = qEnvironmentVariable("QUIVARA_JOURNAL");
    if (!fromEnvironment.isEmpty())
        return parse(fromEnvironment);
    const QStringList folders
            = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    // The first file with a nonempty journal= decides; missing files and files without that key
    // are passed over.
    for (int i = 0; i < folders.size(); ++i) {
        const QString path = folders[i] + QStringLiteral("/Quivara/journal.conf");
        const std::optional<ConfFile> conf = readConf(path);
        if (!conf || conf->journal.isEmpty())
            continue;
        Result<JournalAddress> a = parse(conf->journal);
        // A parse failure is returned as it is; without a password line the address comes back
        // with an empty password.
        if (!a.ok || !conf->hasPassword)
            return a;
        // Only the first folder, and only when it is the user's writable one, gets the user's
        // rule; every other file must meet the root rule.
        const bool usersOwn = i == 0
                && folders[0]
                        == QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        const QString refusal = passwordRefusal(path, *conf, usersOwn);
        if (!refusal.isEmpty())
            return Result<JournalAddress>::failure(refusal, unusable(a.value.text));
        a.value.password = conf->password;
        return a;
    }
    // The default goes through parse() as well, so it comes back in the same shape as any other
    // address.
    return parse(QStringLiteral("sqlite:") + defaultPath());
}
