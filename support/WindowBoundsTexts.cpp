// WindowBounds::fitContents: long texts shortened so that a window fits its
// screen.

#include "WindowBounds.h"

#include "LiteralAmpersands.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QTextDocument>
#include <QWidget>

#include <algorithm>

namespace {

// No text is cut shorter than this many average characters.
constexpr int FEWEST_CHARS = 4;
// Room kept for a window frame not yet known.
constexpr int FRAME_ALLOWANCE = 16;
// Rounds of shortening before giving up (each takes back what still sticks out).
constexpr int MOST_ROUNDS = 24;

QString shownForm(const QString &text, bool mnemonics)
{
    if (!mnemonics)
        return text;
    QString shown = text;
    shown.replace(QStringLiteral("&&"), QStringLiteral("&"));
    return shown;
}

QString escapedForm(const QString &shown, bool mnemonics)
{
    return mnemonics ? LiteralAmpersands::escaped(shown) : shown;
}

// Reads and writes the one text of a button, a group box or a label.
// Buttons and group titles show "&&" as "&"; labels show what they hold.
struct TextOf
{
    QWidget *widget = nullptr;

    bool mnemonics() const { return !qobject_cast<QLabel *>(widget); }

    QString get() const
    {
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            return button->text();
        if (auto *group = qobject_cast<QGroupBox *>(widget))
            return group->title();
        if (auto *label = qobject_cast<QLabel *>(widget))
            return label->text();
        return {};
    }

    void set(const QString &text) const
    {
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            button->setText(text);
        else if (auto *group = qobject_cast<QGroupBox *>(widget))
            group->setTitle(text);
        else if (auto *label = qobject_cast<QLabel *>(widget))
            label->setText(text);
    }

    // Whether the widget shows one line of plain text that can be cut.
    bool cuttable() const
    {
        if (qobject_cast<QAbstractButton *>(widget) || qobject_cast<QGroupBox *>(widget))
            return true;
        auto *label = qobject_cast<QLabel *>(widget);
        return label && !label->wordWrap() && label->pixmap().isNull()
               && (label->textFormat() == Qt::PlainText
                   || (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(label->text())));
    }
};

// Kept on a widget whose text is shown cut: the whole text and the widget's
// own tool tip, and the bound. Its owner may set a new text at any time (a
// button follows its command, a status label tells the next state), and the
// new text is cut to the same bound. A new tool tip tells of it; a text set
// alone (QLabel::setText) sends the widget no event of its own, but asks its
// parent's layout to look again and repaints the widget: those are the
// moments the new text is taken, before the layout sizes the window by it.
class ShortText final : public QObject
{
public:
    explicit ShortText(QWidget *widget) : QObject(widget), m_text{widget}
    {
        widget->installEventFilter(this);
        if (QWidget *parent = widget->parentWidget())
            parent->installEventFilter(this);
        takeOwnersLook();
    }

    static ShortText *of(QWidget *widget)
    {
        for (QObject *child : widget->children()) {
            if (auto *shortText = dynamic_cast<ShortText *>(child))
                return shortText;
        }
        return nullptr;
    }

    int wholeWidth()
    {
        takeNewText();
        return m_text.widget->fontMetrics().horizontalAdvance(m_whole);
    }

    void cutTo(int bound)
    {
        m_bound = bound;
        if (!takeNewText())
            show();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_setting)
            return QObject::eventFilter(watched, event);
        const QEvent::Type type = event->type();
        if (watched == m_text.widget && type == QEvent::ToolTipChange) {
            takeOwnersLook();
            show();
        } else if ((watched == m_text.widget && (type == QEvent::Paint || type == QEvent::Show))
                   || (watched != m_text.widget && type == QEvent::LayoutRequest)) {
            takeNewText();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void takeOwnersLook()
    {
        m_whole = shownForm(m_text.get(), m_text.mnemonics());
        m_ownTip = m_text.widget->toolTip();
    }

    // A text set without a tool tip: the owner's tool tip stays its own.
    // True when there was one.
    bool takeNewText()
    {
        const QString text = m_text.get();
        if (m_setting || text == m_shown)
            return false;
        m_whole = shownForm(text, m_text.mnemonics());
        show();
        return true;
    }

    void show()
    {
        QWidget *widget = m_text.widget;
        const QString cut = widget->fontMetrics().elidedText(m_whole, Qt::ElideRight, m_bound);
        QString tip = m_ownTip;
        if (cut != m_whole) {
            tip = Qt::convertFromPlainText(m_whole, Qt::WhiteSpaceNormal);
            if (!m_ownTip.isEmpty())
                tip += m_ownTip;
        }
        m_setting = true;
        m_shown = escapedForm(cut, m_text.mnemonics());
        m_text.set(m_shown);
        widget->setToolTip(tip);
        m_setting = false;
    }

    TextOf m_text;
    QString m_whole;
    QString m_shown; // the text as set on the widget, cut or not
    QString m_ownTip;
    int m_bound = QWIDGETSIZE_MAX;
    bool m_setting = false;
};

int minimumWidth(QWidget *window)
{
    // A changed text marks only its own widget's layout; the layouts of the
    // widgets around it (a group and its rows) learn of it when activated,
    // innermost first.
    const QList<QWidget *> inside = window->findChildren<QWidget *>();
    for (auto it = inside.crbegin(); it != inside.crend(); ++it) {
        if (QLayout *layout = (*it)->layout()) {
            layout->invalidate();
            layout->activate();
        }
    }
    if (QLayout *layout = window->layout()) {
        layout->invalidate();
        layout->activate();
    }
    return std::max(window->minimumSizeHint().width(), window->minimumWidth());
}

} // namespace

namespace WindowBounds {

void fitContents(QWidget *window)
{
    if (!window)
        return;
    const QScreen *screen = screenFor(window->pos(), window);
    if (!screen)
        return;
    // The frame is known once the window has been shown; before, room is
    // kept for a frame of common width.
    const int frame = window->isVisible() ? std::max(0, window->frameGeometry().width() - window->width())
                                          : FRAME_ALLOWANCE;
    const int room = screen->availableGeometry().width() - frame;
    int excess = minimumWidth(window) - room;
    if (excess <= 0)
        return;

    QList<QPointer<QWidget>> texts;
    int widest = 0;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (widget->isWindow() || !TextOf{widget}.cuttable())
            continue;
        ShortText *shortText = ShortText::of(widget);
        const int width = shortText ? shortText->wholeWidth()
                                    : widget->fontMetrics().horizontalAdvance(
                                          shownForm(TextOf{widget}.get(), TextOf{widget}.mnemonics()));
        texts << widget;
        widest = std::max(widest, width);
    }
    int bound = widest;
    for (int round = 0; round < MOST_ROUNDS && excess > 0; ++round) {
        const int fewest = window->fontMetrics().averageCharWidth() * FEWEST_CHARS;
        if (bound <= fewest)
            break;
        bound = std::max(fewest, bound - excess);
        for (const QPointer<QWidget> &widget : texts) {
            if (!widget)
                continue;
            ShortText *shortText = ShortText::of(widget);
            if (!shortText) {
                if (widget->fontMetrics().horizontalAdvance(
                        shownForm(TextOf{widget}.get(), TextOf{widget}.mnemonics())) <= bound)
                    continue;
                shortText = new ShortText(widget);
            }
            shortText->cutTo(bound);
        }
        excess = minimumWidth(window) - room;
    }
}

} // namespace WindowBounds
