#include "MessageText.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPalette>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

#include <cmath>

namespace {

QTextOption wrapping(Qt::Alignment alignment)
{
    QTextOption option(alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

// The document holds one break for CR LF and one character for every other
// character of the text (a no-break space stays one, a lone CR is a break).
std::vector<qsizetype> documentPositionsIn(const QString &text)
{
    std::vector<qsizetype> at;
    at.reserve(static_cast<size_t>(text.size()) + 1);
    for (qsizetype i = 0; i < text.size(); ++i) {
        at.push_back(i);
        if (text.at(i) == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
    }
    at.push_back(text.size());
    return at;
}

// Keys the focused button leaves alone reach the window: select and copy
// the message from there.
class CopyKeys final : public QObject
{
public:
    explicit CopyKeys(MessageText *text) : QObject(text), m_text(text) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->matches(QKeySequence::SelectAll)) {
                m_text->selectAll();
                return true;
            }
            if (key->matches(QKeySequence::Copy)) {
                m_text->copyText();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    MessageText *m_text;
};

} // namespace

MessageText::MessageText(const QString &text, QWidget *parent, Qt::Alignment alignment)
    : QTextEdit(parent), m_text(text), m_textAt(documentPositionsIn(text))
{
    setReadOnly(true);
    setAcceptRichText(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // The buttons keep the first focus, so Enter and Escape answer the box.
    setFocusPolicy(Qt::ClickFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QPalette looks = palette();
    looks.setColor(QPalette::Base, looks.color(QPalette::Window));
    setPalette(looks);
    document()->setDocumentMargin(0);
    document()->setDefaultTextOption(wrapping(alignment));
    setPlainText(text);
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    fitWithin(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

void MessageText::fitWithin(int maxWidth, int maxHeight)
{
    // Measured on a copy: the shown document follows the widget's width.
    QTextDocument measure;
    measure.setDefaultFont(font());
    measure.setDocumentMargin(0);
    measure.setDefaultTextOption(document()->defaultTextOption());
    measure.setPlainText(m_text);
    const int widest = static_cast<int>(std::ceil(measure.idealWidth())) + 1;
    const int scrollBar = verticalScrollBar()->sizeHint().width();
    int width = qMax(1, qMin(widest, maxWidth));
    measure.setTextWidth(width);
    int height = static_cast<int>(std::ceil(measure.size().height()));
    if (height > maxHeight) {
        // Scrolls: room for the bar, the lines a little narrower.
        width = qMax(1, qMin(widest, maxWidth - scrollBar));
        height = maxHeight;
    }
    const int frame = 2 * frameWidth();
    const int bar = height == maxHeight ? scrollBar : 0;
    m_fitted = QSize(width + frame + bar, height + frame);
    setMinimumSize(m_fitted);
    setMaximumHeight(m_fitted.height());
    updateGeometry();
}

QSize MessageText::sizeHint() const
{
    return m_fitted;
}

QSize MessageText::minimumSizeHint() const
{
    return m_fitted;
}

QString MessageText::selectedText() const
{
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return m_text;
    // From the text itself: the document's own copy turns a no-break space
    // into a space and every line break into LF.
    const int last = static_cast<int>(m_textAt.size()) - 1;
    const qsizetype from = m_textAt[static_cast<size_t>(qBound(0, cursor.selectionStart(), last))];
    const qsizetype to = m_textAt[static_cast<size_t>(qBound(0, cursor.selectionEnd(), last))];
    return m_text.mid(from, to - from);
}

void MessageText::copyText() const
{
    QGuiApplication::clipboard()->setText(selectedText());
}

void MessageText::takeCopyKeysOf(QWidget *window)
{
    if (window)
        window->installEventFilter(new CopyKeys(this));
}

QMimeData *MessageText::createMimeDataFromSelection() const
{
    auto *data = new QMimeData;
    data->setText(selectedText());
    return data;
}

void MessageText::keyPressEvent(QKeyEvent *event)
{
    // With nothing selected, Ctrl+C copies the whole text, as from a button.
    if (event->matches(QKeySequence::Copy)) {
        copyText();
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}
