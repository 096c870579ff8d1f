#include "Template.h"

bool Template::handleAddChild(const QString &) { return false; }
bool Template::handleAddNewNode(const QString &text) { return handleAddChild(text); }
bool Template::handleAddSibling(const QString &) { return false; }
bool Template::handleAddParent(const QString &) { return false; }
bool Template::handleEditNode(const QString &) { return false; }
bool Template::handleAddLabel(const QString &) { return false; }
bool Template::handleDeleteNode(Node_Markable *) { return false; }
bool Template::handleMoveUp(Node_Markable *) { return false; }
bool Template::handleMoveUp() { return handleMoveUp(getSelectedNode()); }
bool Template::handleMoveDown(Node_Markable *) { return false; }
bool Template::handleMoveDown() { return handleMoveDown(getSelectedNode()); }
bool Template::handleIndentNode(Node_Markable *) { return false; }
bool Template::handleUnindentNode(Node_Markable *) { return false; }
void Template::requestAddChild(QWidget *) {}
void Template::requestAddNewNode(QWidget *) {}
void Template::requestAddSibling(QWidget *) {}
void Template::requestAddParent(QWidget *) {}
void Template::requestEditNode(QWidget *) {}
void Template::requestAddLabel(QWidget *) {}
void Template::requestDeleteNode() {}
void Template::requestMoveUp() {}
void Template::requestMoveDown() {}
void Template::requestIndentNode() {}
void Template::requestUnindentNode() {}
std::optional<QString> Template::getTrimmedResult(const std::optional<QString> &) { return std::nullopt; }
void Template::selectAndScrollToNode(Node_Markable *) {}
void Template::expandSelectedNode(Node_Markable *) {}
void Template::saveDeletedNode(const Node_Markable &) {}
QString Template::getDeletedNodeHeader() const { return {}; }
