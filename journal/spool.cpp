#include "spool.h"

#include "filestore.h"
#include "journal.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>

#include <future>
#include <memory>

namespace {

const QLatin1String Suffix(".attempt");
// Far above what an attempt of thousands of questions takes.
constexpr qint64 MaxAttemptSize = 64 * 1024 * 1024;

QString fileOf(const QString &folder, const QString &id)
{
    return folder + u'/' + id + Suffix;
}

} // namespace

Spool::Spool(JournalSource journal, const QString &folder, std::chrono::milliseconds wait)
    : m_journal(std::move(journal))
    , m_folder(folder)
    , m_wait(wait)
{
}

Spool::Spool(const Result<JournalAddress> &journal, const QString &folder,
             std::chrono::milliseconds wait)
    : Spool([journal] { return journal; }, folder, wait)
{
}

Spool::~Spool()
{
    // Each delivery ends before the spool does; a thread deleted here takes
    // its pending "finished" call, which would reach a spool no longer there.
    QList<QThread *> running;
    {
        const QMutexLocker lock(&m_threadsLock);
        running.swap(m_threads);
    }
    for (QThread *thread : running) {
        thread->wait();
        delete thread;
    }
}

QString Spool::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
            + QStringLiteral("/Quivara/spool");
}

void Spool::runAside(std::function<void()> work)
{
    QThread *thread = QThread::create(std::move(work));
    {
        const QMutexLocker lock(&m_threadsLock);
        m_threads.append(thread);
    }
    QObject::connect(thread, &QThread::finished, thread, [this, thread] {
        {
            const QMutexLocker lock(&m_threadsLock);
            m_threads.removeOne(thread);
        }
        thread->deleteLater();
    });
    thread->start();
}

Outcome Spool::put(const Attempt &attempt) const
{
    if (!QDir().mkpath(m_folder))
        return Outcome::failure(
                QStringLiteral("папка %1 не создаётся").arg(QDir::toNativeSeparators(m_folder)));
    QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QSaveFile file(fileOf(m_folder, attempt.id));
    if (!file.open(QIODevice::WriteOnly))
        return Outcome::failure(
                QStringLiteral("файл в папке %1 не создаётся: %2")
                        .arg(QDir::toNativeSeparators(m_folder), file.errorString()));
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray json = attempt.toJson();
    if (file.write(json) != json.size() || !file.commit())
        return Outcome::failure(
                QStringLiteral("файл в папке %1 не записан: %2")
                        .arg(QDir::toNativeSeparators(m_folder), file.errorString()));
    return Outcome::success();
}

QStringList Spool::pending() const
{
    QStringList files;
    const QDir dir(m_folder);
    for (const QString &name :
         dir.entryList({QStringLiteral("*") + Suffix}, QDir::Files, QDir::Name))
        files.append(dir.filePath(name));
    return files;
}

Outcome Spool::deliver()
{
    const QMutexLocker lock(&m_delivering);
    const QStringList files = pending();
    if (files.isEmpty())
        return Outcome::success();
    Journal journal(m_journal());
    if (!journal.opened().ok)
        return journal.opened();
    for (const QString &path : files) {
        // Opened without blocking and never through a link: a FIFO or a link
        // out of the folder is no attempt, and no delivery waits on it.
        const FileStore::Contents contents
                = FileStore::read(path, FileStore::Links::Refuse, MaxAttemptSize);
        if (contents.status == FileStore::Status::Missing)
            continue; // delivered meanwhile by another program
        const std::optional<Attempt> attempt = contents.status == FileStore::Status::Ok
                ? Attempt::fromJson(contents.bytes)
                : std::nullopt;
        if (!attempt || !attempt->fault().isEmpty()) {
            // Not one of ours, or figures no run gives; kept aside for a
            // person to look at, never stored or retried.
            QFile::rename(path, path + QStringLiteral(".unreadable"));
            continue;
        }
        if (const Outcome stored = journal.record(*attempt); !stored.ok)
            return stored;
        QFile::remove(path);
    }
    return Outcome::success();
}

Result<Spool::Recorded> Spool::record(const Attempt &attempt)
{
    // The delivery would put such an attempt aside, and no file would be
    // left to tell it from one stored.
    if (const QString fault = attempt.fault(); !fault.isEmpty())
        return Result<Recorded>::failure(QStringLiteral("попытка не сходится: ") + fault,
                                         Recorded::Lost);
    if (const Outcome spooled = put(attempt); !spooled.ok) {
        // No spool to fall back on: the journal is tried here, the only chance.
        Journal journal(m_journal());
        const Outcome stored = journal.record(attempt);
        if (stored.ok)
            return Result<Recorded>::success(Recorded::Stored);
        return Result<Recorded>::failure(QStringLiteral("%1, а журнал не принял его: %2")
                                                 .arg(spooled.message, stored.message),
                                         Recorded::Lost);
    }
    auto done = std::make_shared<std::promise<bool>>();
    std::future<bool> delivered = done->get_future();
    runAside([this, done] { done->set_value(deliver().ok); });
    if (delivered.wait_for(m_wait) != std::future_status::ready)
        return Result<Recorded>::success(Recorded::Spooled);
    const bool stored = delivered.get() && !QFile::exists(fileOf(m_folder, attempt.id));
    return Result<Recorded>::success(stored ? Recorded::Stored : Recorded::Spooled);
}

void Spool::deliverInBackground()
{
    if (pending().isEmpty())
        return;
    runAside([this] { deliver(); });
}

void Spool::finishDeliveries()
{
    QList<QThread *> running;
    {
        const QMutexLocker lock(&m_threadsLock);
        running = m_threads;
    }
    for (QThread *thread : running)
        thread->wait();
}
