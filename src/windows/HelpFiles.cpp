/*
 * Resolves the help folder, either one set by setHelpFolder or SharedSupport beside the
 * executable, and builds file URLs to its index page.
 */
#include "windows/HelpFiles.h"

#include <QCoreApplication>
#include <QDir>

namespace windows {

namespace {
QString g_folder;
} // namespace

QString helpFolder()
{
    if (!g_folder.isEmpty())
        return g_folder;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/SharedSupport");
}

void setHelpFolder(const QString& folder)
{
    g_folder = folder;
}

QUrl helpStartPage()
{
    return QUrl::fromLocalFile(QDir(helpFolder()).absoluteFilePath(QStringLiteral("index.html")));
}

QUrl helpPageAddress(const QString& key)
{
    QUrl url = helpStartPage();
    // In decoded mode the key is taken as literal text, so a "%" in it is escaped rather than read
    // as an escape.
    url.setFragment(key, QUrl::DecodedMode);
    return url;
}

} // namespace windows
