/*
 * Tests IniDocument, which parses INI bytes, answers lookups and edits the file. parsed() first
 * encodes a test string with Cp1251::encode, so each read decodes the same bytes a real file would
 * hold. The rows pin down the lookup rules: case-insensitive names, Cyrillic included; trimming;
 * one matching pair of quotes stripped; ; comments; and the first of a repeated key or section
 * wins. They also cover integer and bool parsing, a section listing capped in bytes, and header
 * line numbers. Writing must keep untouched bytes and edit lines in place or append them. Written
 * values must read back the same, and two tests time parsing on huge input.
 */
#include "cp1251.h"
#include "inidocument.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include "testfiles.h"

#include "timelimits.h"

namespace {

IniDocument parsed(const QString &text)
{
    // The text is encoded before parsing, so Cyrillic names and values reach the parser in the
    // single-byte form a real file uses.
    return IniDocument::parse(Cp1251::encode(text));
}

QByteArray fixture(const QString &name)
{
    return fileContents(dataPath(name));
}

// A sentinel unlike every expected value, so a row can tell a missing key from an empty one.
const QString Default = QStringLiteral("<default>");

} // namespace

// Each slot with a _data twin runs once per row; the other slots run once.
class TstIniDocument : public QObject
{
    Q_OBJECT
private slots:
    void readString_data();
    void readString();
    void readStringCutsLongValues();
    void readInteger_data();
    void readInteger();
    void readBool_data();
    void readBool();
    void sectionsAndKeys_data();
    void sectionsAndKeys();
    void sectionListingStopsAtItsLimit();
    void headerLines_data();
    void headerLines();
    void headerLineOfAnAddedSection();
    void untouchedFileKeepsItsBytes_data();
    void untouchedFileKeepsItsBytes();
    void writes_data();
    void writes();
    void writtenValueReadsBack_data();
    void writtenValueReadsBack();
    void writeKeepsOneLine_data();
    void writeKeepsOneLine();
    void dateTimeText_data();
    void dateTimeText();
    void hugeLineParsesQuickly();
};

