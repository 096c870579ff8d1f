#pragma once

#include <QString>

// The one rule for a Template name that the program makes a file of (New
// Template, and Rename): the name plus ".txt" must name a plain file right
// inside the Templates Folder. Refused: an empty or blank name, "." and "..",
// any "/" or "\", and control characters (NUL among them). Nothing else is
// judged: what the file system then refuses fails when the file is made.
namespace TemplateNameRule {

// Why a name is refused, for the message that says so.
enum class Refusal { None, Blank, Dots, Slash, Control };

Refusal refusal(const QString &name);
bool isUsableName(const QString &name);

} // namespace TemplateNameRule
