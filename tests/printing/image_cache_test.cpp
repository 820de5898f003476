// The image cache keeps what the bills draw within a memory bound and refuses answers that are too large.
#include "printing/image_cache.h"

#include <gtest/gtest.h>

#include "common/harness.h"

namespace kelvora {
namespace {

QImage square(int side) {
  QImage image(side, side, QImage::Format_ARGB32);
  image.fill(Qt::black);
  return image;
}

TEST(ImageCache, KeepsImagesWithinItsMemoryBoundDroppingTheLeastRecentlyUsed) {
  ImageCache::Limits limits;
  limits.memoryBytes = 3 * 100 * 100 * 4;  // three 100 x 100 images
  ImageCache cache(limits, nullptr);
  for (int i = 0; i < 3; ++i) cache.insert("mem://" + std::to_string(i), square(100));
  ASSERT_TRUE(cache.find("mem://0"));  // used: the first one to go is now image 1
  cache.insert("mem://3", square(100));
  EXPECT_TRUE(cache.find("mem://0"));
  EXPECT_FALSE(cache.find("mem://1"));
  EXPECT_TRUE(cache.find("mem://2"));
  EXPECT_TRUE(cache.find("mem://3"));
}

TEST(ImageCache, FetchesOffTheUiThreadScalesWideImagesAndRefusesTooLargeAnswers) {
  test::BackofficeProcess backoffice;
  ASSERT_TRUE(backoffice.start());
  const std::string logo = backoffice.origin() + "/media/logo.png";  // 160 x 160
  const struct {
    const char* name;
    qint64 downloadBytes;
    int maxWidth;
    qint64 memoryBytes;
    bool loaded;
    int width;
    const char* reason;
  } cases[] = {{"as served", 1 << 20, 1024, 1 << 20, true, 160, ""},
               {"scaled down", 1 << 20, 80, 1 << 20, true, 80, ""},
               {"answer too large", 100, 1024, 1 << 20, false, 0, "image too large"},
               // Larger decoded than the whole bound: refused once, not fetched again at the next redraw.
               {"too large to keep", 1 << 20, 1024, 160 * 160 * 4 - 1, false, 0, "image too large to keep in memory"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ImageCache::Limits limits;
    limits.downloadBytes = c.downloadBytes;
    limits.maxWidth = c.maxWidth;
    limits.memoryBytes = c.memoryBytes;
    ImageCache cache(limits, nullptr);
    QString reason;
    QObject::connect(&cache, &ImageCache::failed, [&](const QString&, const QString& r) { reason = r; });
    std::optional<bool> settled;
    cache.whenSettled(logo, &cache, [&](bool ok) { settled = ok; });
    EXPECT_FALSE(settled) << "the fetch answers later, never inside the call";
    ASSERT_TRUE(test::waitUntil([&] { return settled.has_value(); }));
    EXPECT_EQ(*settled, c.loaded);
    const auto image = cache.find(logo);
    EXPECT_EQ(image.has_value(), c.loaded);
    if (image) {
      EXPECT_EQ(image->width(), c.width);
    } else {
      EXPECT_EQ(reason, QString::fromLatin1(c.reason));
    }
    if (std::string_view(c.name) == "too large to keep") EXPECT_FALSE(cache.isFetching(logo));
  }
}

}  // namespace
}  // namespace kelvora
