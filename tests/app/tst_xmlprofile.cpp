/*
 * Checks the reading and writing of sections and entries in an XML settings file, mostly by
 * comparing the file byte for byte with the expected content. Qt Test calls the private slots; a
 * slot ending in _data fills a table, and the slot of the same name without the ending runs once
 * per row. The tests share one file path in a temporary folder, and init deletes the file first,
 * so a test starts from nothing or from bytes it puts there with WriteBytes. The defaults handed
 * to the getters differ from the stored values, which tells a real read from a fallback.
 */
#include "app/core/XmlProfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// Start of a file as the profile writes it, line break included. A file that came with another
// declaration, or with none, has this one after a successful write, so the expected contents are
// built on it.
const QByteArray g_declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";

// A file that cannot be opened gives an empty array, the same as an empty file. reads() relies on
// this to compare a missing file with its empty content column.
QByteArray ReadBytes(const QString& strPath)
{
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QVERIFY and QCOMPARE return from the function they stand in, so a failure here marks the test as
// failed but does not stop the caller.
void WriteBytes(const QString& strPath, const QByteArray& bytes)
{
    QFile file(strPath);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The file is closed when the local object goes out of scope, so the bytes are on disk before
    // the caller opens a profile on the path.
    QCOMPARE(file.write(bytes), bytes.size());
}

// The text of the first element named strEntry inside an element named
// strSection, as QXmlStreamReader reads it.
QString ReadWithStreamReader(const QByteArray& bytes, const QString& strSection,
                             const QString& strEntry)
{
    // A second parser, independent of CXmlProfile, so an error made the same way in its writing
    // and its reading would still show.
    QXmlStreamReader reader(bytes);
    bool bInSection = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == strSection)
            bInSection = true;
        else if (bInSection && reader.isStartElement() && reader.name() == strEntry)
            return reader.readElementText();
    }
    // Both markers differ from the value the test expects, so the failed comparison itself says
    // whether the XML was malformed or the element was absent.
    return reader.hasError() ? QStringLiteral("<error>") : QStringLiteral("<none>");
}

} // namespace

class TestXmlProfile : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and also before each row of a data table.
    void init();

    void fileFromScratchHasExactBytes();
    void rewritingAnEntryAddsNoLineBreaks();
    void writesKeepAForeignFile();
    void malformedFileIsReplaced();

    // Qt Test pairs the two slots by name, so renaming one without the other leaves the test
    // without its rows.
    void reads_data();
    void reads();

    void writesTheEntryReadsReturn_data();
    void writesTheEntryReadsReturn();
    void refusedFileIsLeftAlone_data();
    void refusedFileIsLeftAlone();
    void nestingUpToTheLimitIsReadAndWritten();
    void emptyValue();
    void invalidNamesAndValuesLeaveFileUntouched_data();
    void invalidNamesAndValuesLeaveFileUntouched();
    void readOnlyFileIsNotWritten();
    void valuesReadBackWithOtherParsers();

    void settingsPathBesideProgramOrInConfigFolder();

private:
    QString FilePath() const { return m_dir.filePath(QStringLiteral("Vocata.xml")); }

    // Lives as long as the test object and removes the folder with its content when destroyed.
    // Files therefore survive from one test to the next unless init deletes them.
    QTemporaryDir m_dir;
};

void TestXmlProfile::init()
{
    // The result is ignored because a missing file is the normal case. On Unix, removal depends on
    // the rights of the folder, so the file that readOnlyFileIsNotWritten leaves behind goes as
    // well.
    QFile::remove(FilePath());
}

