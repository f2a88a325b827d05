#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// The product web site and the support address come from the settings file: section "Help", keys
// "WebSite__URL" and "SupportMail__Address", read afresh on each use and never written. The program
// has no built-in address. Each function gives an empty result while its key is missing or empty, or
// its value is not one usable http(s) address or one plain mail address.
QUrl HomePageURL();
QUrl DownloadPageURL(); // "download.htm" at the site's root
QUrl VersionFileURL();  // "qorCardfileVersion.txt" at the site's root
QString SupportMailAddress();

// The message shown when a command needs the web site address and none is set.
QString NoWebSiteMessage();
// The same for the support mail address.
QString NoMailAddressMessage();

// Hands an address to the desktop (the shell's default action: the browser, the mail program).
// False when there is nothing to open or the desktop refused it.
bool ShellOpenURL(const QUrl &url);

// Tests see what would have been opened instead of starting a browser; an empty hook restores the
// desktop. The hook's result is ShellOpenURL's.
using tShellOpenHook = std::function<bool(const QUrl &)>;
void SetShellOpenHook(tShellOpenHook hook);
