// Texts from the translations file of any length: the windows still fit the
// screen, the long texts show cut with the whole text as tool tip, and the
// Templates Folder controls of the settings dialog stay within reach.

#include "BrindlowFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QScreen>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

constexpr int LONG_TEXT_CHARS = 10000;

// A text of that many characters, with spaces or without.
QString longText(const QString &start, bool spaces)
{
    QString text = start;
    while (text.size() < LONG_TEXT_CHARS)
        text += spaces ? QStringLiteral(" word") : QStringLiteral("x");
    return text.left(LONG_TEXT_CHARS).trimmed(); // the file's texts are read trimmed
}

// A tool tip as the user reads it, its white space as in a text of words.
QString tipText(const QWidget *widget)
{
    return QTextDocumentFragment::fromHtml(widget->toolTip()).toPlainText().simplified();
}

// Whether the widget lies whole within the screen's available area.
bool onScreen(const QWidget *widget)
{
    const QRect available = widget->screen()->availableGeometry();
    const QRect global(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    return available.contains(global);
}

// Whether the window is no wider than the screen's available area (its
// place is the stored one).
bool fitsWidth(const QWidget *window)
{
    return window->frameGeometry().width() <= window->screen()->availableGeometry().width();
}

QString where(const QWidget *widget)
{
    const QRect global(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    return QStringLiteral("%1 at %2,%3 %4x%5 on %6x%7")
        .arg(widget->objectName())
        .arg(global.x())
        .arg(global.y())
        .arg(global.width())
        .arg(global.height())
        .arg(widget->screen()->availableGeometry().width())
        .arg(widget->screen()->availableGeometry().height());
}

} // namespace

class tst_LongTexts : public QObject
{
    Q_OBJECT

private slots:
    void settingsDialogFits_data();
    void settingsDialogFits();
    void mainWindowFits_data();
    void mainWindowFits();
    void cutTextFollowsItsCommand();

private:
    // The window started with these keys' texts replaced in the
    // translations file.
    std::unique_ptr<Brindlow> startWithTexts(BrindlowFixture &fixture, const QMap<QString, QString> &texts);
};

std::unique_ptr<Brindlow> tst_LongTexts::startWithTexts(BrindlowFixture &fixture,
                                                        const QMap<QString, QString> &texts)
{
    QByteArray file = "header\n";
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        file += (it.key() + QLatin1Char('=') + it.value() + QLatin1Char('\n')).toUtf8();
    if (!fixture.home().writeFile("Brindlow/Data/Translations.txt", file))
        return nullptr;
    fixture.writeTemplate(QStringLiteral("t"), {QStringLiteral("node")});
    return fixture.startOn(QStringLiteral("t"));
}

void tst_LongTexts::settingsDialogFits_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("spaces");
    // The Templates Folder group's title, its Add button, a check box, the
    // Browser group's title.
    for (const char *key : {"ce", "S", "aa", "cd"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1 one word").arg(key))) << key << false;
        QTest::newRow(qPrintable(QStringLiteral("%1 words").arg(key))) << key << true;
    }
}

void tst_LongTexts::settingsDialogFits()
{
    QFETCH(QString, key);
    QFETCH(bool, spaces);
    BrindlowFixture fixture;
    const QString text = longText(QStringLiteral("Long"), spaces);
    std::unique_ptr<Brindlow> w = startWithTexts(fixture, {{key, text}});
    QVERIFY(w);
    QTest::mouseClick(w->findChild<QToolButton *>(QStringLiteral("button_PrefsMenu")), Qt::LeftButton);
    QDialog *dialog = w->dialogPrefs();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));

    QVERIFY2(fitsWidth(dialog), qPrintable(where(dialog)));
    for (const char *control : {"button_AddFolderViaSettings", "button_RemoveFolderViaSettings", "combo_FolderPrefs"}) {
        auto *widget = dialog->findChild<QWidget *>(QLatin1String(control));
        QVERIFY(widget);
        QVERIFY2(widget->isVisible() && onScreen(widget), qPrintable(where(widget)));
        QVERIFY(widget->width() >= widget->minimumSizeHint().width());
    }
    // The long text itself shows cut, and whole in its tool tip.
    QWidget *holder = nullptr;
    QString shown;
    if (key == QLatin1String("ce") || key == QLatin1String("cd")) {
        auto *group = dialog->findChild<QGroupBox *>(key == QLatin1String("ce") ? "panel_FolderPrefs" : "panel_Browser");
        holder = group;
        shown = group->title();
    } else {
        auto *button = dialog->findChild<QAbstractButton *>(key == QLatin1String("S") ? "button_AddFolderViaSettings"
                                                                                       : "checkbox_WantsDisappear");
        holder = button;
        shown = button->text();
    }
    QVERIFY(holder);
    QVERIFY2(onScreen(holder), qPrintable(where(holder)));
    QVERIFY(shown.size() < text.size());
    QVERIFY(shown.endsWith(QChar(0x2026)));
    QVERIFY(text.startsWith(shown.chopped(1)));
    QVERIFY(tipText(holder).contains(text));
}

void tst_LongTexts::mainWindowFits_data()
{
    QTest::addColumn<QString>("key");
    // On Top (the first button of the application bar), Edit Template.
    QTest::newRow("On Top") << "ah";
    QTest::newRow("Edit Template") << "E";
}

void tst_LongTexts::mainWindowFits()
{
    QFETCH(QString, key);
    BrindlowFixture fixture;
    std::unique_ptr<Brindlow> w = startWithTexts(fixture, {{key, longText(QStringLiteral("Long"), false)}});
    QVERIFY(w);
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QVERIFY2(fitsWidth(w.get()), qPrintable(where(w.get())));
    // The Templates Folder list and Password show whole; the search box
    // shows within the screen, or is folded into its bar's extension.
    for (const char *control : {"combo_Folders", "button_Password", "textField_Search"}) {
        auto *widget = w->findChild<QWidget *>(QLatin1String(control));
        QVERIFY(widget);
        if (widget->objectName() != QLatin1String("textField_Search"))
            QVERIFY(widget->isVisible());
        if (widget->isVisible())
            QVERIFY2(onScreen(widget), qPrintable(where(widget)));
    }
}

// A cut button that follows its command keeps its text cut when the command
// changes (here it is disabled and enabled again).
void tst_LongTexts::cutTextFollowsItsCommand()
{
    BrindlowFixture fixture;
    const QString text = longText(QStringLiteral("Long"), true);
    std::unique_ptr<Brindlow> w = startWithTexts(fixture, {{QStringLiteral("S"), text}});
    QVERIFY(w);
    auto *add = w->dialogPrefs()->findChild<QToolButton *>(QStringLiteral("button_AddFolderViaSettings"));
    QVERIFY(add);
    const QString cut = add->text();
    QVERIFY(cut.size() < text.size());
    QAction *command = w->command(QStringLiteral("action_AddFolderViaSettings"));
    command->setEnabled(false);
    command->setEnabled(true);
    QCOMPARE(add->text(), cut);
    QVERIFY(tipText(add).contains(text));
    QVERIFY(tipText(add).contains(QStringLiteral("Add a new Templates Folder")));
}

QTEST_MAIN(tst_LongTexts)
#include "tst_LongTexts.moc"
