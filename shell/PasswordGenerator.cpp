// Construction, layout, and the window's settings.
#include "PasswordGenerator.h"

#include "BrindlowIcons.h"
#include "Button_Tiny.h"
#include "LabelHandler.h"
#include "LiteralAmpersands.h"
#include "Prefs.h"
#include "Prompter.h"
#include "Template.h"
#include "TextField_Limited.h"
#include "TextField_Lower.h"
#include "TextField_Numbers.h"
#include "TextField_Upper.h"
#include "WindowBounds.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

// The password generator's window: it builds its controls on one main panel, lays them out in a
// grid, restores its bounds, check boxes, length choices and character texts from Prefs, and
// writes them all back through saveFramePrefs, which every close also runs. The Generate and Add
// actions are connected to generatePassword and addPassword, and the constructor keeps the
// AddChildHandler it is given. The constructor's calls run in a fixed order, since the layout
// places the created controls and the stored size falls back on the laid-out size hint. Escape
// with no modifier closes the window.
const QString PasswordGenerator::LETTERS = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
const QString PasswordGenerator::NUMBERS = QStringLiteral("1234567890");
const QString PasswordGenerator::DEFAULT_LENGTH = QStringLiteral("10");

namespace {

// The label shows its text exactly as given and never reads it as rich text.
QLabel *plainLabel(const QString &label, QWidget *parent)
{
    auto *widget = new QLabel(label, parent);
    widget->setTextFormat(Qt::PlainText);
    return widget;
}

} // namespace

// Qt::Window makes this a top-level window even when a parent is given. setFramePrefs must follow
// createLayout, because packOrSetSize may size the window from the layout's size hint, and the
// focus is set last, once the button is placed.
PasswordGenerator::PasswordGenerator(Template *templateView, AddChildHandler addChild,
                                     QRandomGenerator &random, QWidget *parent)
    : QWidget(parent, Qt::Window),
      m_template(templateView),
      m_addChild(std::move(addChild)),
      m_random(random),
      m_clipboardListener(this)
{
    setFrameIcon();
    setWindowTitle(LabelHandler::get("cv"));
    createComponents();
    createLayout();
    setFramePrefs();
    WindowBounds::keepWithinScreenOnShow(this);
    setFocusOnButton();
}

PasswordGenerator::~PasswordGenerator() = default;

void PasswordGenerator::setFrameIcon()
{
    setWindowIcon(BrindlowIcons::getSearchIcon());
}

