#pragma once

#include "address.h"
#include "attempt.h"
#include "outcome.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

class QThread;

// Attempts on their way to one journal. Each is first written whole to a
// file of its own in the spool's folder, so that neither a journal that
// cannot be reached nor a program killed while recording loses it; a
// delivery stores it in the journal and only then removes the file. The id
// makes a second delivery of the same attempt store nothing. A program makes
// one spool and hands it to the windows that record attempts; deliveries run
// on threads of its own, which its end waits for.
class Spool
{
public:
    // What became of a finished attempt: stored in the journal, kept in the
    // spool for a later delivery, or lost, kept by neither.
    enum class Recorded { Stored, Spooled, Lost };

    // Where attempts go, asked anew at each delivery: a failed address
    // comes with its message, which the delivery then reports.
    using JournalSource = std::function<Result<JournalAddress>()>;

    // journal: the address in force at each delivery (a program passes
    // JournalAddress::inForce, so that a changed configuration counts at
    // once). wait: how long record() waits for the journal before it leaves
    // the attempt to a later delivery.
    Spool(JournalSource journal, const QString &folder,
          std::chrono::milliseconds wait = std::chrono::seconds(3));
    // A spool for one address, whatever the configuration says.
    Spool(const Result<JournalAddress> &journal, const QString &folder,
          std::chrono::milliseconds wait = std::chrono::seconds(3));
    ~Spool();
    Spool(const Spool &) = delete;
    Spool &operator=(const Spool &) = delete;

    // The user's spool folder, in the data folder.
    static QString defaultFolder();

    // The journal the spool delivers to now, or why there is none.
    Result<JournalAddress> journal() const { return m_journal(); }

    // Writes the attempt whole into the spool; a failure when the folder
    // cannot be made or the file written, with the reason.
    Outcome put(const Attempt &attempt) const;
    // The attempts waiting in the spool, by file name.
    QStringList pending() const;

    // Delivers every attempt in the spool to the journal; a failure, with
    // the reason, at the first that could not be stored. An entry that is
    // no sound attempt is put aside as NAME.unreadable, never stored.
    Outcome deliver();

    // Spools the attempt and delivers the spool on a thread of its own,
    // waiting for that at most the spool's wait: a journal that is slow or
    // away leaves the attempt in the spool, for a later delivery. Where the
    // spool cannot be written, the journal is tried at once. ok and Stored
    // or Spooled when the attempt is kept; not ok and Lost, with the reason,
    // when neither the spool nor the journal took it.
    Result<Recorded> record(const Attempt &attempt);

    // Delivers the spool on a thread of its own; the caller does not wait.
    void deliverInBackground();
    // Waits for the deliveries still under way.
    void finishDeliveries();

private:
    void runAside(std::function<void()> work);

    JournalSource m_journal;
    QString m_folder;
    std::chrono::milliseconds m_wait;
    // One delivery at a time: two would only race to store the same attempts.
    QMutex m_delivering;
    QMutex m_threadsLock;
    QList<QThread *> m_threads;
};
