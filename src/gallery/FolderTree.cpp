#include "FolderTree.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <set>
#include <sys/stat.h>
#include <utility>

#include "ImageFolderScan.h"
#include "ItemOrder.h"
#include "MessageText.h"
#include "OutputLayout.h"
#include "TextCodec.h"
#include "UpdateState.h"

namespace lorvane {

namespace {

using TFolderId = std::pair<uint64_t, uint64_t>; // device, inode

bool FolderIdOf(const std::string &path, TFolderId &id) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  id = {uint64_t(st.st_dev), uint64_t(st.st_ino)};
  return true;
}

std::string AsciiLower(std::string text) {
  for (char &c : text)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return text;
}

bool IsRegularFile(const std::string &path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The copy folder an earlier run's record names: the "copies" line of its key. A path with a
// backslash (an escaped character) is not taken: a folder is then left out by its name alone.
std::string RecordedCopyFolder(const std::string &recordPath) {
  std::ifstream in(recordPath);
  std::string line;
  for (int i = 0; i < 4 && std::getline(in, line); ++i)
    if (line.rfind("copies\t", 0) == 0) {
      std::string path = line.substr(7);
      return path.find('\\') == std::string::npos ? path : std::string();
    }
  return std::string();
}

struct TScan {
  TFolderTree &Tree;
  const TAlbumSettings &Settings;
  TFolderId Output{};
  bool HaveOutput = false;
  std::set<TFolderId> Visited;

  void LeaveOut(const std::string &path, TLeftOutFolderReason reason, int error = 0) {
    Tree.LeftOut.push_back({path, reason, error});
  }

  bool IsAlbumFolderName(const std::string &name) const {
    return (!Settings.ThumbFolderName.empty() && name == Settings.ThumbFolderName) ||
           (!Settings.OriginalFolderName.empty() && name == Settings.OriginalFolderName);
  }

  // The sub-folders of the folder at index, which is listed at absolute; false when it could
  // not be listed (errno set).
  bool Visit(int index, const std::string &absolute) {
    DIR *dir = ::opendir(absolute.c_str());
    if (!dir) return false;
    struct TCandidate {
      std::string Name;
      bool Link = false;
    };
    std::vector<TCandidate> folders;
    while (const dirent *entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      const std::string path = JoinPath(absolute, name);
      struct stat st;
      if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
      struct stat lst;
      folders.push_back({name, ::lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)});
    }
    ::closedir(dir);
    // Real folders before links, so that a link is what reaches a folder the second time.
    std::sort(folders.begin(), folders.end(), [](const TCandidate &a, const TCandidate &b) {
      return a.Link != b.Link ? !a.Link : ImageNameLess(a.Name, b.Name);
    });
    // The copy folders that earlier runs' records beside them name.
    std::set<std::string> recordedCopies;
    for (const TCandidate &folder : folders) {
      const std::string record = JoinPath(JoinPath(absolute, folder.Name), UpdateStateFileName);
      if (IsRegularFile(record))
        if (std::string copies = RecordedCopyFolder(record); !copies.empty()) recordedCopies.insert(copies);
    }
    for (const TCandidate &folder : folders) {
      const std::string &name = folder.Name;
      const std::string below =
          Tree.Folders[size_t(index)].Path.empty() ? name : Tree.Folders[size_t(index)].Path + "/" + name;
      const std::string path = JoinPath(absolute, name);
      TFolderId id;
      if (name[0] == '.') {
        LeaveOut(below, TLeftOutFolderReason::Hidden);
        continue;
      }
      if (IsAlbumFolderName(name) || recordedCopies.count(path)) {
        LeaveOut(below, TLeftOutFolderReason::AlbumOwn);
        continue;
      }
      if (IsRegularFile(JoinPath(path, UpdateStateFileName))) {
        LeaveOut(below, TLeftOutFolderReason::RunRecord);
        continue;
      }
      if (!FolderIdOf(path, id)) continue; // gone since it was listed
      if (HaveOutput && id == Output) {
        LeaveOut(below, TLeftOutFolderReason::OutputFolder);
        continue;
      }
      if (!Visited.insert(id).second) {
        LeaveOut(below, TLeftOutFolderReason::LinkedTwice);
        continue;
      }
      const int child = int(Tree.Folders.size());
      TTreeFolder &made = Tree.Folders.emplace_back();
      made.Path = below;
      made.Title = name;
      made.Parent = index;
      errno = 0;
      if (!Visit(child, path)) {
        const int error = errno != 0 ? errno : EIO;
        Tree.Folders.pop_back();
        LeaveOut(below, TLeftOutFolderReason::Unreadable, error);
        continue;
      }
      TFolderItems items = ScanFolderItems(path);
      TTreeFolder &folderNow = Tree.Folders[size_t(child)];
      folderNow.Entries = std::move(items.Entries);
      for (TListEntry &entry : folderNow.Entries)
        entry.Selected = true;
      folderNow.LeftOut = std::move(items.LeftOut);
      // A folder without media below it is no sub-album; its own sub-folders went with it.
      if (folderNow.Entries.empty() && folderNow.Children.empty()) {
        Tree.Folders.resize(size_t(child));
        continue;
      }
      Tree.Folders[size_t(index)].Children.push_back(child);
    }
    return true;
  }
};

// Each folder's sub-albums get output names unique among themselves, apart by more than case,
// and clear of the album's own names beside them.
void AssignOutputNames(TFolderTree &tree, const TAlbumSettings &settings) {
  for (TTreeFolder &folder : tree.Folders) {
    std::set<std::string> used{AsciiLower(settings.ThumbFolderName), AsciiLower(settings.OriginalFolderName),
                               AsciiLower(settings.IndexName + "." + settings.IndexExt), "autorun.inf"};
    for (const TListEntry &entry : folder.Entries)
      used.insert(AsciiLower(entry.FileName));
    for (const int child : folder.Children) {
      const std::string base = WebSafeFolderName(tree.Folders[size_t(child)].Title);
      std::string name = base;
      for (int n = 2; used.count(AsciiLower(name)); ++n)
        name = base + "-" + std::to_string(n);
      used.insert(AsciiLower(name));
      tree.Folders[size_t(child)].OutputPath = name;
    }
  }
  // Parents come before their children in Folders: each path is its parent's and its name.
  for (size_t i = 1; i < tree.Folders.size(); ++i) {
    TTreeFolder &folder = tree.Folders[i];
    const TTreeFolder &parent = tree.Folders[size_t(folder.Parent)];
    if (!parent.OutputPath.empty()) folder.OutputPath = parent.OutputPath + "/" + folder.OutputPath;
  }
}

} // namespace

