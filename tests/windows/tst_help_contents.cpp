// The help's table of contents: fields, line ends, levels and malformed counts.
#include "core/HelpContents.h"

#include <QTest>

using core::HelpEntry;

// Pure parsing tests, with no widgets involved.
class TestHelpContents : public QObject {
    Q_OBJECT
private slots:
    void fields_data();
    void fields();
    void lineEnds_data();
    void lineEnds();
    void tree_data();
    void tree();
    void hugeCountEndsWithTheText();
};

// A line splits on '~' into key, title, a free third field and a count. The count takes the
// leading integer, so "2.9" gives 2, "abc3" gives 0, " 3" gives 3 and "-4" gives -4. Key and title
// keep their blanks, and a missing count is 0.
void TestHelpContents::fields_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("title");
    QTest::addColumn<qint64>("count");
    QTest::newRow("page") << "Email~E-mail settings~~0"
                          << "Email"
                          << "E-mail settings" << qint64(0);
    QTest::newRow("folder, free field") << "A~Title~anything here~2"
                                        << "A"
                                        << "Title" << qint64(2);
    QTest::newRow("fraction dropped") << "A~T~~2.9"
                                      << "A"
                                      << "T" << qint64(2);
    QTest::newRow("letters count 0") << "A~T~~abc3"
                                     << "A"
                                     << "T" << qint64(0);
    QTest::newRow("no fourth field") << "A~T"
                                     << "A"
                                     << "T" << qint64(0);
    QTest::newRow("key alone") << "Lonely"
                               << "Lonely"
                               << "" << qint64(0);
    QTest::newRow("not trimmed") << " A ~ T ~~ 3"
                                 << " A "
                                 << " T " << qint64(3);
    QTest::newRow("fields past the fourth ignored") << "A~T~x~1~9~9"
                                                    << "A"
                                                    << "T" << qint64(1);
    QTest::newRow("negative") << "A~T~~-4"
                              << "A"
                              << "T" << qint64(-4);
    QTest::newRow("empty") << ""
                           << ""
                           << "" << qint64(0);
}

void TestHelpContents::fields()
{
    QFETCH(QString, line);
    const core::HelpContentsLine l = core::readHelpContentsLine(line);
    QTEST(l.key, "key");
    QTEST(l.title, "title");
    QTEST(l.childCount, "count");
}

void TestHelpContents::lineEnds_data()
{
    // LF, CR and CR LF each end a line. A final line end adds no empty line, but two ends in a row
    // give one. The bytes are read as UTF-8.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("LF") << QByteArray("a\nb\n") << QStringList { "a", "b" };
    QTest::newRow("CR only") << QByteArray("a\rb\rc") << QStringList { "a", "b", "c" };
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QStringList { "a", "b" };
    QTest::newRow("mixed") << QByteArray("a\r\rb\n\nc") << QStringList { "a", "", "b", "", "c" };
    QTest::newRow("empty") << QByteArray() << QStringList {};
    QTest::newRow("UTF-8") << QByteArray("\xC3\xA9t\xC3\xA9\n") << QStringList { QString::fromUtf8("été") };
}

void TestHelpContents::lineEnds()
{
    QFETCH(QByteArray, text);
    QTEST(core::helpContentsLines(text), "lines");
}

// Entries as "level parent>key:title" plus "/" for a folder, for readable comparisons.
static QStringList describe(const QList<HelpEntry>& entries)
{
    QStringList out;
    for (const HelpEntry& e : entries)
        out << QStringLiteral("%1 %2>%3:%4%5")
                   .arg(e.level)
                   .arg(e.parentKey, e.key, e.title, e.folder ? QStringLiteral("/") : QString());
    return out;
}

// Entries hang under "Root". A count above 0 makes a folder whose next count lines are its
// children, and levels go no deeper than 3.
void TestHelpContents::tree_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("page under the root") << QByteArray("K~Title~~0\n") << QStringList { "1 Root>K:Title" };
    // A holds one child, B. B holds two, C and D. D sits at level 3, so its 5 is not read and E
    // returns to level 1.
    QTest::newRow("three levels, CR only")
        << QByteArray("A~Folder A~~1\rB~Folder B~~2\rC~Page C~~0\rD~Page D~~5\rE~Page E~~0\r")
        << QStringList { "1 Root>A:Folder A/", "2 A>B:Folder B/", "3 B>C:Page C", "3 B>D:Page D",
               "1 Root>E:Page E" };
    QTest::newRow("level 3 count is not read")
        << QByteArray("A~A~~1\nB~B~~1\nC~C~~5\nD~D~~0\nE~E~~0\n")
        << QStringList { "1 Root>A:A/", "2 A>B:B/", "3 B>C:C", "1 Root>D:D", "1 Root>E:E" };
    // An empty title at the top level drops the line and its count, so A, B and C become top-level
    // pages.
    QTest::newRow("empty top-level title is skipped with its count") << QByteArray(
        "X~~~3\nA~A~~0\nB~B~~0\nC~C~~0\n") << QStringList { "1 Root>A:A", "1 Root>B:B", "1 Root>C:C" };
    // Below the top level, an empty title still yields an entry.
    QTest::newRow("empty second-level title still an entry")
        << QByteArray("A~A~~2\nB~~~0\nC~C~~0\n") << QStringList { "1 Root>A:A/", "2 A>B:", "2 A>C:C" };
    // A's 2.9 counts as 2, taking B and C. B's "x" counts as 0, so B is a page, and D is back at
    // level 1.
    QTest::newRow("fraction and letters")
        << QByteArray("A~A~~2.9\nB~B~~x\nC~C~~0\nD~D~~0\n")
        << QStringList { "1 Root>A:A/", "2 A>B:B", "2 A>C:C", "1 Root>D:D" };
    QTest::newRow("blank lines at the top level")
        << QByteArray("\n\nA~A~~0\n\n") << QStringList { "1 Root>A:A" };
    // B claims four children but only C follows, and reading ends with the text.
    QTest::newRow("count past the end stops there")
        << QByteArray("A~A~~0\nB~B~~4\nC~C~~0") << QStringList { "1 Root>A:A", "1 Root>B:B/", "2 B>C:C" };
    QTest::newRow("empty file") << QByteArray() << QStringList {};
}

void TestHelpContents::tree()
{
    QFETCH(QByteArray, text);
    QTEST(describe(core::readHelpContents(core::helpContentsLines(text))), "entries");
}

void TestHelpContents::hugeCountEndsWithTheText()
{
    // A and B each claim 999999999 children, yet only C and D follow; they sit at level 3, where
    // D's "1e300" is not read.
    const QByteArray text("A~A~~999999999\nB~B~~999999999\nC~C~~0\nD~D~~1e300\n");
    const QStringList got = describe(core::readHelpContents(core::helpContentsLines(text)));
    QCOMPARE(got, (QStringList { "1 Root>A:A/", "2 A>B:B/", "3 B>C:C", "3 B>D:D" }));
    // A count far beyond any integer is clamped, not wrapped into a negative.
    QCOMPARE(core::readHelpContentsLine(QStringLiteral("A~A~~99999999999999999999999")).childCount > 0, true);
}

// Runs the tests without an application object, as none of them uses widgets.
QTEST_APPLESS_MAIN(TestHelpContents)
#include "tst_help_contents.moc"