void PasswordGenerator::createComponents()
{
    m_panelMain = new QWidget(this);

    // The label is passed through LiteralAmpersands::escaped, so an ampersand in it shows as
    // written and is not taken as a Qt mnemonic marker.
    m_actionGeneratePassword =
        new QAction(LiteralAmpersands::escaped(LabelHandler::get("ck")), this);
    m_actionGeneratePassword->setToolTip(LabelHandler::get("cj"));
    connect(m_actionGeneratePassword, &QAction::triggered, this,
            &PasswordGenerator::generatePassword);
    m_actionAddPassword = new QAction(LiteralAmpersands::escaped(LabelHandler::get("he")), this);
    m_actionAddPassword->setToolTip(LabelHandler::get("hf"));
    connect(m_actionAddPassword, &QAction::triggered, this, &PasswordGenerator::addPassword);

    m_labelLength = plainLabel(LabelHandler::get("cm"), m_panelMain);
    // Tool tips may be shown as rich text, so the label text is escaped for its characters to
    // appear as written.
    m_labelLength->setToolTip(LabelHandler::get("cl").toHtmlEscaped());
    m_labelLimitText = plainLabel(LabelHandler::get("co"), m_panelMain);
    m_labelLimitText->setToolTip(LabelHandler::get("cn").toHtmlEscaped());

    m_panelButtons = new QWidget(m_panelMain);
    m_buttonGenerate = new Button_Tiny(m_actionGeneratePassword, m_panelButtons);
    m_buttonGenerate->setObjectName(QStringLiteral("button_Generate"));
    m_buttonAdd = new Button_Tiny(m_actionAddPassword, m_panelButtons);
    m_buttonAdd->setObjectName(QStringLiteral("button_Add"));

    // Room for 99 characters of two UTF-16 units each, so a password of
    // characters outside the Basic Multilingual Plane is shown whole.
    m_textfieldGenerate = new TextField_Limited(2 * TOTAL_MAXCHARS, m_panelMain);
    m_textfieldGenerate->setReadOnly(true);
    m_textfieldGenerate->setObjectName(QStringLiteral("textfield_Generate"));

    m_checkboxUpper =
        new QCheckBox(LiteralAmpersands::escaped(LabelHandler::get("cw")), m_panelMain);
    m_checkboxLower =
        new QCheckBox(LiteralAmpersands::escaped(LabelHandler::get("cp")), m_panelMain);
    m_checkboxNumbers =
        new QCheckBox(LiteralAmpersands::escaped(LabelHandler::get("ct")), m_panelMain);
    m_checkboxSpecial =
        new QCheckBox(LiteralAmpersands::escaped(LabelHandler::get("cu")), m_panelMain);

    m_textfieldUpper = new TextField_Upper(MAXCHARS, m_panelMain);
    m_textfieldLower = new TextField_Lower(MAXCHARS, m_panelMain);
    m_textfieldNumbers = new TextField_Numbers(MAXCHARS, m_panelMain);
    m_textfieldSpecial = new TextField_Limited(MAXCHARS, m_panelMain);

    // The total length lists 1 up to TOTAL_MAXCHARS; the numbers and special lengths start with an
    // empty entry (see getLengthValues).
    m_comboLength = new QComboBox(m_panelMain);
    m_comboLength->addItems(getTotalLengthValues());
    m_comboNumbers = new QComboBox(m_panelMain);
    m_comboNumbers->addItems(getLengthValues());
    m_comboSpecial = new QComboBox(m_panelMain);
    m_comboSpecial->addItems(getLengthValues());
}

void PasswordGenerator::createLayout()
{
    // The stretches on both sides keep the two buttons together in the middle of their panel.
    auto *buttons = new QHBoxLayout(m_panelButtons);
    buttons->setContentsMargins(5, 5, 5, 5);
    buttons->setSpacing(5);
    buttons->addStretch();
    buttons->addWidget(m_buttonGenerate);
    buttons->addWidget(m_buttonAdd);
    buttons->addStretch();

    // Cells: 1 pixel above and below, 2 left and right, at the leading edge;
    // column 2 takes the extra width.
    auto *grid = new QGridLayout(m_panelMain);
    grid->setContentsMargins(2, 1, 2, 1);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    const Qt::Alignment leading = Qt::AlignLeft | Qt::AlignVCenter;
    grid->addWidget(m_labelLength, 0, 0, leading);
    grid->addWidget(m_comboLength, 0, 1, leading);
    grid->addWidget(m_labelLimitText, 0, 2, leading);
    grid->addWidget(m_checkboxUpper, 1, 0, leading);
    grid->addWidget(m_textfieldUpper, 1, 2);
    grid->addWidget(m_checkboxLower, 2, 0, leading);
    grid->addWidget(m_textfieldLower, 2, 2);
    grid->addWidget(m_checkboxNumbers, 3, 0, leading);
    grid->addWidget(m_comboNumbers, 3, 1, leading);
    grid->addWidget(m_textfieldNumbers, 3, 2);
    grid->addWidget(m_checkboxSpecial, 4, 0, leading);
    grid->addWidget(m_comboSpecial, 4, 1, leading);
    grid->addWidget(m_textfieldSpecial, 4, 2);
    // The button panel and the read-only result share the last row, the result spanning columns 1
    // and 2.
    grid->addWidget(m_panelButtons, 5, 0, leading);
    grid->addWidget(m_textfieldGenerate, 5, 1, 1, 2);
    grid->setColumnStretch(2, 1);

    // With no margins here, the grid's own margins are the only border around the window's
    // contents.
    auto *window = new QVBoxLayout(this);
    window->setContentsMargins(0, 0, 0, 0);
    window->addWidget(m_panelMain);
}

