#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The about box and the runtime-version box of the help menu. The main window
// calls temporarilySetOnTopOff() before either.
class AboutBrindlow
{
public:
    AboutBrindlow() = delete;

    // Product name, credit line, "Version" + version, "Last update:" + date,
    // the web site's host name.
    static QStringList getArray();
    // A new non-modal Message over parent for every call: no title, no
    // button, the five lines centred. Escape closes it, and it closes with
    // parent's window. Returns at once.
    static void showAboutMessage(QWidget *parent);

    // The text "fa", ": ", then the Qt version the program runs on (qVersion()).
    static QString getRuntimeText();
    // The standard information box over parent with getRuntimeText(); waits
    // until the user closes it.
    static void showAboutRuntimeMessage(QWidget *parent);
};
