/*
 * Tests BrindlowIcons: icons loaded from the packed resource paths, their 16 by 16 images, the
 * null results for an unknown or empty path or a null icon, and the named getters.
 */
#include "BrindlowIcons.h"

#include <QtTest>

class tst_BrindlowIcons : public QObject
{
    Q_OBJECT

private slots:
    void packedIcons_data();
    void packedIcons();
    void missingIcon();
    void imageGetters();
};

void tst_BrindlowIcons::packedIcons_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("program") << BrindlowIcons::PNG_BW_ICON;
    QTest::newRow("edit") << BrindlowIcons::PNG_EDIT_ICON;
    QTest::newRow("search") << BrindlowIcons::PNG_SEARCH_ICON;
    QTest::newRow("search all") << BrindlowIcons::PNG_SEARCH_ALL_ICON;
    QTest::newRow("tree node") << BrindlowIcons::PNG_TREE_NODE_ICON;
    QTest::newRow("leaf node") << BrindlowIcons::PNG_LEAF_NODE_ICON;
    // Joining the name constant and the extension gives a path that loads as well as the full
    // constants do.
    QTest::newRow("name + extension") << BrindlowIcons::TREE_NODE_ICON + BrindlowIcons::PNG;
}

void tst_BrindlowIcons::packedIcons()
{
    QFETCH(QString, path);
    const QIcon first = BrindlowIcons::getImageIcon(path);
    QVERIFY(!first.isNull());
    const QImage image = BrindlowIcons::getImageForImageIcon(first);
    // Every packed icon gives a 16 by 16 image.
    QCOMPARE(image.size(), QSize(16, 16));
    // Asked twice: read twice, equal pictures.
    const QImage again = BrindlowIcons::getImageForImageIcon(BrindlowIcons::getImageIcon(path));
    QCOMPARE(again, image);
}

void tst_BrindlowIcons::missingIcon()
{
    QVERIFY(BrindlowIcons::getImageIcon(QStringLiteral("images/none.png")).isNull());
    // An empty path gives a null icon, just as an unknown path does.
    QVERIFY(BrindlowIcons::getImageIcon(QString()).isNull());
    // A null icon gives a null image.
    QVERIFY(BrindlowIcons::getImageForImageIcon(QIcon()).isNull());
}

void tst_BrindlowIcons::imageGetters()
{
    QCOMPARE(BrindlowIcons::getBrindlowIconImage().size(), QSize(16, 16));
    QCOMPARE(BrindlowIcons::getEditIconImage().size(), QSize(16, 16));
    QCOMPARE(BrindlowIcons::getSearchIconImage().size(), QSize(16, 16));
    QCOMPARE(BrindlowIcons::getSearchAllIconImage().size(), QSize(16, 16));
    // The tree and leaf node icons are checked only for being non-null; no image getter for them
    // is tested here.
    QVERIFY(!BrindlowIcons::getBrindlowIcon().isNull());
    QVERIFY(!BrindlowIcons::getEditIcon().isNull());
    QVERIFY(!BrindlowIcons::getSearchIcon().isNull());
    QVERIFY(!BrindlowIcons::getTreeNodeIcon().isNull());
    QVERIFY(!BrindlowIcons::getLeafNodeIcon().isNull());
}

QTEST_MAIN(tst_BrindlowIcons)
#include "tst_BrindlowIcons.moc"
