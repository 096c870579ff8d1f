// The packed text tables and icons hold what the program relies on. The files
// are read here straight from the Qt resources, with the same line rules as the
// program's resource reader, so a damaged table shows up even while the reader
// itself is changing.

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <QVector>
#include <QtTest>

namespace {

using Entry = QPair<QString, QString>;

QString trimmedLine(const QString &line)
{
    int begin = 0;
    int end = line.size();
    while (begin < end && line.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && line.at(end - 1).unicode() <= 0x20)
        --end;
    return line.mid(begin, end - begin);
}

QByteArray readResource(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Lines trimmed, blank and "#" lines dropped, each split at its first "=".
// Lines that would not pass as key=value are kept with an empty key so the
// tests notice them instead of skipping them.
QVector<Entry> readTable(const QString &path)
{
    const QByteArray bytes = readResource(path);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(bytes);
    QVector<Entry> entries;
    QString normalised = text;
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = normalised.split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QString line = trimmedLine(raw);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0) {
            entries.append({QString(), line});
            continue;
        }
        const QString key = trimmedLine(line.left(eq));
        entries.append({key.contains(QLatin1Char(' ')) ? QString() : key, trimmedLine(line.mid(eq + 1))});
    }
    return entries;
}

QString valueOf(const QVector<Entry> &entries, const QString &key, bool *found)
{
    *found = false;
    QString value;
    for (const Entry &e : entries) {
        if (e.first == key) {
            *found = true;
            value = e.second;
        }
    }
    return value;
}

const char kLabels[] = ":/resources/files/labels.txt";
const char kPrefs[] = ":/resources/files/prefs.txt";

const char kLabelKeys[] =
    "a b c d e f g i j k l m n o p q r s t u v w x y z "
    "A B C D E F G H I J K L M N O P Q R S T U V W X Y Z "
    "aa ab ac ag ah an ao ap aq ar as at au av aw ax ay az "
    "ba bb bc bd be bf bg bh bi bj bk bl bm bn bo bp bq br bs bt bu bv bw bx by bz "
    "ca cb cc cd ce cf cg ch ci cj ck cl cm cn co cp cq cr cs ct cu cv cw cx cy cz "
    "da db dc dd de df dg dh di dj dk dl dm dn do dp dq dr ds dt du dv dw dx dy dz "
    "ea eb ec ed ee ef eg eh ei ej ek el em en eo ep eq er es et eu ev ew ex "
    "fa fb fc fd fe ff fg fh fi fj fk fl fm fn fo fp fq fr fs ft fu fv fw "
    "gf gg gh gi gj gk gl gm gn go gp gq gr gt gu gv gw gx gy gz "
    "ha hb hc hd he hf hg hi hj hk hl hm hn ho hp hq hr hs ht hu hv hw hx hy hz "
    "ia ib if ig ih ii ij ik il im in io "
    "ja jp jq jr jt jx jy kp ku";

// The first-run settings, in the order the table keeps them.
const Entry kDefaults[] = {
    {"addbrackets", "false"},   {"addlabel", "false"},        {"addpagetitle", "false"},
    {"app.height", "400"},      {"app.width", "600"},         {"app.x", "0"},
    {"app.y", "0"},             {"asblock", "true"},          {"divider.comment", "300"},
    {"divider.templates", "160"}, {"doubleclick", "true"},    {"editor.height", "400"},
    {"editor.width", "600"},    {"editor.x", "0"},            {"editor.y", "400"},
    {"exactmatch", "false"},    {"excludeparens", "true"},    {"folder.templates", ""},
    {"hidecontent", "false"},   {"hidepassword", "false"},    {"iconify", "false"},
    {"keepdeletednodes", "false"}, {"brindlowontop", "true"}, {"pw.c.length", "10"},
    {"pw.c.numbers", ""},       {"pw.c.special", "1"},        {"pw.lower", "true"},
    {"pw.numbers", "true"},     {"pw.special", "true"},       {"pw.t.lower", ""},
    {"pw.t.numbers", ""},       {"pw.t.special", "!@#$"},     {"pw.t.upper", ""},
    {"pw.upper", "true"},       {"pw.width", ""},             {"pw.height", ""},
    {"pw.x", "0"},              {"pw.y", "0"},                {"search.height", "400"},
    {"search.width", "600"},    {"search.x", "0"},            {"search.y", "410"},
    {"settings.x", "0"},        {"settings.y", "0"},          {"singleclick", "false"},
    {"template.name", ""},      {"wantsenter", "true"},       {"wantsfname", "true"},
    {"wantslog", "false"},      {"wantsmsg", "false"},        {"wantssort", "false"},
    {"wantstitle", "true"},
};

} // namespace

class tst_Resources : public QObject
{
    Q_OBJECT

private slots:
    void textFilesAreCleanUtf8_data();
    void textFilesAreCleanUtf8();
    void labelsHoldEveryKeyInOrder();
    void labelTexts_data();
    void labelTexts();
    void everyLabelHasText();
    void reservedKeysStayOutOfTable_data();
    void reservedKeysStayOutOfTable();
    void defaultSettingsInOrder();
    void icons_data();
    void icons();
};

void tst_Resources::textFilesAreCleanUtf8_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("labels") << QString::fromLatin1(kLabels);
    QTest::newRow("prefs") << QString::fromLatin1(kPrefs);
}

