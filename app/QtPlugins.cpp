#include "app/QtPlugins.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>

namespace {

QStringList InstalledPluginFolder() {
  return {QLibraryInfo::path(QLibraryInfo::PluginsPath)};
}

}  // namespace

void UseInstalledQtPluginsOnly() {
  // As it is made, the application object adds the program's folder to the paths set before
  // it, unless that folder was among the paths Qt had found by itself then and was taken out.
  // Qt finds a folder by itself only through QT_PLUGIN_PATH, so the program's folder goes in
  // there while the paths are set, and the variable is put back afterwards.
  const QByteArray given = qgetenv("QT_PLUGIN_PATH");
  const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
  if (!program.isEmpty()) {
    QByteArray paths = QFile::encodeName(program.section('/', 0, -2));
    if (!given.isEmpty()) paths += ':' + given;
    qputenv("QT_PLUGIN_PATH", paths);
  }
  QCoreApplication::setLibraryPaths(InstalledPluginFolder());
  if (given.isNull()) qunsetenv("QT_PLUGIN_PATH");
  else qputenv("QT_PLUGIN_PATH", given);
}

void KeepInstalledQtPluginsOnly() {
  QCoreApplication::setLibraryPaths(InstalledPluginFolder());
}