// Pins the layout of a new file: a line break follows the start tags of the root and the section
// and the end tag of an entry, but not the end tag of a section or of the root.
void TestXmlProfile::fileFromScratchHasExactBytes()
{
    CXmlProfile profile(FilePath());
    QVERIFY(profile.WriteProfileString("Vocata", "Grid_Width", "40,300,"));
    QCOMPARE(ReadBytes(FilePath()), g_declaration + "<InitialFile>\r\n<Vocata>\r\n"
                                                    "<Grid_Width>40,300,</Grid_Width>\r\n"
                                                    "</Vocata></InitialFile>");

    // A new entry goes behind the existing ones of its section, and a new section follows the
    // previous end tag directly, without a break between them.
    QVERIFY(profile.WriteProfileInt("Vocata", "TopCut", -12));
    QVERIFY(profile.WriteProfileString("Other", "Path", "/tmp/a b"));
    QCOMPARE(ReadBytes(FilePath()), g_declaration + "<InitialFile>\r\n<Vocata>\r\n"
                                                    "<Grid_Width>40,300,</Grid_Width>\r\n"
                                                    "<TopCut>-12</TopCut>\r\n"
                                                    "</Vocata><Other>\r\n"
                                                    "<Path>/tmp/a b</Path>\r\n"
                                                    "</Other></InitialFile>");
    // Reads go through the same object that wrote, so they also show that it returns its own
    // changes.
    QCOMPARE(profile.GetProfileInt("Vocata", "TopCut", 5), -12);
    QCOMPARE(profile.GetProfileString("Other", "Path"), QString("/tmp/a b"));
}

// Replacing a value must change the text of the element and nothing around it. If a write added
// its line break again, the file would grow each time a setting is saved.
void TestXmlProfile::rewritingAnEntryAddsNoLineBreaks()
{
    CXmlProfile profile(FilePath());
    QVERIFY(profile.WriteProfileString("Vocata", "CurrentDat", "/old/folder/"));
    const QByteArray before = ReadBytes(FilePath());
    QVERIFY(profile.WriteProfileString("Vocata", "CurrentDat", "/new/"));
    // The expected bytes come from the first file with the value swapped, so a stray blank or
    // break anywhere would fail the comparison.
    QCOMPARE(ReadBytes(FilePath()), QByteArray(before).replace("/old/folder/", "/new/"));
}

// A write keeps the root name, the comment, the attribute and the indentation, but normalises the
// rest: the declaration is replaced, LF becomes CR LF, and the break after the root's end tag is
// gone.
void TestXmlProfile::writesKeepAForeignFile()
{
    // As another program might write it: LF line ends, a single-quoted
    // declaration, a comment, an attribute and a different root name.
    WriteBytes(FilePath(), "<?xml version='1.0'?>\n<Settings>\n  <!-- by hand -->\n"
                           "  <Vocata kind=\"x\">\n    <TopCut>7</TopCut>\n  </Vocata>\n"
                           "</Settings>\n");
    CXmlProfile profile(FilePath());
    QCOMPARE(profile.GetProfileInt("Vocata", "TopCut", 0), 7);
    QVERIFY(profile.WriteProfileInt("Vocata", "EndCut", 3));
    // The new entry is put directly before the end tag of the section, so it lands behind the two
    // blanks that used to indent that tag, and its own line break moves the tag to the start of a
    // line.
    QCOMPARE(ReadBytes(FilePath()), g_declaration +
                                        "<Settings>\r\n  <!-- by hand -->\r\n"
                                        "  <Vocata kind=\"x\">\r\n    <TopCut>7</TopCut>\r\n  "
                                        "<EndCut>3</EndCut>\r\n</Vocata>\r\n</Settings>");
}

// The root is not closed here. Reading then yields the default, and a write starts a new file, so
// TopCut is lost. Files in refusedFileIsLeftAlone are treated differently: there the write fails
// and the content stays.
void TestXmlProfile::malformedFileIsReplaced()
{
    WriteBytes(FilePath(), "<InitialFile><Vocata><TopCut>7</TopCut></Vocata>");
    CXmlProfile profile(FilePath());
    QCOMPARE(profile.GetProfileInt("Vocata", "TopCut", 99), 99);
    QVERIFY(profile.WriteProfileInt("Vocata", "EndCut", 3));
    QCOMPARE(ReadBytes(FilePath()), g_declaration + "<InitialFile>\r\n<Vocata>\r\n"
                                                    "<EndCut>3</EndCut>\r\n"
                                                    "</Vocata></InitialFile>");
}

