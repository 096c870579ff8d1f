#include "TemplateNameRule.h"

#include <QtTest>

class tst_TemplateNameRule : public QObject
{
    Q_OBJECT

private slots:
    void rule_data();
    void rule();
};

void tst_TemplateNameRule::rule_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("usable");

    QTest::newRow("plain") << "Notes" << true;
    QTest::newRow("spaces inside") << "My notes" << true;
    QTest::newRow("dots inside") << "v1.2 notes" << true;
    QTest::newRow("leading dot") << ".hidden" << true;
    QTest::newRow("three dots") << "..." << true;
    QTest::newRow("non-ASCII") << "Café – ünïcode 日本" << true;
    QTest::newRow("colon") << "a:b" << true;
    QTest::newRow("non-BMP") << QStringLiteral("notes \U0001F600") << true;

    QTest::newRow("empty") << "" << false;
    QTest::newRow("blank") << " \t " << false;
    QTest::newRow("dot") << "." << false;
    QTest::newRow("dot dot") << ".." << false;
    QTest::newRow("slash") << "a/b" << false;
    QTest::newRow("leading slash") << "/etc/passwd" << false;
    QTest::newRow("up") << "../x" << false;
    QTest::newRow("backslash") << "a\\b" << false;
    QTest::newRow("NUL") << QStringLiteral("a") + QChar(u'\0') << false;
    QTest::newRow("tab") << "a\tb" << false;
    QTest::newRow("line feed") << "a\nb" << false;
    QTest::newRow("carriage return") << "a\rb" << false;
    QTest::newRow("delete") << QStringLiteral("a") + QChar(0x7f) << false;
    QTest::newRow("C1 control") << QStringLiteral("a") + QChar(0x85) << false;
}

void tst_TemplateNameRule::rule()
{
    QFETCH(QString, name);
    QFETCH(bool, usable);
    QCOMPARE(TemplateNameRule::isUsableName(name), usable);
}

QTEST_GUILESS_MAIN(tst_TemplateNameRule)
#include "tst_TemplateNameRule.moc"