void TstIniDocument::readString_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    // Shared by the lookup rows below, with CRLF line ends and one key whose value is empty.
    const QString basic = QStringLiteral("[Test]\r\nTestName=Столицы\r\nEmpty=\r\n");
    QTest::newRow("plain") << basic << "Test"
                           << "TestName"
                           << "Столицы";
    QTest::newRow("missing-section") << basic << "Other"
                                     << "TestName" << Default;
    QTest::newRow("missing-key") << basic << "Test"
                                 << "Author" << Default;
    // An empty value is a found key, so it returns an empty string rather than the default.
    QTest::newRow("empty-value-is-not-default") << basic << "Test"
                                                << "Empty"
                                                << "";
    QTest::newRow("empty-file") << ""
                                << "Test"
                                << "TestName" << Default;
    // Section and key names match without regard to case, for ASCII here and for Cyrillic in the
    // next row.
    QTest::newRow("case-ascii") << basic << "TEST"
                                << "testname"
                                << "Столицы";
    QTest::newRow("case-cyrillic") << "[Раздел]\r\nКлюч=да\r\n"
                                   << "рАЗДЕЛ"
                                   << "КЛЮЧ"
                                   << "да";
    // Blanks and tabs around the name and around the value are trimmed.
    QTest::newRow("blanks-trimmed") << "[s]\r\n  k \t=  \t value  \r\n"
                                    << "s"
                                    << "k"
                                    << "value";
    // Blanks before the bracket and inside it are trimmed from the section name as well.
    QTest::newRow("blanks-around-header") << "  [ s ]  \r\nk=v\r\n"
                                          << "s"
                                          << "k"
                                          << "v";
    // One matching pair of double or single quotes around the value is removed.
    QTest::newRow("double-quotes") << "[s]\r\nk=\"yes\"\r\n"
                                   << "s"
                                   << "k"
                                   << "yes";
    QTest::newRow("single-quotes") << "[s]\r\nk='yes'\r\n"
                                   << "s"
                                   << "k"
                                   << "yes";
    // Trimming happens before the quotes are removed, so blanks inside the quotes survive.
    QTest::newRow("quotes-keep-blanks") << "[s]\r\nk=\" Рим   \"\r\n"
                                        << "s"
                                        << "k"
                                        << " Рим   ";
    // Quotes of different kinds do not form a pair, so both stay in the value.
    QTest::newRow("mismatched-quotes") << "[s]\r\nk=\"yes'\r\n"
                                       << "s"
                                       << "k"
                                       << "\"yes'";
    // A single quote character is not a pair with itself and is returned as it is.
    QTest::newRow("one-quote") << "[s]\r\nk=\"\r\n"
                               << "s"
                               << "k"
                               << "\"";
    // Only the outer pair is removed; the inner quotes stay, giving "a".
    QTest::newRow("only-one-pair-stripped") << "[s]\r\nk=\"\"a\"\"\r\n"
                                            << "s"
                                            << "k"
                                            << "\"a\"";
    // The line splits at its first =, so later = signs belong to the value.
    QTest::newRow("equals-in-value") << "[s]\r\nk=a=b\r\n"
                                     << "s"
                                     << "k"
                                     << "a=b";
    // LF alone, CR alone and CRLF each end a line.
    QTest::newRow("lf-only") << "[s]\nk=v\nj=w\n"
                             << "s"
                             << "j"
                             << "w";
    QTest::newRow("cr-only") << "[s]\rk=v\rj=w\r"
                             << "s"
                             << "j"
                             << "w";
    // A CR just before the last byte still ends the j line, so w comes back without the trailing
    // k.
    QTest::newRow("cr-before-last-byte") << "[s]\nj=w\rk"
                                         << "s"
                                         << "j"
                                         << "w";
    // The last line needs no line end.
    QTest::newRow("no-final-line-end") << "[s]\r\nk=v"
                                       << "s"
                                       << "k"
                                       << "v";
    // A ; at the start of a line, even after blanks (next row), makes it a comment, so no key ;k
    // exists.
    QTest::newRow("semicolon-comment") << "[s]\r\n;k=v\r\n"
                                       << "s"
                                       << ";k" << Default;
    QTest::newRow("indented-comment") << "[s]\r\n  ;k=v\r\n"
                                      << "s"
                                      << ";k" << Default;
    // # is not a comment marker, so #k is an ordinary key.
    QTest::newRow("hash-is-a-key") << "[s]\r\n#k=v\r\n"
                                   << "s"
                                   << "#k"
                                   << "v";
    // A ; after the value is not a comment; it stays in the value.
    QTest::newRow("no-comment-after-value") << "[s]\r\nk=v ; note\r\n"
                                            << "s"
                                            << "k"
                                            << "v ; note";
    // A line with no = defines no key.
    QTest::newRow("line-without-equals") << "[s]\r\nk\r\n"
                                         << "s"
                                         << "k" << Default;
    // Keys above the first header belong to no section, not even the one with an empty name.
    QTest::newRow("before-first-section") << "k=v\r\n[s]\r\n"
                                          << ""
                                          << "k" << Default;
    // A header with no closing bracket still names the section, and text after a closing bracket
    // is ignored (next row).
    QTest::newRow("header-without-bracket") << "[s\r\nk=v\r\n"
                                            << "s"
                                            << "k"
                                            << "v";
    QTest::newRow("text-after-bracket") << "[s] x\r\nk=v\r\n"
                                        << "s"
                                        << "k"
                                        << "v";
    // When a key repeats, in any case, the first value wins.
    QTest::newRow("repeated-key-first-wins") << "[s]\r\nk=1\r\nK=2\r\n"
                                             << "s"
                                             << "k"
                                             << "1";
    // A repeated section, even in another case, is ignored entirely, so j, which only appears
    // there, is not found.
    QTest::newRow("repeated-section-first-wins") << "[s]\r\nk=1\r\n[t]\r\n[S]\r\nk=2\r\nj=3\r\n"
                                                 << "s"
                                                 << "j" << Default;
    // A NUL byte ends the value, so only "ab" is read.
    QTest::newRow("nul-ends-value") << QString("[s]\r\nk=ab") + QChar(0) + "cd\r\n"
                                    << "s"
                                    << "k"
                                    << "ab";
    // Bytes before the bracket stop the first line from being a header, so k falls outside section
    // s and the default comes back.
    QTest::newRow("bom-is-part-of-first-line")
            << QStringLiteral("\u00EF\u00BB\u00BF[s]\r\nk=v\r\n") << "s"
            << "k" << Default;
}

