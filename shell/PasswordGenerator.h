#pragma once

#include "ClipboardListener.h"
#include "RandomString.h"

#include <QHash>
#include <QRandomGenerator>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

#include <functional>

class Button_Tiny;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class Template;
class TextField_Limited;
class TextField_Lower;
class TextField_Numbers;
class TextField_Upper;

// The password generator window: makes a password from the character classes
// the user ticks (capitals, small letters, digits, special characters, each
// from the class's own field or its built-in set), shows it, puts it on the
// clipboard, and on Add hands it to the Template as a new node "Password: p"
// ("Password [p]" where the colon form would not read back exactly).
//
// Passwords come from the generator given to the constructor (the system's
// cryptographic one unless a test passes a seeded one), are drawn as code
// points, never begin or end with a character at or below U+0020, and are
// never logged or stored in the settings.
//
// For the main window (one object for the whole run, made on first use):
//   showPasswordGenerator():
//     temporarilySetOnTopOff();   // before the window shows
//     if (!m_passwordGenerator)   // createPasswordGeneratorIfRequired
//         m_passwordGenerator = new PasswordGenerator(templateView,
//             [view](const QString &text) { view->handleAddChild(text); });
//         // (the main window also refreshes an open editor after the add)
//     m_passwordGenerator->show(); raise(); activateWindow();
//   on closing the main window, when it was made:
//     m_passwordGenerator->saveFramePrefs(); then delete it.
// The window has no parent (a window of its own); the main window owns it.
// Closing it stores its bounds and options ("pw.*") and writes the settings
// file, then hides it; the next show finds it as it was.
class PasswordGenerator : public QWidget
{
    Q_OBJECT

public:
    // Receives the new node's text; bound to the Template view's handleAddChild
    // (last child of the selected node, else a last top-level node; saved).
    using AddChildHandler = std::function<void(const QString &nodeText)>;

    static const QString LETTERS;        // "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    static const QString NUMBERS;        // "1234567890"
    static constexpr int TOTAL_MAXCHARS = 99;
    static constexpr int MAXCHARS = 33;
    static const QString DEFAULT_LENGTH; // "10"

    // templateView: asked whether a Template is current, and the parent of
    // the validation messages (may be null). Builds the window from the
    // settings; does not show it.
    PasswordGenerator(Template *templateView, AddChildHandler addChild,
                      QRandomGenerator &random = *QRandomGenerator::system(),
                      QWidget *parent = nullptr);
    ~PasswordGenerator() override;

    // Generate: validates, makes a password of the chosen length, shows it
    // and puts it on the clipboard. A failed validation changes nothing.
    void generatePassword();
    // Add: the shown password, trimmed, as a new node of the current
    // Template; nothing without a current Template or a password.
    void addPassword();
    // Stores bounds and options in the settings map and writes the settings
    // file. Never the password. An option that the settings file would not
    // give back as it is (blanks at the ends of the special characters) is
    // not stored: its old value stays and the user is told once.
    void saveFramePrefs();

    // The node text Add hands over for a password; nothing when no form of
    // the "Password" label and the password reads back as one node.
    static std::optional<QString> getNodeText(const QString &password);

    // ---- steps of generating ----
    bool verifyFields();
    RandomString::Chars constructUniverse() const;
    RandomString::Chars getNumbersUniverse() const;
    bool mustGuaranteeNumbers() const;
    QString constructBasePassword(int length);
    QString constructFinalPassword(int length);
    // The entry read as a decimal number; 0 for no entry or the empty one.
    static int getComboIntegerValue(const QComboBox *combo);
    static QStringList getTotalLengthValues();
    static QStringList getLengthValues();

    // ---- controls (for tests and the screenshot harness) ----
    QCheckBox *checkboxUpper() const { return m_checkboxUpper; }
    QCheckBox *checkboxLower() const { return m_checkboxLower; }
    QCheckBox *checkboxNumbers() const { return m_checkboxNumbers; }
    QCheckBox *checkboxSpecial() const { return m_checkboxSpecial; }
    TextField_Upper *textfieldUpper() const { return m_textfieldUpper; }
    TextField_Lower *textfieldLower() const { return m_textfieldLower; }
    TextField_Numbers *textfieldNumbers() const { return m_textfieldNumbers; }
    TextField_Limited *textfieldSpecial() const { return m_textfieldSpecial; }
    TextField_Limited *textfieldGenerate() const { return m_textfieldGenerate; }
    QComboBox *comboLength() const { return m_comboLength; }
    QComboBox *comboNumbers() const { return m_comboNumbers; }
    QComboBox *comboSpecial() const { return m_comboSpecial; }
    Button_Tiny *buttonGenerate() const { return m_buttonGenerate; }
    Button_Tiny *buttonAdd() const { return m_buttonAdd; }

protected:
    // The window listener: save, then hide.
    void closeEvent(QCloseEvent *event) override;
    // Escape closes the window, as it closes the program's dialogs.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setFrameIcon();
    void createComponents();
    void createLayout();
    void setFramePrefs();
    void setWindowLocation();
    void packOrSetSize();
    void setWindowSize();
    // The restored bounds through WindowBounds: never larger than the
    // available area of the screen the window lands on.
    QRect keepRestoredBoundsOnScreen(const QRect &bounds) const;
    void setComponentPrefs();
    void setInitialSettingsToDefaults();
    void setFocusOnButton();
    void showValidationMessage(const QString &key);
    void storeOption(const QString &key, const QString &value);

    Template *m_template;
    AddChildHandler m_addChild;
    QRandomGenerator &m_random;
    ClipboardListener m_clipboardListener;
    // Options refused at the last save, with the text refused.
    QHash<QString, QString> m_refused;

    QWidget *m_panelMain = nullptr;
    QAction *m_actionGeneratePassword = nullptr;
    QAction *m_actionAddPassword = nullptr;
    QLabel *m_labelLength = nullptr;
    QLabel *m_labelLimitText = nullptr;
    Button_Tiny *m_buttonAdd = nullptr;
    Button_Tiny *m_buttonGenerate = nullptr;
    QWidget *m_panelButtons = nullptr;
    TextField_Limited *m_textfieldGenerate = nullptr;
    QCheckBox *m_checkboxUpper = nullptr;
    QCheckBox *m_checkboxLower = nullptr;
    QCheckBox *m_checkboxNumbers = nullptr;
    QCheckBox *m_checkboxSpecial = nullptr;
    TextField_Upper *m_textfieldUpper = nullptr;
    TextField_Lower *m_textfieldLower = nullptr;
    TextField_Numbers *m_textfieldNumbers = nullptr;
    TextField_Limited *m_textfieldSpecial = nullptr;
    QComboBox *m_comboLength = nullptr;
    QComboBox *m_comboNumbers = nullptr;
    QComboBox *m_comboSpecial = nullptr;
};
