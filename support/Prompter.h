#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Dialogs;
class QWidget;

// The one way the program asks the user something or tells them something in
// a dialog: information box, Yes/No question, OK/Cancel text entry, folder
// chooser, a modal box around a widget, and the light non-modal Message
// windows. The process-wide instance shows real dialogs; tests install a
// ScriptedPrompter that records the questions and answers from a queue, so
// no test ever waits on a modal dialog.
class Prompter
{
public:
    // What a non-modal Message window shows (see Message).
    struct MessageWindow
    {
        QWidget *parent = nullptr;       // placed over it; never its owner
        QString title;                   // empty: no title
        QStringList lines;               // used when singleText is false
        QString text;                    // used when singleText is true
        bool singleText = true;
        QString buttonText;              // with lines only; empty: no button
        bool escapable = false;          // closes when it loses activation
        // Called with the window once it shows (real dialogs only).
        std::function<void(QWidget *)> opened;
    };

    Prompter() = default;
    virtual ~Prompter();
    Prompter(const Prompter &) = delete;
    Prompter &operator=(const Prompter &) = delete;

    // The current instance: the installed one, else the real dialogs.
    static Prompter *instance();
    // Installs a prompter (not owned); nullptr puts the real dialogs back.
    static void setInstance(Prompter *prompter);
    // The installed prompter, nullptr when the real dialogs are in use.
    static Prompter *installedInstance();

    // Information message box over the parent's window (none: no owner),
    // waiting until the user closes it. An empty title keeps the toolkit's.
    virtual void showInformation(QWidget *parent, const QString &text,
                                 const QString &title = QString()) = 0;

    // Yes/No question with the question icon; true only for Yes. Escape and
    // the close control count as No.
    virtual bool askYesNo(QWidget *parent, const QString &title, const QString &text) = 0;
    // The same where Yes loses something: No is the default button.
    virtual bool askYesNoDefaultNo(QWidget *parent, const QString &title, const QString &text)
    {
        return askYesNo(parent, title, text);
    }

    // Yes/No/Cancel question with the question icon. Escape and the close
    // control count as Cancel: the asker then changes nothing. A prompter
    // that cannot ask it answers Cancel.
    enum class Answer { Yes, No, Cancel };
    virtual Answer askYesNoCancel(QWidget *parent, const QString &title, const QString &text);

    // Shows the dialog's scroll pane and text area in a modal OK/Cancel box.
    // The area already holds the (filtered) initial text. Returns the area's
    // text on OK, nothing on Cancel, Escape or close.
    virtual std::optional<QString> askText(Dialogs &dialog, QWidget *parent,
                                           const QString &title) = 0;

    // The toolkit's one-line text input: the message lines one under the
    // other, the question icon, OK and Cancel, a field holding initialText.
    // The entered text (untrimmed) on OK, nothing on Cancel, Escape or close.
    virtual std::optional<QString> askLine(QWidget *parent, const QString &title,
                                           const QStringList &messageLines,
                                           const QString &initialText) = 0;

    // Modal folder chooser starting in startFolder (empty: the home folder),
    // with buttonText as approve text and title. Nothing unless approved.
    virtual std::optional<QString> chooseFolder(QWidget *parent, const QString &startFolder,
                                                const QString &buttonText) = 0;

    // A modal box with the widget as its message, the title, no icon and one
    // OK button. The caller keeps ownership of the widget.
    virtual void showWidget(QWidget *parent, const QString &title, QWidget *content) = 0;

    // Opens a non-modal Message (or Message_Escapable) window; returns at once.
    virtual void showMessageWindow(const MessageWindow &window) = 0;
};