void TstIniDocument::readString()
{
    QFETCH(QString, file);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QCOMPARE(parsed(file).readString(section, key, Default), expected);
}

void TstIniDocument::readStringCutsLongValues()
{
    const QString longValue(3000, u'ж');
    const IniDocument doc = parsed("[s]\r\nk=" + longValue + "\r\n");
    // A 3000-character value comes back cut to its first MaxValueLength characters.
    QCOMPARE(doc.readString("s", "k", Default), longValue.left(IniDocument::MaxValueLength));
}

void TstIniDocument::readInteger_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("expected");
    // Every row that is not a whole integer gets the default, -7.
    QTest::newRow("decimal") << "12" << 12;
    QTest::newRow("negative") << "-1" << -1;
    QTest::newRow("plus") << "+5" << 5;
    QTest::newRow("leading-zeros") << "007" << 7;
    // Hex is accepted after 0x, 0X, $ or a bare x, and a sign may come first, as in -$10 giving
    // -16.
    QTest::newRow("hex-0x") << "0x1F" << 31;
    QTest::newRow("hex-0X") << "0X1f" << 31;
    QTest::newRow("hex-dollar") << "$1F" << 31;
    QTest::newRow("hex-x") << "x1F" << 31;
    QTest::newRow("hex-negative") << "-$10" << -16;
    // Hex digits are taken as 32 bits and then read as a signed int, so 0xFFFFFFFF gives -1 and
    // $80000000 gives the most negative int.
    QTest::newRow("hex-all-ones") << "0xFFFFFFFF" << -1;
    QTest::newRow("hex-sign-bit") << "$80000000" << int(0x80000000u);
    // Leading zeros do not count against the 32 bits: nine digits of $000000001 still give 1,
    // while $100000000 needs 33 bits and fails.
    QTest::newRow("hex-leading-zeros") << "$000000001" << 1;
    QTest::newRow("hex-33-bits") << "$100000000" << -7;
    QTest::newRow("hex-no-digits") << "$" << -7;
    QTest::newRow("0x-alone") << "0x" << -7;
    // Decimal must fit int exactly: both limits parse, and one past either limit gives the
    // default.
    QTest::newRow("int-max") << "2147483647" << 2147483647;
    QTest::newRow("int-min") << "-2147483648" << int(-2147483648LL);
    QTest::newRow("above-int-max") << "2147483648" << -7;
    QTest::newRow("below-int-min") << "-2147483649" << -7;
    QTest::newRow("huge") << "99999999999999999999999" << -7;
    QTest::newRow("trailing-junk") << "12a" << -7;
    // After the quotes are removed, a leading blank is accepted but a trailing blank makes the
    // text invalid.
    QTest::newRow("trailing-blank-inside-quotes") << "\"12 \"" << -7;
    QTest::newRow("leading-blank-inside-quotes") << "\" 12\"" << 12;
    QTest::newRow("empty") << "" << -7;
    QTest::newRow("sign-only") << "-" << -7;
    QTest::newRow("word") << "yes" << -7;
    QTest::newRow("decimal-point") << "1.5" << -7;
}

void TstIniDocument::readInteger()
{
    QFETCH(QString, value);
    QFETCH(int, expected);
    // The value is placed into a one-key file, and -7 is passed as the default.
    QCOMPARE(parsed("[s]\r\nk=" + value + "\r\n").readInteger("s", "k", -7), expected);
}

