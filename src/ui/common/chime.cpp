/*
 * Plays a sound made in code by writing it once to a temporary WAV file and loading it with
 * QSoundEffect. It falls back to QApplication::beep when the file cannot be written or the effect
 * reports an error. A process-wide sink set by ScopedSink replaces all playback, so tests can
 * count the calls.
 */
#include "ui/common/chime.h"

#include <QApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QSoundEffect>
#include <QUrl>

#include "core/chime_wav.h"

namespace kelvora {

namespace {

Q_LOGGING_CATEGORY(lcChime, "kelvora.chime")

std::function<void()>& testSink() {
  static std::function<void()> sink;
  return sink;
}

}  // namespace

Chime::ScopedSink::ScopedSink(std::function<void()> sink) {
  testSink() = std::move(sink);
}

Chime::ScopedSink::~ScopedSink() {
  testSink() = {};
}

Chime::Chime(QObject* parent) : QObject(parent) {}

Chime::~Chime() = default;

bool Chime::load() {
  // Loading runs only once: a loaded effect or an earlier failure is returned as it is, with no
  // retry.
  if (effect_ != nullptr) return true;
  if (failed_) return false;
  file_ = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/kelvora-chime-XXXXXX.wav"));
  const auto wav = chimeWav();
  if (!file_->open() ||
      file_->write(reinterpret_cast<const char*>(wav.data()), static_cast<qint64>(wav.size())) !=
          static_cast<qint64>(wav.size()) ||
      !file_->flush()) {
    qCWarning(lcChime) << "the chime could not be written:" << file_->errorString();
    failed_ = true;
    return false;
  }
  effect_ = new QSoundEffect(this);
  effect_->setSource(QUrl::fromLocalFile(file_->fileName()));
  effect_->setVolume(0.8);
  connect(effect_, &QSoundEffect::statusChanged, this, [this] {
    if (effect_->status() == QSoundEffect::Ready) waiting_ = false;
    if (effect_->status() != QSoundEffect::Error) return;
    // No sound device or no decoder: the system's beep says it instead from now on.
    qCWarning(lcChime) << "the chime cannot be played here; the system beep stands in";
    // Setting failed_ makes every later play() beep; a play that was still waiting for the load is
    // answered with a beep now.
    failed_ = true;
    if (waiting_) QApplication::beep();
    waiting_ = false;
  });
  return true;
}

void Chime::play() {
  // The count goes up before the sink check, so played() also counts calls that the test sink
  // takes.
  ++played_;
  if (testSink()) return testSink()();
  if (!load() || failed_) {
    QApplication::beep();
    return;
  }
  // Played once loaded; should loading fail, the beep is sounded for it.
  if (effect_->status() != QSoundEffect::Ready) waiting_ = true;
  effect_->play();
}

}  // namespace kelvora
