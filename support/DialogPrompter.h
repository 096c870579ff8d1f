/*
 * Declares the Prompter that shows real modal dialogs: each ask method blocks until the user
 * answers, and a null parent means the window the user is in. A yes/no question gives false, and
 * an optional gives nothing, for anything but Yes or OK.
 */
#pragma once

#include "Prompter.h"

class QFileDialog;

// The real prompter: the toolkit's standard dialogs and the program's own
// Message windows.
class DialogPrompter final : public Prompter
{
public:
    DialogPrompter() = default;

    void showInformation(QWidget *parent, const QString &text,
                         const QString &title = QString()) override;
    bool askYesNo(QWidget *parent, const QString &title, const QString &text) override;
    bool askYesNoDefaultNo(QWidget *parent, const QString &title, const QString &text) override;
    Answer askYesNoCancel(QWidget *parent, const QString &title, const QString &text) override;
    // The Dialogs object's scroll pane is lent to the box and handed back when the box closes.
    std::optional<QString> askText(Dialogs &dialog, QWidget *parent, const QString &title) override;
    std::optional<QString> askLine(QWidget *parent, const QString &title,
                                   const QStringList &messageLines,
                                   const QString &initialText) override;
    std::optional<QString> chooseFolder(QWidget *parent, const QString &startFolder,
                                        const QString &buttonText) override;
    void showWidget(QWidget *parent, const QString &title, QWidget *content) override;
    void showMessageWindow(const MessageWindow &window) override;
};
