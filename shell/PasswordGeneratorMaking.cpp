// Validating, making, showing and adding a password.
#include "PasswordGenerator.h"

#include "LabelHandler.h"
#include "MyLogger.h"
#include "NodeTextRule.h"
#include "Prompter.h"
#include "Template.h"
#include "TextField_Limited.h"
#include "TextField_Lower.h"
#include "TextField_Numbers.h"
#include "TextField_Upper.h"
#include "Trim.h"

#include <QCheckBox>
#include <QComboBox>

namespace {

// A class's characters are its own field, trimmed, when anything is left, else the built-in set; a
// field holding only spaces for the capitals falls back to LETTERS, which gives 26 code points.
RandomString::Chars classChars(const QString &fieldText, const QString &fallback)
{
    const QString own = Trim::trim(fieldText);
    return RandomString::toCodePoints(own.isEmpty() ? fallback : own);
}

// Keeps the code points above U+0020 in their order; the result is the set keepBlanksOffEnds draws
// from when no inner character can be swapped to an end.
RandomString::Chars nonBlank(const RandomString::Chars &chars)
{
    RandomString::Chars result;
    for (const char32_t c : chars)
        if (!RandomString::isBlank(c))
            result.push_back(c);
    return result;
}

} // namespace

// Returns 0 both for no selection and for an entry that is not a whole decimal number, such as
// "abc", so callers read 0 as "none".
int PasswordGenerator::getComboIntegerValue(const QComboBox *combo)
{
    if (!combo || combo->currentIndex() < 0)
        return 0;
    bool ok = false;
    const int value = combo->currentText().toInt(&ok, 10);
    return ok ? value : 0;
}

// The message is parented to the Template view when there is one, else to this window, and Escape
// dismisses it.
void PasswordGenerator::showValidationMessage(const QString &key)
{
    Prompter::MessageWindow window;
    window.parent = m_template ? static_cast<QWidget *>(m_template) : this;
    window.text = LabelHandler::get(key);
    window.escapable = true;
    Prompter::instance()->showMessageWindow(window);
}

// The checks run in order and stop at the first failure, each showing its own message: a length of
// 0, then no ticked class, then a ticked special class whose field is empty after trimming.
bool PasswordGenerator::verifyFields()
{
    if (getComboIntegerValue(m_comboLength) == 0) {
        showValidationMessage(QStringLiteral("cq"));
        return false;
    }
    if (!m_checkboxUpper->isChecked() && !m_checkboxLower->isChecked()
        && !m_checkboxNumbers->isChecked() && !m_checkboxSpecial->isChecked()) {
        showValidationMessage(QStringLiteral("cr"));
        return false;
    }
    if (m_checkboxSpecial->isChecked() && Trim::trim(m_textfieldSpecial->text()).isEmpty()) {
        showValidationMessage(QStringLiteral("cs"));
        return false;
    }
    return true;
}

// The classes are concatenated and duplicates are kept, so a character in two fields is drawn
// twice as often; capitals and digits with empty fields give 26 + 10 = 36 code points, each drawn
// with chance 1/36.
RandomString::Chars PasswordGenerator::constructUniverse() const
{
    RandomString::Chars universe;
    if (m_checkboxUpper->isChecked())
        universe += classChars(m_textfieldUpper->text(), LETTERS);
    if (m_checkboxLower->isChecked())
        universe += classChars(m_textfieldLower->text(), LETTERS.toLower());
    if (m_checkboxNumbers->isChecked())
        universe += getNumbersUniverse();
    if (m_checkboxSpecial->isChecked())
        universe += RandomString::toCodePoints(Trim::trim(m_textfieldSpecial->text()));
    return universe;
}

RandomString::Chars PasswordGenerator::getNumbersUniverse() const
{
    return classChars(m_textfieldNumbers->text(), NUMBERS);
}

// True only when a positive digit count is asked for; addSpecialChars then skips digits, so the
// digits guaranteed just before are not overwritten.
bool PasswordGenerator::mustGuaranteeNumbers() const
{
    return m_checkboxNumbers->isChecked() && getComboIntegerValue(m_comboNumbers) > 0;
}

