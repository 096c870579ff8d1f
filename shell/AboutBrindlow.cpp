#include "AboutBrindlow.h"

#include "LabelHandler.h"
#include "Prompter.h"

#include <QtGlobal>

QStringList AboutBrindlow::getArray()
{
    return {
        LabelHandler::get("fb"),
        LabelHandler::get("ad"),
        LabelHandler::get("fc") + QLatin1Char(' ') + LabelHandler::get("aj"),
        LabelHandler::get("fd") + QLatin1Char(' ') + LabelHandler::get("af"),
        LabelHandler::get("gs"),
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
    return LabelHandler::get("fa") + QStringLiteral(": ") + QString::fromLatin1(qVersion());
}

void AboutBrindlow::showAboutRuntimeMessage(QWidget *parent)
{
    Prompter::instance()->showInformation(parent, getRuntimeText());
}