void TestXmlProfile::reads_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("expectedString"); // with default "dflt"
    QTest::addColumn<int>("expectedInt");        // with default -5

    // One section with the value forms that matter for numbers: digits followed by letters,
    // letters alone, nothing between the tags, leading blanks with a sign, and an element without
    // an end tag.
    const QByteArray vocata = g_declaration + "<InitialFile>\r\n<Vocata>\r\n"
                                              "<A>12abc</A>\r\n<B>abc</B>\r\n<C></C>\r\n"
                                              "<D>  -34</D>\r\n<E/>\r\n</Vocata></InitialFile>";
    QTest::newRow("missing file") << QByteArray() << "Vocata"
                                  << "A"
                                  << "dflt" << -5;
    QTest::newRow("malformed file")
        << QByteArray("<InitialFile><Vocata><A>1</A></Vocata>") << "Vocata"
        << "A"
        << "dflt" << -5;
    // The number ends at the first character that does not belong to it, so 12abc reads as 12
    // while the string keeps its letters.
    QTest::newRow("digits then letters") << vocata << "Vocata"
                                         << "A"
                                         << "12abc" << 12;
    // Text without a number gives 0 and not the default of -5. The default stands in for a missing
    // entry or an empty value.
    QTest::newRow("no number") << vocata << "Vocata"
                               << "B"
                               << "abc" << 0;
    // The two getters differ here: the entry exists, so the string is empty and not the default,
    // but the number falls back to -5.
    QTest::newRow("empty value") << vocata << "Vocata"
                                 << "C"
                                 << "" << -5;
    QTest::newRow("empty element") << vocata << "Vocata"
                                   << "E"
                                   << "" << -5;
    // Leading blanks belong to the string and are skipped for the number.
    QTest::newRow("blanks and sign") << vocata << "Vocata"
                                     << "D"
                                     << "  -34" << -34;
    QTest::newRow("missing entry") << vocata << "Vocata"
                                   << "Z"
                                   << "dflt" << -5;
    QTest::newRow("missing section") << vocata << "Other"
                                     << "A"
                                     << "dflt" << -5;
    // Section and entry names are compared with case, so this row and the entry case below find
    // nothing.
    QTest::newRow("section case") << vocata << "vocata"
                                  << "A"
                                  << "dflt" << -5;
    QTest::newRow("entry case") << vocata << "Vocata"
                                << "a"
                                << "dflt" << -5;

    // Three sections share one name. A stands in the first two, B in the first, and the third has
    // neither, so it must not hide the others.
    const QByteArray twice = "<R><S><A>1</A><B>1</B></S><S><A>2</A></S><S><C>3</C></S></R>";
    QTest::newRow("last section with entry wins") << twice << "S"
                                                  << "A"
                                                  << "2" << 2;
    QTest::newRow("entry only in first section") << twice << "S"
                                                 << "B"
                                                 << "1" << 1;
    // A section is found at whatever depth it stands, not just directly below the root.
    QTest::newRow("nested section") << QByteArray("<R><X><Y><S><A>8</A></S></Y></X></R>") << "S"
                                    << "A"
                                    << "8" << 8;
    // The outer X serves as the section and the inner X as its entry. The inner one also bears the
    // section name but has no child elements to offer.
    QTest::newRow("entry named like section") << QByteArray("<R><X><X>5</X></X></R>") << "X"
                                              << "X"
                                              << "5" << 5;
    // The root element itself can be the section.
    QTest::newRow("root as section") << QByteArray("<S><A>4</A></S>") << "S"
                                     << "A"
                                     << "4" << 4;
    // The single byte e9 is not valid UTF-8 here, so the character comes out right only if the
    // declared encoding is followed.
    QTest::newRow("latin-1 file with BOM-less declaration")
        << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><R><S><A>\xe9</A></S></R>")
        << "S"
        << "A" << QString(QChar(0xe9)) << 0;
    // The byte order mark is skipped and the CDATA text is returned without its wrapper. It begins
    // with a bracket and not a digit, so the number is 0.
    QTest::newRow("utf-8 with BOM and CDATA")
        << QByteArray("\xef\xbb\xbf<R><S><A><![CDATA[<9>]]></A></S></R>") << "S"
        << "A"
        << "<9>" << 0;
    // Elements that differ only in case may stand side by side: the lower-case section and the
    // upper-case entry are passed over, which leaves 3.
    QTest::newRow("case differs in names")
        << QByteArray("<R><s><a>1</a></s><S><A>2</A><a>3</a></S></R>") << "S"
        << "a"
        << "3" << 3;
    // No namespace is declared for the prefix, and the file is read all the same: a name is
    // compared as it is written, prefix included.
    const QByteArray prefixed = "<R><S><p:A>6</p:A></S><p:S><A>7</A></p:S></R>";
    QTest::newRow("prefixed entry by its whole name") << prefixed << "S"
                                                      << "p:A"
                                                      << "6" << 6;
    // The section S holds p:A and no A, while the A with the value 7 sits in p:S, which is a
    // different section.
    QTest::newRow("prefixed entry not by its local name") << prefixed << "S"
                                                          << "A"
                                                          << "dflt" << -5;
    QTest::newRow("prefixed section not by its local name") << prefixed << "p:A"
                                                            << "A"
                                                            << "dflt" << -5;
}