int TFolderTree::Depth(int folder) const {
  int depth = 0;
  for (int at = folder; at > 0; at = Folders[size_t(at)].Parent)
    ++depth;
  return depth;
}

std::vector<int> TFolderTree::MakeOrder() const {
  std::vector<int> order;
  if (Folders.empty()) return order;
  // Children before their parent, siblings in their order.
  std::vector<std::pair<int, size_t>> stack{{0, 0}};
  while (!stack.empty()) {
    auto &[folder, next] = stack.back();
    const std::vector<int> &children = Folders[size_t(folder)].Children;
    if (next < children.size()) {
      const int child = children[next++];
      stack.push_back({child, 0});
      continue;
    }
    order.push_back(folder);
    stack.pop_back();
  }
  return order;
}

int TFolderTree::SelectedCount() const {
  int n = 0;
  for (const TTreeFolder &folder : Folders)
    for (const TListEntry &entry : folder.Entries)
      if (entry.Selected) ++n;
  return n;
}

TFolderTree FlatFolderTree(const std::string &topFolder, std::vector<TListEntry> topEntries) {
  TFolderTree tree;
  tree.SourceFolder = topFolder;
  tree.Folders.emplace_back().Entries = std::move(topEntries);
  return tree;
}

TFolderTree ScanFolderTree(const std::string &topFolder, std::vector<TListEntry> topEntries,
                           const std::string &outputFolder, const TAlbumSettings &settings) {
  TFolderTree tree = FlatFolderTree(topFolder, std::move(topEntries));
  TScan scan{tree, settings, {}, false, {}};
  scan.HaveOutput = FolderIdOf(outputFolder, scan.Output);
  TFolderId top;
  if (FolderIdOf(topFolder, top)) scan.Visited.insert(top);
  // The output folder may be the top itself: only a folder below it that is the output
  // folder is left out.
  scan.Visit(0, topFolder);
  OrderSubAlbums(tree, settings);
  AssignOutputNames(tree, settings);
  return tree;
}

