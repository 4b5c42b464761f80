#pragma once

#include "filestore.h"
#include "inidocument.h"
#include "outcome.h"

#include <QString>

#include <functional>

// Access to one test file by section and key.
//
// Holds only the path: nothing is cached, so every call sees the file as it
// is on disk at that moment. A read never fails (a missing or unreadable
// file reads as an empty one). A write replaces the whole file at once, so a
// failed write leaves it exactly as it was.
class ProfileFile
{
public:
    explicit ProfileFile(const QString &path);
    // Nothing is cached, so there is nothing to flush on release.
    ~ProfileFile() = default;

    QString path() const { return m_path; }

    // The file's contents; empty when it is missing or cannot be read.
    IniDocument read() const;
    // The same, with what kept the file from being read.
    struct Loaded
    {
        IniDocument document;
        FileStore::Status status;
        QByteArray bytes; // as read
    };
    Loaded load() const;

    QString readString(const QString &section, const QString &key,
                       const QString &defaultValue) const;
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;
    QStringList readSection(const QString &section) const;
    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;

    // Each write replaces the whole file; when it cannot, the file stays as
    // it was and the answer says so.
    [[nodiscard]] Outcome writeString(const QString &section, const QString &key,
                                      const QString &value);
    [[nodiscard]] Outcome writeInteger(const QString &section, const QString &key, int value);
    [[nodiscard]] Outcome writeBool(const QString &section, const QString &key, bool value);
    // As IniDocument::writeDateTime words it in locale.
    [[nodiscard]] Outcome writeDateTime(const QString &section, const QString &key,
                                        const QDateTime &value,
                                        const QLocale &locale = QLocale::system());

    // Reads the file once, lets edit change it in memory and writes it back
    // as one replacement: many entries cost one read and one write. A file
    // that exists but cannot be read is never overwritten.
    [[nodiscard]] Outcome edit(const std::function<void(IniDocument &)> &edit);

private:
    QString m_path;
};
