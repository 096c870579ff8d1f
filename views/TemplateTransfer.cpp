#include "Template.h"

#include "TemplateTransferHandler.h"

#include <QDropEvent>
#include <QKeyEvent>

bool Template::insertTransferredChildNode(const QString &) { return false; }
bool Template::insertMultiLine(const QString &) { return false; }
bool Template::insertAsBlock(const QString &) { return true; }
bool Template::insertAsLines(const QString &) { return true; }
bool Template::insertSingleLine(const QString &) { return true; }
void Template::handleMultiInsert(const QString &, Node_Markable *) {}
QString Template::addLabelAndBrackets(const QString &text) { return LABEL_STRING() + addSquareBrackets(text); }
QString Template::addSquareBrackets(const QString &text) { return QLatin1Char('[') + text + QLatin1Char(']'); }
void Template::keyPressEvent(QKeyEvent *event) { Tree_Markable::keyPressEvent(event); }
void Template::dragEnterEvent(QDragEnterEvent *event) { Tree_Markable::dragEnterEvent(event); }
void Template::dragMoveEvent(QDragMoveEvent *event) { Tree_Markable::dragMoveEvent(event); }
void Template::dropEvent(QDropEvent *event) { Tree_Markable::dropEvent(event); }