// Builds a fresh universe on each call; when it holds no code points, the result is empty.
QString PasswordGenerator::constructBasePassword(int length)
{
    RandomString random(m_random);
    return RandomString::fromCodePoints(random.makeStringFromSelectedChars(constructUniverse(), length));
}

// The steps run in this order: a base password; then digits, only when it holds fewer than asked;
// a shuffle; specials; another shuffle; and finally the ends fixed. For example, with length 10, 2
// digits asked and none drawn, the first two characters become digits and the shuffle scatters
// them.
QString PasswordGenerator::constructFinalPassword(int length)
{
    const RandomString::Chars universe = constructUniverse();
    RandomString::Chars p = RandomString::toCodePoints(constructBasePassword(length));
    RandomString random(m_random);

    const int digits = getComboIntegerValue(m_comboNumbers);
    if (m_checkboxNumbers->isChecked() && digits > 0 && RandomString::getNumberCount(p) < digits)
        p = random.randomizeString(random.guaranteeNumbers(p, getNumbersUniverse(), digits));

    const int specials = getComboIntegerValue(m_comboSpecial);
    const RandomString::Chars specialChars =
        RandomString::toCodePoints(Trim::trim(m_textfieldSpecial->text()));
    // Specials come last, so they replace from the front of the already shuffled text, and the
    // second shuffle moves them away from the front again.
    if (m_checkboxSpecial->isChecked() && specials > 0 && !specialChars.empty())
        p = random.randomizeString(
            random.addSpecialChars(p, specialChars, specials, mustGuaranteeNumbers()));

    // Blanks can only come from the special characters; a non-blank one
    // stands in when nothing else can be swapped to the end.
    RandomString::Chars fallback = nonBlank(specialChars);
    if (fallback.empty())
        fallback = nonBlank(universe);
    return RandomString::fromCodePoints(random.keepBlanksOffEnds(p, fallback));
}

void PasswordGenerator::generatePassword()
{
    if (!verifyFields())
        return;
    // Any value outside 1..100 falls back to DEFAULT_LENGTH; for example, "-5" gives a length of
    // 10.
    int length = getComboIntegerValue(m_comboLength);
    if (length <= 0 || length > 100)
        length = DEFAULT_LENGTH.toInt();
    const QString password = constructFinalPassword(length);
    // An empty result, from a universe with no usable code points, leaves the shown field and the
    // clipboard as they were.
    if (password.isEmpty())
        return;
    m_textfieldGenerate->setText(password);
    m_clipboardListener.sendTextToClipboard(password);
}

std::optional<QString> PasswordGenerator::getNodeText(const QString &password)
{
    // The node-text rule picks the form that reads back exactly: "Password: p",
    // or "Password [p]" where a "[" in p would open a bracket comment that
    // swallows the following lines.
    return NodeTextRule::labelled(LabelHandler::get(QStringLiteral("hg")), password);
}

void PasswordGenerator::addPassword()
{
    if (!m_template || !m_template->currentTemplateExists())
        return;
    // Trimming means blanks typed at the ends of the field never reach the node.
    const QString password = Trim::trim(m_textfieldGenerate->text());
    if (password.isEmpty() || !m_addChild)
        return;
    // When a form of the node text is found, it goes to the handler and nothing else is shown.
    if (const std::optional<QString> text = getNodeText(password)) {
        m_addChild(*text);
        return;
    }
    // A translated label that no form keeps beside this password (one with
    // "[" or ": "): refused here, since the view's refusal would log and
    // show the whole text, password included.
    const QString reason = LabelHandler::get(QStringLiteral("ik"));
    const QString label = LabelHandler::get(QStringLiteral("hg"));
    MyLogger::logLine(reason + QLatin1Char(' ') + label);
    Prompter::instance()->showInformation(this, reason + QStringLiteral("\n\n") + label);
}