void TestXmlProfile::reads()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, entry);
    // An empty content column stands for a missing file, so nothing is created.
    if (!content.isEmpty())
        WriteBytes(FilePath(), content);
    CXmlProfile profile(FilePath());
    QTEST(profile.GetProfileString(section, entry, "dflt"), "expectedString");
    QTEST(profile.GetProfileInt(section, entry, -5), "expectedInt");
    // Reading must neither change the file nor create one. For the missing file both sides are
    // empty.
    QCOMPARE(ReadBytes(FilePath()), content);
}

// With several sections of one name, a write has to change the element a read would return, or a
// saved setting would seem to be ignored. An entry found in none of them goes into the first such
// section.
void TestXmlProfile::writesTheEntryReadsReturn_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QByteArray>("expected"); // the file after writing "new"

    const QByteArray twoSections = g_declaration + "<InitialFile>\r\n"
                                                   "<Vocata>\r\n<CurrentDat>/a/</CurrentDat>\r\n"
                                                   "</Vocata>\r\n"
                                                   "<Vocata>\r\n<CurrentDat>/b/</CurrentDat>\r\n"
                                                   "</Vocata>\r\n</InitialFile>";
    // Reads take the last match, /b/, so that value is replaced and /a/ stays.
    QTest::newRow("entry in two sections")
        << twoSections << "Vocata"
        << "CurrentDat" << QByteArray(twoSections).replace("/b/", "new");
    QTest::newRow("new entry beside two sections")
        << twoSections << "Vocata"
        << "Grid_Width"
        << QByteArray(twoSections)
               .replace("</CurrentDat>\r\n</Vocata>\r\n<Vocata>",
                        "</CurrentDat>\r\n<Grid_Width>new</Grid_Width>\r\n</Vocata>\r\n<Vocata>");
    // Document order decides and not depth: the section inside X comes first, so the later one
    // holds the entry that is changed.
    QTest::newRow("entry in a nested and a later section")
        << QByteArray("<R><X><S><A>1</A></S></X><S><A>2</A></S></R>") << "S"
        << "A" << g_declaration + "<R><X><S><A>1</A></S></X><S><A>new</A></S></R>";
    // B exists in neither section, so it goes into the first in document order although that one
    // is nested. The line break behind the new entry is the only one added to the elements.
    QTest::newRow("new entry into a nested section")
        << QByteArray("<R><X><S><A>1</A></S></X><S><A>2</A></S></R>") << "S"
        << "B" << g_declaration + "<R><X><S><A>1</A><B>new</B>\r\n</S></X><S><A>2</A></S></R>";

    const QByteArray prefixed = g_declaration + "<InitialFile>\r\n<Vocata>\r\n"
                                                "<p:CurrentDat>/x/</p:CurrentDat>\r\n"
                                                "</Vocata></InitialFile>";
    QTest::newRow("prefixed entry") << prefixed << "Vocata"
                                    << "p:CurrentDat" << QByteArray(prefixed).replace("/x/", "new");
    // The plain name does not match the prefixed entry, so a second element is added beside it.
    QTest::newRow("local name of a prefixed entry")
        << prefixed << "Vocata"
        << "CurrentDat"
        << QByteArray(prefixed).replace("</p:CurrentDat>\r\n",
                                        "</p:CurrentDat>\r\n<CurrentDat>new</CurrentDat>\r\n");
}

