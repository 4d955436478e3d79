// The machine's mount points, offered by the drive selector.
#pragma once

#include <QStringList>

namespace lanternix::gui {

// Root paths of the mounted file systems that hold directories, sorted,
// always including "/"; kernel and pseudo file systems are left out.
QStringList MountPoints();

// The mount point that holds path (the longest root that is a prefix).
QString MountPointOf(const QString& path, const QStringList& mountPoints);

}  // namespace lanternix::gui
