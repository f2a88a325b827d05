#pragma once

#include "model/oCrdBase.h"
#include "platform/system/PromptHook.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QStringList>
#include <QTime>

#include <functional>

// What the resave tools share: each imports given files and saves what it made, so that two builds can be
// compared byte for byte.

// No screen needed unless one is asked for; before the application is made.
inline void UseOffscreenUnlessSet()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Runs resave(FILE, OUTDIR/NAME) for each FILE of args after OUTDIR (args[1]), with the prompts answered by
// the script and the clock fixed, so that the same cards are written as the same bytes. resave returns the
// number of its outputs it failed to write. Returns the tool's exit code.
inline int ResaveEach(const QStringList &args,
                      const std::function<int(const QString &, const QString &)> &resave)
{
    PromptHook::SetScripted(true);
    CardClock = [] { return QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 10)); };
    int failures = 0;
    for (qsizetype i = 2; i < args.size(); ++i)
        failures += resave(args[i], args[1] + QLatin1Char('/') + QFileInfo(args[i]).fileName());
    return failures ? 1 : 0;
}
