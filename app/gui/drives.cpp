/*
 * Gathers the mounted volumes that can serve as directories, and finds which of them a path lies
 * on. MountPointOf compares text only and does not look at the disk, and the order of the list it
 * is given does not matter.
 */
#include "drives.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStorageInfo>

namespace lanternix::gui {

namespace {

bool IsPseudoFileSystem(const QByteArray& type) {
  static const QSet<QByteArray> kPseudo = {
      "proc", "sysfs", "devpts", "devtmpfs", "cgroup", "cgroup2", "mqueue", "debugfs",
      "tracefs", "securityfs", "pstore", "bpf", "configfs", "fusectl", "hugetlbfs",
      "autofs", "binfmt_misc", "efivarfs", "rpc_pipefs", "nsfs", "selinuxfs"};
  return kPseudo.contains(type);
}

}  // namespace

QStringList MountPoints() {
  // The root goes in first, so it is there even if no volume passes the tests; the contains check
  // below keeps it from being added twice.
  QStringList roots{QDir::rootPath()};
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    const QString root = volume.rootPath();
    // Containers bind-mount single files (/etc/hosts): not places to save to.
    if (!volume.isValid() || !volume.isReady() || !QFileInfo(root).isDir()) continue;
    if (IsPseudoFileSystem(volume.fileSystemType()) || roots.contains(root)) continue;
    roots << root;
  }
  roots.sort();
  return roots;
}

QString MountPointOf(const QString& path, const QStringList& mountPoints) {
  const QString clean = QDir::cleanPath(path);
  QString best = QDir::rootPath();
  for (const QString& root : mountPoints) {
    // The added slash makes whole names match: "/mnt/a" holds "/mnt/a/x" but not "/mnt/ab".
    const bool holds = clean == root || clean.startsWith(root.endsWith('/') ? root : root + '/');
    if (holds && root.size() > best.size()) best = root;
  }
  return best;
}

}  // namespace lanternix::gui