void PasswordGenerator::setFramePrefs()
{
    // The stored position comes first, then the size (stored, or the size hint), then the size is
    // kept within the screen at that position, and only then are the controls filled in.
    setWindowLocation();
    WindowBounds::fitContents(this);
    packOrSetSize();
    const QRect bounds = keepRestoredBoundsOnScreen(QRect(pos(), size()));
    move(bounds.topLeft());
    resize(bounds.size());
    setComponentPrefs();
}

void PasswordGenerator::setWindowLocation()
{
    move(Prefs::getIntegerOrDefault(QStringLiteral("pw.x"), 0),
         Prefs::getIntegerOrDefault(QStringLiteral("pw.y"), 0));
}

void PasswordGenerator::packOrSetSize()
{
    // A width stored as empty text asks for the size hint; a missing key goes to setWindowSize,
    // whose defaults give 400 by 200.
    const std::optional<QString> width = Prefs::get(QStringLiteral("pw.width"));
    if (width && width->isEmpty())
        resize(sizeHint());
    else
        setWindowSize();
}

void PasswordGenerator::setWindowSize()
{
    resize(Prefs::getIntegerOrDefault(QStringLiteral("pw.width"), 400),
           Prefs::getIntegerOrDefault(QStringLiteral("pw.height"), 200));
}

QRect PasswordGenerator::keepRestoredBoundsOnScreen(const QRect &bounds) const
{
    // The position stays as stored; the size never exceeds the screen's
    // available area (a stored huge size would ask for gigabytes).
    return WindowBounds::fitToScreen(bounds.topLeft(), bounds.size(), this);
}

void PasswordGenerator::setComponentPrefs()
{
    // If all four come out unchecked, as when none were stored as true, the defaults below apply:
    // upper, lower and numbers on, special off.
    m_checkboxLower->setChecked(Prefs::getBoolean(QStringLiteral("pw.lower")));
    m_checkboxUpper->setChecked(Prefs::getBoolean(QStringLiteral("pw.upper")));
    m_checkboxNumbers->setChecked(Prefs::getBoolean(QStringLiteral("pw.numbers")));
    m_checkboxSpecial->setChecked(Prefs::getBoolean(QStringLiteral("pw.special")));
    if (!m_checkboxLower->isChecked() && !m_checkboxUpper->isChecked()
        && !m_checkboxNumbers->isChecked() && !m_checkboxSpecial->isChecked())
        setInitialSettingsToDefaults();

    // A stored entry is chosen only when the list has it; a missing key
    // leaves no entry chosen.
    auto choose = [](QComboBox *combo, const QString &key) {
        const std::optional<QString> stored = Prefs::get(key);
        if (!stored) {
            combo->setCurrentIndex(-1);
            return;
        }
        // A stored text the list lacks leaves the choice the combo already had. For the numbers
        // and special lists a stored empty text matches their empty first entry at index 0.
        const int index = combo->findText(*stored, Qt::MatchExactly);
        if (index >= 0)
            combo->setCurrentIndex(index);
    };
    choose(m_comboLength, QStringLiteral("pw.c.length"));
    // A length that reads as zero is replaced by DEFAULT_LENGTH, "10", which the list of 1 to
    // TOTAL_MAXCHARS holds.
    if (getComboIntegerValue(m_comboLength) == 0)
        m_comboLength->setCurrentIndex(m_comboLength->findText(DEFAULT_LENGTH));
    choose(m_comboNumbers, QStringLiteral("pw.c.numbers"));
    choose(m_comboSpecial, QStringLiteral("pw.c.special"));

    // Each field keeps to its own rule: a stored text that breaks it leaves
    // the field empty, and the special characters are cut to MAXCHARS.
    m_textfieldLower->setText(Prefs::get(QStringLiteral("pw.t.lower")).value_or(QString()));
    // A missing key sets the empty text, the same as a stored empty value.
    m_textfieldNumbers->setText(Prefs::get(QStringLiteral("pw.t.numbers")).value_or(QString()));
    m_textfieldSpecial->setText(Prefs::get(QStringLiteral("pw.t.special")).value_or(QString()));
    m_textfieldUpper->setText(Prefs::get(QStringLiteral("pw.t.upper")).value_or(QString()));
}