void tst_Resources::textFilesAreCleanUtf8()
{
    QFETCH(QString, path);
    const QByteArray bytes = readResource(path);
    QVERIFY2(!bytes.isEmpty(), qPrintable(path + QLatin1String(" is missing or empty")));
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(bytes);
    QVERIFY(!decoder.hasError());
    QVERIFY(!text.contains(QChar::ReplacementCharacter));
}

void tst_Resources::labelsHoldEveryKeyInOrder()
{
    const QStringList expected = QString::fromLatin1(kLabelKeys).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QCOMPARE(expected.size(), 260);
    QCOMPARE(QSet<QString>(expected.begin(), expected.end()).size(), 260);

    const QVector<Entry> entries = readTable(QString::fromLatin1(kLabels));
    QStringList keys;
    for (const Entry &e : entries)
        keys.append(e.first);
    QCOMPARE(keys, expected);
}

void tst_Resources::labelTexts_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    // Headers of generated files, messages that callers join with a path, and
    // texts with characters that a careless edit would mangle.
    QTest::newRow("aw") << "aw" << "#### DO NOT EDIT THIS FILE ####";
    QTest::newRow("hl") << "hl" << "#### YOU MUST RESTART BRINDLOW AFTER EDITING THIS FILE ####";
    QTest::newRow("C") << "C" << "Can't save";
    QTest::newRow("R") << "R" << "Can't display file";
    QTest::newRow("av") << "av" << "Select a Template first";
    QTest::newRow("bv") << "bv" << "Select tree node first";
    QTest::newRow("dz") << "dz" << "Tree must be unsorted";
    QTest::newRow("fg") << "fg" << "Must close editor first";
    QTest::newRow("D empty") << "D" << "";
    QTest::newRow("ci") << "ci" << "Deleted";
    QTest::newRow("N") << "N" << "from";
    QTest::newRow("hb") << "hb" << "Template";
    QTest::newRow("fe") << "fe" << "Label";
    QTest::newRow("fb") << "fb" << "Brindlow";
    QTest::newRow("U colon") << "U" << "Enter new Template name:";
    QTest::newRow("il") << "il" << "Can't create Template";
    QTest::newRow("in backslash") << "in" << "A Template name can't hold / or \\";
    QTest::newRow("bo") << "bo" << "> Indent";
    QTest::newRow("bx") << "bx" << "< Unindent";
    QTest::newRow("gp ampersand") << "gp" << "C & C";
    QTest::newRow("gn tokens") << "gn" << "Time Stamp: <date> <time>";
    QTest::newRow("k") << "k" << "None: Don't open new window when I click on website, file, or folder";
    QTest::newRow("j") << "j"
                       << "Enter: Open new window when I press Enter in search box if selected tree node "
                          "contains website, file, or folder";
    QTest::newRow("n") << "n" << "Want to remove (but not delete) Templates Folder";
    QTest::newRow("hk") << "hk" << "File and Folder Locations (click to access)";
    QTest::newRow("ia") << "ia" << "Close anyway? The changes that were not saved are lost.";
    QTest::newRow("ib") << "ib" << "Leave this Template anyway? The changes that were not saved are lost.";
    QTest::newRow("ja") << "ja" << "The file keeps changing: another program is writing it";
}

void tst_Resources::labelTexts()
{
    QFETCH(QString, key);
    QFETCH(QString, text);
    bool found = false;
    const QString value = valueOf(readTable(QString::fromLatin1(kLabels)), key, &found);
    QVERIFY2(found, qPrintable(key));
    QCOMPARE(value, text);
}

void tst_Resources::everyLabelHasText()
{
    // Only D is meant to be empty; any other empty text would show a blank
    // button or message.
    for (const Entry &e : readTable(QString::fromLatin1(kLabels))) {
        if (e.first != QLatin1String("D"))
            QVERIFY2(!e.second.isEmpty(), qPrintable(e.first));
    }
}

void tst_Resources::reservedKeysStayOutOfTable_data()
{
    QTest::addColumn<QString>("key");
    for (const char *key : {"ad", "ae", "af", "ai", "aj", "ak", "gs"})
        QTest::newRow(key) << QString::fromLatin1(key);
}

void tst_Resources::reservedKeysStayOutOfTable()
{
    // These come from the program itself; a row for them here would end up in
    // a generated translations file and suggest they can be changed.
    QFETCH(QString, key);
    bool found = true;
    valueOf(readTable(QString::fromLatin1(kLabels)), key, &found);
    QVERIFY(!found);
}

void tst_Resources::defaultSettingsInOrder()
{
    const QVector<Entry> entries = readTable(QString::fromLatin1(kPrefs));
    QVector<Entry> expected;
    for (const Entry &e : kDefaults)
        expected.append(e);
    QCOMPARE(expected.size(), 52);
    QCOMPARE(entries, expected);
}

void tst_Resources::icons_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : {"brindlow_icon", "edit_icon", "search_icon", "search_all_icon", "tree_node_icon",
                             "leaf_node_icon"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void tst_Resources::icons()
{
    QFETCH(QString, name);
    const QImage image(QLatin1String(":/resources/images/") + name + QLatin1String(".png"));
    QVERIFY2(!image.isNull(), qPrintable(name));
    QCOMPARE(image.size(), QSize(16, 16));

    // Something is drawn: not one flat colour, not fully transparent.
    const QRgb first = image.pixel(0, 0);
    bool varies = false;
    bool opaquePixel = false;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            varies = varies || p != first;
            opaquePixel = opaquePixel || qAlpha(p) == 255;
        }
    }
    QVERIFY(varies);
    QVERIFY(opaquePixel);
}

QTEST_GUILESS_MAIN(tst_Resources)
#include "tst_Resources.moc"