void TestXmlProfile::writesTheEntryReadsReturn()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, entry);
    QFETCH(QByteArray, expected);
    WriteBytes(FilePath(), content);
    CXmlProfile profile(FilePath());
    QVERIFY(profile.WriteProfileString(section, entry, "new"));
    QCOMPARE(ReadBytes(FilePath()), expected);
    QCOMPARE(profile.GetProfileString(section, entry), QString("new"));
    // A second write finds the same element instead of adding one.
    QVERIFY(profile.WriteProfileString(section, entry, "new"));
    QCOMPARE(ReadBytes(FilePath()), expected);
}

// Files that are well-formed, or might be, but are not taken in: those with a document type and
// those nested deeper than 32 levels. They may hold settings of value, so a write must fail and
// not replace them.
void TestXmlProfile::refusedFileIsLeftAlone_data()
{
    QTest::addColumn<QByteArray>("content");

    const QByteArray settings = "<InitialFile>\r\n<Vocata>\r\n<CurrentDat>/a/</CurrentDat>\r\n"
                                "<CurrentPhrase>/p/</CurrentPhrase>\r\n</Vocata>\r\n"
                                "</InitialFile>";
    // Written back expanded, the character reference made the file malformed.
    QTest::newRow("document type with a character reference")
        << g_declaration + "<!DOCTYPE InitialFile [<!ENTITY a \"&#38;\">]>\r\n" + settings;
    // The document type alone is enough for a refusal, even when it declares nothing.
    QTest::newRow("document type without declarations")
        << g_declaration + "<!DOCTYPE InitialFile>\r\n" + settings;

    // Writing such a tree back overflowed the stack.
    const QByteArray deep = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<InitialFile>" +
                            QByteArray("<a>").repeated(40000) + QByteArray("</a>").repeated(40000) +
                            "<Vocata><CurrentDat>/x/</CurrentDat></Vocata></InitialFile>";
    QTest::newRow("40,000 nested elements") << deep;
    // The root is level 1, the 30 a elements reach level 31, the section is on 32 and its entry on
    // 33, one more than allowed.
    QTest::newRow("33 levels") << "<R>" + QByteArray("<a>").repeated(30) +
                                      "<Vocata><CurrentDat>/x/</CurrentDat></Vocata>" +
                                      QByteArray("</a>").repeated(30) + "</R>";
    // The root and 32 a elements already make 33 levels before the missing end tags show. Such a
    // file is refused and not replaced as in malformedFileIsReplaced.
    QTest::newRow("33 levels, then malformed")
        << "<R>" + QByteArray("<a>").repeated(32) + "</a><Vocata><CurrentDat>/x/</CurrentDat>";
}