void PasswordGenerator::setInitialSettingsToDefaults()
{
    m_checkboxUpper->setChecked(true);
    m_checkboxLower->setChecked(true);
    m_checkboxNumbers->setChecked(true);
    m_checkboxSpecial->setChecked(false);
}

void PasswordGenerator::setFocusOnButton()
{
    m_buttonGenerate->setFocus();
}

void PasswordGenerator::saveFramePrefs()
{
    // The keys written here are the ones setWindowLocation, setWindowSize and setComponentPrefs
    // read back.
    Prefs::putInteger(QStringLiteral("pw.x"), pos().x());
    Prefs::putInteger(QStringLiteral("pw.y"), pos().y());
    Prefs::putInteger(QStringLiteral("pw.width"), width());
    Prefs::putInteger(QStringLiteral("pw.height"), height());
    Prefs::putBoolean(QStringLiteral("pw.lower"), m_checkboxLower->isChecked());
    Prefs::putBoolean(QStringLiteral("pw.upper"), m_checkboxUpper->isChecked());
    Prefs::putBoolean(QStringLiteral("pw.numbers"), m_checkboxNumbers->isChecked());
    Prefs::putBoolean(QStringLiteral("pw.special"), m_checkboxSpecial->isChecked());
    // No entry chosen is stored as the empty text, which reads back as none wanted.
    storeOption(QStringLiteral("pw.c.length"), m_comboLength->currentText());
    storeOption(QStringLiteral("pw.c.numbers"), m_comboNumbers->currentText());
    storeOption(QStringLiteral("pw.c.special"), m_comboSpecial->currentText());
    storeOption(QStringLiteral("pw.t.lower"), m_textfieldLower->text());
    storeOption(QStringLiteral("pw.t.numbers"), m_textfieldNumbers->text());
    storeOption(QStringLiteral("pw.t.special"), m_textfieldSpecial->text());
    storeOption(QStringLiteral("pw.t.upper"), m_textfieldUpper->text());
    // Every put above lands in the map first; this single call then writes the map out.
    Prefs::savePrefsMap();
}

void PasswordGenerator::storeOption(const QString &key, const QString &value)
{
    // On success any earlier refusal of this key is forgotten, so a later refusal, even of the
    // same text, is told again.
    if (Prefs::put(key, value)) {
        m_refused.remove(key);
        return;
    }
    // " !@# " would come back as "!@#": the stored value stays, and the user
    // hears of it once, not at every later save of the same text.
    if (m_refused.contains(key) && m_refused.value(key) == value)
        return;
    // Kept by key with the refused text, so a different refused text for the same key is told
    // again.
    m_refused.insert(key, value);
    // The message opens over the Template view when there is one, otherwise over this window.
    QWidget *parent = m_template ? static_cast<QWidget *>(m_template) : this;
    Prompter::instance()->showInformation(parent, Prefs::refusalText(key, value));
}

void PasswordGenerator::closeEvent(QCloseEvent *event)
{
    // Every close, by the title bar or by Escape, stores the window's state before the default
    // handling.
    saveFramePrefs();
    QWidget::closeEvent(event);
}

void PasswordGenerator::keyPressEvent(QKeyEvent *event)
{
    // Reaches here only when the focused control left Escape alone.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

QStringList PasswordGenerator::getTotalLengthValues()
{
    QStringList values;
    // Entries run 1 to TOTAL_MAXCHARS inclusive, as text, so a stored length matches one of them
    // exactly.
    for (int i = 1; i <= TOTAL_MAXCHARS; ++i)
        values << QString::number(i);
    return values;
}

QStringList PasswordGenerator::getLengthValues()
{
    // The empty first entry stands for no count chosen; the numbers then run from 1 up to MAXCHARS
    // minus one, since the loop stops before MAXCHARS.
    QStringList values{QString()};
    for (int i = 1; i < MAXCHARS; ++i)
        values << QString::number(i);
    return values;
}
