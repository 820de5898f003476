#pragma once

#include <QObject>
#include <QTemporaryFile>

#include <functional>
#include <memory>

class QSoundEffect;

namespace kelvora {

// The chime that announces a new web-app order: a short sound made by code (chimeWav) and played
// with Qt Multimedia; the system's beep when it cannot be played (no sound device, the file could
// not be written). Loaded on first use.
class Chime : public QObject {
  Q_OBJECT
 public:
  explicit Chime(QObject* parent = nullptr);
  ~Chime() override;

  void play();
  // How many times it was asked to sound (for the screenshot tool and tests).
  int played() const { return played_; }

  // Test hook: while an instance lives, every Chime calls `sink` instead of making a sound, so that
  // widget tests on a machine without sound count the chimes.
  class ScopedSink {
   public:
    explicit ScopedSink(std::function<void()> sink);
    ~ScopedSink();
    ScopedSink(const ScopedSink&) = delete;
    ScopedSink& operator=(const ScopedSink&) = delete;
  };

 private:
  bool load();

  std::unique_ptr<QTemporaryFile> file_;
  QSoundEffect* effect_ = nullptr;
  bool failed_ = false;
  bool waiting_ = false;  // asked to sound before the sound was loaded
  int played_ = 0;
};

}  // namespace kelvora