void TstIniDocument::readBool_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("defaultValue");
    QTest::addColumn<bool>("expected");
    // Any integer other than zero reads as true and zero as false, including hex 0x0; text that is
    // not an integer gives the default.
    QTest::newRow("one") << "1" << false << true;
    QTest::newRow("zero") << "0" << true << false;
    QTest::newRow("two") << "2" << false << true;
    QTest::newRow("minus-one") << "-1" << false << true;
    QTest::newRow("hex-zero") << "0x0" << true << false;
    QTest::newRow("word-default-true") << "yes" << true << true;
    QTest::newRow("word-default-false") << "yes" << false << false;
    QTest::newRow("empty-default-true") << "" << true << true;
}

void TstIniDocument::readBool()
{
    QFETCH(QString, value);
    QFETCH(bool, defaultValue);
    QFETCH(bool, expected);
    QCOMPARE(parsed("[s]\r\nk=" + value + "\r\n").readBool("s", "k", defaultValue), expected);
}

void TstIniDocument::sectionsAndKeys_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QStringList>("keys");
    // Keys are listed in file order, not sorted.
    QTest::newRow("in-file-order") << "[s]\r\nb=1\r\na=2\r\n"
                                   << "s" << QStringList{"b", "a"};
    // A header with no keys lists nothing and, per the check below, does not count as an existing
    // section.
    QTest::newRow("bare-header") << "[Q3]\r\n[Q4]\r\nk=1\r\n"
                                 << "Q3" << QStringList{};
    QTest::newRow("missing") << "[s]\r\nk=1\r\n"
                             << "t" << QStringList{};
    QTest::newRow("comments-skipped") << "[s]\r\n;c=1\r\n\r\nk=1\r\n"
                                      << "s" << QStringList{"k"};
    // A repeated key is listed once, with the spelling it first had.
    QTest::newRow("repeats-listed-once") << "[s]\r\nk=1\r\nK=2\r\n"
                                         << "s" << QStringList{"k"};
    // Names keep their spelling in the listing even when the section is asked for in another case.
    QTest::newRow("empty-value-counts") << "[s]\r\nA0=\r\n"
                                        << "S" << QStringList{"A0"};
    // A line starting with = has an empty name and defines no key.
    QTest::newRow("empty-name-is-no-key") << "[s]\r\n=1\r\n"
                                          << "s" << QStringList{};
    // A NUL stays part of a section or key name, unlike a NUL in a value, which ends the value.
    QTest::newRow("nul-in-names") << QString("[s") + QChar(0) + "]\r\nk" + QChar(0) + "=1\r\n"
                                  << QString("s") + QChar(0)
                                  << QStringList{QString("k") + QChar(0)};
}

void TstIniDocument::sectionsAndKeys()
{
    QFETCH(QString, file);
    QFETCH(QString, section);
    QFETCH(QStringList, keys);
    const IniDocument doc = parsed(file);
    QCOMPARE(doc.readSection(section), keys);
    QStringList entries;
    for (const IniDocument::Entry &e : doc.readEntries(section))
        entries.append(Cp1251::decode(e.name.toByteArray()));
    QCOMPARE(entries, keys);
    // A section exists only if it lists at least one key, so a bare header reports false.
    QCOMPARE(doc.sectionExists(section), !keys.isEmpty());
    for (const QString &key : keys) {
        // valueExists ignores case in both directions for every listed key.
        QVERIFY(doc.valueExists(section, key.toUpper()));
        QVERIFY(doc.valueExists(section, key.toLower()));
    }
    QVERIFY(!doc.valueExists(section, "absent"));
}

