/*
 * Builds the editor's find bar and turns each search outcome into the state of the Next button.
 * Both buttons are made from actions, so enabling or disabling an action does the same to its
 * button. doSearchAction and doNextAction each ask the finder with the field's current text and
 * pass the outcome to processResult, which updates Next and gives the text pane the focus.
 */
#include "Panel_EditorSearch.h"

#include "Button_Tiny.h"
#include "Colors.h"
#include "LabelHandler.h"
#include "LiteralAmpersands.h"
#include "TextField_Limited.h"
#include "TextSearcher.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTextDocument>

namespace {

// An action's text: "&" shows as typed, not as a shortcut.
QString actionText(const QString &key)
{
    return LiteralAmpersands::escaped(LabelHandler::get(key));
}

QAction *panelAction(const QString &textKey, const QString &tipKey, QObject *parent)
{
    auto *action = new QAction(actionText(textKey), parent);
    // The tip is turned into rich text with normal white space, so a long tip wraps instead of
    // showing on one line.
    action->setToolTip(Qt::convertFromPlainText(LabelHandler::get(tipKey), Qt::WhiteSpaceNormal));
    return action;
}

} // namespace

Panel_EditorSearch *Panel_EditorSearch::create(TextField_Limited *textField,
                                               TextSearcher *textSearcher, QWidget *parent)
{
    return new Panel_EditorSearch(textField, textSearcher, parent);
}

Panel_EditorSearch::Panel_EditorSearch(TextField_Limited *textField, TextSearcher *textSearcher,
                                       QWidget *parent)
    : QWidget(parent), m_textField(textField), m_textSearcher(textSearcher)
{
    m_action_DoTextSearch = panelAction(QStringLiteral("cc"), QStringLiteral("cb"), this);
    m_action_DoNextTextSearch = panelAction(QStringLiteral("bz"), QStringLiteral("ca"), this);
    connect(m_action_DoTextSearch, &QAction::triggered, this, [this] { doSearchAction(); });
    connect(m_action_DoNextTextSearch, &QAction::triggered, this, [this] { doNextAction(); });

    m_button_DoTextSearch = new Button_Tiny(m_action_DoTextSearch, this);
    m_button_DoNextTextSearch = new Button_Tiny(m_action_DoNextTextSearch, this);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(4);
    layout->addWidget(m_button_DoTextSearch);
    layout->addWidget(m_button_DoNextTextSearch);
    // With no field the bar still shows both buttons, and both searches then count as misses.
    if (m_textField) {
        m_textField->setParent(this);
        // Stretch 1 lets the field take the width the buttons leave.
        layout->addWidget(m_textField, 1);
        connect(m_textField, &QLineEdit::returnPressed, this, [this] { doSearchAction(); });
    }
}

bool Panel_EditorSearch::doSearchAction()
{
    // A missing finder or field counts as a miss, so Next is greyed and disabled just as after a
    // search without a hit.
    const bool found = m_textSearcher && m_textField
                       && m_textSearcher->searchTemplate(m_textField->text());
    processResult(found);
    return found;
}

bool Panel_EditorSearch::doNextAction()
{
    const bool found = m_textSearcher && m_textField
                       && m_textSearcher->searchTemplateAgain(m_textField->text());
    processResult(found);
    return found;
}

void Panel_EditorSearch::processResult(bool found)
{
    if (found) {
        // The label is set again because a miss replaced it.
        m_action_DoNextTextSearch->setText(actionText(QStringLiteral("bz")));
        m_action_DoNextTextSearch->setEnabled(true);
        // The miss's grey would still say "nothing more": back to normal.
        setNextButtonColor(Colors::getButtonColor());
    } else {
        setNextButtonColor(Colors::getGreyColor());
        m_action_DoNextTextSearch->setText(actionText(QStringLiteral("by")));
        m_action_DoNextTextSearch->setEnabled(false);
    }
    if (m_textSearcher && m_textSearcher->getTextPane())
        m_textSearcher->getTextPane()->setFocus(Qt::OtherFocusReason);
}

void Panel_EditorSearch::setNextButtonColor(const QColor &color)
{
    // The button's own palette is copied and changed in its Button role only, keeping its other
    // colours.
    QPalette palette = m_button_DoNextTextSearch->palette();
    palette.setColor(QPalette::Button, color);
    m_button_DoNextTextSearch->setPalette(palette);
}
