#pragma once
// A recording message service and a temporary settings file for the dialog tests.
#include <QColor>
#include <QObject>
#include <QString>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "MessageBoxes.h"

namespace lorvane::test {

// Records every request and answers it from queues; a box with no queued answer gets
// its first button.
class TFakeMessages : public TMessageService {
public:
  TFakeMessages() { SetMessageService(this); }
  ~TFakeMessages() override { SetMessageService(nullptr); }

  TMsgButton Show(QWidget *parent, const TMessageRequest &request) override {
    Boxes.push_back(request);
    Parents.push_back(parent);
    if (OnShow) OnShow(request);
    if (!BoxAnswers.empty()) {
      TMsgButton answer = BoxAnswers.front();
      BoxAnswers.pop_front();
      return answer;
    }
    return request.Buttons.empty() ? TMsgButton::None : request.Buttons.front();
  }
  std::optional<QColor> ChooseColor(QWidget *, const QColor &initial) override {
    ColorStarts.push_back(initial);
    return ColorAnswer;
  }
  std::optional<QString> ChooseFolder(QWidget *, const QString &title, const QString &start) override {
    FolderTitles.push_back(title);
    FolderStarts.push_back(start);
    return FolderAnswer;
  }
  void OpenDocument(const QString &path) override { Opened.push_back(path); }

  std::vector<TMessageRequest> Boxes;
  std::vector<QWidget *> Parents; // the window each box was shown for
  // Runs while a box is open, to look at the windows behind it.
  std::function<void(const TMessageRequest &)> OnShow;
  std::deque<TMsgButton> BoxAnswers;
  std::optional<QColor> ColorAnswer;
  std::vector<QColor> ColorStarts;
  std::optional<QString> FolderAnswer;
  std::vector<QString> FolderTitles, FolderStarts;
  std::vector<QString> Opened;
};

// A folder of its own under the system's temporary folder, removed afterwards.
class TTempFolder {
public:
  TTempFolder() {
    static int counter = 0;
    FPath = std::filesystem::temp_directory_path() /
            ("lorvane-dialogs-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
    std::filesystem::create_directories(FPath);
  }
  ~TTempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(FPath, ec);
  }
  std::string File(const std::string &name) const { return (FPath / name).string(); }

private:
  std::filesystem::path FPath;
};

// The widget of that object name under root; the test stops at once when there is none.
template <class T> T *Child(const QObject &root, const char *name) {
  T *found = root.findChild<T *>(QString::fromLatin1(name));
  if (!found) qFatal("no child %s", name);
  return found;
}

// The bytes of a file; "<missing>" when there is none.
inline std::string FileBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<missing>";
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

} // namespace lorvane::test
