#pragma once

#include <QString>

#include <functional>

// The few services of the layers above that the model calls: the log, the
// interface texts and the settings. The model works on its own with the
// defaults below; the program installs the real services once at start-up.
// All functions may be called from any thread.
namespace ModelHooks {

using LogFunction = std::function<void(const QString &line)>;
using LookupFunction = std::function<QString(const QString &key)>;

// Appends one line to the program's log. Default: a qWarning.
void setLogger(LogFunction logger);
void log(const QString &line);

// The interface text for a key. Default: the few built-in texts the model
// itself needs ("C", "aw"), else the key.
void setTextLookup(LookupFunction lookup);
QString text(const QString &key);

// The stored value of a setting, empty when not set. Default: always empty.
void setSettingLookup(LookupFunction lookup);
QString setting(const QString &key);
// A yes/no setting is on only when its value is exactly "true".
bool isSettingOn(const QString &key);

// Puts the defaults back (for tests).
void reset();

} // namespace ModelHooks
