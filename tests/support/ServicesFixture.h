#pragma once

#include "TestHome.h"

#include <QByteArray>
#include <QString>

// One test's world: a fresh temporary home (HOME and the working folder), no
// settings, no texts read yet, no log file chosen, no stand-in title fetcher,
// and, unless asked otherwise, the program's services plugged into the model.
// The destructor puts all of it back, so tests never see each other's state.
class ServicesFixture final
{
public:
    enum class Hooks { Installed, ModelDefaults };

    explicit ServicesFixture(Hooks hooks = Hooks::Installed);
    ~ServicesFixture();
    ServicesFixture(const ServicesFixture &) = delete;
    ServicesFixture &operator=(const ServicesFixture &) = delete;

    bool isValid() const { return m_home.isValid(); }
    QString path() const { return m_home.path(); }
    QString filePath(const QString &relative) const { return m_home.filePath(relative); }
    bool writeFile(const QString &relative, const QByteArray &bytes) const { return m_home.writeFile(relative, bytes); }
    QByteArray readFile(const QString &relative) const { return m_home.readFile(relative); }

private:
    static void forgetState();

    TestHome m_home;
};
