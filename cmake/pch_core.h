// Precompiled for every target that sees QtCore only: the headers nearly every
// source includes. Adding a header here costs every compile a little; add only
// what most sources use.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>
