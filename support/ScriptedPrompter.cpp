#include "ScriptedPrompter.h"

#include "Dialogs.h"
#include "TextArea_Hilighted.h"

ScriptedPrompter::ScriptedPrompter()
    : m_previous(Prompter::installedInstance())
{
    Prompter::setInstance(this);
}

ScriptedPrompter::~ScriptedPrompter()
{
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
    for (auto it = m_requests.crbegin(); it != m_requests.crend(); ++it)
        if (it->kind == kind)
            return *it;
    return Request();
}

void ScriptedPrompter::showInformation(QWidget *parent, const QString &text, const QString &title)
{
    Request request;
    request.kind = Kind::Information;
    request.parent = parent;
    request.title = title;
    request.text = text;
    m_requests.append(request);
}

bool ScriptedPrompter::askYesNo(QWidget *parent, const QString &title, const QString &text)
{
    Request request;
    request.kind = Kind::YesNo;
    request.parent = parent;
    request.title = title;
    request.text = text;
    m_requests.append(request);
    if (m_yesNo.empty())
        return false;
    const bool yes = m_yesNo.front();
    m_yesNo.pop_front();
    return yes;
}

std::optional<QString> ScriptedPrompter::askText(Dialogs &dialog, QWidget *parent,
                                                 const QString &title)
{
    TextArea_Hilighted *area = dialog.getTextArea();
    Request request;
    request.kind = Kind::Text;
    request.parent = parent;
    request.title = title;
    request.text = area ? area->getText() : QString();
    m_requests.append(request);
    if (m_texts.empty())
        return std::nullopt;
    const std::optional<QString> answer = m_texts.front();
    m_texts.pop_front();
    if (!answer || !area)
        return std::nullopt;
    // As if the user had replaced the text: the area's input rule applies.
    area->setText(*answer);
    return area->getText();
}

std::optional<QString> ScriptedPrompter::chooseFolder(QWidget *parent, const QString &startFolder,
                                                      const QString &buttonText)
{
    Request request;
    request.kind = Kind::Folder;
    request.parent = parent;
    request.text = startFolder;
    request.title = buttonText;
    request.buttonText = buttonText;
    m_requests.append(request);
    if (m_folders.empty())
        return std::nullopt;
    const std::optional<QString> answer = m_folders.front();
    m_folders.pop_front();
    return answer;
}

void ScriptedPrompter::showWidget(QWidget *parent, const QString &title, QWidget *content)
{
    Request request;
    request.kind = Kind::Widget;
    request.parent = parent;
    request.title = title;
    request.content = content;
    m_requests.append(request);
}

void ScriptedPrompter::showMessageWindow(const MessageWindow &window)
{
    Request request;
    request.kind = Kind::MessageWindow;
    request.parent = window.parent;
    request.title = window.title;
    request.text = window.singleText ? window.text : window.lines.join(u'\n');
    request.lines = window.singleText ? QStringList{window.text} : window.lines;
    request.buttonText = window.buttonText;
    request.escapable = window.escapable;
    m_requests.append(request);
}