void TestXmlProfile::refusedFileIsLeftAlone()
{
    QFETCH(QByteArray, content);
    WriteBytes(FilePath(), content);
    CXmlProfile profile(FilePath());
    // The entry is in the content of these rows, yet the default comes back, because nothing of a
    // refused file is used.
    QCOMPARE(profile.GetProfileString("Vocata", "CurrentDat", "dflt"), QString("dflt"));
    QVERIFY(!profile.WriteProfileString("Vocata", "CurrentDat", "/new/"));
    // Adding an entry must fail just like changing the existing one above.
    QVERIFY(!profile.WriteProfileString("Vocata", "Grid_Width", "1,"));
    QCOMPARE(ReadBytes(FilePath()), content);
}

void TestXmlProfile::nestingUpToTheLimitIsReadAndWritten()
{
    // The section on level 31, its entry on level 32: the deepest allowed.
    const QByteArray open = "<R>" + QByteArray("<a>").repeated(29);
    // Closes in reverse what open starts: 29 a elements and the root, levels 30 down to 1.
    const QByteArray close = QByteArray("</a>").repeated(29) + "</R>";
    WriteBytes(FilePath(), open + "<S><A>1</A><T/></S>" + close);
    CXmlProfile profile(FilePath());
    QCOMPARE(profile.GetProfileInt("S", "A", 0), 1);
    QVERIFY(profile.WriteProfileInt("S", "A", 2));
    QVERIFY(profile.WriteProfileInt("S", "B", 3));
    // The changed entry and the new one are both on level 32, so both writes pass.
    QCOMPARE(ReadBytes(FilePath()),
             g_declaration + open + "<S><A>2</A><T/><B>3</B>\r\n</S>" + close);

    // An entry of the section on level 32 would be one level too deep.
    const QByteArray before = ReadBytes(FilePath());
    // T is itself on level 32, so C would land on 33. Had this been written, the whole file would
    // be refused at the next read.
    QVERIFY(!profile.WriteProfileInt("T", "C", 4));
    QCOMPARE(ReadBytes(FilePath()), before);
    QCOMPARE(profile.GetProfileInt("S", "B", 0), 3);
}

void TestXmlProfile::emptyValue()
{
    CXmlProfile profile(FilePath());
    QVERIFY(profile.WriteProfileString("Vocata", "CurrentDat", "x"));
    // A null string is stored as an empty value and does not remove the entry, which the next two
    // reads show.
    QVERIFY(profile.WriteProfileString("Vocata", "CurrentDat", QString()));
    QCOMPARE(profile.GetProfileString("Vocata", "CurrentDat", "dflt"), QString(""));
    QCOMPARE(profile.GetProfileInt("Vocata", "CurrentDat", 77), 77);
}

// Names and values that XML cannot hold. The write must return false before it touches the file.
void TestXmlProfile::invalidNamesAndValuesLeaveFileUntouched_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("value");
    QTest::newRow("empty section") << ""
                                   << "A"
                                   << "1";
    QTest::newRow("section with blank") << "Vo cata"
                                        << "A"
                                        << "1";
    QTest::newRow("section starting with digit") << "1Vocata"
                                                 << "A"
                                                 << "1";
    // Put into a tag unchecked, this name would close the element and open a second one.
    QTest::newRow("markup in entry") << "Vocata"
                                     << "A/><B"
                                     << "1";
    QTest::newRow("entry with attribute") << "Vocata"
                                          << "A x='1'"
                                          << "1";
    // The escape takes in the b as well, so the value is an a followed by U+001B, a control
    // character that XML 1.0 does not allow even as a reference.
    QTest::newRow("control character in value") << "Vocata"
                                                << "A" << QString("a\x01b");
    // Half of a surrogate pair is no character and has no UTF-8 form.
    QTest::newRow("lone surrogate in value") << "Vocata"
                                             << "A" << QString(QChar(0xd800));
}

void TestXmlProfile::invalidNamesAndValuesLeaveFileUntouched()
{
    QFETCH(QString, section);
    QFETCH(QString, entry);
    QFETCH(QString, value);
    CXmlProfile profile(FilePath());
    // A valid entry comes first, so there is content that a rejected write could damage.
    QVERIFY(profile.WriteProfileString("Vocata", "A", "old"));
    const QByteArray before = ReadBytes(FilePath());
    QVERIFY(!profile.WriteProfileString(section, entry, value));
    QCOMPARE(ReadBytes(FilePath()), before);
}

