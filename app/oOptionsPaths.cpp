// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/oOptionsPaths.h"

#include "platform/system/QORdialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>

namespace {

// The settings file's name, used both beside the program and in the per-user folder.
const QString kSettingsFileName = QStringLiteral("qorCardfile Settings.ini");
const QString kDefaultSettingsFileName = QStringLiteral("qorCardfile Default Settings.ini");

// Holds the one shared tSettingsPlaces that every function here reads. As a function-local static,
// it exists before any caller uses it.
tSettingsPlaces &Places()
{
    static tSettingsPlaces places;
    return places;
}

// Adds a separator only when the folder lacks one, so "/a/" and "/a" both give "/a/name".
QString JoinPath(const QString &folder, const QString &name)
{
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

} // namespace

// Replaces every field at once, so any field left empty or unset falls back to the platform's
// answer.
void SetSettingsPlaces(const tSettingsPlaces &places)
{
    Places() = places;
}

const tSettingsPlaces &SettingsPlaces()
{
    return Places();
}

QString ProgramFolder()
{
    if (!Places().ProgramFolder.isEmpty())
        return Places().ProgramFolder;
    return QCoreApplication::applicationDirPath();
}

bool IsPortableMode()
{
    // The function is checked before it is called, because calling an empty std::function throws.
    return Places().IsRunningFromRemovableDrive && Places().IsRunningFromRemovableDrive();
}

QList<QRect> AvailableScreenAreas()
{
    if (Places().ScreenAreas)
        return Places().ScreenAreas();
    QList<QRect> areas;
    // Screens exist only in a GUI application; otherwise the list is empty.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        for (const QScreen *screen : QGuiApplication::screens())
            areas << screen->availableGeometry();
    }
    return areas;
}

QString GetSettingsFileName(bool doCreate)
{
    // Portable mode keeps the file beside the program and does not touch folder permissions.
    if (IsPortableMode()) {
        const QString path = JoinPath(ProgramFolder(), kSettingsFileName);
        if (doCreate && !QFileInfo::exists(path))
            CreateEmptyIniFile(path);
        return path;
    }
    QString appData = Places().AppDataFolder;
    if (appData.isEmpty())
        appData = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString folder = JoinPath(appData, QStringLiteral("qorCardfile"));
    const QString path = JoinPath(folder, kSettingsFileName);
    if (doCreate) {
        if (!QFileInfo::exists(path))
            CreateEmptyIniFile(path);
        // The settings name the user's card files, folders and searches: their folder is the user's alone,
        // one an older version made included.
        QFile::setPermissions(folder,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return path;
}

QString ProgramDataFile(const QString &name)
{
    const QString folders[] = {ProgramFolder(),
                               QDir::cleanPath(ProgramFolder() + QStringLiteral("/../share/qorcardfile"))};
    for (const QString &folder : folders) {
        const QString path = JoinPath(folder, name);
        // isFile() skips a directory that happens to carry the same name.
        if (QFileInfo(path).isFile())
            return path;
    }
    return QString();
}

QString GetDefaultSettingsFileName()
{
    if (const QString found = ProgramDataFile(kDefaultSettingsFileName); !found.isEmpty())
        return found;
    const QString path = JoinPath(ProgramFolder(), kDefaultSettingsFileName);
    // The message names the path beside the program, in native separators, even though the data
    // folder was searched too.
    const QString message = QStringLiteral("file \"%1\" not found").arg(QDir::toNativeSeparators(path));
    if (Places().ShowError)
        Places().ShowError(message);
    else
        ::ShowError(message);
    return QString();
}

QString GetDefaultFilesLocation()
{
    if (IsPortableMode()) {
        QString folder = ProgramFolder();
        // Unlike the per-user case below, the portable result always ends in "/".
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        return folder;
    }
    QString documents = Places().DocumentsFolder;
    if (documents.isEmpty())
        documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return JoinPath(documents, QStringLiteral("qorCardfile Files"));
}

bool CreateEmptyIniFile(const QString &path)
{
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile file(path);
    // Append mode creates a missing file without truncating an existing one; QFile closes it on
    // return.
    return file.open(QIODevice::WriteOnly | QIODevice::Append);
}
