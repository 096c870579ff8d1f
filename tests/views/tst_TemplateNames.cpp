// A Template name with blanks at its ends (" x", "x ") beside the same name
// without them ("x"): every command acts on the file that the list or the
// search row names, exactly, and the other file's bytes stay as they were.
#include "PrintableText.h"
#include "SearchResultsModel.h"
#include "SearchWindowFixture.h"
#include "Table_SearchResults.h"
#include "Template.h"
#include "TemplateSaveQueue.h"
#include "TemplatesList.h"
#include "TestHome.h"
#include "TreeMaker.h"
#include "TextField_Limited.h"
#include "ThinScrollPane.h"

#include "MyLogger.h"
#include "Prefs.h"
#include "ScriptedPrompter.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <memory>

class tst_TemplateNames : public QObject, private SearchWindowFixture
{
    Q_OBJECT

private:
    // The files of Templates by name.
    QString templateFile(const QString &name) const { return file(name + QStringLiteral(".txt")); }
    void writeTemplate(const QString &name, const QByteArray &bytes)
    {
        write(name + QStringLiteral(".txt"), bytes);
    }
    QByteArray read(const QString &name) const
    {
        TemplateSaveQueue::instance().waitUntilIdle();
        return m_home->readFile(QStringLiteral("Templates/") + name + QStringLiteral(".txt"));
    }
    bool exists(const QString &name) const { return QFileInfo::exists(templateFile(name)); }
    // "-" where none is selected.
    QString selectedNodeText() const
    {
        const Node_Markable *node = m_view->getSelectedNode();
        return node ? node->getText() : QStringLiteral("-");
    }
    QString topText() const
    {
        const Node_Markable *root = m_view->getRoot();
        return root && root->childCount() > 0 ? root->childAt(0)->getText() : QStringLiteral("-");
    }

private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void commandsActOnTheExactFile_data()
    {
        QTest::addColumn<QString>("name"); // the Template acted on
        QTest::addColumn<QString>("twin"); // the same name trimmed, another file
        QTest::addColumn<QString>("command");
        const QList<QPair<QString, QString>> names{{" x", "x"}, {"x ", "x"}, {"  x\t", "x"}};
        for (const auto &[name, twin] : names) {
            for (const char *command : {"select", "save", "delete", "rename", "jump", "search hit"}) {
                QTest::addRow("\"%s\" beside \"%s\": %s", qPrintable(name), qPrintable(twin), command)
                    << name << twin << QString::fromLatin1(command);
            }
        }
    }

    void commandsActOnTheExactFile()
    {
        QFETCH(QString, name);
        QFETCH(QString, twin);
        QFETCH(QString, command);
        writeTemplate(name, "mine\n");
        writeTemplate(twin, "twin\n");
        m_list->loadTemplatesList();
        ScriptedPrompter prompter;

        if (command == "select") {
            QVERIFY(m_list->selectName(name));
            QCOMPARE(m_view->getTemplateName(), std::optional<QString>(name));
            QCOMPARE(m_view->getCurrentTemplate(), std::optional<QString>(templateFile(name)));
            QCOMPARE(topText(), QStringLiteral("mine"));
        } else if (command == "save") {
            QVERIFY(m_list->selectName(name));
            m_view->setSelectedNode(m_view->getRoot()->childAt(0));
            QVERIFY(m_view->handleEditNode(QStringLiteral("edited")));
            QCOMPARE(read(name), QByteArray("edited\n"));
        } else if (command == "delete") {
            QVERIFY(m_list->selectName(name));
            m_list->doDeleteTemplateAction();
            QVERIFY(!exists(name));
            QCOMPARE(m_list->names(), QStringList{twin});
        } else if (command == "rename") {
            QVERIFY(m_list->selectName(name));
            QVERIFY(m_list->renameCurrentTemplate(QStringLiteral("y")));
            QVERIFY(!exists(name));
            QCOMPARE(read("y"), QByteArray("mine\n"));
            QCOMPARE(m_list->getSelectedName(), std::optional<QString>("y"));
        } else if (command == "jump") {
            QVERIFY(m_list->selectName(twin));
            // The search's own copy of the file.
            std::shared_ptr<Node_Markable> copy(TreeMaker().makeTreeFromList(name + ".txt", {"mine"}));
            m_view->jumpToNodeInNewTemplateUsingWorker(name, {copy, copy->firstChild()});
            QCOMPARE(m_view->getCurrentTemplate(), std::optional<QString>(templateFile(name)));
            QTRY_COMPARE(selectedNodeText(), QStringLiteral("mine"));
        } else if (command == "search hit") {
            QVERIFY(m_list->selectName(twin));
            m_window->textField_Search()->setText(QStringLiteral("mine"));
            m_window->doSearchAllAction();
            QVERIFY(QTest::qWaitFor([this] { return !m_window->isSearching(); }, 30000));
            QCOMPARE(m_window->tableModel()->rowCount(), 1);
            // Shown as the title shows it, blanks at its ends escaped.
            QCOMPARE(m_window->table_SearchResults()->model()->index(0, 2).data().toString(), PrintableText::of(name));
            m_window->table_SearchResults()->selectRow(0);
            QCOMPARE(m_list->getSelectedName(), std::optional<QString>(name));
            QCOMPARE(m_view->getCurrentTemplate(), std::optional<QString>(templateFile(name)));
            QTRY_COMPARE(selectedNodeText(), QStringLiteral("mine"));
        }
        QCOMPARE(read(twin), QByteArray("twin\n"));
        QCOMPARE(prompter.requests().size(), 0);
    }

    // The settings file trims the values it reads, so a last Template " x"
    // comes back as "x": that name when it is listed, else the one listed
    // name that trims to it.
    void lastTemplateAtStart_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("closedOn");
        QTest::addColumn<std::optional<QString>>("selected");
        const std::optional<QString> none;
        QTest::newRow("leading blank") << QStringList{" x", "z"} << " x" << std::optional<QString>(" x");
        QTest::newRow("trailing blank") << QStringList{"x ", "z"} << "x " << std::optional<QString>("x ");
        QTest::newRow("beside its twin, the twin") << QStringList{" x", "x"} << " x" << std::optional<QString>("x");
        QTest::newRow("two that trim alike") << QStringList{" x", "x ", "z"} << " x" << none;
        QTest::newRow("plain name") << QStringList{"x", " x"} << "x" << std::optional<QString>("x");
        QTest::newRow("blank name") << QStringList{" ", "z"} << " " << none;
    }

    void lastTemplateAtStart()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, closedOn);
        QFETCH(std::optional<QString>, selected);
        for (const QString &name : names)
            writeTemplate(name, name.toUtf8() + "\n");
        // Through the settings file, as from one run to the next: a name
        // with end blanks is not stored as it is (it would not read back),
        // so its line is as an older run wrote it; the reader trims it.
        const QString settings = m_home->filePath(QStringLiteral("Settings.txt"));
        QVERIFY(Prefs::savePrefsMap(settings));
        QFile stored(settings);
        QVERIFY(stored.open(QIODevice::Append));
        QVERIFY(stored.write("template.name=" + closedOn.toUtf8() + "\n") > 0);
        stored.close();
        QVERIFY(Prefs::loadPrefsFromFile(settings));
        m_list->loadAndSelectTemplatesList();
        QCOMPARE(m_list->getSelectedName(), selected);
        if (selected)
            QCOMPARE(m_view->getCurrentTemplate(), std::optional<QString>(templateFile(*selected)));
    }
};

QTEST_MAIN(tst_TemplateNames)
#include "tst_TemplateNames.moc"