void TstIniDocument::headerLines_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("sections");
    QTest::addColumn<QList<int>>("expected");
    // Each asked section gets the 1-based line of its header, or 0 if the section is missing; the
    // order of the asked list is kept and repeats are allowed (see "order-asked-kept").
    QTest::newRow("cr-lf") << "[Test]\r\nLastQ=1\r\n[Q0]\r\nk=a\r\n[Q1]\r\nk=b\r\n"
                           << QStringList{"Test", "Q0", "Q1"} << QList<int>{1, 3, 5};
    QTest::newRow("lf-alone") << "[Test]\nLastQ=1\n[Q0]\nk=a\n\n[Q1]\nk=b\n"
                              << QStringList{"Q0", "Q1"} << QList<int>{3, 6};
    QTest::newRow("cr-alone") << "[Test]\rLastQ=1\r[Q0]\rk=a\r[Q1]\rk=b" << QStringList{"Q0", "Q1"}
                              << QList<int>{3, 5};
    QTest::newRow("mixed-line-ends")
            << "[A]\rk=1\n\r\n\n\r[B]\r\nk=2" << QStringList{"B"} << QList<int>{6};
    QTest::newRow("order-asked-kept") << "[Q0]\r\nk=a\r\n[Q1]\r\nk=b\r\n"
                                      << QStringList{"Q1", "Q0", "Q1"} << QList<int>{3, 1, 3};
    // Only the first header of a repeated section counts, whatever the case of the later one.
    QTest::newRow("first-of-repeated") << "[Q0]\r\nk=a\r\n[x]\r\n[q0]\r\nk=b\r\n"
                                       << QStringList{"Q0"} << QList<int>{1};
    QTest::newRow("case-ignored-cyrillic") << "k=0\r\n[Вопрос]\r\nk=1\r\n"
                                           << QStringList{"ВОПРОС"} << QList<int>{2};
    QTest::newRow("blanks-around-header") << "\r\n \t[ Q0 ] \r\nk=1\r\n"
                                          << QStringList{"Q0"} << QList<int>{2};
    QTest::newRow("header-without-bracket") << "[Test]\r\n[Q0\r\nk=1\r\n"
                                            << QStringList{"Q0"} << QList<int>{2};
    QTest::newRow("comment-is-no-header") << ";[Q0]\r\n[Q0]\r\nk=1\r\n"
                                          << QStringList{"Q0"} << QList<int>{2};
    QTest::newRow("bare-header") << "[Q3]\r\n[Q4]\r\nk=1\r\n" << QStringList{"Q3"} << QList<int>{1};
    // A missing section gives 0 in its place, and the other results keep their positions.
    QTest::newRow("missing") << "[Q0]\r\nk=1\r\n" << QStringList{"Q1", "Q0"} << QList<int>{0, 1};
    QTest::newRow("nothing-asked") << "[Q0]\r\nk=1\r\n" << QStringList{} << QList<int>{};
}

void TstIniDocument::headerLines()
{
    QFETCH(QString, file);
    QFETCH(QStringList, sections);
    QFETCH(QList<int>, expected);
    QCOMPARE(parsed(file).headerLines(sections), expected);
}

void TstIniDocument::headerLineOfAnAddedSection()
{
    IniDocument doc = parsed("[Q0]\r\nk=1\r\n");
    doc.writeString("Q1", "k", "2");
    doc.writeString("Q0", "j", "3");
    QCOMPARE(doc.headerLines({"Q0", "Q1"}), (QList<int>{1, 0}));
}

void TstIniDocument::sectionListingStopsAtItsLimit()
{
    // "A0".."A9" take 3 bytes each with their zero, "A10".."A99" 4, and so on.
    QString file = "[s]\r\n";
    // 20000 keys, A0 to A19999, take far more bytes than the listing allows.
    for (int k = 0; k < 20000; ++k)
        file += QStringLiteral("A%1=x\r\n").arg(k);
    const IniDocument doc = parsed(file);

    const QStringList listed = doc.readSection("s");
    int bytes = 0;
    for (const QString &name : listed)
        bytes += name.size() + 1;
    QVERIFY(bytes <= IniDocument::MaxSectionListing);
    // The listing must come close to the limit, which shows it stopped for lack of room rather
    // than early.
    QVERIFY(bytes + listed.size() > IniDocument::MaxSectionListing - 7);
    // The listed names are the first keys in file order, with no gaps.
    QCOMPARE(listed.last(), QStringLiteral("A%1").arg(listed.size() - 1));
    // valueExists follows the listing: the first unlisted key reports as absent, even though
    // readString still finds keys beyond it.
    QVERIFY(doc.valueExists("s", listed.last()));
    QVERIFY(!doc.valueExists("s", QStringLiteral("A%1").arg(listed.size())));
    // Reading a value has no such limit.
    QCOMPARE(doc.readString("s", "A19999", Default), "x");
    const IniDocument::Entries entries = doc.readEntries("s");
    // readEntries returns every key, and Entry::listed marks where the listing stopped.
    QCOMPARE(entries.size(), 20000);
    QVERIFY(entries[listed.size() - 1].listed);
    QVERIFY(!entries[listed.size()].listed);
    QCOMPARE(entries.last().value(), QStringLiteral("x"));
}

