/*
 * Builds a small installation tree in a fresh temporary folder and checks which path
 * DocumentPathFor gives for a document: the file beside the executable first, then the one in
 * share/doc/lorvane of the same tree, and the path beside the executable when neither exists.
 * SetUp makes a new tree for each test and TearDown removes it. The executable itself is never
 * created; only its path is passed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "DocumentPlace.h"

namespace lorvane {
namespace {

namespace fs = std::filesystem;

class DocumentPlace : public testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "lorvane-doc-XXXXXX").string();
    // mkdtemp overwrites the six X's in place, so it needs the string's own writable buffer.
    Root = ::mkdtemp(pattern.data());
    fs::create_directories(Root + "/usr/bin");
    fs::create_directories(Root + "/usr/share/doc/lorvane");
  }
  void TearDown() override { fs::remove_all(Root); }
  void Touch(const std::string &path) { std::ofstream(Root + path) << "<html></html>"; }
  std::string Root;
};

TEST_F(DocumentPlace, BesideTheExecutableComesFirst) {
  Touch("/usr/bin/lorvane.html");
  Touch("/usr/share/doc/lorvane/lorvane.html");
  EXPECT_EQ(DocumentPathFor(Root + "/usr/bin/lorvane", "lorvane.html"), Root + "/usr/bin/lorvane.html");
}

TEST_F(DocumentPlace, InstalledFolderIsFoundWhereverTheTreeWasPut) {
  Touch("/usr/share/doc/lorvane/lorvane.html");
  Touch("/usr/share/doc/lorvane/lorvane.en.html");
  EXPECT_EQ(DocumentPathFor(Root + "/usr/bin/lorvane", "lorvane.html"),
            Root + "/usr/share/doc/lorvane/lorvane.html");
  EXPECT_EQ(DocumentPathFor(Root + "/usr/bin/lorvane", "lorvane.en.html"),
            Root + "/usr/share/doc/lorvane/lorvane.en.html");
}

TEST_F(DocumentPlace, MissingDocumentNamesThePathBesideTheExecutable) {
  EXPECT_EQ(DocumentPathFor(Root + "/usr/bin/lorvane", "lorvane.html"), Root + "/usr/bin/lorvane.html");
}

} // namespace
} // namespace lorvane
