/*
 * Implements the Prompter questions with modal dialogs that block in exec until answered. Every
 * dialog gets an owner through ownerWindow, so a null parent still lands on the window the user is
 * in. Standard questions use MessageDialog. askText and showWidget borrow a caller's widget
 * through MessageBoxWithWidget, which puts it back under its old parent when the box is destroyed.
 */
#include "DialogPrompter.h"

#include "Chooser_Folder.h"
#include "Dialogs.h"
#include "Message.h"
#include "MessageDialog.h"
#include "MessageText.h"
#include "Message_Escapable.h"
#include "ScreenFit.h"
#include "TextArea_Hilighted.h"
#include "ThinScrollPane.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// The window a dialog belongs to: the parent's. A dialog without an owner
// opens under an on-top window, where the user can't reach it; a caller
// that names none gets the window the user is in.
QWidget *ownerWindow(QWidget *parent)
{
    // The order matters: an explicit parent wins, then a modal dialog already open, then the
    // active window. With none of these the result is null.
    if (parent)
        return parent->window();
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

// A modal box with the widget as its message and the given buttons; the
// widget is handed back to its caller before the box goes away.
class MessageBoxWithWidget
{
public:
    MessageBoxWithWidget(QWidget *parent, const QString &title, QWidget *content,
                         QDialogButtonBox::StandardButtons buttons)
        : m_dialog(ownerWindow(parent)), m_content(content)
    {
        m_dialog.setWindowTitle(title);
        m_dialog.setSizeGripEnabled(true);
        auto *layout = new QVBoxLayout(&m_dialog);
        // The parent is remembered before the layout adopts the widget, because addWidget
        // reparents it to the dialog.
        m_oldParent = content->parentWidget();
        layout->addWidget(content, 1);
        content->show();
        auto *box = new QDialogButtonBox(buttons, &m_dialog);
        QObject::connect(box, &QDialogButtonBox::accepted, &m_dialog, &QDialog::accept);
        QObject::connect(box, &QDialogButtonBox::rejected, &m_dialog, &QDialog::reject);
        layout->addWidget(box);
    }

    ~MessageBoxWithWidget()
    {
        // The destructor body runs before m_dialog is destroyed, so taking the content out here
        // keeps the dialog from deleting it with its children. If the content is already gone, the
        // QPointer is null and nothing happens; if the old parent is gone, the content becomes a
        // hidden top-level widget.
        if (m_content) {
            m_content->hide();
            m_content->setParent(m_oldParent);
        }
    }

    MessageBoxWithWidget(const MessageBoxWithWidget &) = delete;
    MessageBoxWithWidget &operator=(const MessageBoxWithWidget &) = delete;

    bool exec()
    {
        // The size is settled before showing, so the width cap works on the final layout.
        m_dialog.adjustSize();
        ScreenFit::capWidth(&m_dialog);
        ScreenFit::showInFront(&m_dialog);
        // Only OK counts; Cancel, Escape and closing the box all give false.
        return m_dialog.exec() == QDialog::Accepted;
    }

private:
    QDialog m_dialog;
    QPointer<QWidget> m_content;
    QPointer<QWidget> m_oldParent;
};

} // namespace

void DialogPrompter::showInformation(QWidget *parent, const QString &text, const QString &title)
{
    // The box has only an OK button, so the result of ask is not needed.
    MessageDialog box(QStyle::SP_MessageBoxInformation, ownerWindow(parent), title, text, QDialogButtonBox::Ok);
    box.ask();
}

bool DialogPrompter::askYesNo(QWidget *parent, const QString &title, const QString &text)
{
    MessageDialog box(QStyle::SP_MessageBoxQuestion, ownerWindow(parent), title, text,
                    QDialogButtonBox::Yes | QDialogButtonBox::No);
    // Escape answers No, and the default button is left to MessageDialog.
    box.setEscapeButton(QDialogButtonBox::No);
    return box.ask() == QDialogButtonBox::Yes;
}

bool DialogPrompter::askYesNoDefaultNo(QWidget *parent, const QString &title, const QString &text)
{
    MessageDialog box(QStyle::SP_MessageBoxQuestion, ownerWindow(parent), title, text,
                    QDialogButtonBox::Yes | QDialogButtonBox::No);
    // No is also the default button here, unlike askYesNo.
    box.setDefaultButton(QDialogButtonBox::No);
    box.setEscapeButton(QDialogButtonBox::No);
    return box.ask() == QDialogButtonBox::Yes;
}

