/*
 * Reads and writes one profile file by its path, using FileStore for the bytes and IniDocument for
 * their meaning. Each read call loads and parses the whole file anew, so two reads in a row may
 * see different contents if the file changed between them. Every write goes through edit(), which
 * reads, parses, applies the change in memory and writes the whole text back in a single
 * FileStore::write.
 */
#include "profilefile.h"

ProfileFile::ProfileFile(const QString &path)
    : m_path(path)
{
}

IniDocument ProfileFile::read() const
{
    return load().document;
}

// The raw bytes and the status travel beside the parsed document, so a caller can tell a missing
// or unreadable file from one that is merely empty.
ProfileFile::Loaded ProfileFile::load() const
{
    const FileStore::Contents contents = FileStore::read(m_path);
    return Loaded{IniDocument::parse(contents.bytes), contents.status, contents.bytes};
}

QString ProfileFile::readString(const QString &section, const QString &key,
                                const QString &defaultValue) const
{
    return read().readString(section, key, defaultValue);
}

int ProfileFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    return read().readInteger(section, key, defaultValue);
}

bool ProfileFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    return read().readBool(section, key, defaultValue);
}

QStringList ProfileFile::readSection(const QString &section) const
{
    return read().readSection(section);
}

bool ProfileFile::sectionExists(const QString &section) const
{
    return read().sectionExists(section);
}

bool ProfileFile::valueExists(const QString &section, const QString &key) const
{
    return read().valueExists(section, key);
}

Outcome ProfileFile::writeString(const QString &section, const QString &key, const QString &value)
{
    return edit([&](IniDocument &doc) { doc.writeString(section, key, value); });
}

Outcome ProfileFile::writeInteger(const QString &section, const QString &key, int value)
{
    return edit([&](IniDocument &doc) { doc.writeInteger(section, key, value); });
}

Outcome ProfileFile::writeBool(const QString &section, const QString &key, bool value)
{
    return edit([&](IniDocument &doc) { doc.writeBool(section, key, value); });
}

Outcome ProfileFile::writeDateTime(const QString &section, const QString &key,
                                   const QDateTime &value, const QLocale &locale)
{
    return edit([&](IniDocument &doc) { doc.writeDateTime(section, key, value, locale); });
}

// Lines that edit does not touch keep their bytes, since toBytes() of a parsed document changes
// only the edited lines; a Missing file parses as empty, so the write creates it.
Outcome ProfileFile::edit(const std::function<void(IniDocument &)> &edit)
{
    const FileStore::Contents contents = FileStore::read(m_path);
    // Writing over what could not be read would lose it.
    if (contents.status != FileStore::Status::Ok && contents.status != FileStore::Status::Missing)
        return Outcome::failure(FileStore::writeErrorMessage(m_path));
    IniDocument doc = IniDocument::parse(contents.bytes);
    // The callback may make any number of changes, and they all reach disk in the one write below,
    // whose Outcome is returned as it is.
    edit(doc);
    return FileStore::write(m_path, doc.toBytes());
}
