#pragma once

#include "outcome.h"

#include <QString>

// Where the journal of results lives: "sqlite:PATH", or
// "postgresql://[user@]host[:port]/database", host being a name or a socket
// folder, percent-encoded ("postgresql://u@%2Frun%2Fpg/quivara").
struct JournalAddress
{
    enum class Kind { Invalid, Sqlite, Postgresql };
    Kind kind = Kind::Invalid;
    QString text;  // as given
    QString path;  // SQLite's file
    QString user;  // PostgreSQL's; empty: the account's own
    QString host;  // a name, or a socket folder (starting with "/")
    int port = -1; // -1: the usual one
    QString database;
    QString password; // from a configuration file; empty: libpq's own (the password file)

    bool isValid() const { return kind != Kind::Invalid; }

    // The address text names; a failure, saying why in Russian, for a text
    // that is no address.
    static Result<JournalAddress> parse(const QString &text);

    // The address in force: QUIVARA_JOURNAL, else journal= of
    // Quivara/journal.conf in the user's and then the system's configuration
    // folders, else the SQLite file in the user's data folder. A password=
    // beside it counts only from a user's file no one else can read, or a
    // system file only root can write; otherwise the address is refused and
    // the failure says why.
    static Result<JournalAddress> inForce();

    // The SQLite file used when nothing else is said.
    static QString defaultPath();
};
