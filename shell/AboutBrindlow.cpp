#include "AboutBrindlow.h"

#include "LabelHandler.h"
#include "Prompter.h"

#include <QtGlobal>

namespace {

QString text(const char *key)
{
    return LabelHandler::get(QString::fromLatin1(key));
}

} // namespace

QStringList AboutBrindlow::getArray()
{
    return {
        text("fb"),
        text("ad"),
        text("fc") + QLatin1Char(' ') + text("aj"),
        text("fd") + QLatin1Char(' ') + text("af"),
        text("gs"),
    };
}

void AboutBrindlow::showAboutMessage(QWidget *parent)
{
    Prompter::MessageWindow window;
    window.parent = parent;
    window.singleText = false;
    window.lines = getArray();
    Prompter::instance()->showMessageWindow(window);
}

QString AboutBrindlow::getRuntimeText()
{
    return text("fa") + QStringLiteral(": ") + QString::fromLatin1(qVersion());
}

void AboutBrindlow::showAboutRuntimeMessage(QWidget *parent)
{
    Prompter::instance()->showInformation(parent, getRuntimeText());
}
