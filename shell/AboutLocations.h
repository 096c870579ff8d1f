#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QWidget;
class Template;
class TextArea_Hilighted;

// The locations window: every file and folder the program uses, one line
// each as "caption: path" ("none" when nothing exists there), in 17 lines
// with empty lines between the groups. Moving the caret onto a line opens
// what it names through FileBrowser (so tests see it in a
// RecordingDesktopOpener): a web address in the browser, a file or folder
// with the desktop's handler, the program lines their folder. The lines are
// computed once, when the object is made.
//
// Make one per opening: the main window calls temporarilySetOnTopOff()
// first, then AboutLocations(templateView, this).showAboutMessage(), which
// returns when the user closes the modal window.
class AboutLocations
{
public:
    static const QString BRINDLOW_FOLDER;     // "Brindlow Folder"
    static const QString FOLDERS_FILE;        // "Folders File"
    static const QString POINTER_FILE;        // "Pointer File"
    static const QString DELETED_NODES_FILE;  // "Deleted Nodes File"
    // This platform's program file in the program folder: the product name
    // in lower case (programs here carry no extension or code archive).
    static const QString PROGRAM_FILE;        // "brindlow"

    // templateView: asked for the current Template file (may be null).
    // parent: owner of the window.
    AboutLocations(const Template *templateView, QWidget *parent);
    ~AboutLocations();
    AboutLocations(const AboutLocations &) = delete;
    AboutLocations &operator=(const AboutLocations &) = delete;

    // The 17 lines, computed now.
    QStringList getFileStringsArray() const;
    static QString createLine(const QString &caption, const QString &value);
    // The absolute path when something exists there, else "none".
    static QString getFileAsString(const std::optional<QString> &file);
    // The area's text: every line followed by "\n".
    void setArray(const QStringList &lines);
    // The modal window (title "hk", the lines, OK), through the Prompter.
    void showAboutMessage();

    // The trimmed text of the caret's line; nothing when there is none.
    std::optional<QString> getTextAtCaret() const;
    // What a line points to: the text after its first ": ", with the program
    // file's name cut off (leaving its folder); nothing without ": ".
    static std::optional<QString> getLink(const QString &line);
    // Whether a link is a web address ("http://" or "https://", any case).
    static bool isWebAddress(const QString &link);
    // Opens the caret line's entry; empty, caption-only and "none" lines do nothing.
    void handleCaretChanged();

    TextArea_Hilighted *textArea() const { return m_textArea.get(); }

private:
    void createTextArea();

    const Template *m_template;
    QWidget *m_parent;
    std::unique_ptr<TextArea_Hilighted> m_textArea;
};