void TstIniDocument::untouchedFileKeepsItsBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("capitals") << fixture("capitals.quivara");
    QTest::newRow("odd-spacing") << fixture("odd_spacing.quivara");
    QByteArray junk;
    // Builds a fixed, repeatable run of arbitrary bytes that is not valid INI text.
    for (int i = 0; i < 4096; ++i)
        junk.append(char((i * 7919 + 13) % 256));
    QTest::newRow("binary-junk") << junk;
    // Mixed line ends, including LF CR at the end, must come back byte for byte.
    QTest::newRow("mixed-line-ends") << QByteArray("[s]\r\na=1\nb=2\rc=3\n\r");
}

void TstIniDocument::untouchedFileKeepsItsBytes()
{
    QFETCH(QByteArray, bytes);
    // Parsing followed by toBytes with no writes must give back exactly the input bytes.
    QCOMPARE(IniDocument::parse(bytes).toBytes(), bytes);
}

using Writes = QList<QStringList>;

void TstIniDocument::writes_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<Writes>("writes");
    QTest::addColumn<QString>("expected");
    // Each write is section, key and value, and the whole result must match an expected fixture
    // byte for byte; here the names differ in case from the file, so the existing line is
    // rewritten in place.
    QTest::newRow("in-place") << "capitals.quivara" << Writes{{"test", "TESTNAME", "География"}}
                              << "capitals_renamed.expected";
    // The next rows cover a key added to an existing section, a new section and a file created
    // from nothing.
    QTest::newRow("new-key") << "capitals.quivara" << Writes{{"Q1", "A2", "Неаполь"}}
                             << "capitals_new_key.expected";
    QTest::newRow("new-section") << "capitals.quivara"
                                 << Writes{{"Q2", "QLabel", "Столица Испании?"}}
                                 << "capitals_new_section.expected";
    QTest::newRow("new-file") << ""
                              << Writes{{"Test", "Created", "01.02.2026"},
                                        {"Test", "Programm", "Quivara"}}
                              << "new_file.expected";
    // Names given with blanks around them, in the last write, are trimmed like names read from the
    // file.
    QTest::newRow("comments-and-odd-spacing") << "odd_spacing.quivara"
                                              << Writes{{"Test", "TestName", "Новое"},
                                                        {"Test", "Author", "Петров"},
                                                        {"Q0", "A1", "*Нет"},
                                                        {" Q5 ", " QLabel ", " x"}}
                                              << "odd_spacing.expected";
}

void TstIniDocument::writes()
{
    QFETCH(QString, input);
    QFETCH(Writes, writes);
    QFETCH(QString, expected);
    // An empty input name means starting from an empty document.
    IniDocument doc = IniDocument::parse(input.isEmpty() ? QByteArray() : fixture(input));
    for (const QStringList &w : writes)
        doc.writeString(w[0], w[1], w[2]);
    // The expected fixture fixes the exact bytes of each write, including where new lines are
    // placed.
    QCOMPARE(doc.toBytes(), fixture(expected));
}

void TstIniDocument::writtenValueReadsBack_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("plain") << "Столица Франции?";
    QTest::newRow("empty") << "";
    // Values whose quotes, edge blanks or tabs would be changed by reading must be written so that
    // reading returns them unchanged.
    QTest::newRow("quoted-title") << "\"Война и мир\"";
    QTest::newRow("single-quoted") << "'да'";
    QTest::newRow("leading-blank") << " Рим";
    QTest::newRow("trailing-blanks") << "Рим   ";
    QTest::newRow("tab-edges") << "\tx\t";
    QTest::newRow("lone-quote") << "\"";
    QTest::newRow("quote-inside") << "a \"b\" c";
    QTest::newRow("equals-and-semicolon") << ";a=b";
    // A value exactly at the read limit must come back whole.
    QTest::newRow("at-read-limit") << QString(IniDocument::MaxValueLength, u'я');
    // The final blank needs quotes to survive trimming, but the value already fills
    // MaxValueLength, and it must still read back whole.
    QTest::newRow("blank-at-read-limit") << QString(IniDocument::MaxValueLength - 1, u'я') + u' ';
}

