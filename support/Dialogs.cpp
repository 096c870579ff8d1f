#include "Dialogs.h"

#include "NodeTextRule.h"
#include "Prompter.h"
#include "RequestFocusListener.h"
#include "TextArea_Hilighted.h"
#include "ThinScrollPane.h"

#include <QDialog>
#include <QEvent>
#include <QLayout>
#include <QTextCursor>

namespace {

// Keeps the box that shows the area resizable, whatever made it.
class ResizableWindowListener final : public QObject
{
public:
    explicit ResizableWindowListener(QWidget *area)
        : QObject(area), m_area(area)
    {
        area->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_area
            && (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)) {
            if (auto *dialog = qobject_cast<QDialog *>(m_area->window()))
                makeResizable(dialog);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Lifts a fixed size for good: a fixed-size layout would fix it again
    // the next time it is laid out.
    static void makeResizable(QDialog *dialog)
    {
        if (QLayout *layout = dialog->layout();
            layout && layout->sizeConstraint() == QLayout::SetFixedSize)
            layout->setSizeConstraint(QLayout::SetDefaultConstraint);
        if (dialog->minimumSize() == dialog->maximumSize())
            dialog->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }

    QWidget *m_area;
};

} // namespace

Dialogs::Dialogs()
{
    createTextArea();
    createScrollPane();
}

Dialogs::~Dialogs()
{
    // The pane owns the area; whoever showed it has handed it back.
    delete m_scrollPane.data();
    delete m_textArea.data();
}

QString Dialogs::filterText(const QString &text) const
{
    QString filtered = NodeTextRule::withoutControls(text);
    filtered.replace(u'\t', u' ');
    filtered.replace(u'\n', u' ');
    filtered.remove(u':');
    // A label holding a bracket cannot be stored: the node would read back
    // with another label, and take the lines after it.
    filtered.remove(u'[');
    filtered.remove(u']');
    return filtered;
}

void Dialogs::createScrollPane()
{
    m_scrollPane = new ThinScrollPane(m_textArea);
    new ResizableWindowListener(m_textArea);
}

void Dialogs::createTextArea()
{
    m_textArea = new TextArea_Hilighted();
    auto *focus = new RequestFocusListener(false, m_textArea);
    focus->install(m_textArea);
    m_textArea->setInputFilter([this](const QString &text) { return filterText(text); });
}

std::optional<QString> Dialogs::showConfirmDialog(QWidget *parent, const QString &title,
                                                  const QString &initialText)
{
    if (!m_textArea)
        return std::nullopt;
    m_textArea->setText(initialText);
    // Typing goes on after the initial text.
    m_textArea->moveCursor(QTextCursor::End);
    return Prompter::instance()->askText(*this, parent, title);
}
