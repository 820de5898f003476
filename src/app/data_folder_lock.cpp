#include "app/data_folder_lock.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace kelvora {

namespace {

// A lock file without readable owner details is taken over once it is older than this: the owner
// writes its details right after creating the file.
constexpr qint64 kUnreadableLockAgeMs = 10'000;

}  // namespace

DataFolderLock::DataFolderLock(const QString& dataDir) : dataDir_(dataDir) {}

bool DataFolderLock::acquire() {
  if (!QDir().mkpath(dataDir_)) {
    refusal_ = QStringLiteral("The data folder %1 cannot be created.").arg(dataDir_);
    return false;
  }
  const QString path = QDir(dataDir_).filePath(QString::fromLatin1(kFileName));
  lock_ = std::make_unique<QLockFile>(path);
  // Never stale by age: a terminal runs for weeks. Only a dead owner frees the folder.
  lock_->setStaleLockTime(0);
  if (lock_->tryLock(0)) return true;
  if (lock_->error() == QLockFile::LockFailedError) {
    qint64 pid = 0;
    QString host, app;
    if (lock_->getLockInfo(&pid, &host, &app)) {
      refusal_ = QStringLiteral(
                     "The data folder %1 is in use by another running terminal (process %2 on %3). Close that "
                     "terminal first; this one stops without changing anything.")
                     .arg(QDir::toNativeSeparators(dataDir_), QString::number(pid),
                          host.isEmpty() ? QStringLiteral("this computer") : host);
      return false;
    }
    const QDateTime modified = QFileInfo(path).lastModified();
    if (modified.isValid() && modified.msecsTo(QDateTime::currentDateTime()) > kUnreadableLockAgeMs &&
        lock_->removeStaleLockFile() && lock_->tryLock(0)) {
      return true;
    }
    refusal_ = QStringLiteral(
                   "The data folder %1 is locked by a process that cannot be identified (%2). If no terminal runs on "
                   "it, remove that file and start again.")
                   .arg(QDir::toNativeSeparators(dataDir_), QDir::toNativeSeparators(path));
    return false;
  }
  refusal_ = QStringLiteral("The data folder %1 cannot be locked (%2): check that it may be written.")
                 .arg(QDir::toNativeSeparators(dataDir_), QDir::toNativeSeparators(path));
  return false;
}

}  // namespace kelvora