void TestXmlProfile::readOnlyFileIsNotWritten()
{
    CXmlProfile profile(FilePath());
    QVERIFY(profile.WriteProfileInt("Vocata", "A", 1));
    QFile::setPermissions(FilePath(), QFile::ReadOwner | QFile::ReadUser);
    // An account such as root can write despite the permission bits, and the write below would
    // then succeed, so the test is skipped.
    if (QFileInfo(FilePath()).isWritable())
        QSKIP("running with rights that ignore file permissions");
    const QByteArray before = ReadBytes(FilePath());
    QVERIFY(!profile.WriteProfileInt("Vocata", "A", 2));
    QCOMPARE(ReadBytes(FilePath()), before);
    // Reading still works and returns the old value, so the failed write left no trace in what the
    // profile reports.
    QCOMPARE(profile.GetProfileInt("Vocata", "A", 0), 1);
}

void TestXmlProfile::valuesReadBackWithOtherParsers()
{
    // Markup characters, quotes, the CDATA end mark, non-ASCII letters, CR LF, a lone CR and a
    // tab. XML parsers turn a raw CR or CR LF into LF, so the value survives other parsers only if
    // CR is written as a character reference.
    const QString strValue = QString::fromUtf8("a<b>&\"c\" ]]> \xe3\x83\x91\xc3\xbc\r\nx\ry\tz");
    CXmlProfile profile(FilePath());
    QVERIFY(profile.WriteProfileString("Vocata", "CurrentPhrase", strValue));
    QCOMPARE(profile.GetProfileString("Vocata", "CurrentPhrase"), strValue);
    QCOMPARE(ReadWithStreamReader(ReadBytes(FilePath()), "Vocata", "CurrentPhrase"), strValue);

    const QString strPython = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (strPython.isEmpty())
        QSKIP("python3 is not installed");
    QProcess python;
    // The arguments are passed without a shell, so the path needs no quoting. The script joins the
    // child nodes because a parser may split text into several, and writes to the byte buffer so
    // that the line ends are not translated.
    python.start(strPython,
                 {"-c",
                  "import sys, xml.dom.minidom as m\n"
                  "d = m.parse(sys.argv[1])\n"
                  "e = d.getElementsByTagName('CurrentPhrase')[0]\n"
                  "sys.stdout.buffer.write(''.join(n.data for n in e.childNodes).encode())\n",
                  FilePath()});
    // Also fails if the program could not be started or runs past the default time limit.
    QVERIFY(python.waitForFinished());
    QCOMPARE(python.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(python.readAllStandardOutput()), strValue);
}

void TestXmlProfile::settingsPathBesideProgramOrInConfigFolder()
{
    // The folder is handed over with its trailing slash, since the expected path is the folder and
    // the file name simply joined.
    const QString strFolder = m_dir.path() + QLatin1Char('/');
    QCOMPARE(ChooseSettingsPath(strFolder, "Vocata"), strFolder + "Vocata.xml");

    // Test mode moves the standard locations away from the user's real configuration. It must be
    // on before the location is asked for and before ChooseSettingsPath runs.
    QStandardPaths::setTestModeEnabled(true);
    const QString strConfig = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    const QString strPath = ChooseSettingsPath(m_dir.filePath("missing/folder/"), "Vocata");
    QCOMPARE(strPath, strConfig + "/Vocata.xml");
    // The configuration folder has to exist after the call, so that a settings file can be created
    // in it.
    QVERIFY(QFileInfo(strConfig).isDir());
    // The switch applies to the whole process, so it is turned back.
    QStandardPaths::setTestModeEnabled(false);
}

// Provides a main with a QCoreApplication and no GUI. The moc file is included below because the
// Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestXmlProfile)
#include "tst_xmlprofile.moc"
