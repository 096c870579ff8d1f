#include "Template.h"

#include "TreeNodeMatcher.h"

void Template::jumpToMatchingNode(TreeNodeMatcher &, const Node_Markable *) {}
void Template::jumpToNodeInCurrentTemplate(const Node_Markable *) {}
void Template::jumpToNodeInNewTemplateUsingWorker(const QString &, const NodeRef &) {}
void Template::selectParentWithoutScrolling() {}
