/*
 * Builds the message window in its constructor. The text or lines become plain-text labels in a
 * panel, and the optional button goes below them in one vertical content pane. setDefaults then
 * wraps, sizes, places and shows the window. The dialog's parent is the placement component's
 * top-level window, while placement centres the dialog over the component's own rectangle, or over
 * the primary screen's free area when there is no component. Escape is swallowed, and the copy
 * shortcut puts the original lines on the clipboard.
 */
#include "Message.h"

#include "BrindlowIcons.h"
#include "LiteralAmpersands.h"
#include "ScreenFit.h"

#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// The content pane: the message panel in the centre, the button below.
QVBoxLayout *contentPane(QDialog *dialog)
{
    // The first call creates the pane with no margins or spacing, and later calls reuse it, so the
    // panel and the button stack in the order they are added.
    if (auto *layout = qobject_cast<QVBoxLayout *>(dialog->layout()))
        return layout;
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

// Owned by the window it is placed over, so a window manager keeps it above
// that window (an on-top one included) and it goes when that window goes.
QWidget *ownerOf(QWidget *parent)
{
    return parent ? parent->window() : nullptr;
}

} // namespace

Message::Message(QWidget *parent, const QString &text)
    : Message(parent, QString(), text)
{
}

Message::Message(QWidget *parent, const QString &title, const QString &text)
    : QDialog(ownerOf(parent)), m_title(title), m_placementParent(parent)
{
    makeMessageComponent_Single(text);
}

Message::Message(QWidget *parent, const QString &title, const QStringList &lines)
    : QDialog(ownerOf(parent)), m_title(title), m_placementParent(parent)
{
    makeMessageComponent_Multi(lines);
}

Message::Message(QWidget *parent, const QString &title, const QStringList &lines,
                 const QString &buttonString)
    : QDialog(ownerOf(parent)), m_title(title), m_buttonString(buttonString), m_placementParent(parent)
{
    makeMessageComponent_Multi(lines);
}

Message::~Message() = default;

void Message::keyPressEvent(QKeyEvent *event)
{
    // QDialog would reject and close the window on Escape, so accepting the key here keeps the
    // window open. Escape with a modifier still reaches QDialog.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        QGuiApplication::clipboard()->setText(text());
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Message::addButton()
{
    // Empty button text means no button, and m_button then stays null.
    if (m_buttonString.isEmpty())
        return;
    auto *button = new QPushButton(LiteralAmpersands::escaped(m_buttonString), this);
    // Not auto-default, so gaining focus does not make it the button that Enter presses.
    button->setAutoDefault(false);
    // Because setDefaults sets WA_DeleteOnClose, closing the window this way also deletes it.
    connect(button, &QPushButton::clicked, this, &QDialog::close);
    contentPane(this)->addWidget(button);
    m_button = button;
}

QMargins Message::createBorder_Message()
{
    // 10 px at the sides and 1 px above and below each line label of a multi-line message.
    return QMargins(10, 1, 10, 1);
}

QMargins Message::createBorder_PanelMulti()
{
    return QMargins(10, 0, 10, 10);
}

QMargins Message::createBorder_PanelSingle()
{
    return QMargins(10, 5, 10, 5);
}

QList<QLabel *> Message::createMessage_Multi(const QStringList &lines)
{
    QList<QLabel *> labels;
    labels.reserve(lines.size());
    for (const QString &line : lines) {
        auto *label = new QLabel(this);
        // Plain text, so a line that looks like markup is shown literally.
        label->setTextFormat(Qt::PlainText);
        label->setText(line);
        label->setAlignment(getHorizontalAlignment() | Qt::AlignVCenter);
        label->setContentsMargins(createBorder_Message());
        labels.append(label);
    }
    return labels;
}

QLabel *Message::createMessage_Single(const QString &text)
{
    auto *label = new QLabel(this);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setAlignment(getHorizontalAlignment() | Qt::AlignVCenter);
    label->setContentsMargins(createBorder_PanelSingle());
    return label;
}

Qt::Alignment Message::getHorizontalAlignment()
{
    return Qt::AlignHCenter;
}

void Message::makeMessageComponent_Multi(const QStringList &lines)
{
    m_lines = lines;
    m_labels = createMessage_Multi(lines);
    // Stretch 1 gives any extra height to the panel, leaving the button at its natural height at
    // the bottom.
    contentPane(this)->addWidget(makeMessagePanel_Multi(m_labels), 1);
    setDefaults();
}

void Message::makeMessageComponent_Single(const QString &text)
{
    // m_lines holds the single text, so text() and Ctrl+C copy it.
    m_lines = QStringList{text};
    QLabel *label = createMessage_Single(text);
    m_labels = {label};
    contentPane(this)->addWidget(makeMessagePanel_Single(label), 1);
    setDefaults();
}

QWidget *Message::makeMessagePanel_Multi(const QList<QLabel *> &labels)
{
    auto *panel = new QWidget(this);
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(createBorder_PanelMulti());
    grid->setSpacing(0);
    for (int row = 0; row < labels.size(); ++row) {
        grid->addWidget(labels.at(row), row, 0);
        // All rows equally high, as in a one-column grid.
        grid->setRowStretch(row, 1);
    }
    return panel;
}

QWidget *Message::makeMessagePanel_Single(QLabel *label)
{
    auto *panel = new QWidget(this);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(createBorder_PanelSingle());
    layout->setSpacing(0);
    layout->addWidget(label);
    return panel;
}

void Message::setDefaults()
{
    setWindowTitle(m_title);
    const QIcon icon = BrindlowIcons::getBrindlowIcon();
    if (!icon.isNull())
        setWindowIcon(icon);
    // The button is added before sizing so that adjustSize makes room for it.
    addButton();
    setSizeGripEnabled(false);
    setModal(false);
    // A line wider than the screen wraps, so the window fits the screen.
    const int widestLabel = ScreenFit::widestWindow(this) - 4 * createBorder_PanelMulti().left();
    for (QLabel *label : std::as_const(m_labels))
        ScreenFit::wrapWithin(label, widestLabel);
    // Sizing follows the wrapping so that the window takes the wrapped labels' height, and
    // placement then uses this final size.
    adjustSize();
    ScreenFit::capWidth(this);
    placeWindow();
    ScreenFit::keepAboveProgram(this);
    // Set before show, so a close from any path deletes the window and callers need keep no
    // pointer.
    setAttribute(Qt::WA_DeleteOnClose);
    show();
    // Asks the window system to bring the non-modal window to the front and give it keyboard
    // focus.
    raise();
    activateWindow();
    setFocus(Qt::OtherFocusReason);
}

void Message::placeWindow()
{
    QRect area;
    // m_placementParent is a QPointer, so a component deleted since construction reads as null and
    // the primary screen is used instead.
    if (m_placementParent) {
        QWidget *over = m_placementParent;
        area = QRect(over->mapToGlobal(QPoint(0, 0)), over->size());
    } else if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        area = screen->availableGeometry();
    }
    // With no component and no primary screen, the window stays where it is.
    if (!area.isValid())
        return;
    // Takes the larger of sizeHint and the current size in each dimension. A component at (100,
    // 100) sized 800x600 has its centre at (499, 399), so a 200x100 window moves to (400, 350).
    QRect frame(QPoint(0, 0), sizeHint().expandedTo(size()));
    frame.moveCenter(area.center());
    move(frame.topLeft());
}
