#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace qortest {

// Sets an environment variable (or, given no value, unsets it) for the life of the object, then puts back
// what was there (or nothing).
class ScopedEnv
{
public:
    ScopedEnv(const char *name, const QString &value)
        : ScopedEnv(name)
    {
        qputenv(name, QFile::encodeName(value));
    }
    explicit ScopedEnv(const char *name)
        : fName(name)
        , fHad(qEnvironmentVariableIsSet(name))
        , fOld(qgetenv(name))
    {
        qunsetenv(name);
    }
    ~ScopedEnv()
    {
        if (fHad)
            qputenv(fName, fOld);
        else
            qunsetenv(fName);
    }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    const char *fName;
    bool fHad;
    QByteArray fOld;
};

} // namespace qortest
