// The file list's thumbnail cache on its own: made off this thread, kept within its bytes,
// and nothing kept of a folder no longer shown.
#include <QCoreApplication>
#include <QEventLoop>
#include <QImage>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "ThumbnailCache.h"

namespace lorvane {
namespace {

class ThumbnailCacheTest : public testing::Test {
protected:
  // A photo of one colour in the folder (made when missing).
  std::string Photo(const std::string &folder, const std::string &name) {
    std::filesystem::create_directories(folder);
    QImage image(200, 150, QImage::Format_RGB888);
    image.fill(QColor(40, 90, 200));
    EXPECT_TRUE(image.save(QString::fromStdString(folder + "/" + name), "JPEG", 90));
    return name;
  }
  // Processes events until every name has arrived (made or failed); false should they not.
  static bool AwaitAll(TThumbnailCache &cache, const std::vector<std::string> &names) {
    std::vector<std::string> left = names;
    QEventLoop loop;
    QObject::connect(&cache, &TThumbnailCache::Ready, &loop, [&](const QByteArray &name) {
      std::erase(left, name.toStdString());
      if (left.empty()) loop.quit();
    });
    QTimer::singleShot(30000, &loop, &QEventLoop::quit); // a failure, should they never come
    loop.exec();
    return left.empty();
  }

  test::TTempFolder Temp;
  std::string Folder = Temp.File("photos");
};

TEST_F(ThumbnailCacheTest, KeepsTheRecentlyDrawnWithinItsBytes) {
  TThumbnailCache cache(64, nullptr, 1);
  cache.SetFolder(Folder);
  std::vector<std::string> names;
  for (int i = 0; i < 8; ++i)
    names.push_back(Photo(Folder, "p" + std::to_string(i) + ".jpg"));
  // Room for about three of the 64 x 48 thumbnails (12 KiB each).
  cache.SetByteLimit(3 * 64 * 48 * 4 + 3 * 1024);
  for (const std::string &name : names)
    cache.Request(name);
  EXPECT_EQ(cache.State(names[0]), TThumbnailCache::tsWaiting);
  ASSERT_TRUE(AwaitAll(cache, names));
  EXPECT_LE(cache.Bytes(), cache.ByteLimit());
  // The last made are kept, the first went.
  const QImage *last = cache.Find(names.back());
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->size(), QSize(64, 48));
  EXPECT_EQ(cache.State(names.front()), TThumbnailCache::tsMissing);
  // What a view draws is the last to go.
  cache.NewFrame();
  ASSERT_NE(cache.Find(names[5]), nullptr);
  cache.SetByteLimit(cache.Bytes() - 1);
  EXPECT_EQ(cache.State(names[5]), TThumbnailCache::tsReady);
  EXPECT_EQ(cache.State(names[6]), TThumbnailCache::tsMissing);
}

TEST_F(ThumbnailCacheTest, ResultsForAFolderNoLongerShownAreDropped) {
  TThumbnailCache cache(64, nullptr, 1);
  const std::string other = Temp.File("other");
  const std::string first = Photo(Folder, "first.jpg");
  const std::string second = Photo(other, "second.jpg");
  cache.SetFolder(Folder);
  cache.Request(first);
  cache.SetFolder(other);
  cache.Request(second);
  // The one worker took the first, if at all, before the second: its result came first.
  ASSERT_TRUE(AwaitAll(cache, {second}));
  EXPECT_EQ(cache.State(second), TThumbnailCache::tsReady);
  cache.SetFolder(Folder);
  EXPECT_EQ(cache.State(first), TThumbnailCache::tsMissing);
  // Back in a folder, its thumbnails are asked for again and kept.
  cache.Request(first);
  ASSERT_TRUE(AwaitAll(cache, {first}));
  EXPECT_NE(cache.Find(first), nullptr);
  cache.SetFolder(other);
  EXPECT_NE(cache.Find(second), nullptr) << "kept while the window is open";
}

TEST_F(ThumbnailCacheTest, AFolderShownAgainRemakesTheThumbnailsOfChangedFiles) {
  TThumbnailCache cache(64, nullptr, 1);
  const std::string kept = Photo(Folder, "kept.jpg"), edited = Photo(Folder, "edited.jpg");
  cache.SetFolder(Folder);
  cache.Request(kept);
  cache.Request(edited);
  ASSERT_TRUE(AwaitAll(cache, {kept, edited}));
  // Edited elsewhere while another folder is shown: now red, and 200 x 100.
  cache.SetFolder(Temp.File("other"));
  QImage red(200, 100, QImage::Format_RGB888);
  red.fill(QColor(220, 30, 30));
  ASSERT_TRUE(red.save(QString::fromStdString(Folder + "/" + edited), "JPEG", 90));
  const std::string path = Folder + "/" + edited;
  std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(5));
  cache.SetFolder(Folder);
  ASSERT_TRUE(AwaitAll(cache, {edited}));
  EXPECT_EQ(cache.State(edited), TThumbnailCache::tsMissing);
  EXPECT_EQ(cache.State(kept), TThumbnailCache::tsReady);
  cache.Request(edited);
  ASSERT_TRUE(AwaitAll(cache, {edited}));
  ASSERT_NE(cache.Find(edited), nullptr);
  EXPECT_EQ(cache.Find(edited)->size(), QSize(64, 32));
}

TEST_F(ThumbnailCacheTest, AFileThatGivesNoneIsSaidOnce) {
  TThumbnailCache cache(64, nullptr, 1);
  std::filesystem::create_directories(Folder);
  std::ofstream(Folder + "/broken.jpg", std::ios::binary) << "\xFF\xD8 not a photo";
  cache.SetFolder(Folder);
  cache.Request("broken.jpg");
  ASSERT_TRUE(AwaitAll(cache, {"broken.jpg"}));
  EXPECT_EQ(cache.State("broken.jpg"), TThumbnailCache::tsFailed);
  EXPECT_EQ(cache.Find("broken.jpg"), nullptr);
  cache.Request("broken.jpg"); // not asked again
  EXPECT_EQ(cache.State("broken.jpg"), TThumbnailCache::tsFailed);
}

} // namespace
} // namespace lorvane
