/*
 * The test prompter shows no dialog. The constructor installs it as the current prompter, and
 * every ask or show call goes through record() to append a Request. Each question then pops its
 * answer from the matching queue with takeFront, or gets that queue's fallback. Tests read the log
 * back through requests(), count() and last(), so they see the prompts in the order the code under
 * test made them.
 */
#include "ScriptedPrompter.h"

#include "Dialogs.h"
#include "TextArea_Hilighted.h"

ScriptedPrompter::ScriptedPrompter()
    : m_previous(Prompter::installedInstance())
{
    // m_previous is read in the initialiser list before this call, so the prompter being replaced
    // is the one restored later.
    Prompter::setInstance(this);
}

ScriptedPrompter::~ScriptedPrompter()
{
    // Restores only while this prompter is still installed; if a later one replaced it,
    // destruction leaves that one in place.
    if (Prompter::installedInstance() == this)
        Prompter::setInstance(m_previous);
}

int ScriptedPrompter::count(Kind kind) const
{
    int n = 0;
    for (const Request &request : m_requests)
        if (request.kind == kind)
            ++n;
    return n;
}

ScriptedPrompter::Request ScriptedPrompter::last(Kind kind) const
{
    // Searches from the newest request backwards, so for YesNo, Text, YesNo the third request is
    // returned.
    for (auto it = m_requests.crbegin(); it != m_requests.crend(); ++it)
        if (it->kind == kind)
            return *it;
    return Request();
}

ScriptedPrompter::Request &ScriptedPrompter::record(Kind kind, QWidget *parent,
                                                    const QString &title, const QString &text)
{
    Request request;
    request.kind = kind;
    request.parent = parent;
    request.title = title;
    request.text = text;
    // The returned reference points into m_requests and stays usable only until the next append,
    // since QList may reallocate; each caller fills it in at once.
    m_requests.append(request);
    return m_requests.last();
}

void ScriptedPrompter::showInformation(QWidget *parent, const QString &text, const QString &title)
{
    record(Kind::Information, parent, title, text);
}

bool ScriptedPrompter::askYesNo(QWidget *parent, const QString &title, const QString &text)
{
    record(Kind::YesNo, parent, title, text);
    // An empty queue answers false.
    return takeFront(m_yesNo, false);
}

Prompter::Answer ScriptedPrompter::askYesNoCancel(QWidget *parent, const QString &title,
                                                  const QString &text)
{
    record(Kind::YesNoCancel, parent, title, text);
    return takeFront(m_yesNoCancel, Answer::Cancel);
}

std::optional<QString> ScriptedPrompter::askText(Dialogs &dialog, QWidget *parent,
                                                 const QString &title)
{
    TextArea_Hilighted *area = dialog.getTextArea();
    // Records the area's text as it was before the answer; without an area it records an empty
    // text.
    record(Kind::Text, parent, title, area ? area->getText() : QString());
    const std::optional<QString> answer = takeFront(m_texts, std::optional<QString>());
    // The queued answer is used up even when the dialog has no area.
    if (!answer || !area)
        return std::nullopt;
    // As if the user had replaced the text: the area's input rule applies.
    area->setText(*answer);
    // Returns the area's text after setText, so any change the area made to the answer is what the
    // caller gets.
    return area->getText();
}

std::optional<QString> ScriptedPrompter::askLine(QWidget *parent, const QString &title,
                                                 const QStringList &messageLines,
                                                 const QString &initialText)
{
    // Records the joined text and keeps the separate lines as well.
    Request &request = record(Kind::Line, parent, title, messageLines.join(u'\n'));
    request.lines = messageLines;
    request.initialText = initialText;
    // Shares m_texts with askText, so queued texts answer Text and Line requests in the order they
    // are made.
    return takeFront(m_texts, std::optional<QString>());
}

std::optional<QString> ScriptedPrompter::chooseFolder(QWidget *parent, const QString &startFolder,
                                                      const QString &buttonText)
{
    // The chooser's title is its approve text.
    record(Kind::Folder, parent, buttonText, startFolder).buttonText = buttonText;
    return takeFront(m_folders, std::optional<QString>());
}

void ScriptedPrompter::showWidget(QWidget *parent, const QString &title, QWidget *content)
{
    // content is a QPointer, so it reads as null once the widget is deleted.
    record(Kind::Widget, parent, title, QString()).content = content;
}

void ScriptedPrompter::showMessageWindow(const MessageWindow &window)
{
    // One text is recorded as is, and also as a one-item lines list; several lines are joined with
    // newlines.
    Request &request = record(Kind::MessageWindow, window.parent, window.title,
                              window.singleText ? window.text : window.lines.join(u'\n'));
    request.lines = window.singleText ? QStringList{window.text} : window.lines;
    request.buttonText = window.buttonText;
    request.escapable = window.escapable;
}
