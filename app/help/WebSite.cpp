/*
 * Derives the web site, download page, version file and support mail addresses from the Help
 * section of the settings file, which is loaded anew on each call. Addresses are opened either
 * through the desktop or through a hook that tests set. SiteRoot makes the checks every page
 * address depends on, and AtRoot resolves page names against it.
 */
#include "app/help/WebSite.h"

#include "app/oOptions.h"
#include "platform/ini/IniFile.h"
#include "platform/system/DesktopOpener.h"

namespace {

tShellOpenHook &OpenHook()
{
    // A function-local static, so the hook stays empty until SetShellOpenHook sets one.
    static tShellOpenHook hook;
    return hook;
}

QString HelpSetting(const QString &key)
{
    tIniFile ini;
    // No settings file named, or one that fails to load, reads the same as an unset key.
    if (Options().sIniFile.isEmpty() || !ini.Load(Options().sIniFile))
        return {};
    return ini.ReadString(QStringLiteral("Help"), key, QString()).trimmed();
}

// The site's root with a trailing "/", so that page names resolve inside it.
QUrl SiteRoot()
{
    const QString text = HelpSetting(QStringLiteral("WebSite__URL"));
    if (text.isEmpty())
        return {};
    QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    if (!url.path().endsWith(QLatin1Char('/')))
        url.setPath(url.path() + QLatin1Char('/'));
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

QUrl AtRoot(const QString &name)
{
    const QUrl root = SiteRoot();
    return root.isEmpty() ? QUrl() : root.resolved(QUrl(name));
}

} // namespace

QUrl HomePageURL()
{
    return SiteRoot();
}

QUrl DownloadPageURL()
{
    return AtRoot(QStringLiteral("download.htm"));
}

QUrl VersionFileURL()
{
    return AtRoot(QStringLiteral("qorCardfileVersion.txt"));
}

QString SupportMailAddress()
{
    const QString address = HelpSetting(QStringLiteral("SupportMail__Address"));
    // One plain address: anything that could add recipients or headers to the mail link is refused.
    static const QString forbidden = QStringLiteral("?&,;:<>\"' \t\r\n/\\");
    // Exactly one @ with text on both sides: "a@b" passes, while "@b", "a@" and "a@b@c" do not.
    if (address.count(QLatin1Char('@')) != 1 || address.startsWith(QLatin1Char('@')) ||
        address.endsWith(QLatin1Char('@')))
        return {};
    for (const QChar c : address) {
        if (forbidden.contains(c))
            return {};
    }
    return address;
}

QString NoWebSiteMessage()
{
    return QStringLiteral("No address of the qorCardfile web site is set.\n"
                          "Enter it as \"WebSite__URL\" in the section \"Help\" of the settings file "
                          "(an http or https address).");
}

QString NoMailAddressMessage()
{
    return QStringLiteral(
        "No support mail address is set.\n"
        "Enter it as \"SupportMail__Address\" in the section \"Help\" of the settings file.");
}

bool ShellOpenURL(const QUrl &url)
{
    if (url.isEmpty())
        return false;
    if (OpenHook())
        return OpenHook()(url);
    return OpenWithDesktop(url, QStringLiteral("No program could be started to open \"%1\"."));
}

void SetShellOpenHook(tShellOpenHook hook)
{
    OpenHook() = std::move(hook);
}