void OrderSubAlbums(TFolderTree &tree, const TAlbumSettings &settings) {
  const TItemOrder order = settings.ItemOrder;
  // Under the date order a folder sorts among its siblings by the earliest item in it or below.
  std::vector<TSortDate> earliest(tree.Folders.size());
  std::vector<std::vector<TSortDate>> dates(tree.Folders.size()); // by folder: its own items'
  for (size_t i = 0; i < tree.Folders.size(); ++i) {
    TTreeFolder &folder = tree.Folders[i];
    const std::string path =
        folder.Path.empty() ? tree.SourceFolder : JoinPath(tree.SourceFolder, folder.Path);
    std::vector<TOrderItem> items(folder.Entries.size());
    for (size_t k = 0; k < items.size(); ++k) {
      items[k].Name = folder.Entries[k].FileName;
      if (order == ioDate) items[k].Date = ReadSortDate(JoinPath(path, items[k].Name));
    }
    for (const TOrderItem &item : items)
      dates[i].push_back(item.Date);
    // The top's own entries keep the list's order, as without sub-folders.
    if (i == 0) continue;
    std::vector<TListEntry> ordered;
    ordered.reserve(items.size());
    for (const int from : ItemOrderOf(items, order))
      ordered.push_back(std::move(folder.Entries[size_t(from)]));
    folder.Entries = std::move(ordered);
  }
  if (order == ioDate)
    for (const int index : tree.MakeOrder()) {
      std::vector<TSortDate> below = dates[size_t(index)];
      for (const int child : tree.Folders[size_t(index)].Children)
        below.push_back(earliest[size_t(child)]);
      earliest[size_t(index)] = EarliestDate(below);
    }
  for (TTreeFolder &folder : tree.Folders) {
    std::vector<TOrderItem> children;
    for (const int child : folder.Children)
      children.push_back({tree.Folders[size_t(child)].Title, earliest[size_t(child)]});
    std::vector<int> ordered;
    for (const int from : ItemOrderOf(children, order))
      ordered.push_back(folder.Children[size_t(from)]);
    folder.Children = std::move(ordered);
  }
}

std::string WebSafeFolderName(const std::string &name) {
  std::string out;
  out.reserve(name.size());
  const std::string_view unsafe = "\\:*?\"<>|#%&";
  for (size_t i = 0; i < name.size();) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c < 0x80) {
      out += (c < 0x20 || c == 0x7F || unsafe.find(char(c)) != std::string_view::npos) ? '_' : char(c);
      ++i;
      continue;
    }
    // A whole UTF-8 sequence stays; any other byte is replaced.
    const size_t length = c >= 0xF0 && c < 0xF5 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
    if (length != 0 && i + length <= name.size() && IsValidUtf8(std::string_view(name).substr(i, length))) {
      out.append(name, i, length);
      i += length;
    } else {
      out += '_';
      ++i;
    }
  }
  while (!out.empty() && (out.back() == ' ' || out.back() == '.'))
    out.pop_back();
  return out.empty() ? "_" : out;
}

std::string LeftOutFolderText(const TLeftOutFolder &folder) {
  const std::string name = ReadableName(folder.Path);
  switch (folder.Reason) {
  case TLeftOutFolderReason::Hidden:
    return MessageText(msg::LeftOutHiddenFolder, {name});
  case TLeftOutFolderReason::AlbumOwn:
    return MessageText(msg::LeftOutAlbumFolder, {name});
  case TLeftOutFolderReason::RunRecord:
    return MessageText(msg::LeftOutRecordFolder, {name});
  case TLeftOutFolderReason::OutputFolder:
    return MessageText(msg::LeftOutOutputFolder, {name});
  case TLeftOutFolderReason::LinkedTwice:
    return MessageText(msg::LeftOutLinkedFolder, {name});
  case TLeftOutFolderReason::Unreadable:
    return MessageText(msg::LeftOutUnreadableFolder, {name, std::strerror(folder.Error)});
  case TLeftOutFolderReason::Vanished:
    return MessageText(msg::LeftOutVanishedFolder, {name});
  }
  return name;
}

} // namespace lorvane