void TstIniDocument::writtenValueReadsBack()
{
    QFETCH(QString, value);
    IniDocument doc = IniDocument::parse("[s]\r\nk=old\r\n");
    // Overwriting an existing key and adding a new one are both checked, since they may write the
    // line by different paths.
    doc.writeString("s", "k", value);
    doc.writeString("s", "new", value);
    const IniDocument reread = IniDocument::parse(doc.toBytes());
    QCOMPARE(reread.readString("s", "k", Default), value);
    QCOMPARE(reread.readString("s", "new", Default), value);
}

void TstIniDocument::writeKeepsOneLine_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("line");  // as written
    QTest::addColumn<QString>("readBack"); // each line break a blank
    // Every line break inside the value becomes one blank, so the key stays on a single line.
    QTest::newRow("inside") << "one\r\ntwo\nthree\rfour" << QByteArray("k=one two three four")
                            << "one two three four";
    // A break at an edge becomes an edge blank, which quotes keep.
    QTest::newRow("at-the-end") << "one\r\n" << QByteArray("k=\"one \"") << "one ";
    // A leading break becomes a leading blank, which is kept by wrapping the value in quotes.
    QTest::newRow("at-the-start") << "\nx" << QByteArray("k=\" x\"") << " x";
}

void TstIniDocument::writeKeepsOneLine()
{
    QFETCH(QString, value);
    QFETCH(QByteArray, line);
    QFETCH(QString, readBack);
    IniDocument doc;
    doc.writeString("s", "k", value);
    doc.writeString("s", "j", "after");
    // The new section gets a header and CRLF line ends, and j follows on its own line, showing
    // that nothing leaked onto extra lines.
    QCOMPARE(doc.toBytes(), "[s]\r\n" + line + "\r\nj=after\r\n");
    QCOMPARE(IniDocument::parse(doc.toBytes()).readString("s", "k", Default), readBack);
}

void TstIniDocument::dateTimeText_data()
{
    QTest::addColumn<QDateTime>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("with-time") << QDateTime(QDate(2026, 2, 1), QTime(9, 5, 7))
                               << "01.02.2026 09:05:07";
    // A time of midnight gives the date alone, even with 500 ms past it; one second past midnight
    // (next row) adds the time to the second.
    QTest::newRow("midnight") << QDateTime(QDate(2026, 2, 1), QTime(0, 0, 0, 500)) << "01.02.2026";
    QTest::newRow("one-second") << QDateTime(QDate(2026, 2, 1), QTime(0, 0, 1))
                                << "01.02.2026 00:00:01";
}

void TstIniDocument::dateTimeText()
{
    QFETCH(QDateTime, value);
    QFETCH(QString, expected);
    // The Russian locale gives the day.month.year form with zero-padded fields.
    QCOMPARE(IniDocument::dateTimeText(value, QLocale(QLocale::Russian, QLocale::Russia)),
             expected);
}

void TstIniDocument::hugeLineParsesQuickly()
{
    // A 100 MB line must cost one linear pass, not one pass per character.
    QByteArray bytes("[s]\r\nk=");
    bytes.append(QByteArray(100 * 1024 * 1024, 'x'));
    QElapsedTimer timer;
    timer.start();
    const IniDocument doc = IniDocument::parse(bytes);
    // The 100 MB value comes back cut to MaxValueLength characters.
    QCOMPARE(doc.readString("s", "k", Default).size(), IniDocument::MaxValueLength);
    // The five-second budget is scaled by TimeScale, like the GIFT hostile-input test.
    QVERIFY2(timer.elapsed() < 5000 * TimeScale, "a 100 MB line took more than five seconds");
}

QTEST_GUILESS_MAIN(TstIniDocument)
#include "tst_inidocument.moc"
