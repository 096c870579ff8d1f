#pragma once

#include "Prompter.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <deque>
#include <optional>
#include <utility>

// A prompter for tests: shows nothing, records every request and answers from
// queues. While it lives it is the current Prompter::instance(); the one
// before it comes back when it is destroyed.
// Empty queues answer No, Cancel (nothing), Cancel (nothing) and Cancel.
class ScriptedPrompter final : public Prompter
{
public:
    enum class Kind { Information, YesNo, Text, Folder, Widget, MessageWindow, Line, YesNoCancel };

    struct Request
    {
        Kind kind = Kind::Information;
        QPointer<QWidget> parent;
        QString title;
        QString text;         // message, question, initial text or start folder
        QStringList lines;    // MessageWindow with several lines
        QString buttonText;   // Folder approve text, MessageWindow button
        QString initialText;  // the field of a Line request
        bool escapable = false;
        QPointer<QWidget> content; // the widget of a Widget request
    };

    ScriptedPrompter();
    ~ScriptedPrompter() override;

    void queueYesNo(bool yes) { m_yesNo.push_back(yes); }
    void queueYesNoCancel(Answer answer) { m_yesNoCancel.push_back(answer); }
    // A text is entered into the dialog's area as the user would type it,
    // so the dialog's input rule applies; nothing means Cancel. Line
    // requests take their answers from the same queue.
    void queueText(const std::optional<QString> &text) { m_texts.push_back(text); }
    void queueFolder(const std::optional<QString> &folder) { m_folders.push_back(folder); }

    const QList<Request> &requests() const { return m_requests; }
    int count(Kind kind) const;
    // The last request of that kind; a default Request when there is none.
    Request last(Kind kind) const;
    void clear() { m_requests.clear(); }

    void showInformation(QWidget *parent, const QString &text,
                         const QString &title = QString()) override;
    bool askYesNo(QWidget *parent, const QString &title, const QString &text) override;
    Answer askYesNoCancel(QWidget *parent, const QString &title, const QString &text) override;
    std::optional<QString> askText(Dialogs &dialog, QWidget *parent, const QString &title) override;
    std::optional<QString> askLine(QWidget *parent, const QString &title,
                                   const QStringList &messageLines,
                                   const QString &initialText) override;
    std::optional<QString> chooseFolder(QWidget *parent, const QString &startFolder,
                                        const QString &buttonText) override;
    void showWidget(QWidget *parent, const QString &title, QWidget *content) override;
    void showMessageWindow(const MessageWindow &window) override;

private:
    // Appends a request of that kind; the caller fills in the rest.
    Request &record(Kind kind, QWidget *parent, const QString &title, const QString &text);
    // The answer at the front of the queue, or the fallback when it is empty.
    template <typename T>
    static T takeFront(std::deque<T> &queue, T fallback)
    {
        if (queue.empty())
            return fallback;
        // Pops after the answer is moved out, without a local that GCC's
        // optimiser takes for uninitialised.
        struct PopFront
        {
            std::deque<T> &queue;
            ~PopFront() { queue.pop_front(); }
        } pop{queue};
        return std::move(queue.front());
    }

    Prompter *m_previous = nullptr;
    QList<Request> m_requests;
    std::deque<bool> m_yesNo;
    std::deque<Answer> m_yesNoCancel;
    std::deque<std::optional<QString>> m_texts;
    std::deque<std::optional<QString>> m_folders;
};