Prompter::Answer DialogPrompter::askYesNoCancel(QWidget *parent, const QString &title,
                                                const QString &text)
{
    MessageDialog box(QStyle::SP_MessageBoxQuestion, ownerWindow(parent), title, text,
                    QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);
    box.setEscapeButton(QDialogButtonBox::Cancel);
    switch (box.ask()) {
    case QDialogButtonBox::Yes:
        return Answer::Yes;
    case QDialogButtonBox::No:
        return Answer::No;
    // Cancel, Escape or any other result all map to Cancel.
    default:
        return Answer::Cancel;
    }
}

std::optional<QString> DialogPrompter::askText(Dialogs &dialog, QWidget *parent,
                                               const QString &title)
{
    QWidget *pane = dialog.getScrollPane();
    // With no pane there is nothing to show, so the caller gets no answer and no box opens.
    if (!pane)
        return std::nullopt;
    MessageBoxWithWidget box(parent, title, pane,
                             QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    if (!box.exec())
        return std::nullopt;
    // The text is read after the box is gone and the pane handed back. If the area was deleted
    // meanwhile, the answer is nothing.
    return dialog.getTextArea() ? std::optional<QString>(dialog.getTextArea()->getText())
                                : std::nullopt;
}

std::optional<QString> DialogPrompter::askLine(QWidget *parent, const QString &title,
                                               const QStringList &messageLines,
                                               const QString &initialText)
{
    // QInputDialog has no icon; this is the same box with the question icon.
    QDialog dialog(ownerWindow(parent));
    dialog.setWindowTitle(title);
    QLabel *icon = MessageDialog::createIconLabel(QStyle::SP_MessageBoxQuestion, &dialog);
    auto *message = new MessageText(messageLines.join(u'\n'), &dialog);
    message->takeCopyKeysOf(&dialog);
    // A long name or path wraps: beside the icon, within the screen.
    ScreenFit::fitText(message, &dialog, 2 * icon->sizeHint().width());
    auto *field = new QLineEdit(initialText, &dialog);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

    auto *column = new QVBoxLayout;
    column->addWidget(message);
    column->addWidget(field);
    auto *row = new QHBoxLayout;
    row->addWidget(icon);
    row->addLayout(column, 1);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addLayout(row);
    layout->addWidget(buttons);
    field->setFocus();
    dialog.adjustSize();
    ScreenFit::capWidth(&dialog);
    ScreenFit::showInFront(&dialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // An accepted empty field gives an empty string, not nothing; only Cancel, Escape or close
    // give nothing.
    return field->text();
}

std::optional<QString> DialogPrompter::chooseFolder(QWidget *parent, const QString &startFolder,
                                                    const QString &buttonText)
{
    // The QPointer turns null if the dialog is deleted while exec runs, so the checks below never
    // touch a deleted object.
    QPointer<QFileDialog> chooser = Chooser_Folder::createDialog(ownerWindow(parent), startFolder, buttonText);
    ScreenFit::showInFront(chooser);
    const bool approved = chooser->exec() == QDialog::Accepted;
    std::optional<QString> folder;
    if (chooser && approved && !chooser->selectedFiles().isEmpty())
        folder = QDir(chooser->selectedFiles().constFirst()).absolutePath();
    // Deleting a null pointer does nothing, so this also covers a dialog that is already gone.
    delete chooser.data();
    return folder;
}

void DialogPrompter::showWidget(QWidget *parent, const QString &title, QWidget *content)
{
    // A null widget shows no box at all.
    if (!content)
        return;
    MessageBoxWithWidget box(parent, title, content, QDialogButtonBox::Ok);
    box.exec();
}

void DialogPrompter::showMessageWindow(const MessageWindow &window)
{
    // Each window deletes itself when it is closed.
    Message *shown = nullptr;
    if (window.escapable) {
        // singleText picks the constructor taking one text over the one with lines and a button
        // text. escapable picks Message_Escapable over Message.
        if (window.singleText)
            shown = new Message_Escapable(window.parent, window.title, window.text);
        else
            shown = new Message_Escapable(window.parent, window.title, window.lines, window.buttonText);
    } else {
        if (window.singleText)
            shown = new Message(window.parent, window.title, window.text);
        else
            shown = new Message(window.parent, window.title, window.lines, window.buttonText);
    }
    // The callback, when set, receives the new window; without one, the caller never sees the
    // pointer.
    if (window.opened)
        window.opened(shown);
}
